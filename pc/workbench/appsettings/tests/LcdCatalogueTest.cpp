// The LCD parameter catalogue under the firmware checks, its lookups, the channel list a parameter
// chooses and the defaults its name implies; the table window's setting rules. Every entry's text
// is compared with the golden lists by lcd_catalogue_golden.py.
#include "IInstrument.h"
#include "LcdCatalogue.h"
#include "LcdTableRules.h"

#include "NumberedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace workbench::appsettings;

namespace {

// Sets the four checks alike. The braces fill the fields in order, so in the cases below the first
// value is iso2016 and the last massMolar.
LcdFirmware all(bool on) { return {on, on, on, on}; }

// Finds the part anywhere in an entry and counts that entry once, however often the part occurs in
// it.
int countWith(const std::vector<std::string>& entries, const std::string& part) {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [&](const std::string& e) { return e.find(part) != std::string::npos; }));
}

}  // namespace

TEST(LcdCatalogue, EntriesUnderTheChecks) {
  struct Case {
    const char* name;
    LcdFirmware firmware;
    std::size_t entries;
    int iso2016Names;  // entries carrying "ISO2016/"
    bool has2378;
  };
  // The sums show what each check adds to the 93 base entries: 28 + 34 for mass-molar, 4 + 2 for
  // net and volume factor. iso2016 alone adds none and only changes 5 names. All true gives 165,
  // which is 4 more than 93 + 28 + 34 + 4 + 2 = 161; that fits 2378-2381, which neither iso2016
  // nor mass-molar brings in alone.
  const Case cases[] = {
      {"all false", all(false), 93, 0, false},
      {"all true", all(true), 165, 5 + 28, true},
      {"iso2016 without mass-molar", {true, false, false, false}, 93, 5, false},
      {"mass-molar without iso2016", {false, false, false, true}, 93 + 28 + 34, 0, false},
      {"net and volume factor", {false, true, true, false}, 93 + 4 + 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LcdCatalogue cat(c.firmware);
    const auto& e = cat.Entries();
    EXPECT_EQ(e.size(), c.entries);
    EXPECT_EQ(e.front(), "0. None");
    EXPECT_EQ(e.back(), "12015. API21: History Value #stream #norm-peak");
    EXPECT_EQ(countWith(e, "ISO2016/"), c.iso2016Names);
    // FindEntry gives 0 for a missing number and also for the first entry. That is unambiguous
    // here, because the first entry is "0. None" and so 2378 can never stand at 0.
    EXPECT_EQ(workbench::grid::FindEntry(cat.Entries(), 2378) != 0, c.has2378);
    std::set<int> numbers;
    // stoi stops at the dot, so "2381. Application..." yields 2381. An entry without a leading
    // number would throw and fail the test.
    for (const auto& entry : e) numbers.insert(std::stoi(entry));
    EXPECT_EQ(numbers.size(), e.size()) << "no number twice";
  }
  // The names are built from the checks: with iso2016 on, 2266 reads "ISO2016/ISO/GOST", with it
  // off "ISO/GOST". The number stays the same, so stored parameters keep their meaning across
  // firmware.
  const LcdCatalogue full(all(true));
  EXPECT_EQ(full.FindParamText(2381), "2381. Application: ISO2016 Sat.Wobbe.inferior.ideal");
  EXPECT_EQ(full.FindParamText(2266), "2266. Application ISO2016/ISO/GOST.Dry.Hs.v.Real");
  EXPECT_EQ(full.FindParamText(2313), "2313. Application: ISO2016/ISO/GOST/GPA/ASTM.Sat.Zmix");
  // Within the mass-molar block 2378-2381 stand before 2317.
  EXPECT_LT(workbench::grid::FindEntry(full.Entries(), 2381), workbench::grid::FindEntry(full.Entries(), 2317));
  EXPECT_EQ(LcdCatalogue(all(false)).FindParamText(2266), "2266. Application ISO/GOST.Dry.Hs.v.Real");
}

// The checks are asked of the open instrument's firmware: the extended entries follow its version.
TEST(LcdCatalogue, ChecksFromTheInstrumentFirmware) {
  // One root is asked twice with its version changed in between, so LcdFirmwareOf has to read the
  // version on each call and may not keep an earlier answer for the same instrument.
  ComRef<IInstrument> root = createObject<IInstrument>();
  root->DConfig()->InstrInfo()->MPUFirmware(3.3027950);
  const LcdFirmware old = LcdFirmwareOf(*root);
  EXPECT_FALSE(old.massMolar);
  EXPECT_FALSE(old.iso2016);
  root->DConfig()->InstrInfo()->MPUFirmware(4.0331200);
  const LcdFirmware recent = LcdFirmwareOf(*root);
  EXPECT_TRUE(recent.massMolar);
  EXPECT_TRUE(recent.iso2016);
  EXPECT_EQ(LcdCatalogue(recent).FindParamText(2378), "2378. Application: ISO2016 Dry.Wobbe.ideal");
}

TEST(LcdCatalogue, Lookups) {
  const LcdCatalogue cat(all(false));
  EXPECT_EQ(cat.FindParamText(0), "0. None");
  // Position 0 is a real hit here but means "not found" for 2378 below. Only FindParamText tells
  // the two apart, by its empty text.
  EXPECT_EQ(workbench::grid::FindEntry(cat.Entries(), 0), 0);
  EXPECT_EQ(cat.FindParamText(2378), "");
  EXPECT_EQ(workbench::grid::FindEntry(cat.Entries(), 2378), 0);
  EXPECT_EQ(cat.FindParamText(-5), "");
  EXPECT_EQ(cat.FindParamText(102), "102. Actual Instrument State");
  // The result is a position in the list, not the parameter number: four entries stand before 102.
  EXPECT_EQ(workbench::grid::FindEntry(cat.Entries(), 102), 4);
  // "10" must not match "102" nor "1002" match "100".
  EXPECT_EQ(cat.FindParamText(10), "");
}

TEST(LcdCatalogue, ChannelListAndDefaultsByParameter) {
  const LcdCatalogue cat(all(true));
  // Index 0 stands for channel 1, so threeOn has channels 3 and 4 installed and the lower of them,
  // 3, is the expected default. With none installed the default falls back to 1.
  const InstalledChannels none{false, false, false, false}, threeOn{false, false, true, true};
  struct Case {
    std::int32_t param;
    LcdChannelKind kind;
    // The size counts entry 0 as well, so 65 means entries 0 to 64 and the board list's 5 means
    // the main board and four channels.
    std::size_t listSize;
    std::uint8_t channel0With3;  // a channel of 0 with channels 3 and 4 installed
    std::uint8_t channel0WithNone;
    std::int16_t peak0;
  };
  const Case cases[] = {
      {300, LcdChannelKind::Board, 5, 3, 1, 0},
      {308, LcdChannelKind::Board, 5, 3, 1, 0},
      {102, LcdChannelKind::Board, 5, 0, 0, 0},
      {1375, LcdChannelKind::Board, 5, 3, 1, 1},
      {2207, LcdChannelKind::IoChannel, 65, 3, 1, 0},
      {2210, LcdChannelKind::IoChannel, 65, 3, 1, 0},
      {2212, LcdChannelKind::Board, 5, 0, 0, 1},
      {12004, LcdChannelKind::Stream, 9, 0, 0, 0},
      {12015, LcdChannelKind::ResultHistory, 4, 0, 0, 0},
      {99999, LcdChannelKind::Board, 5, 0, 0, 0},  // not in the catalogue
  };
  // Kind and defaults are taken from the entry's text, not its number. 99999 has the empty text,
  // which must give the board list and leave channel and peak at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    const std::string t = cat.FindParamText(c.param);
    EXPECT_EQ(LcdChannelKindOf(t), c.kind);
    EXPECT_EQ(LcdChannelList(c.kind).size(), c.listSize);
    EXPECT_EQ(LcdDefaultChannel(t, 0, threeOn), c.channel0With3);
    EXPECT_EQ(LcdDefaultChannel(t, 0, none), c.channel0WithNone);
    EXPECT_EQ(LcdDefaultChannel(t, 2, threeOn), 2) << "a set channel stays";
    EXPECT_EQ(LcdDefaultPeak(t, 0), c.peak0);
    EXPECT_EQ(LcdDefaultPeak(t, 7), 7) << "a set peak stays";
  }
  EXPECT_EQ(LcdChannelList(LcdChannelKind::IoChannel)[3], "3. I/O Channel 3");
  EXPECT_EQ(LcdChannelList(LcdChannelKind::IoChannel).back(), "64. I/O Channel 64");
  EXPECT_EQ(LcdChannelList(LcdChannelKind::Stream)[5], "5. Stream 5");
  EXPECT_EQ(LcdChannelList(LcdChannelKind::Board)[0], "0. Main board");
  EXPECT_EQ(LcdChannelList(LcdChannelKind::ResultHistory)[2], "2. 2nd Previous results");
}

