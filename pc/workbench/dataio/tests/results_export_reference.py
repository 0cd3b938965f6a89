#!/usr/bin/env python3
"""The export folder's files written a second time, in Python, from their published descriptions, and
compared byte for byte with the workbench's writers: the results export file (column groups, cell
forms and the two energy column tables) over a matrix of mode x categories x energy method x units
code x firmware features x locale, every file also read back with the csv module (TAB dialect); the
run log, the instrument status log with its STATUS filter, and the spreadsheet run file "inst1.txt"
in both peak-table layouts."""
import argparse
import csv
import io
import json
import os
import random
import struct
import subprocess
import sys
import tempfile

# The energy columns: header, feature ('' always, S1 mass/molar, S2 mass/molar and ISO 2016),
# result member, pattern ('#0.0000' or a unit rule letter) and divisor.
GPA_COLUMNS = [
    ('Actual.Compressibility Zmix', '', 'Compressibility', '#0.0000', 1.0),
    ('Actual.Molar Mass', '', 'MolarMass', '#0.0000', 1.0),
    ('Actual.Wobbe Sup', '', 'Wobbe', 'G', 1.0),
    ('Sat.Compressibility Zmix', 'S1', 'Compressibility_satu', '#0.0000', 1.0),
    ('Sat.Molar Mass', 'S1', 'MolarMass_satu', '#0.0000', 1.0),
    ('Sat.Wobbe Sup', 'S1', 'Wobbe_satu', 'G', 1.0),
    ('Actual.Gross Heating Value (Volume, real)', '', 'BTU.Hv_act', 'G', 1.0),
    ('Sat.Gross Heating Value (Volume, real)', '', 'BTU.Hv_wet', 'G', 1.0),
    ('Actual.Net Heating Value (Volume, real)', '', 'BTU.hv_act_net', 'G', 1.0),
    ('Sat.Net Heating Value (Volume, real)', '', 'BTU.hv_wet_net', 'G', 1.0),
    ('Actual.Gas Density,Ideal', '', 'BTU.Densitylbft3', '#0.0000', 1.0),
    ('Actual.Spec. Volume, Real', '', 'BTU.SpecVolume', '#0.0000', 1.0),
    ('Actual.Relative Density,Ideal', '', 'MolarMassRatio', '#0.0000', 1.0),
    ('Actual.Gross Heating Value (Volume, ideal)', 'S1', 'BTU.Hv_i', 'G', 1.0),
    ('Actual.Net Heating Value (Volume, ideal)', 'S1', 'BTU.hv_i_net', 'G', 1.0),
    ('Actual.Gross Heating Value (Mass)', 'S1', 'BTU.Hv_mass_act', '#0.0', 1.0),
    ('Actual.Net Heating Value (Mass)', 'S1', 'BTU.hv_mass_act_net', '#0.0', 1.0),
    ('Actual.Gross Heating Value (Molar)', 'S1', 'BTU.Hv_mol_act', '#0.0', 1.0),
    ('Actual.Net Heating Value (Molar)', 'S1', 'BTU.hv_mol_act_net', '#0.0', 1.0),
    ('Actual.Gross Heating Value(MJ/Real m^3)', 'S1', 'BTU.Hv_act_MJm3', '#0.0', 1.0),
    ('Actual.Net Heating Value(MJ/Real m^3)', 'S1', 'BTU.hv_act_MJm3_net', '#0.0', 1.0),
    ('Actual.Gas Density, Real', 'S1', 'BTU.Gas_density_r_act', '#0.0000', 1.0),
    ('Actual.Relative Density, Real', 'S1', 'BTU.SG', '#0.0000', 1.0),
    ('Actual.GPM Total, Real', 'S1', 'BTU.gpm_total', '#0.000', 1.0),
    ('Sat.Relative Density,Ideal', 'S1', 'MolarMassRatio_satu', '#0.0000', 1.0),
    ('Sat.Gas Density,Ideal ', 'S1', 'BTU.Density_lbft3_wet', '#0.0000', 1.0),
    ('Sat.Gross Heating Value (Volume, ideal)', 'S1', 'BTU.Hv_i_wet', 'G', 1.0),
    ('Sat.Net Heating Value (Volume, ideal)t', 'S1', 'BTU.hv_i_wet_net', 'G', 1.0),
    ('Sat.Gross Heating Value (Mass)', 'S1', 'BTU.Hv_mass_wet', '#0.0', 1.0),
    ('Sat.Net Heating Value (Mass)', 'S1', 'BTU.hv_mass_wet_net', '#0.0', 1.0),
    ('Sat.Gross Heating Value (Molar)', 'S1', 'BTU.Hv_mol_wet', '#0.0', 1.0),
    ('Sat.Net Heating Value (Molar)', 'S1', 'BTU.hv_mol_wet_net', '#0.0', 1.0),
    ('Sat.Gross Heating Value(MJ/Real m^3)', 'S1', 'BTU.Hv_wet', '#0.0', 26.8391466),
    ('Sat.Net Heating Value(MJ/Real m^3)', 'S1', 'BTU.hv_wet_net', '#0.0', 26.8391466),
    ('Sat.Gas Density,Real', 'S1', 'BTU.Gas_density_r_wet', '#0.0000', 1.0),
    ('Sat.Relative Density,Real', 'S1', 'BTU.SG_wet', '#0.0000', 1.0),
    ('Sat.Spec. Volume, Real', 'S1', 'BTU.SpecificVolume_wet', '#0.0000', 1.0),
    ('Sat.GPM Total, Real', 'S1', 'BTU.Total_gpm_wet', '#0.000', 1.0),
    ('Dry.Relative Density,Ideal', 'S1', 'MolarMassRatio_dry', '#0.0000', 1.0),
    ('Dry.Gas Density,Ideal ', 'S1', 'BTU.Density_lbft3_dry', '#0.0000', 1.0),
    ('Dry.Gross Heating Value (Volume, real)', 'S1', 'BTU.Hv_dry', 'G', 1.0),
    ('Dry.Net Heating Value (Volume, real)', 'S1', 'BTU.hv_dry_net', 'G', 1.0),
    ('Dry.Gross Heating Value (Volume, Ideal)', 'S1', 'BTU.Hv_i_dry', 'G', 1.0),
    ('Dry.Net Heating Value (Volume, Ideal)', 'S1', 'BTU.hv_i_dry_net', 'G', 1.0),
    ('Dry.Gross Heating Value (Mass)', 'S1', 'BTU.Hv_mass_dry', '#0.0', 1.0),
    ('Dry.Net Heating Value (Mass)', 'S1', 'BTU.hv_mass_dry_net', '#0.0', 1.0),
    ('Dry.Gross Heating Value (Molar)', 'S1', 'BTU.Hv_mol_dry', '#0.0', 1.0),
    ('Dry.Net Heating Value (Molar)', 'S1', 'BTU.hv_mol_dry_net', '#0.0', 1.0),
    ('Dry.Gross Heating Value(MJ/Real m^3)', 'S1', 'BTU.Hv_dry', '#0.0', 26.8391466),
    ('Dry.Net Heating Value(MJ/Real m^3)', 'S1', 'BTU.hv_dry_net', '#0.0', 26.8391466),
    ('Dry.Gas Density,Real', 'S1', 'BTU.Gas_density_r_dry', '#0.0000', 1.0),
    ('Dry.Relative Density,Real', 'S1', 'BTU.SG_dry', '#0.0000', 1.0),
    ('Dry.Spec. Volume, Real', 'S1', 'BTU.SpecificVolume_dry', '#0.0000', 1.0),
    ('Dry.GPM Total, Real', 'S1', 'BTU.Total_gpm_dry', '#0.000', 1.0),
    ('Dry.Compressibility Zmix', 'S1', 'Compressibility_dry', '#0.0000', 1.0),
    ('Dry.Molar Mass', 'S1', 'MolarMass_dry', '#0.0000', 1.0),
    ('Dry.Mol.Mass Ratio', 'S1', 'MolarMassRatio_dry', '#0.0000', 1.0),
    ('Dry.Wobbe Sup', 'S1', 'Wobbe_dry', 'G', 1.0),
]
ISO_COLUMNS = [
    ('Dry.Compressibility Zmix', '', 'Compressibility', '#0.0000', 1.0),
    ('Dry.Molar Mass', '', 'MolarMass', '#0.0000', 1.0),
    ('Dry.Wobbe Sup', '', 'Wobbe', 'W', 1.0),
    ('Sat.Compressibility Zmix', 'S1', 'Compressibility_satu', '#0.0000', 1.0),
    ('Sat.Molar Mass', 'S1', 'MolarMass_satu', '#0.0000', 1.0),
    ('Sat.Wobbe Sup', 'S1', 'Wobbe_satu', 'W', 1.0),
    ('Dry.Relative Density,Ideal', '', 'MolarMassRatio', '#0.0000', 1.0),
    ('Dry.Superior Heating Value (Volume Real)', '', 'ISO.Hs_r', 'H', 1.0),
    ('Dry.Inferior Heating Value (Volume Real)', '', 'ISO.Hi_r', 'H', 1.0),
    ('Dry.Gas Density,Real', '', 'ISO.AbsDens_r', '#0.0000', 1.0),
    ('Dry.Rel.Density,Real', '', 'ISO.RelDens_r', '#0.0000', 1.0),
    ('Sat.Relative Density,Ideal', 'S1', 'ISO.RelDens_i_satu', '#0.0000', 1.0),
    ('Dry.Gas Density, Ideal ', 'S1', 'ISO.AbsDens_i', '#0.0000', 1.0),
    ('Dry.Superior Heating Value (Volume Ideal)', 'S1', 'ISO.Hs_i', 'H', 1.0),
    ('Dry.Inferior Heating Value (Volume Ideal)', 'S1', 'ISO.Hi_i', 'H', 1.0),
    ('Dry.Superior Heating Value(Mass)', 'S1', 'ISO.Hs_mass', 'M', 1.0),
    ('Dry.Inferior Heating Value(Mass)', 'S1', 'ISO.Hi_mass', 'M', 1.0),
    ('Dry.Superior Heating Value(Molar)', 'S1', 'ISO.Hs_mol', 'M', 1.0),
    ('Dry.Inferior Heating Value(Molar)', 'S1', 'ISO.Hi_mol', 'M', 1.0),
    ('Dry.Wobbe Index inferior', 'S1', 'ISO.WobbeInferior', 'H', 1.0),
    ('Sat.Gas Density,Ideal ', 'S1', 'ISO.AbsDens_i_satu', '#0.0000', 1.0),
    ('Sat.Gas Density,Real ', 'S1', 'ISO.AbsDens_r_satu', '#0.0000', 1.0),
    ('Sat.Relative Density,Real', 'S1', 'ISO.RelDens_r_satu', '#0.0000', 1.0),
    ('Sat.Superior Heating Value (Volume Real)', 'S1', 'ISO.Hs_r_satu', 'H', 1.0),
    ('Sat.Inferior Heating Value (Volume Real)', 'S1', 'ISO.Hi_r_satu', 'H', 1.0),
    ('Sat.Superior Heating Value (Volume Ideal)', 'S1', 'ISO.Hs_i_satu', 'H', 1.0),
    ('Sat.Inferior Heating Value (Volume Ideal)', 'S1', 'ISO.Hi_i_satu', 'H', 1.0),
    ('Sat.Superior Heating Value (Mass)', 'S1', 'ISO.Hs_mass_satu', 'M', 1.0),
    ('Sat.Inferior Heating Value (Mass)', 'S1', 'ISO.Hi_mass_satu', 'M', 1.0),
    ('Sat.Superior Heating Value (Molar)', 'S1', 'ISO.Hs_mol_satu', 'M', 1.0),
    ('Sat.Inferior Heating Value (Molar)', 'S1', 'ISO.Hi_mol_satu', 'M', 1.0),
    ('Sat.Wobbe Index inferior', 'S1', 'ISO.Wobbe_Inf_satu', 'H', 1.0),
    ('Sat.Wobbe Sup, ideal', 'S2', 'Wobbe_satu_ideal', 'H', 1.0),
    ('Dry.Wobbe Sup, ideal', 'S2', 'Wobbe_dry_ideal', 'H', 1.0),
    ('Sat.Wobbe Inf, ideal', 'S2', 'Wobbe_satu_inf_ideal', 'H', 1.0),
    ('Dry.Wobbe Inf, ideal', 'S2', 'Wobbe_dry_inf_ideal', 'H', 1.0),
]
# Unit rules: code -> decimals. MMBtu (7, 8) takes six decimals instead of the table's one.
RULES = {
    'G': {5: 1, 6: 1, 7: 6, 8: 6, 9: 2},
    'W': {0: 1, 1: 1, 2: 3, 3: 1, 4: 1},
    'H': {0: 2, 1: 2, 2: 3, 3: 2, 4: 2},
    'M': {0: 2, 1: 2, 2: 2, 3: 2, 4: 2},
}
FIRMWARE = {'none': 3.0, 'mass': 4.00 + 30240 / 1e7, 'both': 4.03 + 31200 / 1e7}
RUN_TYPES = ['Analysis', 'Calibration', 'Blank', 'Verification']
SEPARATOR = {'C': '.', 'de_DE': ','}


