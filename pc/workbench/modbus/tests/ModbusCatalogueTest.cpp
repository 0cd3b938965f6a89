// The editor's lists: the parameter catalogue under all 32 firmware gate combinations against the
// fixture lists that catalogue_runs.py wrote from the catalogue's description, the entry look-up,
// the reading of an entry back into a register row, and the location lists by kind.
#include "ModbusCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace workbench::modbus;

namespace {

// MODBUS_FIXTURES is a string set by the build that names the fixture folder. A file that cannot
// be opened fails the check with its name and yields an empty list, so the comparison later fails
// on its size as well.
std::vector<std::string> readLines(const std::string& name) {
  std::ifstream in(std::string(MODBUS_FIXTURES) + "/catalogue/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The catalogue assembled from the fixture files, each run by the gate its file name carries.
std::vector<std::string> expectedCatalogue(const workbench::vocabulary::FirmwareGates& g) {
  // These gates are plain on or off conditions on a file. iso2016 is absent because it also occurs
  // negated and as a choice of wording, which the loop below handles.
  const std::map<std::string, bool> gate{{"invert", g.invertSignal}, {"net", g.gpaAstmNet},
                                         {"volume", g.gpaAstmVolumeFactor}, {"massmole", g.massMole}};
  // The order is the order of the catalogue, since the runs are simply joined. Of the iso2016 and
  // not-iso2016 files of runs 10 and 16 at most one is used, and the common file follows it.
  const std::vector<std::string> files{
      "run01.txt", "run02.invert.txt", "run03.txt", "run04.net.txt", "run05.txt", "run06.words-iso2016.txt",
      "run07.txt", "run08.net.txt", "run09.volume.txt", "run10.massmole.iso2016.txt",
      "run10.massmole.not-iso2016.txt", "run10.massmole.common.txt", "run11.txt", "run12.words-iso2016.txt",
      "run13.txt", "run14.net.txt", "run15.volume.txt", "run16.massmole.iso2016.txt",
      "run16.massmole.not-iso2016.txt", "run16.massmole.common.txt", "run17.txt"};
  std::vector<std::string> list;
  for (const std::string& file : files) {
    std::vector<std::string> parts;
    std::stringstream name(file);
    for (std::string part; std::getline(name, part, '.');) parts.push_back(part);
    // runNN[.gate][.iso2016|.not-iso2016|.common|.words-iso2016].txt
    bool present = true;
    bool words = false;
    // Skips the run number at the front and "txt" at the end. For run10.massmole.not-iso2016.txt
    // it sees two parts, so the file counts when massMole is on and iso2016 is off. The part
    // "common" matches no branch and adds no condition.
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
      if (gate.count(parts[i])) present = present && gate.at(parts[i]);
      else if (parts[i] == "iso2016") present = present && g.iso2016;
      else if (parts[i] == "not-iso2016") present = present && !g.iso2016;
      else if (parts[i] == "words-iso2016") words = true;
    }
    if (!present) continue;
    for (const std::string& line : readLines(file)) {
      const auto tab = line.find('\t');
      // In a words file each line has to carry both wordings, so a missing tab is reported as a
      // damaged fixture.
      if (words) {
        EXPECT_NE(std::string::npos, tab) << line;
      }
      // A line with a tab holds two wordings of one entry: the left for iso2016, the right without
      // it. A line without a tab is taken whole.
      list.push_back(tab == std::string::npos ? line : g.iso2016 ? line.substr(0, tab) : line.substr(tab + 1));
    }
  }
  return list;
}

// Spreads the five bits over the gates in the order of their declaration. Counting from 0 to 31
// therefore gives each combination once; 5, for example, sets the first and the third gate.
workbench::vocabulary::FirmwareGates gatesOf(unsigned bits) {
  return {(bits & 1u) != 0, (bits & 2u) != 0, (bits & 4u) != 0, (bits & 8u) != 0, (bits & 16u) != 0};
}

const workbench::vocabulary::FirmwareGates kNone{};
const workbench::vocabulary::FirmwareGates kAll{true, true, true, true, true};
const workbench::vocabulary::FirmwareGates kAllButIso{true, true, true, true, false};

}  // namespace

TEST(ModbusCatalogue, EqualsTheFixtureListsUnderEveryGateCombination) {
  for (unsigned bits = 0; bits < 32; ++bits) {
    SCOPED_TRACE(bits);
    const auto expected = expectedCatalogue(gatesOf(bits));
    const auto actual = workbench::vocabulary::ParamCatalogue(gatesOf(bits));
    // The sizes must agree before the loop indexes both lists. The ASSERT inside it stops at the
    // first differing entry, as one missing line would shift all the entries after it.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i], actual[i]) << "entry " << i;
  }
}

TEST(ModbusCatalogue, CountsAndGatedEntries) {
  // The totals guard against the fixtures and the catalogue changing together. With the other
  // gates on, iso2016 adds 377 - 368 = 9 entries.
  EXPECT_EQ(230u, workbench::vocabulary::ParamCatalogue(kNone).size());
  EXPECT_EQ(377u, workbench::vocabulary::ParamCatalogue(kAll).size());
  EXPECT_EQ(368u, workbench::vocabulary::ParamCatalogue(kAllButIso).size());
  const auto has = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  const std::string e2312 = "2312. Application: ISO2016/ISO/GOST/GPA/ASTM.Weight.percentage (Float, MB)";
  const std::string e2494 = "2494. Appl.: Stream ISO2016.Sat.Wobbe.inferior.ideal (Float, CHAN=stream)";
  EXPECT_TRUE(has(workbench::vocabulary::ParamCatalogue(kAll), e2312));
  EXPECT_TRUE(has(workbench::vocabulary::ParamCatalogue(kAll), e2494));
  // Only the mass-and-mole blocks under ISO 6976:2016 hold them.
  for (unsigned bits = 0; bits < 32; ++bits) {
    // Both gates are on in 8 of the 32 combinations. In the other 24 the entry must be absent.
    const bool both = gatesOf(bits).massMole && gatesOf(bits).iso2016;
    EXPECT_EQ(both, has(workbench::vocabulary::ParamCatalogue(gatesOf(bits)), e2312)) << bits;
    EXPECT_EQ(both, has(workbench::vocabulary::ParamCatalogue(gatesOf(bits)), e2494)) << bits;
  }
  // Without iso2016 the entry texts name the older standards alone, and the GPA/ASTM part is
  // missing when the gates are off.
  EXPECT_TRUE(has(workbench::vocabulary::ParamCatalogue(kNone), "2266. Application: ISO/GOST.Dry.Hs.v.Real (Float, MB)"));
  EXPECT_TRUE(has(workbench::vocabulary::ParamCatalogue(kAllButIso), "2313. Application: ISO/GOST/GPA/ASTM.Sat.Zmix (Float, MB)"));
}

TEST(ModbusCatalogue, FindParamListIndex) {
  const auto list = workbench::vocabulary::ParamCatalogue(kAll);
  // The id alone does not settle the entry: 9 is a command under type 2 and a bit under type 0,
  // and type 1 finds nothing. The PARAM_ID entry 12004 names no type and fits 0 and 1, but not 2
  // or 3.
  struct Case {
    std::int32_t id;
    std::uint8_t type;
    const char* entry;  // nullptr: no entry fits
  };
  const Case cases[] = {
      {9, 2, "9. Energize Relay 1 (Execute Cmd, MB)"},
      {9, 0, "9. Continuous Flow Mode (Bit, MB)"},
      {9, 1, nullptr},
      {12004, 0, "12004. API21: Average per hour (CHAN=stream, PARAM_ID)"},
      {12004, 1, "12004. API21: Average per hour (CHAN=stream, PARAM_ID)"},
      {12004, 2, nullptr},
      {12004, 3, nullptr},
      {9000, 3, "9000. Fixed Value (Int16, MB, PEAK=fixed value)"},
      {8013, 0, nullptr},
      {0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " type " << int(c.type));
    const std::int32_t index = workbench::vocabulary::FindParamListIndex(list, c.id, c.type);
    if (!c.entry) {
      EXPECT_EQ(-1, index);
    } else {
      // Must stop here on -1, which as a size_t would index far beyond the list.
      ASSERT_GE(index, 0);
      EXPECT_EQ(c.entry, list[static_cast<std::size_t>(index)]);
    }
  }
  EXPECT_EQ("8013. (not in the catalogue)", workbench::vocabulary::NotInCatalogueText(8013));
}

TEST(ModbusCatalogue, ReadingAnEntryBack) {
  // The type comes from the words in the closing brackets, round or square: Float gives 1, Execute
  // Cmd 2, Int16 3, while Bit, Int32 and no type word give 0. The channel type is 1 when CHAN
  // stands in the brackets, also as CHAN=history#. "Channel 1" in the name of entry 502 does not
  // count. An empty entry gives 0 for both.
  struct Case {
    const char* entry;
    std::uint8_t type, chanType;
  };
  const Case cases[] = {
      {"9. Energize Relay 1 (Execute Cmd, MB)", 2, 0},
      {"9000. Fixed Value (Int16, MB, PEAK=fixed value)", 3, 0},
      {"601. Instrument serial number (Int32, MB)", 0, 0},
      {"131. Status: External Device Ready Status [Bit, MB]", 0, 0},
      {"108. Status: Analog Input #1 (Float, MB)", 1, 0},
      {"300. Column Temperature (Float, CHAN)", 1, 1},
      {"502. Channel 1 installed (Bit)", 0, 0},
      {"12015. API21: History Value (CHAN=history#, PARAM_ID)", 0, 1},
      {"7. Something (Double)", 1, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(c.type, GetParamDataType(c.entry));
    EXPECT_EQ(c.chanType, GetParamChanType(c.entry));
  }
}

TEST(ModbusCatalogue, Api21PeakNumberDecidesTheDataType) {
  // Rows that expect a change start from the opposite type, so an untouched value would fail. For
  // 12015 peak 100 gives 0, while 101 and 1019 give 1. Peak 0 on 12004, peak 2000 on 12010 and the
  // ids 12003 and 12016 keep the type they came with.
  struct Case {
    std::int32_t id;
    std::int16_t peak;
    std::uint8_t type, expected;
  };
  const Case cases[] = {
      {12010, 150, 0, 1}, {12010, 50, 1, 0}, {12010, 2000, 3, 3}, {12004, 1, 1, 0}, {12004, 0, 1, 1},
      {12015, 100, 1, 0}, {12015, 101, 0, 1}, {12015, 1019, 0, 1}, {12015, 1020, 0, 0}, {12003, 150, 0, 0},
      {12016, 150, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, AdjustParamDataType(c.id, c.peak, c.type)) << c.id << " peak " << c.peak;
}

TEST(ModbusCatalogue, LocationKindBoundaries) {
  // The pairs sit on both sides of each edge. For example 113 is the last id of kind 1 before 114
  // falls back to 0, and 2207 is kind 3 directly before 2208 starts kind 1 again. A shifted bound
  // therefore fails on a named id.
  const std::pair<std::int32_t, std::int16_t> cases[] = {
      {107, 0}, {108, 1}, {113, 1}, {114, 0}, {2207, 3}, {2208, 1}, {2210, 1}, {2211, 0}, {2399, 0}, {2400, 2},
      {2500, 2}, {2501, 0}, {12003, 0}, {12004, 2}, {12012, 2}, {12013, 0}, {12015, 4}, {12014, 0}, {51, 0},
      {52, 3}, {55, 3}, {56, 0}, {0, 0},
  };
  for (const auto& [id, kind] : cases) EXPECT_EQ(kind, LocationKind(id)) << id;
}

TEST(ModbusCatalogue, LocationLists) {
  // The counts are 2 analog inputs, 16 streams and 3 digital inputs, all different so that a
  // mixed-up count shows.
  const LocationCounts counts{2, 16, 3};
  const auto streams = LocationEntries(2, counts);
  // Sixteen streams and the leading "0. None" make 17, so the index in the list equals the number
  // in the text.
  ASSERT_EQ(17u, streams.size());
  EXPECT_EQ("0. None", streams.front());
  EXPECT_EQ("3. Stream 3", streams[3]);
  EXPECT_EQ("16. Stream 16", streams.back());
  EXPECT_EQ((std::vector<std::string>{"0. None"}), LocationEntries(2, LocationCounts{2, 0, 3}));
  // A negative count behaves like zero: "0. None" remains and nothing is added.
  EXPECT_EQ((std::vector<std::string>{"0. None"}), LocationEntries(1, LocationCounts{-4, 0, 3}));
  EXPECT_EQ((std::vector<std::string>{"0. None", "1. Analog 1", "2. Analog 2"}), LocationEntries(1, counts));
  EXPECT_EQ("3. Dig.Input 3", LocationEntries(3, counts).back());
  EXPECT_EQ("3. 3rd Previous results", LocationEntries(4, counts).back());
  // Kind 0 has no "None": its entry 0 is the main board, followed by the four channels.
  EXPECT_EQ((std::vector<std::string>{"0. Main board", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"}),
            LocationEntries(0, counts));
}
