#!/usr/bin/env python3
"""Golden name tables for the name-table test, written from the tables of the coded settings'
names and the Modbus printout's catalogue: each line is
    function <TAB> firmware <TAB> selector <TAB> code <TAB> extra <TAB> expected
for one call on the test's instrument: three normalisation components (Methane, Ethane, Propane),
channels 1 and 3 installed, 2 analog and 3 digital inputs, older ("old") or newer ("new") firmware;
Modbus registers 1-5 carry the parameter ids 110, 2405, 53, 12015 and 2260 (data type 0), registers
6-10 the parameter data types 0, 1, 2, 3 and 5 (parameter id 0); extra: the register index. "<nothing>" is no text at all.
The long lists are the tables' own lines, parsed here."""
import re
import sys

EVENTS = r"""*Integration events* (`ComboBoxTypeLib.GetIntegrationEventName`, codes 0-51; the same numbering that the integration-events editor lists and that InstrumentLink translates into the instrument's event codes): "0. None"; "1. Set Peak Width [s]"; "2. Set Threshold [10 nV]"; "3. Double Peak Width Now"; "4. Halve Peak Width Now"; "5. Estimate Threshold"; "6. Compute Noise On"; "7. Compute Noise Off"; "8. Add To Threshold"; "9. Set Minimal Height"; "10. Set Minimal Area"; "11. Set Minimal Height %"; "12. Set Minimal Area %"; "13. Turn Integration On"; "14. Turn Integration Off"; "15. Start Peak Now"; "16. End Peak Now"; "17. Split Peak Now"; "18. Detect Negative Peaks On"; "19. Detect Negative Peaks Off"; "20. Add Peaks On"; "21. Add Peaks Off"; "22. Baseline Valley To Valley On"; "23. Baseline Valley To Valley Off"; "24. Horizontal Baseline On"; "25. Horizontal Baseline Off"; "26. Horizontal Baseline By Peak On"; "27. Horizontal Baseline By Peak Off"; "28. Backward Horizontal Baseline On"; "29. Backward Horizontal Baseline Off"; "30. Horizontal Backward By Peak On"; "31. Horizontal Backward By Peak Off"; "32. Force Baseline On"; "33. Force Baseline Off"; "34. Force Baseline By Peak On"; "35. Force Baseline By Peak Off"; "36. Baseline Now"; "37. Baseline Next Valley"; "38. Set Skim Ratio"; "39. Tangent Skim Next Peaks On"; "40. Tangent Skim Next Peaks Off"; "41. Tangent Skim Rear On"; "42. Tangent Skim Rear Off"; "43. Tangent Skim Front On"; "44. Tangent Skim Front Off"; "45. Exponential Skim Next Peaks On"; "46. Exponential Skim Next Peaks Off"; "47. Exponential Skim Rear On"; "48. Exponential Skim Rear Off"; "49. Exponential Skim Front On"; "50. Exponential Skim Front Off"; "51. Set Solvent Threshold"."""

DI_FUNCTIONS = r"""*Digital-input functions* (`ComboBoxTypeLib.GetDigitalInputFunctionName`, codes 0-38): "0. None"; "1. External device status/alarm"; "2. Start Automation"; "3. Stop Automation"; "4. Start Verification Table"; "5. Start Calibration Table"; "6. reserved"; "7. Select Stream 1 (level)"; "8. Select Stream 2 (level)"; "9. Select Stream 3 (level)"; "10. Select Stream 4 (level)"; "11. Select Stream 5 (level)"; "12. Select Stream 6 (level)"; "13. Select Stream 7 (level)"; "14. Select Stream 8 (level)"; "15. Select Stream 1 (Neg.edge)"; "16. Select Stream 2 (Neg.edge)"; "17. Select Stream 3 (Neg.edge)"; "18. Select Stream 4 (Neg.edge)"; "19. Select Stream 5 (Neg.edge)"; "20. Select Stream 6 (Neg.edge)"; "21. Select Stream 7 (Neg.edge)"; "22. Select Stream 8 (Neg.edge)"; "23. Execute Seq.Line 1 (level)"; "24. Execute Seq.Line 2 (level)"; "25. Execute Seq.Line 3 (level)"; "26. Execute Seq.Line 4 (level)"; "27. Execute Seq.Line 5 (level)"; "28. Execute Seq.Line 6 (level)"; "29. Execute Seq.Line 7 (level)"; "30. Execute Seq.Line 8 (level)"; "31. Execute Seq.Line 1 (Neg.edge)"; "32. Execute Seq.Line 2 (Neg.edge)"; "33. Execute Seq.Line 3 (Neg.edge)"; "34. Execute Seq.Line 4 (Neg.edge)"; "35. Execute Seq.Line 5 (Neg.edge)"; "36. Execute Seq.Line 6 (Neg.edge)"; "37. Execute Seq.Line 7 (Neg.edge)"; "38. Execute Seq.Line 8 (Neg.edge)"."""

PARAMETER_TYPES = r"""*Parameter types* (`ComboBoxTypeLib.GetParameterTypeName`, codes 0-12): "0. None"; "1. ESTD Amounts"; "2. Normalized Amounts"; "3. Sample results"; "4. Verifications"; "5. Analog inputs"; "6. ISO 6976 / GOST 31369 Results"; "7. ASTM / GPA Results"; "8. GC Status"; "9. Digital Inputs"; "10. Any Alarm"; "11. Verification Failure"; "12. Start Run Error"."""

ISO_OLD = r"""- Parameter type 6, older firmware, ids 0-8: "0. None"; "1. Compressibility"; "2. Molar Mass"; "3. Molar Mass Ratio"; "4. Wobbe Superior"; "5. Hs"; "6. Hi"; "7. Abs. Density"; "8. Rel. Density"."""

