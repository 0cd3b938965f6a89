#!/usr/bin/env python3
"""The results export file written a second time, in Python, from the file's published description
(column groups, cell forms and the two energy column tables), and compared byte for byte with the
workbench's export over a matrix of cases: mode x categories x energy method x units code x firmware
features x locale. Every file is also read back with the csv module (TAB dialect)."""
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
        if out.returncode != 0 or out.stdout:
            print(out.stdout, out.stderr)
            return 1
        for case in cases:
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
