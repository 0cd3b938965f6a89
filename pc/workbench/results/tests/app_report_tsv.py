#!/usr/bin/env python3
"""The application report's clipboard texts read as a spreadsheet reads them. Each golden text and
each text the report wrote is parsed with the csv module's TAB reader: lines end in LF alone, every
cell is followed by a TAB, the sample rows are 11 cells wide, two empty lines follow them, then the
peak table 15 cells wide. The two are then compared cell by cell and the first difference named.

usage: app_report_tsv.py GOLDEN_DIR WRITTEN_DIR"""
import csv
import io
import os
import sys

SAMPLE_CELLS = 11
PEAK_CELLS = 15


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    if b'\r' in data:
        raise ValueError('a carriage return in the text')
    rows = list(csv.reader(io.StringIO(data.decode('utf-8'), newline=''), delimiter='\t',
                           quoting=csv.QUOTE_NONE))
    gap = rows.index([]) if [] in rows else len(rows)
    sample, rest = rows[:gap], rows[gap:]
    if rest[:2] != [[], []] or [] in rest[2:]:
        raise ValueError('not two empty lines between the sample rows and the peak table')
    peaks = rest[2:]
    for n, (part, width) in enumerate([(sample, SAMPLE_CELLS), (peaks, PEAK_CELLS)]):
        for r, row in enumerate(part):
            if len(row) != width + 1 or row[-1] != '':
                raise ValueError(f'{("sample", "peak")[n]} row {r}: {len(row) - 1} cells or no TAB after the last')
    if not sample or not peaks:
        raise ValueError('no sample rows or no peak header')
    return [row[:-1] for row in sample], [row[:-1] for row in peaks]


def main():
    golden_dir, written_dir = sys.argv[1], sys.argv[2]
    names = sorted(n for n in os.listdir(golden_dir) if n.endswith('.tsv'))
    written = sorted(n for n in os.listdir(written_dir) if n.endswith('.tsv'))
    failed = names != written
    if failed:
        print(f'golden texts {names} but written {written}')
    for name in names:
        if name not in written:
            continue
        try:
            want = read(os.path.join(golden_dir, name))
            got = read(os.path.join(written_dir, name))
        except ValueError as e:
            print(f'{name}: {e}')
            failed = True
            continue
        for part, w, g in zip(('sample', 'peaks'), want, got):
            if len(w) != len(g):
                print(f'{name} {part}: {len(g)} rows, golden {len(w)}')
                failed = True
            for r, (wr, gr) in enumerate(zip(w, g)):
                for c, (wc, gc) in enumerate(zip(wr, gr)):
                    if wc != gc:
                        print(f'{name} {part} row {r} column {c}: {gc!r}, golden {wc!r}')
                        failed = True
                        break
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