ISO_NEW = r"""- Parameter type 6, newer firmware, ids 0-36: "0. None"; "1. Dry.Zmix"; "2. Dry.Molar Mass"; "3. Dry.Rel.Dens.Ideal"; "4. Dry.Rel.Dens.Real"; "5. Dry.Gas.Dens.Ideal"; "6. Dry.Gas.Dens.Real"; "7. Dry.Hs.v.Ideal"; "8. Dry.Hs.v.Real"; "9. Dry.Hs.v.Mass"; "10. Dry.Hs.v.Molar"; "11. Dry.Hi.v.Ideal"; "12. Dry.Hi.v.Real"; "13. Dry.Hi.Mass"; "14. Dry.Hi.Molar"; "15. Dry.Wobbe.Superior.Real"; "16. Dry.Wobbe.Inferior.Real"; "17. Sat.Zmix"; "18. Sat.Molar Mass"; "19. Sat.Rel.Dens.Ideal"; "20. Sat.Rel.Dens.Real"; "21. Sat.Gas.Dens.Ideal"; "22. Sat.Gas.Dens.Real"; "23. Sat.Hs.v.Ideal"; "24. Sat.Hs.v.Real"; "25. Sat.Hs.v.Mass"; "26. Sat.Hs.v.Molar"; "27. Sat.Hi.v.Ideal"; "28. Sat.Hi.v.Real"; "29. Sat.Hi.Mass"; "30. Sat.Hi.Molar"; "31. Sat.Wobbe.Superior.Real"; "32. Sat.Wobbe.Inferior.Real"; "33. Dry.Wobbe.Superior.Ideal"; "34. Sat.Wobbe.Superior.Ideal"; "35. Dry.Wobbe.Inferior.Ideal"; "36. Sat.Wobbe.Inferior.Ideal"."""

ASTM_OLD = r"""- Parameter type 7, older firmware, ids 0-12: "0. None"; "1. Compressibility"; "2. Molar Mass"; "3. Molar Mass Ratio"; "4. Wobbe"; "5. Hv_actual"; "6. Hv_dry"; "7. Hv_wet"; "8. S.G."; "9. Density lb/ft3"; "10. Spec.Vol.ft3/lb"; "11. Hv_Act MJ/m3"; "12. Zair"."""

ASTM_NEW = r"""- Parameter type 7, newer firmware, ids 0-58: "0. None"; "1. Act.Zmix"; "2. Act.Molar Mass"; "3. Act.Rel.Dens.Ideal"; "4. Act.Rel.Dens.Real"; "5. Act.Gas.Dens.Ideal"; "6. Act.Gas.Dens.Real"; "7. Act.Hv.Ideal"; "8. Act.Hv.Real"; "9. Act.Hmass"; "10. Act.Hmolar"; "11. Act.hv.ideal"; "12. Act.hv.real"; "13. Act.hmass"; "14. Act.hmolar"; "15. Act.Wobbe index"; "16. Act.Spec.Volume"; "17. Act.GPM Total[gal/1000ft3]"; "18. Act.Hv.MJ/m3"; "19. Act.hv.MJ/m3"; "20. Dry.Zmix"; "21. Dry.Molar Mass"; "22. Dry.Rel.Dens.Ideal"; "23. Dry.Rel.Dens.Real"; "24. Dry.Gas.Dens.Ideal"; "25. Dry.Gas.Dens.Real"; "26. Dry.Hv.Ideal"; "27. Dry.Hv.Real"; "28. Dry.Hmass"; "29. Dry.Hmolar"; "30. Dry.hv.ideal"; "31. Dry.hv.real"; "32. Dry.hmass"; "33. Dry.hmolar"; "34. Dry.Wobbe index"; "35. Dry.Spec.Volume"; "36. Dry.GPM Total[gal/1000ft3]"; "37. Dry.Hv.MJ/m3"; "38. Dry.hv.MJ/m3"; "39. Sat.Zmix"; "40. Sat.Molar Mass"; "41. Sat.Rel.Dens.Ideal"; "42. Sat.Rel.Dens.Real"; "43. Sat.Gas.Dens.Ideal"; "44. Sat.Gas.Dens.Real"; "45. Sat.Hv.Ideal"; "46. Sat.Hv.Real"; "47. Sat.Hmass"; "48. Sat.Hmolar"; "49. Sat.hv.ideal"; "50. Sat.hv.real"; "51. Sat.hmass"; "52. Sat.hmolar"; "53. Sat.Wobbe index"; "54. Sat.Spec.Volume"; "55. Sat.GPM Total[gal/1000ft3]"; "56. Sat.Hv.MJ/m3"; "57. Sat.hv.MJ/m3"; "58. Zair"."""

COMMANDS = r"""Commands (selector 3 with parameter data type 2), 20 ids: "0. Start Run (Execute Cmd, MB)"; "1. Stop Run (Execute Cmd, MB)"; "2. MPU Reset (Execute Cmd, MB)"; "7. Calibrate TCD (Execute Cmd, CHAN)"; "9. Energize Relay 1 (Execute Cmd, MB)"; "10. De-energize Relay 1 (Execute Cmd, MB)"; "11. Energize Relay 2 (Execute Cmd, MB)"; "12. De-energize Relay 2 (Execute Cmd, MB)"; "13. Store Config on Flash (Execute Cmd, MB)"; "15. Store Method on Flash (Execute Cmd, MB)"; "16. Start Automation (Execute Cmd, MB)"; "17. Stop Automation (Execute Cmd, MB)"; "24. Start Calibration Table (Execute Cmd, MB)"; "25. Start Verification Table (Execute Cmd, MB)"; "29. Stop Cleaning Cycle (Execute Cmd, MB)"; "31. Reset Timed Relays (Execute Cmd, MB)"; "32. Reset Alarm Relays (Execute Cmd, MB)"; "33. Reset Analog Outputs (Execute Cmd, MB)"; "35. Reset All Alarms (Execute Cmd, MB)"; "36. Empty ErrorLog file (Execute Cmd, MB)"."""

