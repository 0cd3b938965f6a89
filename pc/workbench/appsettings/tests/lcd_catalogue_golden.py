#!/usr/bin/python3
"""The LCD parameter catalogue, written here on its own from the catalogue's steps, compared with
what the program builds (LcdCatalogueDump) under four firmware check combinations; prints a
unified diff of the first catalogue that differs."""
import argparse
import sys

from golden_lists import matches

# first entry
STEP_1 = [
    '0. None',
]
# general and instrument status
STEP_2 = [
    '9. Continuous Flow mode [1=Yes, 0=No]',
    '58. Actual Stream Number',
    '100. Actual SampleLine Temp',
    '102. Actual Instrument State',
    '103. Actual Cabinet Temperature',
    '104. Actual Ambient Pressure',
    '105. External Power Supply Voltage',
    '106. External Started status',
    '129. Digital Input Opt.',
    '131. External Device Ready Status [1=Yes, 0=No]',
    '132. Error Code status',
    '134. Actual Flush time [s]',
    '138. Actual Sequence State',
    '139. Actual Calibration Level Setting',
    '141. Actual Sample Type',
    '152. GC Errors only',
    '153. Application Errors only',
    '154. GC or Application Errors',
]
# channel status
STEP_3 = [
    '300. Actual Column Temperature Chan# ...',
    '302. Actual Injector Temperature',
    '304. Actual Column Pressure',
    '308. Board Temperature Chan# ...',
]
# instrument
STEP_4 = [
    '500. MPU firmware version number',
    '515. Current Time',
]
# data sheets
STEP_5 = [
    '601. Instrument Serial Number',
    '611. Operating Runs logging',
    '612. Operating Time logging',
    '613. Operating Max Temperature logging',
    '811. Operating Max Temperature logging Chan...',
]
# integration report
STEP_6 = [
    '1202. Integration Report: Total Peaks Integrated chan# ...',
    '1214. Integration Report: Identified peaks chan# ...',
    '1331. Integration Report: Calibration Alarm',
    '1375. Integration Report: Area meth-peak#.. chan#..',
    '1376. Integration Report: Height meth-peak#.. chan#..',
    '1377. Integration Report: Amount meth-peak#.. chan#..',
    '1378. Integration Report: Retention meth-peak#.. chan#..',
]
# application sample results
STEP_7 = [
    '2200. New Data Available (synchronization flag)',
    '2202. Application Run Number',
    '2203. Application Sample Type',
    '2204. Application Calibration Level',
    '2205. Application Stream number',
    '2207. Application Digital Input I/O-chan# ...',
    '2208. Application Analog Input I/O-chan# ... [V]',
    '2209. Application Current Analog Input I/O-chan# ...',
    '2210. Application Computed Analog Input I/O-chan# ... at sampling time',
    '2211. Application Alarm Status',
    '2212. Application Alarm on Index# ...',
    '2213. Application Verification Status',
    '2216. Application Total Peaks',
    '2217. Application Sum ESTD',
    '2218. Application Sum Estimates',
    '2221. Application Sum Areas',
    '2225. Application Day of Injection',
    '2226. Application Hour of Injection',
    '2227. Application Minute of Injection',
    '2228. Application Second of Injection',
    '2229. Application Total Unknown Peaks',
    '2230. Application $$$$ Retention',
    '2231. Application $$$$ Height',
    '2232. Application $$$$ ESTD',
    '2233. Application $$$$ Normalized ESTD',
    '2235. Application Group @ Total ESTD',
    '2236. Application Group @ Total Norm',
    '2237. Application $$$$ Area',
]
# energy metering
STEP_8 = [
    '2260. Application Calorific Value Calculation Method',
    '2262. Application GPA/ASTM.Act.Zmix',
    '2263. Application GPA/ASTM.Act.Molar Mass',
    '2264. Application GPA/ASTM.Act.Rel.Dens.Ideal',
    '2265. Application GPA/ASTM.Act.Wobbe index',
]
# named by ISO 2016 support
STEP_9 = [
    '2266. Application ISO/GOST.Dry.Hs.v.Real',
    '2267. Application ISO/GOST.Dry.Hi.v.Real',
    '2268. Application ISO/GOST.Dry.Gas.Dens.Real',
    '2269. Application ISO/GOST.Dry.Rel.Dens.Real',
    '2271. Application ISO/GOST.Dry.Wobbe Inferior',
]
# energy metering, GPA/ASTM
STEP_10 = [
    '2274. Application GPA/ASTM.Act.Hv.Real',
    '2275. Application GPA/ASTM.Dry.Hv.Real',
    '2276. Application GPA/ASTM.Sat.Hv.Real',
    '2277. Application GPA/ASTM.Act.Rel.Dens.Real',
    '2278. Application GPA/ASTM.Act.Gas.Dens.Ideal',
    '2279. Application GPA/ASTM.Act.Spec.Volume',
    '2280. Application GPA/ASTM.Act.Hv.MJM3 (Float, MB)',
    '2281. Application GPA/ASTM.Zair',
]
# GPA/ASTM net support only
STEP_11 = [
    '2292. Application: GPA/ASTM Act.hv.Real',
    '2293. Application: GPA/ASTM Dry.hv.Real',
    '2294. Application: GPA/ASTM Sat.hv.Real',
    '2295. Application: GPA/ASTM Act.hv.MJM3 (Float, MB)',
]
# volume factor support only
STEP_12 = [
    '2310. Application: GPA/ASTM GPM [gal/1000ft3] #norm-peak (Float, MB)',
    '2311. Application: GPA/ASTM Total GPM [gal/1000ft3] (Float, MB)',
]
# mass-molar support, named by ISO 2016 support
STEP_13_1 = [
    '2313. Application: ISO/GOST/GPA/ASTM.Sat.Zmix',
    '2314. Application: ISO/GOST/GPA/ASTM.Sat.Molar Mass',
    '2315. Application: ISO/GOST/GPA/ASTM.Sat.Wobbe index',
    '2316. Application: ISO/GOST/GPA/ASTM.Sat.Water mole',
    '2318. Application: ISO/GOST/GPA/ASTM.Dry.Zmix',
    '2319. Application: ISO/GOST/GPA/ASTM.Dry.Molar Mass',
    '2320. Application: ISO/GOST/GPA/ASTM.Dry.Rel.Dens.ideal',
    '2321. Application: ISO/GOST/GPA/ASTM.Sat.Rel.Dens.ideal',
    '2322. Application: ISO/GOST/GPA/ASTM.Dry.Wobbe index',
    '2325. Application: ISO/GOST Sat.Hv.real',
    '2326. Application: ISO/GOST Sat.hv.real',
    '2327. Application: ISO/GOST Sat.Gas.Den.Real',
    '2328. Application: ISO/GOST Sat.Rel.Dens.Real',
    '2329. Application: ISO/GOST Sat.Wobbe inferior',
    '2330. Application: ISO/GOST Dry.Gas.Dens.Ideal',
    '2331. Application: ISO/GOST Sat.Gas.Dens.Ideal',
    '2333. Application: ISO/GOST Dry.Hmass',
    '2334. Application: ISO/GOST Dry.hmass',
    '2335. Application: ISO/GOST Sat.Hmass',
    '2336. Application: ISO/GOST Sat.hmass',
    '2337. Application: ISO/GOST Dry.Hmolar',
    '2338. Application: ISO/GOST Dry.hmolar',
    '2339. Application: ISO/GOST Sat.Hmolar',
    '2340. Application: ISO/GOST Sat.hmolar',
    '2341. Application: ISO/GOST Dry.Hv.ideal',
    '2342. Application: ISO/GOST Dry.hv.ideal',
    '2343. Application: ISO/GOST Sat.Hv.ideal',
    '2344. Application: ISO/GOST Sat.hv.ideal',
]
# mass-molar and ISO 2016 support
STEP_13_2 = [
    '2378. Application: ISO2016 Dry.Wobbe.ideal',
    '2379. Application: ISO2016 Sat.Wobbe.ideal',
    '2380. Application: ISO2016 Dry.Wobbe.inferior.ideal',
    '2381. Application: ISO2016 Sat.Wobbe.inferior.ideal',
]
# mass-molar support, GPA/ASTM
STEP_13_3 = [
    '2317. Application: GPA/ASTM Act.Water mole',
    '2345. Application: GPA/ASTM Dry.Hv.ideal',
    '2346. Application: GPA/ASTM Sat.Hv.ideal',
    '2347. Application: GPA/ASTM Act.Hv.ideal',
    '2348. Application: GPA/ASTM Act.hv.ideal',
    '2349. Application: GPA/ASTM Dry.hv.ideal',
    '2350. Application: GPA/ASTM Sat.hv.ideal',
    '2351. Application: GPA/ASTM Act.Hmass',
    '2352. Application: GPA/ASTM Act.Hmolar',
    '2353. Application: GPA/ASTM Dry.Hmass',
    '2354. Application: GPA/ASTM Dry.Hmolar',
    '2355. Application: GPA/ASTM Sat.Hmass',
    '2356. Application: GPA/ASTM Sat.Hmolar',
    '2357. Application: GPA/ASTM Act.hmass',
    '2358. Application: GPA/ASTM Act.hmolar',
    '2359. Application: GPA/ASTM Dry.hmass',
    '2360. Application: GPA/ASTM Dry.hmolar',
    '2361. Application: GPA/ASTM Sat.hmass',
    '2362. Application: GPA/ASTM Sat.hmolar',
    '2363. Application: GPA/ASTM Dry.Rel.Dens.Real',
    '2364. Application: GPA/ASTM Sat.Rel.Dens.Real',
    '2365. Application: GPA/ASTM Dry.Gas.Dens.Ideal',
    '2366. Application: GPA/ASTM Sat.Gas.Dens.Ideal',
    '2367. Application: GPA/ASTM Act.Gas.Dens.Real',
    '2368. Application: GPA/ASTM Dry.Gas.Dens.Real',
    '2369. Application: GPA/ASTM Sat.Gas.Dens.Real',
    '2370. Application: GPA/ASTM Dry.Spec.Volume',
    '2371. Application: GPA/ASTM Sat.Spec.Volume',
    '2372. Application: GPA/ASTM Dry.GPM Total[gal/1000ft3]',
    '2373. Application: GPA/ASTM Sat.GPM Total[gal/1000ft3]',
    '2374. Application: GPA/ASTM Dry.Hv.MJM3 (Float, MB)',
    '2375. Application: GPA/ASTM Dry.hv.MJM3 (Float, MB)',
    '2376. Application: GPA/ASTM Sat.Hv.MJM3 (Float, MB)',
    '2377. Application: GPA/ASTM Sat.hv.MJM3 (Float, MB)',
]
# API 21 archive values
STEP_14 = [
    '12004. API21: Average per hour #stream #norm-peak',
    '12005. API21: Average per day #stream #norm-peak',
    '12006. API21: Average per month #stream #norm-peak',
    '12007. API21: Minimum per hour #stream #norm-peak',
    '12008. API21: Minimum per day #stream #norm-peak',
    '12009. API21: Minimum per month #stream #norm-peak',
    '12010. API21: Maximum per hour #stream #norm-peak',
    '12011. API21: Maximum per day #stream #norm-peak',
    '12012. API21: Maximum per month #stream #norm-peak',
    '12015. API21: History Value #stream #norm-peak',
]

# (iso2016, gpa_astm_net, volume_factor, mass_molar)
COMBINATIONS = [(0, 0, 0, 0), (1, 1, 1, 1), (1, 0, 0, 0), (0, 1, 1, 1)]


def iso_named(names, iso2016):
    return [n.replace("ISO/", "ISO2016/ISO/", 1) if iso2016 else n for n in names]


def golden(iso2016, net, volume, massmol):
    out = STEP_1 + STEP_2 + STEP_3 + STEP_4 + STEP_5 + STEP_6 + STEP_7 + STEP_8
    out += iso_named(STEP_9, iso2016) + STEP_10
    if net:
        out += STEP_11
    if volume:
        out += STEP_12
    if massmol:
        out += iso_named(STEP_13_1, iso2016)
        if iso2016:
            out += STEP_13_2
        out += STEP_13_3
    return out + STEP_14


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True, help="the LcdCatalogueDump program")
    args = parser.parse_args()
    failures = 0
    for combo in COMBINATIONS:
        label = "iso2016 %d, net %d, volume factor %d, mass-molar %d" % combo
        if not matches(label, [args.dump] + [str(x) for x in combo], golden(*combo)):
            failures += 1
    print(f"{len(COMBINATIONS) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
