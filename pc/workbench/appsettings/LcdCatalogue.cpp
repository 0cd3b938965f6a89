/*
 * Builds the list of parameters the LCD table can offer, as texts that begin with the parameter's
 * number, and derives the rest of a row from the chosen text. LcdFirmwareOf asks the instrument
 * what its firmware supports, and the LcdCatalogue constructor uses those flags to decide which
 * groups go in. FindParamText leads from a number back to its text; LcdChannelKindOf,
 * LcdDefaultChannel and LcdDefaultPeak then search that text for markers to choose the channel
 * list and the starting channel and peak. The wording of the entries is therefore part of the
 * logic.
 */
#include "LcdCatalogue.h"

#include "IInstrument.h"
#include "NumberedList.h"

#include <algorithm>
#include <cctype>

namespace workbench::appsettings {

namespace {

using List = std::vector<std::string>;

// Offered with every firmware. The leading number is what FindParamText matches, and the markers
// "i/o-chan", "chan#", "peak#" and "index#", in any letter case, steer the functions at the end.
// Entry 1375 holds both "peak#" and "chan#", so a zero peak and a zero channel both get a default;
// entry 811 ends in "Chan..." without the "#", so its channel stays 0. Rewording an entry can
// change how its row behaves.
const char* const kStatus[] = {
    "9. Continuous Flow mode [1=Yes, 0=No]", "58. Actual Stream Number", "100. Actual SampleLine Temp",
    "102. Actual Instrument State", "103. Actual Cabinet Temperature", "104. Actual Ambient Pressure",
    "105. External Power Supply Voltage", "106. External Started status", "129. Digital Input Opt.",
    "131. External Device Ready Status [1=Yes, 0=No]", "132. Error Code status", "134. Actual Flush time [s]",
    "138. Actual Sequence State", "139. Actual Calibration Level Setting", "141. Actual Sample Type",
    "152. GC Errors only", "153. Application Errors only", "154. GC or Application Errors",
    "300. Actual Column Temperature Chan# ...", "302. Actual Injector Temperature", "304. Actual Column Pressure",
    "308. Board Temperature Chan# ...", "500. MPU firmware version number", "515. Current Time",
    "601. Instrument Serial Number", "611. Operating Runs logging", "612. Operating Time logging",
    "613. Operating Max Temperature logging", "811. Operating Max Temperature logging Chan...",
    "1202. Integration Report: Total Peaks Integrated chan# ...", "1214. Integration Report: Identified peaks chan# ...",
    "1331. Integration Report: Calibration Alarm", "1375. Integration Report: Area meth-peak#.. chan#..",
    "1376. Integration Report: Height meth-peak#.. chan#..", "1377. Integration Report: Amount meth-peak#.. chan#..",
    "1378. Integration Report: Retention meth-peak#.. chan#..",
    "2200. New Data Available (synchronization flag)", "2202. Application Run Number",
    "2203. Application Sample Type", "2204. Application Calibration Level", "2205. Application Stream number",
    "2207. Application Digital Input I/O-chan# ...", "2208. Application Analog Input I/O-chan# ... [V]",
    "2209. Application Current Analog Input I/O-chan# ...",
    "2210. Application Computed Analog Input I/O-chan# ... at sampling time", "2211. Application Alarm Status",
    "2212. Application Alarm on Index# ...", "2213. Application Verification Status",
    "2216. Application Total Peaks", "2217. Application Sum ESTD", "2218. Application Sum Estimates",
    "2221. Application Sum Areas", "2225. Application Day of Injection", "2226. Application Hour of Injection",
    "2227. Application Minute of Injection", "2228. Application Second of Injection",
    "2229. Application Total Unknown Peaks", "2230. Application $$$$ Retention", "2231. Application $$$$ Height",
    "2232. Application $$$$ ESTD", "2233. Application $$$$ Normalized ESTD", "2235. Application Group @ Total ESTD",
    "2236. Application Group @ Total Norm", "2237. Application $$$$ Area",
    "2260. Application Calorific Value Calculation Method", "2262. Application GPA/ASTM.Act.Zmix",
    "2263. Application GPA/ASTM.Act.Molar Mass", "2264. Application GPA/ASTM.Act.Rel.Dens.Ideal",
    "2265. Application GPA/ASTM.Act.Wobbe index"};

// Always offered, but renamed by addIsoNamed when the firmware gives ISO 2016 results. The numbers
// stay the same, so a stored parameter finds its entry under either name.
const char* const kIsoNamed[] = {
    "2266. Application ISO/GOST.Dry.Hs.v.Real", "2267. Application ISO/GOST.Dry.Hi.v.Real",
    "2268. Application ISO/GOST.Dry.Gas.Dens.Real", "2269. Application ISO/GOST.Dry.Rel.Dens.Real",
    "2271. Application ISO/GOST.Dry.Wobbe Inferior"};

const char* const kGpaAstm[] = {
    "2274. Application GPA/ASTM.Act.Hv.Real", "2275. Application GPA/ASTM.Dry.Hv.Real",
    "2276. Application GPA/ASTM.Sat.Hv.Real", "2277. Application GPA/ASTM.Act.Rel.Dens.Real",
    "2278. Application GPA/ASTM.Act.Gas.Dens.Ideal", "2279. Application GPA/ASTM.Act.Spec.Volume",
    "2280. Application GPA/ASTM.Act.Hv.MJM3 (Float, MB)", "2281. Application GPA/ASTM.Zair"};

const char* const kNet[] = {
    "2292. Application: GPA/ASTM Act.hv.Real", "2293. Application: GPA/ASTM Dry.hv.Real",
    "2294. Application: GPA/ASTM Sat.hv.Real", "2295. Application: GPA/ASTM Act.hv.MJM3 (Float, MB)"};

// "#norm-peak" has its "#" in front and so does not match the "peak#" marker; LcdDefaultPeak
// leaves a peak of 0 as it is for these entries.
const char* const kVolumeFactor[] = {
    "2310. Application: GPA/ASTM GPM [gal/1000ft3] #norm-peak (Float, MB)",
    "2311. Application: GPA/ASTM Total GPM [gal/1000ft3] (Float, MB)"};

// Each text contains "ISO/", which addIsoNamed needs to find the place for its prefix.
const char* const kMassMolarIso[] = {
    "2313. Application: ISO/GOST/GPA/ASTM.Sat.Zmix", "2314. Application: ISO/GOST/GPA/ASTM.Sat.Molar Mass",
    "2315. Application: ISO/GOST/GPA/ASTM.Sat.Wobbe index", "2316. Application: ISO/GOST/GPA/ASTM.Sat.Water mole",
    "2318. Application: ISO/GOST/GPA/ASTM.Dry.Zmix", "2319. Application: ISO/GOST/GPA/ASTM.Dry.Molar Mass",
    "2320. Application: ISO/GOST/GPA/ASTM.Dry.Rel.Dens.ideal",
    "2321. Application: ISO/GOST/GPA/ASTM.Sat.Rel.Dens.ideal", "2322. Application: ISO/GOST/GPA/ASTM.Dry.Wobbe index",
    "2325. Application: ISO/GOST Sat.Hv.real", "2326. Application: ISO/GOST Sat.hv.real",
    "2327. Application: ISO/GOST Sat.Gas.Den.Real", "2328. Application: ISO/GOST Sat.Rel.Dens.Real",
    "2329. Application: ISO/GOST Sat.Wobbe inferior", "2330. Application: ISO/GOST Dry.Gas.Dens.Ideal",
    "2331. Application: ISO/GOST Sat.Gas.Dens.Ideal", "2333. Application: ISO/GOST Dry.Hmass",
    "2334. Application: ISO/GOST Dry.hmass", "2335. Application: ISO/GOST Sat.Hmass",
    "2336. Application: ISO/GOST Sat.hmass", "2337. Application: ISO/GOST Dry.Hmolar",
    "2338. Application: ISO/GOST Dry.hmolar", "2339. Application: ISO/GOST Sat.Hmolar",
    "2340. Application: ISO/GOST Sat.hmolar", "2341. Application: ISO/GOST Dry.Hv.ideal",
    "2342. Application: ISO/GOST Dry.hv.ideal", "2343. Application: ISO/GOST Sat.Hv.ideal",
    "2344. Application: ISO/GOST Sat.hv.ideal"};

// Needs both the mass/molar and the ISO 2016 support. These names already say ISO2016 and contain
// no "ISO/", so they go in through plain add.
const char* const kIso2016[] = {
    "2378. Application: ISO2016 Dry.Wobbe.ideal", "2379. Application: ISO2016 Sat.Wobbe.ideal",
    "2380. Application: ISO2016 Dry.Wobbe.inferior.ideal", "2381. Application: ISO2016 Sat.Wobbe.inferior.ideal"};

// Starts again at 2317 after higher numbers in the groups before it, so the finished list is not
// sorted by number and cannot be searched as if it were.
const char* const kMassMolarGpa[] = {
    "2317. Application: GPA/ASTM Act.Water mole", "2345. Application: GPA/ASTM Dry.Hv.ideal",
    "2346. Application: GPA/ASTM Sat.Hv.ideal", "2347. Application: GPA/ASTM Act.Hv.ideal",
    "2348. Application: GPA/ASTM Act.hv.ideal", "2349. Application: GPA/ASTM Dry.hv.ideal",
    "2350. Application: GPA/ASTM Sat.hv.ideal", "2351. Application: GPA/ASTM Act.Hmass",
    "2352. Application: GPA/ASTM Act.Hmolar", "2353. Application: GPA/ASTM Dry.Hmass",
    "2354. Application: GPA/ASTM Dry.Hmolar", "2355. Application: GPA/ASTM Sat.Hmass",
    "2356. Application: GPA/ASTM Sat.Hmolar", "2357. Application: GPA/ASTM Act.hmass",
    "2358. Application: GPA/ASTM Act.hmolar", "2359. Application: GPA/ASTM Dry.hmass",
    "2360. Application: GPA/ASTM Dry.hmolar", "2361. Application: GPA/ASTM Sat.hmass",
    "2362. Application: GPA/ASTM Sat.hmolar", "2363. Application: GPA/ASTM Dry.Rel.Dens.Real",
    "2364. Application: GPA/ASTM Sat.Rel.Dens.Real", "2365. Application: GPA/ASTM Dry.Gas.Dens.Ideal",
    "2366. Application: GPA/ASTM Sat.Gas.Dens.Ideal", "2367. Application: GPA/ASTM Act.Gas.Dens.Real",
    "2368. Application: GPA/ASTM Dry.Gas.Dens.Real", "2369. Application: GPA/ASTM Sat.Gas.Dens.Real",
    "2370. Application: GPA/ASTM Dry.Spec.Volume", "2371. Application: GPA/ASTM Sat.Spec.Volume",
    "2372. Application: GPA/ASTM Dry.GPM Total[gal/1000ft3]", "2373. Application: GPA/ASTM Sat.GPM Total[gal/1000ft3]",
    "2374. Application: GPA/ASTM Dry.Hv.MJM3 (Float, MB)", "2375. Application: GPA/ASTM Dry.hv.MJM3 (Float, MB)",
    "2376. Application: GPA/ASTM Sat.Hv.MJM3 (Float, MB)", "2377. Application: GPA/ASTM Sat.hv.MJM3 (Float, MB)"};

// The "API21" in each text selects the stream list in LcdChannelKindOf, except for 12015, which is
// caught earlier by its number and gets the result history.
const char* const kApi21[] = {
    "12004. API21: Average per hour #stream #norm-peak", "12005. API21: Average per day #stream #norm-peak",
    "12006. API21: Average per month #stream #norm-peak", "12007. API21: Minimum per hour #stream #norm-peak",
    "12008. API21: Minimum per day #stream #norm-peak", "12009. API21: Minimum per month #stream #norm-peak",
    "12010. API21: Maximum per hour #stream #norm-peak", "12011. API21: Maximum per day #stream #norm-peak",
    "12012. API21: Maximum per month #stream #norm-peak", "12015. API21: History Value #stream #norm-peak"};

// Taking the array by reference lets N be deduced, so a group can gain or lose entries without a
// count to maintain.
template <std::size_t N>
void add(List& out, const char* const (&texts)[N]) {
  out.insert(out.end(), texts, texts + N);
}

// With ISO 2016 results the names read "ISO2016/ISO/..." ("ISO2016/" before the first "ISO/").
template <std::size_t N>
void addIsoNamed(List& out, const char* const (&texts)[N], bool iso2016) {
  for (const char* text : texts) {
    std::string name = text;
    const auto at = name.find("ISO/");
    // Turns "2266. Application ISO/GOST.Dry.Hs.v.Real" into "2266. Application
    // ISO2016/ISO/GOST.Dry.Hs.v.Real". Only the first "ISO/" is used, and a text without one
    // passes unchanged.
    if (iso2016 && at != std::string::npos) name.insert(at, "ISO2016/");
    out.push_back(name);
  }
}

std::string lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The marker must be written in lower case, because the text it is sought in has been lowered;
// "API21" would never match.
bool has(const std::string& lowered, const char* marker) { return lowered.find(marker) != std::string::npos; }

}  // namespace

LcdFirmware LcdFirmwareOf(IInstrument& instrument) {
  const auto c = instrument.ICompatibility();
  LcdFirmware f;
  f.iso2016 = c->CheckVersionISO2016_Support(etTrueIfValid);
  f.gpaAstmNet = c->CheckVersionGPA_ASTM_NET_Support(etTrueIfValid);
  f.volumeFactor = c->CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid);
  f.massMolar = c->CheckEM_MASS_MOL_Support(etTrueIfValid);
  return f;
}