PARAMETERS = r"""Every parameter entry, in order of id: "1. Sample Line Setpoint (Float, MB)"; "2. Flush Cycle Active (Bit, MB)"; "3. Number of flush cycles (Int16, MB)"; "4. Sampling Time [ms] (Int16, MB)"; "9. Continuous Flow Mode (Bit, MB)"; "10. Stabilization Time [s] (Int16, MB)"; "11. Run Cycle Time [min] (Float, MB)"; "12. Run Continuously (Bit, MB)"; "15. Number of Automation Runs (Int32, MB)"; "16. Calibration at Startup (Bit, MB)"; "19. Verification at Startup (Bit, MB)"; "35. Verification After Calibration Failure (Bit, MB)"; "39. Select Stream (Int16, CHAN)"; "41. Set Digital Output (Bit, CHAN)"; "51. Read Analog Output (Float, CHAN)"; "52. Read Digital Output (Bit, CHAN)"; "53. Read Digital Input (Bit, CHAN)"; "54. Read Digital Input Pos edge (Bit, CHAN)"; "55. Read Digital Input Neg edge (Bit, CHAN)"; "57. Read Requested Stream Position (Int16, MB)"; "58. Read Current Stream Position (Int16, MB)"; "60. Set Manual Run RunType (Int16, MB)"; "61. Set Manual Run Calib. Level (Int16, MB)"; "62. Set Manual Run Stream Pos. (Int16, MB)"; "63. Set Stream Ahead Sceduling (Bit, MB)"; "64. Set Calibration Hour (Int16, MB)"; "65. Set Calibration Minute (Int16, MB)"; "66. Set Days Between Calibration (Int16, MB)"; "67. Set Verification Hour (Int16, MB)"; "68. Set Verification Minute (Int16, MB)"; "69. Set Days Between Verification (Int16, MB)"; "70. Read Method protection (Bit, MB)"; "91. Set Unlock Method Protection (Bit, MB)"; "95. Set Channel to clean, 1=On (Bit, CHAN)"; "96. Request cleaning cycle, minutes(Int32, MB)"; "99. Set Extension Bus Relay (Int16, CHAN, PEAK)"; "100. Status: Sample Line Temp. (Float, MB)"; "101. Status: Sample Line Temp. State (Int16, MB)"; "102. Status: Instrument State (Int16, MB)"; "103. Status: Cabinet Temperature (Int16, MB)"; "104. Status: Ambient Pressure (Float, MB)"; "105. Status: Power Supply Voltage (Float, MB)"; "106. Status: External Start Received(Bit, MB)"; "108. Status: Analog Input #1 (Float, MB)"; "109. Status: Analog Input #2 (Float, MB)"; "110. Status: Analog Input #3 (Float, MB)"; "111. Status: Analog Input #4 (Float, MB)"; "112. Status: Analog Input #5 (Float, MB)"; "113. Status: Analog Input #6 (Float, MB)"; "131. Status: External Device Ready Status [Bit, MB]"; "132. Status: Error Number (Int32, MB)"; "134. Status: Actual Flush time [min] (Float, MB)"; "138. Status: Current Sequence State (Int16, MB)"; "139. Status: Current Calibration Level Setting (Int16, MB)"; "141. Status: Current Sample Type (Int16, MB)"; "152. Status: Application Errors status (Bit, MB)"; "153. Status: GC and Application Error status (Bit, MB)"; "161. Status: Current running time (Int16, MB)"; "163. Status: Current Stream Analyzing (Int16, MB)"; "202. Set Column Temperature (Float, CHAN)"; "203. Set Injector Temperature (Float, CHAN)"; "204. Set Run Time [s] (Int16, CHAN)"; "205. Set Injection Time [ms] (Int16, CHAN)"; "207. Set Backflush Time [s] (Float, CHAN)"; "209. Set Initial Pressure [Pa] (Float, CHAN)"; "215. Set TCD Power [1=On/0=Off] (Bit, CHAN)"; "218. Set TCD Range [0,16,256,1024] (Int16, CHAN)"; "220. Set TCD Auto Ranging [1=On/0=Off] (Bit, CHAN)"; "221. Set TCD Invert Signal [1=On/0=Off] (Bit, CHAN)"; "300. Column Temperature (Float, CHAN)"; "301. Column Temp.State (Bit, CHAN)"; "302. Injector Temperature(Float, CHAN)"; "303. Injector Temp.State (Bit, CHAN)"; "304. Column Pressure (Float, CHAN)"; "305. Column Pressure State (Bit, CHAN)"; "308. Channel Board Temp (Int16, CHAN)"; "500. MPU firmware (Float, MB)"; "501. IOC firmware (Float, CHAN)"; "502. Channel 1 installed (Bit)"; "503. Channel 2 installed (Bit)"; "504. Channel 3 installed (Bit)"; "505. Channel 4 installed (Bit)"; "515. Clock: Day of Month (Int16, MB)"; "516. Clock: Month (Int16, MB)"; "517. Clock: Year (Int16, MB)"; "518. Clock: Second (Int16, MB)"; "519. Clock: Minute (Int16, MB)"; "520. Clock: Hour (Int16, MB)"; "601. Instrument serial number (Int32, MB)"; "611. Log: Number of runs (Int32, MB)"; "612. Log: Operating Period (Float, MB)"; "613. Log: Max Ambient Temperature (Float, MB)"; "965. SiteInfo: Calorific Value (Float, MB)"; "966. SiteInfo: Density (Float, MB)"; "1000. Request Single Sequence Line (Int16, MB)"; "1202. Int.Rep.: Number of Peaks, Named + Unnamed(Int16, CHAN)"; "1203. Int.Rep.All: Peak Area (Float, CHAN, Peak)"; "1204. Int.Rep.All: Peak Height (Float, CHAN, Peak)"; "1205. Int.Rep.All: Amount (Float, CHAN, Peak)"; "1207. Int.Rep.All: Peak Width (Float, CHAN, Peak)"; "1209. Int.Rep.All: Peak Named Yes/No (Bit, CHAN, Peak)"; "1214. Int.Rep.: Number of Named Peaks(Int16, CHAN)"; "1215. Int.Rep.: Number of Unnamed Peaks(Int16, CHAN)"; "1219. Int.Rep.All: Retention Time (Float, CHAN, Peak)"; "1230. Integ.Meth.: Level 1 amount (Float, CHAN, MetPEAK)"; "1331. Int.Rep.: Calibration Alarm status (Bit, MB)"; "1375. Int.Rep.Named: Area Named Peak (Float, CHAN, MetPEAK)"; "1376. Int.Rep.Named: Height Named Peak (Float, CHAN, MetPEAK)"; "1377. Int.Rep.Named: Amount Named Peak (Float, CHAN, MetPEAK)"; "1378. Int.Rep.Named: Retention Named Peak (Float, CHAN, MetPEAK)"; "1380. Int.Rep.Named: Width Named Peak (Float, CHAN, MetPEAK)"; "1381. Int.Rep.Named: StartTime Named Peak (Float, CHAN, MetPEAK)"; "1382. Int.Rep.Named: EndTime Named Peak (Float, CHAN, MetPEAK)"; "1383. Int.Rep.Named: Asym Named Peak (Float, CHAN, MetPEAK)"; "2102. Application:ISO/GOST Water mole (Float, MB)"; "2200. Sync: Data available (Bit, MB)"; "2201. Sync: Data available with reset(Bit, MB)"; "2202. Sync: Run Number (Int32, MB)"; "2203. Application: Sample Type (Int32, MB)"; "2204. Application: Calibration Level (Int16, MB)"; "2205. Application: Stream Position (Int16, MB)"; "2206. Application: Stream Position OK (Bit, MB)"; "2207. Application: Digital Input (Bit, CHAN)"; "2208. Application: Raw Analog In (Float, CHAN)"; "2209. Application: Computed Analog In (Float, CHAN)"; "2210. Application: Sampling comp.Analog In (Float, CHAN)"; "2211. Application: Overall Alarm status (Bit, MB)"; "2212. Application: Alarm status On Index (Bit, MB, PEAK=Index)"; "2213. Application: Overall Verification status (Bit, MB)"; "2216. Application: Total Peaks (Int16, MB)"; "2217. Application: Sum ESTD (Float, MB)"; "2218. Application: Sum Estimates (Float, MB)"; "2221. Application: Sum Areas. (Float, MB)"; "2222. Application: Is Startup Run. (Bit, MB)"; "2223. Application: Year of Injection (Int16, MB)"; "2224. Application: Month of Injection (Int16, MB)"; "2225. Application: Day of Injection (Int16, MB)"; "2226. Application: Hour of Injection (Int16, MB)"; "2227. Application: Minute of Injection (Int16, MB)"; "2228. Application: Second (time) of Injection (Int16, MB)"; "2229. Application: Total Unknown peaks. (Int16, MB)"; "2230. Application: Comp. Retention. (Float, MB, PEAK)"; "2231. Application: Comp. Height. (Float, MB, PEAK)"; "2232. Application: Comp. ESTD Conc. (Float, MB, PEAK)"; "2233. Application: Comp. Normalized Conc. (Float, MB, PEAK)"; "2235. Application: Group total ESTD. (Float, MB, PEAK)"; "2236. Application: Group total Normalized (Float, MB, PEAK)"; "2237. Application: Comp. Area (Float, MB, PEAK)"; "2238. Sync: Data available2 with reset(Bit, MB)"; "2239. Application: Calibration ignore (Bit, MB)"; "2255. Application: Comp New RF (Float, MB, PEAK)"; "2256. Application: Comp. Current RF  (Float, MB, PEAK)"; "2258. Application: Comp. Initial RF  (Float, MB, PEAK)"; "2260. Application: Active Energy Method (Int16, MB)"; "2262. Application: ISO/GOST 31369/ASTM/GPA Compressibility (Float, MB)"; "2263. Application: ISO/GOST 31369/ASTM/GPA Molar Mass (Float, MB)"; "2264. Application: ISO/GOST 31369/ASTM/GPA Molar Mass Ratio (Float, MB)"; "2265. Application: ISO/GOST 31369 Wobbe Superior (Float, MB)"; "2266. Application: ISO/GOST Hs (Float, MB)"; "2267. Application: ISO/GOST Hi (Float, MB)"; "2268. Application: ISO/GOST 31369 Abs.Density (Float, MB)"; "2269. Application: ISO/GOST 31369 Rel.Density (Float, MB)"; "2271. Application: ISO/GOST 31369 Wobbe Inferior (Float, MB)"; "2274. Application: ASTM/GPA Hv Actual (Float, MB)"; "2275. Application: ASTM/GPA Hv Dry (Float, MB)"; "2276. Application: ASTM/GPA Hv Wet (Float, MB)"; "2277. Application: ASTM/GPA SG (Float, MB)"; "2278. Application: ASTM/GPA Density lb/ft3 (Float, MB)"; "2279. Application: ASTM/GPA Spec.Vol.ft3/lb (Float, MB)"; "2280. Application: ASTM/GPA Hv act. MJM3 (Float, MB)"; "2289. Application: Comp. Rw  (Float, MB, PEAK)"; "2292. Application: ASTM/GPA hv Actual (Float, MB)"; "2293. Application: ASTM/GPA hv Dry (Float, MB)"; "2294. Application: ASTM/GPA hv Wet (Float, MB)"; "2295. Application: ASTM/GPA hv act. MJM3 (Float, MB)"; "2310. Application: ASTM/GPA GPM [gal/1000ft3] #norm-peak (Float, MB)"; "2311. Application: ASTM/GPA Total GPM [gal/1000ft3] (Float, MB)"; "2312. Application: Weight Percentage [%] #norm-peak (Float, MB)"; "2313. Application:ISO/GOST Sat.Zmix (Float, MB)"; "2314. Application:ISO/GOST Sat.Molar Mass (Float, MB)"; "2315. Application:ISO/GOST Sat.Wobbe index (Float, MB)"; "2318. Application: GPA/ASTM Dry.Zmix (Float, MB)"; "2319. Application: GPA/ASTM Dry.Molar Mass (Float, MB)"; "2320. Application: GPA/ASTM Dry.Rel.Dens.ideal (Float, MB)"; "2321. Application:ISO/GOST/GPA/ASTM Sat.Rel.Dens.ideal (Float, MB)"; "2322. Application: ASTM/GPA Dry.Wobbe index (Float, MB)"; "2325. Application:ISO/GOST Sat.Hs.v.real (Float, MB)"; "2326. Application:ISO/GOST Sat.Hi.v.real (Float, MB)"; "2327. Application:ISO/GOST Sat.Gas.Dens.real (Float, MB)"; "2328. Application:ISO/GOST Sat.Rel.Dens.real (Float, MB)"; "2329. Application:ISO/GOST Sat.Wobbe inferior (Float, MB)"; "2330. Application:ISO/GOST Dry.Gas.Dens.ideal (Float, MB)"; "2331. Application:ISO/GOST Sat.Gas.Dens.ideal (Float, MB)"; "2332. Application:ISO/GOST Sat.Rel.Dens.ideal (Float, MB)"; "2333. Application:ISO/GOST Dry.Hs.mass (Float, MB)"; "2334. Application:ISO/GOST Dry.Hi.mass (Float, MB)"; "2335. Application:ISO/GOST Sat.Hs.mass (Float, MB)"; "2336. Application:ISO/GOST Sat.Hi.mass (Float, MB)"; "2337. Application:ISO/GOST Dry.Hs.molar (Float, MB)"; "2338. Application:ISO/GOST Dry.Hi.molar (Float, MB)"; "2339. Application:ISO/GOST Sat.Hs.molar (Float, MB)"; "2340. Application:ISO/GOST Sat.Hi.molar (Float, MB)"; "2341. Application:ISO/GOST Dry.Hs.v.ideal (Float, MB)"; "2342. Application:ISO/GOST Dry.Hi.v.ideal (Float, MB)"; "2343. Application:ISO/GOST Sat.Hs.v.ideal (Float, MB)"; "2344. Application:ISO/GOST Sat.Hi.v.ideal (Float, MB)"; "2345. Application: ASTM/GPA Dry.Hv.ideal (Float, MB)"; "2346. Application: ASTM/GPA Sat.Hv.ideal (Float, MB)"; "2347. Application: ASTM/GPA Act.Hv.ideal (Float, MB)"; "2348. Application: ASTM/GPA Act.hv.ideal (Float, MB)"; "2349. Application: ASTM/GPA Dry.hv.ideal (Float, MB)"; "2350. Application: ASTM/GPA Sat.hv.ideal (Float, MB)"; "2351. Application: ASTM/GPA Act.Hmass (Float, MB)"; "2352. Application: ASTM/GPA Act.Hmolar (Float, MB)"; "2353. Application: ASTM/GPA Dry.Hmass (Float, MB)"; "2354. Application: ASTM/GPA Dry.Hmolar (Float, MB)"; "2355. Application: ASTM/GPA Sat.Hmass (Float, MB)"; "2356. Application: ASTM/GPA Sat.Hmolar (Float, MB)"; "2357. Application: ASTM/GPA Act.hmass (Float, MB)"; "2358. Application: ASTM/GPA Act.hmolar (Float, MB)"; "2359. Application: ASTM/GPA Dry.hmass (Float, MB)"; "2360. Application: ASTM/GPA Dry.hmolar (Float, MB)"; "2361. Application: ASTM/GPA Sat.hmass (Float, MB)"; "2362. Application: ASTM/GPA Sat.hmolar (Float, MB)"; "2363. Application: ASTM/GPA Dry.Rel.Dens.real (Float, MB)"; "2364. Application: ASTM/GPA Sat.Rel.Dens.real (Float, MB)"; "2365. Application: ASTM/GPA Dry.Gas.Dens.ideal (Float, MB)"; "2366. Application: ASTM/GPA Sat.Gas.Dens.ideal (Float, MB)"; "2367. Application: ASTM/GPA Act.Gas.Dens.real (Float, MB)"; "2368. Application: ASTM/GPA Dry.Gas.Dens.real (Float, MB)"; "2369. Application: ASTM/GPA Sat.Gas.Dens.real (Float, MB)"; "2370. Application: ASTM/GPA Dry.Spec.Volume (Float, MB)"; "2371. Application: ASTM/GPA Sat.Spec.Volume (Float, MB)"; "2372. Application: ASTM/GPA Dry.GPM Total[gal/1000ft3] (Float, MB)"; "2373. Application: ASTM/GPA Sat.GPM Total[gal/1000ft3] (Float, MB)"; "2399. Application: Is Analysis Run (Bit, MB)"; "2400. Appl.: Stream Component ESTD(Float, CHAN=stream, PEAK)"; "2401. Appl.: Stream Component Norm%(Float, CHAN=stream, PEAK)"; "2402. Appl.: Stream Alarm on Index(Bit, CHAN=stream, PEAK=index)"; "2403. Appl.: Stream Overall Alarm Status (Bit, CHAN=stream)"; "2404. Appl.: Stream ISO/GOST 31369/ASTM/GPA Compressibility (Float, CHAN=stream)"; "2405. Appl.: Stream ISO/GOST 31369 Wobbe Superior (Float, CHAN=stream)"; "2406. Appl.: Stream ISO/GOST Hs (Float, CHAN=stream)"; "2407. Appl.: Stream ISO/GOST Hi (Float, CHAN=stream)"; "2408. Appl.: Stream ISO/GOST 31369 Abs.Density (Float, CHAN=stream)"; "2409. Appl.: Stream ISO/GOST 31369 Rel.Density (Float, CHAN=stream)"; "2410. Appl.: Stream ISO/GOST 31369 Wobbe Inferior (Float, CHAN=stream)"; "2411. Appl.: Stream ASTM/GPA Hv Actual (Float, CHAN=stream)"; "2412. Appl.: Stream ASTM/GPA Hv Dry (Float, CHAN=stream)"; "2413. Appl.: Stream ASTM/GPA Hv Wet (Float, CHAN=stream)"; "2414. Appl.: Stream ASTM/GPA SG (Float, CHAN=stream)"; "2415. Appl.: Stream ASTM/GPA Density lb/ft3 (Float, CHAN=stream)"; "2416. Appl.: Stream ASTM/GPA Spec.Vol.ft3/lb (Float, CHAN=stream)"; "2417. Appl.: Stream ASTM/GPA Hv act. MJM3 (Float, CHAN=stream)"; "2418. Appl.: Stream Sum ESTD (Float, CHAN=stream)"; "2419. Appl.: Stream ASTM/GPA hv Actual (Float, CHAN=stream)"; "2420. Appl.: Stream ASTM/GPA hv Dry (Float, CHAN=stream)"; "2421. Appl.: Stream ASTM/GPA hv Wet (Float, CHAN=stream)"; "2422. Appl.: Stream ASTM/GPA hv act. MJM3 (Float, CHAN=stream)"; "2423. Appl.:Steam ISO/GOST/GPA/ASTM Act.Molar Mass(Float, CHAN=stream)"; "2424. Appl.:Steam ISO/GOST/GPA/ASTM Dry.Zmix(Float, CHAN=stream)"; "2425. Appl.:Steam ISO/GOST/GPA/ASTM Dry.Wobbe index(Float, CHAN=stream)"; "2426. Appl.:Steam ASTM/GPA Dry.Molar Mass(Float, CHAN=stream)"; "2427. Appl.:Steam ASTM/GPA Sat.Zmix(Float, CHAN=stream)"; "2428. Appl.:Steam ASTM/GPA Sat.Wobbe index(Float, CHAN=stream)"; "2429. Appl.:Steam ASTM/GPA Sat.Molar Mass(Float, CHAN=stream)"; "2430. Appl.: Stream ISO/GOST Hs.v.ideal(Float, CHAN=stream)"; "2431. Appl.: Stream ISO/GOST Hi.v.ideal(Float, CHAN=stream)"; "2432. Appl.: Stream ISO/GOST Hs.molar(Float, CHAN=stream)"; "2433. Appl.: Stream ISO/GOST Hi.molar(Float, CHAN=stream)"; "2434. Appl.: Stream ISO/GOST Hs.mass(Float, CHAN=stream)"; "2435. Appl.: Stream ISO/GOST Hi.mass(Float, CHAN=stream)"; "2436. Appl.: Stream ISO/GOST Sat.Hs.v.ideal(Float, CHAN=stream)"; "2437. Appl.: Stream ISO/GOST Sat.Hi.v.ideal(Float, CHAN=stream)"; "2438. Appl.: Stream ISO/GOST Sat.Hs.molar(Float, CHAN=stream)"; "2439. Appl.: Stream ISO/GOST Sat.Hi.molar(Float, CHAN=stream)"; "2440. Appl.: Stream ISO/GOST Sat.Hs.mass(Float, CHAN=stream)"; "2441. Appl.: Stream ISO/GOST Sat.Hi.mass(Float, CHAN=stream)"; "2442. Appl.: Stream ISO/GOST/GPA/ASTM Gas.Dens.Ideal(Float, CHAN=stream)"; "2443. Appl.: Stream ISO/GOST/GPA/ASTM Rel.Dens.Ideal(Float, CHAN=stream)"; "2444. Appl.: Stream ISO/GOST/GPA/ASTM Dry.Gas.Dens.Real(Float, CHAN=stream)"; "2445. Appl.: Stream ISO/GOST/GPA/ASTM Dry.Rel.Dens.Ideal(Float, CHAN=stream)"; "2446. Appl.: Stream ISO/GOST/GPA/ASTM Dry.Gas.Dens.Real(Float, CHAN=stream)"; "2447. Appl.: Stream ISO/GOST/GPA/ASTM Dry.Rel.Dens.Real(Float, CHAN=stream)"; "2448. Appl.: Stream ISO/GOST/GPA/ASTM Sat.Gas.Dens.Ideal(Float, CHAN=stream)"; "2449. Appl.: Stream ISO/GOST/GPA/ASTM Sat.Rel.Dens.Ideal(Float, CHAN=stream)"; "2450. Appl.: Stream ISO/GOST/GPA/ASTM Sat.Gas.Dens.Real(Float, CHAN=stream)"; "2451. Appl.: Stream ISO/GOST/GPA/ASTM Sat.Rel.Dens.Real(Float, CHAN=stream)"; "2452. Appl.: Stream ISO/GOST Sat.Wobbe inferior(Float, CHAN=stream)"; "2453. Appl.:Stream ASTM/GPA Act.Hv.ideal(Float, CHAN=stream)"; "2454. Appl.:Stream ASTM/GPA Act.hv.ideal(Float, CHAN=stream)"; "2455. Appl.:Stream ASTM/GPA Act.Hmolar(Float, CHAN=stream)"; "2456. Appl.:Stream ASTM/GPA Act.hmolar(Float, CHAN=stream)"; "2457. Appl.:Stream ASTM/GPA Act.Hmass(Float, CHAN=stream)"; "2458. Appl.:Stream ASTM/GPA Act.hmass(Float, CHAN=stream)"; "2459. Appl.:Stream ASTM/GPA Dry.Hv.ideal(Float, CHAN=stream)"; "2460. Appl.:Stream ASTM/GPA Dry.hv.ideal(Float, CHAN=stream)"; "2461. Appl.:Stream ASTM/GPA Dry.Hmolar(Float, CHAN=stream)"; "2462. Appl.:Stream ASTM/GPA Dry.hmolar(Float, CHAN=stream)"; "2463. Appl.:Stream ASTM/GPA Dry.Hmass(Float, CHAN=stream)"; "2464. Appl.:Stream ASTM/GPA Dry.hmass(Float, CHAN=stream)"; "2465. Appl.:Stream ASTM/GPA Sat.Hv.ideal(Float, CHAN=stream)"; "2466. Appl.:Stream ASTM/GPA Sat.hv.ideal(Float, CHAN=stream)"; "2467. Appl.:Stream ASTM/GPA Sat.Hmolar(Float, CHAN=stream)"; "2468. Appl.:Stream ASTM/GPA Sat.hmolar(Float, CHAN=stream)"; "2469. Appl.:Stream ASTM/GPA Sat.Hmass(Float, CHAN=stream)"; "2470. Appl.:Stream ASTM/GPA Sat.hmass(Float, CHAN=stream)"; "2471. Appl.:Stream ASTM/GPA Act.GPM Total[gal/1000ft3](Float, CHAN=stream)"; "2472. Appl.:Stream ASTM/GPA Dry.Spec.Volume(Float, CHAN=stream)"; "2473. Appl.:Stream ASTM/GPA Dry.GPM Total[gal/1000ft3](Float, CHAN=stream)"; "2474. Appl.:Steam ASTM/GPA Sat.Spec.Volume(Float, CHAN=stream)"; "2475. Appl.:Stream ASTM/GPA Sat.GPM Total[gal/1000ft3](Float, CHAN=stream)"; "2476. Appl.: Stream ISO/GOST Sat.Hs.v.real(Float, CHAN=stream)"; "2477. Appl.: Stream ISO/GOST Sat.Hi.v.real(Float, CHAN=stream)"; "2479. Appl.: Stream ASTM/GPA Water mole(Float, CHAN=stream)"; "2480. Appl.: Stream ISO/GOST Sat Water mole(Float, CHAN=stream)"; "8013. Set Channel Nr. remote chrom. data (Int16, MB)"; "8014. Set Data rate remote chrom. data (Int16, MB)"; "8015. Set Offset Time remote chrom. data (Int16, MB)"; "8016. Remote read single chrom. point (Int32, MB)"; "12004. API21: Average per hour (CHAN=stream, PARAM_ID)"; "12005. API21: Average per day (CHAN=stream, PARAM_ID)"; "12006. API21: Average per month (CHAN=stream, PARAM_ID)"; "12007. API21: Minimum per hour (CHAN=stream, PARAM_ID)"; "12008. API21: Minimum per day (CHAN=stream, PARAM_ID)"; "12009. API21: Minimum per month (CHAN=stream, PARAM_ID)"; "12010. API21: Maximum per hour (CHAN=stream, PARAM_ID)"; "12011. API21: Maximum per day (CHAN=stream, PARAM_ID)"; "12012. API21: Maximum per month (CHAN=stream, PARAM_ID)"; "12015. API21: History Value (CHAN=history#, PARAM_ID)"."""