// The cases behave like rounding to the nearest 5 seconds: 12 gives 10 and index 1, 13 gives 15
// and index 2, 32 gives 30 and index 5. A result without an entry, such as 33 rounded to 35, falls
// back to index 0, "5 sec".
TEST(LcdTableRules, IntervalIndexFromTheStoredSeconds) {
  const std::pair<std::int32_t, int> cases[] = {{5, 0},  {10, 1}, {12, 1}, {13, 2}, {15, 2}, {30, 5},
                                                {32, 5}, {33, 0}, {0, 0},  {2, 0},  {40, 0}, {-20, 0}};
  for (const auto& c : cases) EXPECT_EQ(LcdIntervalIndex(c.first), c.second) << c.first;
  const auto entries = LcdIntervalEntries();
  // Stops the test on a wrong size, so that entries[2] is not read beyond the end.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[2], "15 sec");
}

// The limit is the stored byte, not 100, so 255 is kept. A value outside 0 to 255 becomes 0 and is
// not clamped. Decimals are rounded, and a leading number is enough: "7x" gives 7.
TEST(LcdTableRules, ContrastAndBacklightFromText) {
  const std::pair<const char*, int> cases[] = {{"12.6", 13}, {"300", 0}, {"abc", 0}, {"255", 255},
                                               {"-1", 0},    {"", 0},    {"40", 40}, {"7x", 7}};
  for (const auto& c : cases) EXPECT_EQ(LcdPercentFromText(c.first), c.second) << c.first;
}