// The order of the calls is the order of the list. With no support flags set it holds None, the
// status, ISO and GPA/ASTM groups and API21. ISO 2016 support without mass/molar support only
// renames the first ISO group, since the ISO 2016 entries sit inside the mass/molar block.
LcdCatalogue::LcdCatalogue(const LcdFirmware& firmware) {
  entries_.push_back("0. None");
  add(entries_, kStatus);
  addIsoNamed(entries_, kIsoNamed, firmware.iso2016);
  add(entries_, kGpaAstm);
  if (firmware.gpaAstmNet) add(entries_, kNet);
  if (firmware.volumeFactor) add(entries_, kVolumeFactor);
  if (firmware.massMolar) {
    addIsoNamed(entries_, kMassMolarIso, firmware.iso2016);
    if (firmware.iso2016) add(entries_, kIso2016);
    add(entries_, kMassMolarGpa);
  }
  add(entries_, kApi21);
}

// Scans from the front and returns the first entry with that number, so 0 gives "0. None". A
// number whose group the firmware flags left out, such as 2292 without net support, gives an empty
// string, just as an unknown number does.
std::string LcdCatalogue::FindParamText(std::int32_t value) const {
  for (const std::string& entry : entries_)
    if (grid::EntryNumber(entry) == value) return entry;
  return std::string();
}