def quoted(line):
    return re.findall(r'"([^"]*)"', line.split(":", 1)[1])


def numbered_list(line):
    names = quoted(line)
    assert all(n.startswith("%d. " % i) for i, n in enumerate(names)), line[:40]
    return names


def catalogue(line):
    entries = {}
    for text in quoted(line):
        entries[int(text.split(".", 1)[0])] = text
    return entries


events = numbered_list(EVENTS)
di_functions = numbered_list(DI_FUNCTIONS)
parameter_types = numbered_list(PARAMETER_TYPES)
iso = {"old": numbered_list(ISO_OLD), "new": numbered_list(ISO_NEW)}
astm = {"old": numbered_list(ASTM_OLD), "new": numbered_list(ASTM_NEW)}
commands = catalogue(COMMANDS)
parameters = catalogue(PARAMETERS)
assert (len(events), len(di_functions), len(parameter_types)) == (52, 39, 13)
assert (len(commands), len(parameters)) == (20, 330)

COMPONENTS = ["Methane", "Ethane", "Propane"]
INSTALLED = {1, 3}
ANALOG_INPUTS, DIGITAL_INPUTS = 2, 3

NOTHING = "<nothing>"


def pick(table, code):
    return table[code] if 0 <= code < len(table) else ""


def peak_table(sel, code):
    tables = {0: ["0. Nearest", "1. Max height", "2. Max area", "3. First peak", "4. Last peak"],
              1: ["0. Linear", "1. Quadratic", "2. Cubic"]}
    return pick(tables.get(sel, []), code)