def single(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def plain(v, digits, sep):
    """Sign position, general form with `digits` significant digits, one blank."""
    if v != v or v in (float('inf'), float('-inf')):
        return ''
    text = format(abs(v), '.%dg' % digits)
    if 'e' in text:
        mant, exp = text.split('e')
        text = mant + 'E' + exp[0] + exp[1:].rjust(2, '0')
    elif text.startswith('0.'):
        text = text[1:]
    text = text.replace('.', sep)
    return ('-' if v < 0 else ' ') + text + ' '


def plain_int(v):
    return ('' if v < 0 else ' ') + str(int(v)) + ' '


def formatted(v, decimals, sep):
    text = '%.*f' % (decimals, v)
    if text.startswith('-') and not any(c in '123456789' for c in text):
        text = text[1:]
    return text.replace('.', sep)


def text_cell(t):
    return t.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ')


def expected_line(case):
    """Header cells and data cells of one call, from the case's JSON description."""
    run, sep = case['run'], SEPARATOR[case['locale']]
    cats = set(run.get('categories', []))
    s = run.get('sample', {})
    io_mode = run.get('integrationOnly', False)
    head, data = [], []

    def add(h, d):
        head.append(text_cell(h))
        data.append(d)

    now = case['now']
    add('Sampling Date', '%02d-%02d-%04d ' % (s.get('day', 0), s.get('month', 0), s.get('year', 0)))
    add('Sampling Time', '%02d:%02d:%02d' % (s.get('hour', 0), s.get('minute', 0), s.get('second', 0)))
    add('Reporting Time', '%02d-%02d-%04d %02d:%02d:%02d' % (now[2], now[1], now[0], now[3], now[4], now[5]))
    add('Run Number', plain_int(s.get('counter', 0)))
    rt = s.get('runType', 0)
    add('RunType', RUN_TYPES[rt] if 0 <= rt <= 3 else '')
    add('Calib.Level', plain_int(s.get('calLevel', 0)))
    add('Calib.Status', ('Alarm' if run.get('calibAlarm', 0) != 0 else 'OK') if rt == 1 else '-')
    add('Stream#', plain_int(s.get('stream', 0)))
    add('Stream OK', 'OK' if s.get('streamOK') else 'Error')
    add('Data file', text_cell(run.get('dataFile', '').replace('\\', '/').split('/')[-1]))
    zero = plain_int(0)
    if io_mode:
        for n, ch in enumerate(run.get('channels', []), start=1):
            peaks = ch.get('peaks', [])
            for i, row in enumerate(ch.get('rows', [])):
                if not row.get('enabled'):
                    continue
                r = row.get('index', -1)
                p = peaks[r] if r >= 0 else {}
                if i == 0:
                    add('Chan', plain_int(n))
                add('Meth.Pk', plain_int(r + 1) if r >= 0 else zero)
                name = row.get('name', '')
                for cat, suffix, key in ((0, '_Ret', 'ret'), (1, '_Area', 'area'), (2, '_Hght', 'height'), (3, '_ESTD', 'estd')):
                    if cat in cats:
                        add(name + suffix, plain(p.get(key, 0), 15, sep) if r >= 0 else zero)
                if 7 in cats:
                    add(name + '_RF', plain(p.get('newRF' if rt == 1 else 'usedRF', 0), 15, sep) if r >= 0 else zero)
                    add(name + '_RW', plain(p.get('rw', 0), 15, sep) if r >= 0 else zero)
    else:
        add('Total Area', plain(s.get('sumTotalArea', 0), 15, sep))
        add('Sum ESTD', plain(s.get('sumUnnorm', 0), 15, sep))
        add('Sum Estimates', plain(s.get('sumEstimated', 0), 15, sep))
        add('Alarm', 'Alarm' if s.get('alarm') else '-')
        add('Verif.OK', 'Failed' if s.get('verificationFailed') else 'OK')
        add('Unknown pks', plain_int(s.get('unknownPeaks', 0)))
        add('StartupRun', 'YES' if s.get('startup') else '')
        app_peaks = run.get('appPeaks', [])
        for comp in run.get('components', []):
            if not comp.get('enabled'):
                continue
            u = comp.get('index', 0)
            p = app_peaks[u - 1] if u >= 1 else {}
            name = comp.get('name', '')
            add('Appl.Peak', plain_int(p.get('normIndex', 0)) if u >= 1 else zero)
            if 0 in cats:
                add(name + '_Ret', plain(single(p.get('ret', 0)), 7, sep) if u >= 1 else zero)
            for cat, suffix, key in ((1, '_Area', 'area'), (2, '_Hght', 'height'), (3, '_ESTD', 'unnorm'), (4, '_Norm', 'norm')):
                if cat in cats:
                    add(name + suffix, plain(p.get(key, 0), 15, sep) if u >= 1 else zero)
            if 7 in cats:
                add(name + '_RF', plain(p.get('newRF' if rt == 1 else 'currentRF', 0), 15, sep) if u >= 1 else zero)
                add(name + '_RW', plain(p.get('field', 0), 15, sep) if u >= 1 else zero)
        estd = s.get('groupESTD', []) + [0] * 10
        norm = s.get('groupNorm', []) + [0] * 10
        for g in range(1, 11):
            if single(estd[g - 1]) > 0:
                if 3 in cats:
                    add('Group%d_ESTD' % g, plain(single(estd[g - 1]), 7, sep))
                if 4 in cats:
                    add('Group%d_Norm' % g, plain(single(norm[g - 1]), 7, sep))
        if 5 in cats:
            e = run.get('energy', {})
            method = e.get('method', 0)
            table, code = ([], None)
            if method in (2, 3):
                table, code = GPA_COLUMNS, e.get('unitsGpa', 0)
            elif method in (1, 4, 5, 6, 7):
                table, code = ISO_COLUMNS, e.get('units', 0)
            fw = e.get('firmware', 3.0)
            mass = fw >= FIRMWARE['mass'] - 1e-9
            iso2016 = fw >= FIRMWARE['both'] - 1e-9
            values = e.get('values', {})
            for header, feature, member, pattern, divisor in table:
                if feature == 'S1' and not mass or feature == 'S2' and not (mass and iso2016):
                    continue
                if pattern.startswith('#'):
                    decimals = len(pattern) - 3
                else:
                    decimals = RULES[pattern].get(code)
                value = values.get(member, 0.0) / divisor
                add(header, '' if decimals is None else formatted(value, decimals, sep))
    status = run.get('status', {})
    channels = (run.get('channels', []) + [{}] * 4)[:4]
    if 6 in cats:
        add('P_amb', plain(status.get('pressure', 0), 15, sep))
        add('T_amb', plain_int(status.get('temperature', 0)))
        for n, ch in enumerate(channels, start=1):
            if ch.get('installed'):
                add('T_amb ch' + plain_int(n), plain_int(ch.get('ambient', 0)))
    if 8 in cats:
        for n, ch in enumerate(channels, start=1):
            if ch.get('installed'):
                add('TcolCh%d' % n, plain(ch.get('columnTemp', 0), 15, sep))
                add('TinjCh%d' % n, plain(ch.get('injectorTemp', 0), 15, sep))
                add('PcolCh%d' % n, plain(ch.get('columnPressure', 0), 15, sep))
        add('Tsampl', plain(status.get('sampleLine', 0), 15, sep))
    head += ['Unknown1_Ret', 'Unknown1_Area', 'Unknown2_Ret', 'Unknown2_Area']
    if io_mode:
        for ch in channels:
            for p in ch.get('peaks', []):
                if not p.get('identified'):
                    data += [plain(p.get('ret', 0), 15, sep), plain(p.get('area', 0), 15, sep)]
    else:
        for p in run.get('appPeaks', []):
            if p.get('normIndex', 0) < 1:
                data += [plain(single(p.get('ret', 0)), 7, sep), plain(p.get('area', 0), 15, sep)]
    return head, data


def date_text(now):
    return '%02d-%02d-%04d' % (now[2], now[1], now[0])


def time_text(now):
    return '%02d:%02d:%02d' % (now[3], now[4], now[5])


def data_file(run):
    return run.get('dataFile', '').replace('\\', '/').split('/')[-1]


def expected_runlog(case):
    run, now = case['run'], case['now']
    a = run.get('automation', {})
    rt = a.get('runType', 0)
    head = ['Analysis Date', 'Analysis Time', 'RunType', 'Calib.Level', 'SetPosition', 'CurrentPosition:', 'Line Nr',
            'Replicate', 'Execution Nr', 'Data file']
    data = [date_text(now), time_text(now), RUN_TYPES[rt] if 0 <= rt <= 3 else '', plain_int(a.get('seqLevel', 0)),
            plain_int(a.get('seqValvePos', 0)), plain_int(a.get('valvePos', 0)), plain_int(a.get('lineNumber', 0)),
            plain_int(a.get('replicate', 0)), plain_int(a.get('execution', 0)), data_file(run)]
    return encode(head) + encode(data) * case['calls']


def expected_status(case, state_name):
    run, now, sep = case['run'], case['now'], SEPARATOR[case['locale']]
    st = run.get('status', {})
    channels = (run.get('channels', []) + [{}] * 4)[:4]
    head = ['Date', 'Time', 'Tag', 'InstState', 'RunTime[s]', 'Data file']
    for n, ch in enumerate(channels, start=1):
        if ch.get('installed'):
            head += ['TcolCh%d' % n, 'TcolCh%dState' % n, 'TinjCh%d' % n, 'TinjCh%dState' % n, 'PcolCh%d' % n,
                     'PcolCh%dState' % n]
    head += ['Tsampl', 'TsamplState']
    out = encode(head)
    calls, last = 0, 0
    for tag, state in case['tags']:
        if tag == 'STATUS':
            calls += 1
            if calls < 10:
                if state == last:
                    continue
            else:
                calls = 0
        last = state
        line = [date_text(now), time_text(now), tag, state_name[state], plain_int(st.get('runTime', 0)), data_file(run)]
        for ch in channels:
            if ch.get('installed'):
                line += [plain(ch.get('columnTemp', 0), 15, sep), plain_int(ch.get('columnTempState', 0)),
                         plain(ch.get('injectorTemp', 0), 15, sep), plain_int(ch.get('injectorTempState', 0)),
                         plain(ch.get('columnPressure', 0), 15, sep), plain_int(ch.get('columnPressState', 0))]
        line += [plain(st.get('sampleLine', 0), 15, sep), plain_int(st.get('sampleLineState', 0))]
        out += encode(line)
    return out


EM_NAMES = {1: 'ISO 6976-1995', 2: 'GPA 2172', 3: 'ASTM D3588', 4: 'GOST-22667', 5: 'GOST-31369', 6: 'GOST-31369',
            7: 'ISO 6976-2016'}


def general(v, digits, sep):
    text = plain(v, digits, sep).strip()
    if text.startswith(sep):
        text = '0' + text
    elif text.startswith('-' + sep):
        text = '-0' + text[1:]
    return text


def positive_single(v):
    return single(v) if 1.401298e-45 < v < 3.402823e38 else 0.0


def expected_runfile(case, pcuser):
    run, now, sep = case['run'], case['now'], SEPARATOR[case['locale']]
    s, st, cfg = run.get('sample', {}), run.get('status', {}), run.get('config', {})
    io_mode = run.get('integrationOnly', False)
    channels = (run.get('channels', []) + [{}] * 4)[:4]
    e = run.get('energy', {})
    values = e.get('values', {})
    mode = e.get('method', 0)

    def fixed(v, n):
        return formatted(v, n, sep)

    def env(row):
        if io_mode:
            return ''
        if row == 0:
            return 'ENVIRONMENT'
        if row == 1:
            ai = s.get('analogInputs', []) + [0.0] * 6
            return 'Comp.Analog Input' + ''.join('\t' + fixed(single(ai[i]), 4) for i in range(cfg.get('analogInputs', 0)))
        if row == 2:
            return 'Cabinet Temperature:\t' + fixed(st.get('temperature', 0), 0)
        if row == 3:
            return 'Cabinet Pressure:\t' + fixed(st.get('pressure', 0), 0)
        if row == 4:
            di = s.get('digitalInputs', []) + [False] * 16
            return 'Digital Inputs' + ''.join('\t1' if di[i] else '\t0' for i in range(cfg.get('digitalInputs', 0)))
        if row == 5:
            ao = s.get('analogOutputs', []) + [0.0] * 20
            return 'Analog Out' + ''.join('\t' + fixed(single(ao[i]), 2) for i in range(cfg.get('analogOutputs', 0)))
        al = s.get('alarms', []) + [False] * 38
        return 'Alarm On Index' + ''.join('\t1' if al[i] else '\t0' for i in range(s.get('totalAlarms', 0)))

    def energy(row):
        if io_mode:
            return ''
        family = 'BTU' if mode == 3 else 'ISO' if mode in (1, 4, 5, 6, 7) else None
        if row == 9:
            return 'ENERGY METER'
        if row == 10:
            return 'EM Method:\t' + EM_NAMES.get(mode, '')
        if family is None:
            return ''
        if row == 11:
            if family == 'ISO':
                labels = ['Compressib.', 'Molas Mass', 'Mol Ratio', 'Wobbe Sup.', 'Hs', 'Hi', 'Abs.Dens.', 'Rel.Dens.']
                labels += (['Wobbe inf.'] if mode == 7 else []) + ['Wobbe inf. (ideal)']
            else:
                labels = ['Compressib.', 'Molas Mass', 'Mol Ratio', 'Wobbe', 'Hv_act', 'Hv_wet', 'SG', 'Spec.Volume']
            return '\t'.join(labels)
        names = ['Compressibility', 'MolarMass', 'MolarMassRatio', 'Wobbe']
        if family == 'ISO':
            names += ['ISO.Hs_r', 'ISO.Hi_r', 'ISO.AbsDens_r', 'ISO.RelDens_r', 'ISO.WobbeInferior']
            names += ['Wobbe_dry_inf_ideal'] if mode == 7 else []
        else:
            names += ['BTU.Hv_act', 'BTU.Hv_wet', 'BTU.hv_act_net', 'BTU.hv_wet_net', 'BTU.SG', 'BTU.SpecVolume']
        return '\t'.join(general(values.get(n, 0.0), 15, sep) for n in names)

    lines = ['Number of Runs:\t' + plain_int(1), '']

    def sided(label, value, side):
        lines.append(label + '\t' + value + '\t\t\t' + side)

    def line(label, value):
        lines.append(label + '\t' + value)

    peaks_detected = sum(len(ch.get('peaks', [])) for ch in channels)
    rt = s.get('runType', 0)
    sided('Instrument:', plain_int(cfg.get('serial', 0)), env(0))
    sided('WorkStation:', 'Lumbrel', env(2))
    sided('Data System:', '-', env(3))
    sided('Injection Date:', '%02d-%02d-%04d' % (s.get('day', 0), s.get('month', 0), s.get('year', 0)), env(1))
    sided('Injection Time:', '%02d-%02d-%02d' % (s.get('hour', 0), s.get('minute', 0), s.get('second', 0)), env(4))
    sided('Analysis Date:', date_text(now), env(5))
    sided('Analysis Time:', time_text(now), env(6))
    line('UserName:', pcuser)
    line('Run ID', plain_int(s.get('counter', 0)))
    line('Sample Type:', RUN_TYPES[rt] if 0 <= rt <= 3 else '')
    sided('Integr.Peaks:', plain_int(peaks_detected), energy(9))
    sided('Calib.Level:', plain_int(s.get('calLevel', 0)), energy(10))
    sided('Unknown Peaks:', plain_int(s.get('unknownPeaks', 0)), energy(11))
    sided('Appl.Alarm', 'True' if s.get('alarm') else 'False', energy(12))
    line('Appl.Verif Alarm', 'True' if s.get('verificationFailed') else 'False')
    line('Startup Run:', 'True' if s.get('startup') else 'False')
    line('Sum Area', plain(s.get('sumTotalArea', 0), 15, sep))
    line('Sum ESTD:', plain(s.get('sumUnnorm', 0), 15, sep))
    line('Sum Estimates ', plain(s.get('sumEstimated', 0), 15, sep))
    line('ValvePosition:', plain_int(s.get('stream', 0)))
    line('Known Peaks:', plain_int(len(run.get('appPeaks', []))))
    line('PEKR Cal Alarm:', plain_int(run.get('calibAlarm', 0)))
    line('BridgeFactor1:', plain(single(s.get('bridge1', 0)), 7, sep))
    line('BridgeFactor2:', plain(single(s.get('bridge2', 0)), 7, sep))
    line('Channels:', plain_int(sum(1 for ch in channels if ch.get('installed'))))
    lines.append('')
    if io_mode:
        lines.append('#Channel\t#Peak\tComponent\tRetention\tArea\tArea%\tESTD\tESTD%\t#Group\tHeight\tUnits\t'
                     'Level1\tRF\tWidthBase\tSep.Code\tValidation')
        for c, ch in enumerate(channels, start=1):
            rows = ch.get('rows', [])
            for p, pk in enumerate(ch.get('peaks', []), start=1):
                level1 = rows[pk.get('tableIndex', 1) - 1].get('level1', 0) if pk.get('identified') else 0.0
                lines.append('\t'.join([plain_int(c), plain_int(p), pk.get('name', ''), plain(pk.get('ret', 0), 15, sep),
                                        plain(pk.get('area', 0), 15, sep), plain_int(0), plain(pk.get('estd', 0), 15, sep),
                                        plain_int(0), plain_int(0), plain(pk.get('height', 0), 15, sep), '-',
                                        plain(level1, 15, sep), plain(pk.get('usedRF', 0), 15, sep),
                                        plain(pk.get('width', 0), 15, sep), plain_int(pk.get('sepCode', 0)),
                                        plain_int(pk.get('verification', 0))]))
    else:
        lines.append('\t'.join(['#Channel', '#Pk_Appl', 'Component', 'Retention', 'Area', '#Pk_Integ', 'ESTD', 'ESTD%',
                                '#Group', 'Height', 'New RF' if rt == 1 else 'Used RF', 'InitRF-ERR', 'CurrRF-ERR']))
        for pk in run.get('appPeaks', []):
            if pk.get('normIndex', 0) <= 0:
                continue
            cells = [plain_int(pk.get('channel', 0)), plain_int(pk.get('normIndex', 0)), pk.get('name', ''),
                     fixed(single(pk.get('ret', 0)), 2), fixed(pk.get('area', 0), 4), plain_int(pk.get('pekrIndex', 0)),
                     fixed(pk.get('unnorm', 0), 6), fixed(pk.get('norm', 0), 6), plain_int(pk.get('group', 0)),
                     fixed(pk.get('height', 0), 4)]
            if rt != 1:
                cells.append(plain(positive_single(pk.get('currentRF', 0)), 7, sep))
            elif not run.get('calibCheck'):
                cells += [plain(positive_single(pk.get('newRF', 0)), 7, sep), '-', '-']
            else:
                new = positive_single(pk.get('newRF', 0))
                marks = {'current': '', 'initial': ''}
                if pk.get('pekrIndex', 0) > 0:
                    ipk = channels[pk.get('channel', 1) - 1].get('peaks', [])[pk['pekrIndex'] - 1]
                    marks['current'] = 'ERR' if ipk.get('currentRFAlarm') else ''
                    marks['initial'] = 'ERR' if ipk.get('initialRFAlarm') else ''

                def deviation(ref, mark):
                    d = single(new - ref)
                    if ref > 0:
                        d = single(single(d * 100.0) / ref)
                    return fixed(d, 3) + '% ' + mark + ' (' + general(ref, 7, sep) + ')'
                cells += [plain(new, 7, sep), deviation(positive_single(pk.get('currentRF', 0)), marks['current']),
                          deviation(positive_single(pk.get('initialRF', 0)), marks['initial'])]
            lines.append('\t'.join(cells))
        estd = s.get('groupESTD', []) + [0] * 10
        norm = s.get('groupNorm', []) + [0] * 10
        for g in range(10):
            if single(estd[g]) > 0:
                lines.append('\t'.join(['-', '-', 'Totals Group %d' % (g + 1), '-', '-', '-', fixed(single(estd[g]), 6),
                                        fixed(single(norm[g]), 6), '-', '-', '-', '-', '-']))
    return ''.join(l + '\r\n' for l in lines).encode('cp1252', errors='replace')


def encode(cells):
    return (''.join(c + '\t' for c in cells) + '\r\n').encode('cp1252', errors='replace')


def expected_file(case):
    head, data = expected_line(case)
    return encode(head) + encode(data) * case['calls']


def random_value(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return rng.choice([0.0, 1.0, -2.5, 0.25, 1e-05, 268.391466, 1020.123456789])
    if kind == 1:
        return rng.uniform(-1, 1) * 10 ** rng.randint(-9, 18)
    return round(rng.uniform(0, 2000), rng.randint(0, 8))


def energy_values(rng):
    return {member: random_value(rng) for columns in (GPA_COLUMNS, ISO_COLUMNS) for _, _, member, _, _ in columns}


def application_run(rng, cats, energy):
    names = ['Methane', 'Ethane', 'Propane', 'i-Butane', 'n-Butane', 'Nitrogen', 'CO2', 'C6+']
    peaks = []
    for i in range(rng.randint(0, 10)):
        peaks.append({'normIndex': rng.choice([0, 0, i + 1]), 'ret': random_value(rng), 'area': random_value(rng),
                      'height': random_value(rng), 'unnorm': random_value(rng), 'norm': random_value(rng),
                      'newRF': random_value(rng), 'currentRF': random_value(rng), 'field': random_value(rng)})
    comps = [{'enabled': rng.random() < 0.85, 'name': n,
              'index': rng.randint(1, len(peaks)) if peaks and rng.random() < 0.8 else 0}
             for n in names[:rng.randint(0, len(names))]]
    return {
        'categories': cats, 'calibAlarm': rng.choice([0, 1]), 'dataFile': '/data/7/Data/run_%d.kdat' % rng.randint(1, 99999),
        'sample': {'day': rng.randint(1, 28), 'month': rng.randint(1, 12), 'year': rng.randint(2000, 2040),
                   'hour': rng.randint(0, 23), 'minute': rng.randint(0, 59), 'second': rng.randint(0, 59),
                   'counter': rng.randint(0, 2 ** 31 - 1), 'runType': rng.choice([0, 1, 2, 3, 4]),
                   'calLevel': rng.randint(0, 9), 'stream': rng.randint(0, 30), 'streamOK': rng.random() < 0.5,
                   'sumTotalArea': random_value(rng), 'sumUnnorm': random_value(rng), 'sumEstimated': random_value(rng),
                   'alarm': rng.random() < 0.5, 'verificationFailed': rng.random() < 0.5, 'startup': rng.random() < 0.3,
                   'unknownPeaks': rng.randint(0, 5),
                   'groupESTD': [rng.choice([0.0, -1.0, random_value(rng)]) for _ in range(10)],
                   'groupNorm': [random_value(rng) for _ in range(10)]},
        'components': comps, 'appPeaks': peaks, 'energy': energy,
        'status': {'pressure': random_value(rng), 'temperature': rng.randint(-40, 60), 'sampleLine': random_value(rng)},
        'channels': [{'installed': rng.random() < 0.7, 'ambient': rng.randint(-20, 70), 'columnTemp': random_value(rng),
                      'injectorTemp': random_value(rng), 'columnPressure': random_value(rng)} for _ in range(4)],
    }


def integration_run(rng, cats):
    channels = []
    for c in range(4):
        peaks = [{'identified': rng.random() < 0.6, 'ret': random_value(rng), 'area': random_value(rng),
                  'height': random_value(rng), 'estd': random_value(rng), 'newRF': random_value(rng),
                  'usedRF': random_value(rng), 'rw': random_value(rng)} for _ in range(rng.randint(0, 8))]
        rows = [{'enabled': rng.random() < 0.8, 'name': 'Pk%d_%d' % (c + 1, i),
                 'index': rng.randrange(len(peaks)) if peaks and rng.random() < 0.8 else -1}
                for i in range(rng.randint(0, 6))]
        channels.append({'installed': rng.random() < 0.7, 'rows': rows, 'peaks': peaks, 'ambient': rng.randint(-20, 70),
                         'columnTemp': random_value(rng), 'injectorTemp': random_value(rng),
                         'columnPressure': random_value(rng)})
    run = application_run(rng, cats, {})
    run.update({'integrationOnly': True, 'channels': channels, 'components': [], 'appPeaks': []})
    return run


def matrix():
    rng = random.Random(20261217)
    cases = []

    def case(run, locale, calls=1):
        cases.append({'name': 'case%04d' % len(cases), 'locale': locale, 'calls': calls,
                      'now': [rng.randint(2020, 2039), rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23),
                              rng.randint(0, 59), rng.randint(0, 59)], 'run': run})

    category_sets = [[], list(range(9)), [0, 1, 2, 3, 7], [4, 6, 8], [5], [6], [8]]
    for locale in ('C', 'de_DE'):
        for cats in category_sets:
            case(integration_run(rng, cats), locale, calls=rng.choice([1, 2]))
            if 5 not in cats:
                case(application_run(rng, cats, {}), locale, calls=rng.choice([1, 2]))
        for method in range(0, 9):
            codes = [5, 6, 7, 8, 9, 4, 10] if method in (2, 3) else [0, 1, 2, 3, 4, 5, -1]
            for code in codes if method in range(1, 8) else [0]:
                for firmware in FIRMWARE.values():
                    energy = {'method': method, 'units': code, 'unitsGpa': code, 'firmware': firmware,
                              'values': energy_values(rng)}
                    case(application_run(rng, rng.choice([[5], list(range(9))]), energy), locale)
    for locale in ('C', 'de_DE'):
        for _ in range(3):
            run = application_run(rng, [], {})
            run['automation'] = {'runType': rng.choice([0, 1, 2, 3, 7]), 'seqLevel': rng.randint(-2, 9),
                                 'seqValvePos': rng.randint(-1, 30), 'valvePos': rng.randint(0, 30),
                                 'lineNumber': rng.randint(0, 500), 'replicate': rng.randint(0, 9),
                                 'execution': rng.randint(0, 99)}
            case(run, locale, calls=rng.choice([1, 2]))
            cases[-1]['kind'] = 'runlog'
            run = application_run(rng, [], {})
            for ch in run['channels']:
                ch.update({'columnTempState': rng.randint(0, 3), 'injectorTempState': rng.randint(0, 3),
                           'columnPressState': rng.randint(0, 3)})
            run['status'].update({'runTime': rng.randint(0, 900), 'sampleLineState': rng.randint(0, 3)})
            tags, state = [], rng.randint(0, 10)
            for _ in range(25):
                if rng.random() < 0.15:
                    state = rng.randint(0, 10)
                tags.append([rng.choice(['STATUS'] * 6 + ['START', 'END']), state])
            case(run, locale)
            cases[-1].update({'kind': 'status', 'tags': tags})
        for method in (1, 2, 3, 7, 9):
            for io_mode in (False, True):
                for run_type, check in ((0, False), (1, False), (1, True)):
                    energy = {'method': method, 'values': energy_values(rng)}
                    run = integration_run(rng, []) if io_mode else application_run(rng, [], energy)
                    run['energy'] = energy
                    run['calibCheck'] = check
                    run['sample']['runType'] = run_type
                    run['sample'].update({'bridge1': random_value(rng), 'bridge2': random_value(rng),
                                          'totalAlarms': rng.randint(0, 5),
                                          'analogInputs': [random_value(rng) for _ in range(6)],
                                          'analogOutputs': [random_value(rng) for _ in range(20)],
                                          'digitalInputs': [rng.random() < 0.5 for _ in range(16)],
                                          'alarms': [rng.random() < 0.5 for _ in range(38)]})
                    run['config'] = {'serial': rng.randint(1, 99999), 'analogInputs': rng.randint(0, 6),
                                     'digitalInputs': rng.randint(0, 16), 'analogOutputs': rng.randint(0, 20)}
                    if io_mode:
                        for ch in run['channels']:
                            for i, pk in enumerate(ch['peaks']):
                                pk.update({'name': 'P%d' % i, 'width': random_value(rng), 'sepCode': rng.randint(0, 9),
                                           'verification': rng.randint(0, 3),
                                           'tableIndex': rng.randint(1, len(ch['rows'])) if ch['rows'] else 1})
                                if not ch['rows']:
                                    pk['identified'] = False
                            for row in ch['rows']:
                                row['level1'] = random_value(rng)
                    else:
                        detected = [{'identified': True, 'currentRFAlarm': rng.random() < 0.5,
                                     'initialRFAlarm': rng.random() < 0.5} for _ in range(3)]
                        run['channels'][0]['peaks'] = detected
                        for i, pk in enumerate(run['appPeaks']):
                            pk.update({'channel': 1, 'name': 'C%d' % i, 'group': rng.randint(0, 9),
                                       'pekrIndex': rng.randint(0, 3), 'initialRF': rng.choice([0.0, random_value(rng)])})
                    case(run, locale)
                    cases[-1]['kind'] = 'runfile'
    return cases


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cases-program', required=True)
    args = parser.parse_args()
    cases = matrix()
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, 'cases.json'), 'w') as f:
            json.dump(cases, f)
        out = subprocess.run([args.cases_program, os.path.join(work, 'cases.json'), work],
                             capture_output=True, text=True, timeout=50)
        lines = out.stdout.splitlines()
        pcuser = lines[0][len('pcuser '):] if lines and lines[0].startswith('pcuser ') else None
        state_name = {}
        for l in lines[1:]:
            if l.startswith('state '):
                number, _, name = l[len('state '):].partition(' ')
                state_name[int(number)] = name
        reports = [l for l in lines[1:] if not l.startswith('state ')]
        if out.returncode != 0 or pcuser is None or reports:
            print(out.stdout, out.stderr)
            return 1
        for case in cases:
            kind = case.get('kind', 'results')
            if kind != 'results':
                name, want = {'runlog': ('Runlog.txt', lambda: expected_runlog(case)),
                              'status': ('inststatus.txt', lambda: expected_status(case, state_name)),
                              'runfile': ('inst1.txt', lambda: expected_runfile(case, pcuser))}[kind]
                with open(os.path.join(work, case['name'], name), 'rb') as f:
                    got = f.read()
                if got != want():
                    failures += 1
                    if failures <= 5:
                        print('%s (%s, locale %s) differs:' % (case['name'], kind, case['locale']))
                        for g, w in zip(got.split(b'\r\n'), want().split(b'\r\n')):
                            if g != w:
                                print('  got  %r\n  want %r' % (g, w))
                                break
                continue
            with open(os.path.join(work, case['name'] + '.txt'), 'rb') as f:
                got = f.read()
            want = expected_file(case)
            if got != want:
                failures += 1
                if failures <= 5:
                    print('%s (%s, locale %s) differs:' % (case['name'], json.dumps(case['run'].get('energy', {}).get('method')), case['locale']))
                    for g, w in zip(got.split(b'\r\n'), want.split(b'\r\n')):
                        for i, (gc, wc) in enumerate(zip(g.split(b'\t'), w.split(b'\t'))):
                            if gc != wc:
                                print('  cell %d: got %r, want %r' % (i, gc, wc))
                                break
                continue
            rows = list(csv.reader(io.StringIO(got.decode('cp1252'), newline=''), dialect='excel-tab'))
            head, data = expected_line(case)
            if rows[0][:-1] != head or any(r[:-1] != data for r in rows[1:]) or len(rows) != 1 + case['calls']:
                failures += 1
                print('%s: the csv reader sees other cells' % case['name'])
    print('%d cases, %d differ' % (len(cases), failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