// Only the I/O channel list depends on count: 3 gives None and three channels, while zero or a
// negative count leaves None alone. The other lists have a fixed length.
std::vector<std::string> LcdChannelList(LcdChannelKind kind, int count) {
  switch (kind) {
    case LcdChannelKind::Board:
      return {"0. Main board", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"};
    case LcdChannelKind::IoChannel: {
      List out{"0. None"};
      for (int n = 1; n <= count; ++n) out.push_back(grid::NumberedEntry(n, "I/O Channel " + std::to_string(n)));
      return out;
    }
    case LcdChannelKind::Stream: {
      List out{"0. None"};
      for (int n = 1; n <= 8; ++n) out.push_back(grid::NumberedEntry(n, "Stream " + std::to_string(n)));
      return out;
    }
    case LcdChannelKind::ResultHistory:
      return {"0. Latest results", "1. Previous results", "2. 2nd Previous results", "3. 3rd Previous results"};
  }
  // Reached only by a value that is none of the enumerators above; the empty list keeps the
  // function from ending without a return.
  return {};
}

// The order of the tests matters. The text of 12015 contains "API21" as well, so its number must
// be tested first or it would get the stream list. Text with none of the markers, including empty
// text, falls to the board list.
LcdChannelKind LcdChannelKindOf(const std::string& paramText) {
  const std::string t = lower(paramText);
  if (has(t, "i/o-chan")) return LcdChannelKind::IoChannel;
  if (has(t, "12015")) return LcdChannelKind::ResultHistory;
  if (has(t, "api21")) return LcdChannelKind::Stream;
  return LcdChannelKind::Board;
}

// Fills in a channel only where none is set and the text asks for one; a channel other than 0 is
// kept even if it is not installed. With only the second channel installed, index 1 gives channel
// 2; with none installed the result is 1. "I/O-chan#" contains "chan#" too, so those parameters
// take the same default. The API21 entries lack the marker and keep 0.
std::uint8_t LcdDefaultChannel(const std::string& paramText, std::uint8_t channel, const InstalledChannels& installed) {
  if (channel != 0 || !has(lower(paramText), "chan#")) return channel;
  for (std::size_t i = 0; i < installed.size(); ++i)
    if (installed[i]) return static_cast<std::uint8_t>(i + 1);
  return 1;
}

// The whole condition stands before the question mark: a peak of 0 becomes 1 only if the text has
// one of the markers. Entry 2212 with "Index#" and 1376 with "meth-peak#" turn 0 into 1, while a
// peak of 5 stays 5 for any text.
std::int16_t LcdDefaultPeak(const std::string& paramText, std::int16_t peak) {
  const std::string t = lower(paramText);
  return peak == 0 && (has(t, "index#") || has(t, "peak#")) ? 1 : peak;
}

}  // namespace workbench::appsettings