def calibration(sel, code):
    tables = {0: ["Area", "Height", "Area%", "Height%"],
              1: ["Response%", "Normal", "External Standard", "Internal Standard"],
              2: ["Manual", "Curve", "Manual and Curve"],
              3: ["0. None", "1. Calibration", "2. Verification", "3. Calib+Verif", "4. Analysis", "5. Anal+Calib",
                  "6. Anal+Verif", "7. Anal+Calib+Verif"]}
    if sel == 4:
        return str(code)
    return pick(tables.get(sel, []), code)


def sample_type(code):
    names = ["0. None", "1. Analysis", "2. Calibration", "3. Blank", "4. Verification", "5. All"]
    return names[5] if code == -2 else pick(names, code)


def component(code):
    return "%d. %s" % (code, COMPONENTS[code - 1]) if 1 <= code <= len(COMPONENTS) else ""


def energy(sel, code):
    if sel == 0:
        return pick(["0. Component", "1. Air", "2. Water"], code)
    if sel in (1, 3):
        if code == 0:
            return "0. None"
        name = component(code)
        return "-" if sel == 3 and not name else name
    if sel == 2:
        return pick(["No Conversion", "MJ/m3 -> KJ/m3", "MJ/m3 -> KWH/m3", "MJ/m3 -> KCal/m3", "MJ/m3 -> BTU/CF"], code)
    if sel == 4:
        if code == 0:
            return "0. None"
        if not 1 <= code <= 4:
            return "-"
        return "%d. Channel %d" % (code, code) if code in INSTALLED else ""
    return ""


def inputs(code, count, label):
    if code == 0:
        return "0. None"
    return "%d%s%d" % (code, label, code) if 1 <= code <= count else ""


def result(firmware, ptype, pid):
    if ptype in (1, 2):
        return component(pid)
    if ptype == 3:
        if 4 <= pid <= 13:
            return "%d. ESTD total group %d" % (pid, pid - 3)
        if 14 <= pid <= 23:
            return "%d. Normalized total group %d" % (pid, pid - 13)
        if pid == 24:
            return "24. Unknown peaks detected"
        return pick(["0. None", "1. Sum Unnnormalized", "2. Sum Estimates", "3. Bridge comp. factor"], pid)
    if ptype == 4:
        return pick(["0. None", "1. Verification failure", "2. Stream selection failure",
                     "3. Unknown peaks detected"], pid)
    if ptype == 5:
        return inputs(pid, ANALOG_INPUTS, ". Input# ")
    if ptype == 6:
        return pick(iso[firmware], pid)
    if ptype == 7:
        return pick(astm[firmware], pid)
    if ptype == 8:
        return pick(["0. None", "1. Instrument Error", "2. Cabinet Temperature", "3. Ambient Pressure"], pid)
    if ptype == 9:
        return inputs(pid, DIGITAL_INPUTS, ". Digital# ")
    return {10: "0. Any Alarm", 11: "0. Verification Failure", 12: "0. Start failure"}.get(ptype, "0. None")


def ports(code, none, com1=True, com3=True):
    # The decisions on the open points: COM4 (5) and USB (6) are named; 2 is no port.
    names = {0: none, 3: "Comport 2", 5: "Comport 4", 6: "USB"}
    if com1:
        names[1] = "Comport 1"
    if com3:
        names[4] = "Comport 3"
    return names.get(code, "")


def configuration(sel, code):
    if sel == 3:
        return pick(["None", "Relays (solenoids)", "Serial (VICI)"], code)
    if sel == 6:
        return pick(["None", "1 cycle", "2 cycles", "3 cycles"], code)
    if sel == 7:
        # The record's DMD code 2 is named as the table's DMD.
        return pick(["TCD", "DMD", "DMD"], code)
    if sel == 8:
        return ports(code, "Not used", com3=False)
    if sel == 9:
        return ports(code, "Not connected", com1=False, com3=False)
    if sel in (10, 11):
        return ports(code, "Not used")
    return ""


def automation(sel, code):
    if sel == 0:
        return sample_type(code)
    if sel == 1:
        return sample_type(code + 1)
    if sel == 2:
        rf = ["Ignore", "Replace", "Append", "GOST optional"]
        return "%d. %s" % (code, rf[code]) if 0 <= code <= 3 else ""
    return ""


# Registers 1-5: their parameter ids, data type 0; registers 6-10: their data types, parameter id 0.
REGISTER_IDS = {1: 110, 2: 2405, 3: 53, 4: 12015, 5: 2260, 6: 0, 7: 0, 8: 0, 9: 0, 10: 0}
REGISTER_DATA_TYPES = {1: 0, 2: 0, 3: 0, 4: 0, 5: 0, 6: 0, 7: 1, 8: 2, 9: 3, 10: 5}


def numbered(code, last, label):
    if code == 0:
        return "0. None"
    return "%d%s%d" % (code, label, code) if 1 <= code <= last else ""


def modbus(sel, code, reg):
    if sel == 0:
        return pick(["0. Coil Status", "1. Input Status", "2. Holding Register", "3. Input Register"], code)
    if sel == 1:
        return pick(["0. Bit", "1. Int16", "2. Int32", "3. Float", "4. Double"], code)
    if sel == 2:
        pid = REGISTER_IDS[reg]
        if 108 <= pid <= 113 or 2208 <= pid <= 2210:
            return numbered(code, 6, ". Analog ")
        if 2400 <= pid <= 2500 or 12004 <= pid <= 12012:
            return numbered(code, 16, ". Stream ")
        if 52 <= pid <= 55 or pid == 2207:
            return numbered(code, 16, ". Dig.Input ")
        if pid == 12015:
            return pick(["0. Latest results", "1. Previous results", "2. 2nd Previous results",
                         "3. 3rd Previous results"], code)
        return pick(["0. Main board", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"], code)
    if sel == 3:
        kind = REGISTER_DATA_TYPES[reg]
        if kind in (0, 1):
            return parameters.get(code, "")
        if kind == 2:
            return commands.get(code, "")
        if kind == 3:
            return "9000. Fixed Value (Int16, MB, PEAK=fixed value)" if code == 9000 else ""
    return ""


def lines():
    def row(function, firmware, sel, code, extra, expected):
        return "\t".join([function, firmware, str(sel), str(code), str(extra), expected])

    for code in range(-2, 54):
        yield row("IntegrationEvent", "-", 0, code, 0, pick(events, code))
    for sel in range(-1, 3):
        for code in range(-1, 7):
            yield row("PeakTableOption", "-", sel, code, 0, peak_table(sel, code))
    for sel in range(-1, 6):
        for code in range(-2, 10):
            yield row("CalibrationOption", "-", sel, code, 0, calibration(sel, code))
    for code in range(-1, 5):
        yield row("BridgeComponent", "-", 0, code, 0,
                  pick(["0. None", "1. Comp.1", "2. Comp.2"], code) or NOTHING)
    for code in range(-3, 8):
        yield row("SampleType", "-", 0, code, 0, sample_type(code))
    for code in range(-1, 15):
        yield row("ParameterType", "-", 0, code, 0, pick(parameter_types, code))
    for sel in (0, 1):
        for code in range(-1, 41):
            yield row("DigitalInputFunction", "-", sel, code, 0, pick(di_functions, code) if sel == 0 else "")
    for code in range(-1, 5):
        yield row("DensityType", "-", 0, code, 0, pick(["Relative Density", "Specific Gravity", "Absolute Density"],
                                                       code))
    for sel in range(0, 13):
        for code in range(-1, 9):
            yield row("ConfigurationValue", "-", sel, code, 0, configuration(sel, code))
    for sel in range(-1, 6):
        for code in range(-1, 7):
            yield row("EnergyMeterOption", "-", sel, code, 0, energy(sel, code))
    for firmware in ("old", "new"):
        for ptype in range(-1, 15):
            for pid in range(-1, 63):
                yield row("ResultParameter", firmware, ptype, pid, 0, result(firmware, ptype, pid))
    for ptype in (3, 7):
        for sel in range(-1, 5):
            for code in range(-1, 31):
                if sel != 2:
                    expected = {0: sample_type(code), 1: pick(parameter_types, code),
                                3: result("new", ptype, code)}.get(sel, "")
                    yield row("ParameterName", "new", sel, code, ptype, expected)
                expected = {0: pick(parameter_types, code), 1: result("new", ptype, code)}.get(sel, "")
                yield row("VerificationColumn", "new", sel, code, ptype, expected)
                expected = {0: sample_type(code), 1: pick(parameter_types, code),
                            3: result("new", ptype, code)}.get(sel, "")
                yield row("AnalogOutputColumn", "new", sel, code, ptype, expected)
    for sel in (-1, 0, 2, 3):
        for code in range(-1, 10):
            expected = {0: pick(["0. None", "1. Run Started", "2. Stream Selected", "3. Sampling started",
                                 "4. Injection Started", "5. Sample Calculation", "6. New Stream",
                                 "7. New Stream & Injection"], code),
                        2: pick(["0. De-energize", "1. Energize"], code)}.get(sel, "")
            yield row("TimedRelayColumn", "-", sel, code, 0, expected)
    for sel in range(-1, 4):
        for code in range(-3, 7):
            yield row("AutomationOption", "-", sel, code, 0, automation(sel, code))
    catalogue_codes = sorted({-1, 0, 32767} | {c + d for c in list(parameters) + list(commands) + [9000]
                                                for d in (-1, 0, 1)})
    for reg in range(1, 11):
        for sel in range(-1, 5):
            codes = catalogue_codes if sel == 3 else range(-1, 18)
            for code in codes:
                if -32768 <= code <= 32767:
                    yield row("ModbusColumn", "-", sel, code, reg, modbus(sel, code, reg))


if __name__ == "__main__":
    out = open(sys.argv[1], "w", encoding="utf-8") if len(sys.argv) > 1 else sys.stdout
    for line in lines():
        out.write(line + "\n")
