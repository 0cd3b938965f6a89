// The sections in process over the recording client: request shapes, text tables and file handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "RecordingClient.h"
#include "SecAlarm.h"
#include "SecCommands.h"
#include "SecConfig.h"
#include "SecTables.h"
#include "TableFile.h"

namespace {

using recording::Request;

// The recording is global and outlives a test, so each test starts by emptying it and dropping the
// script of the one before. A test that needs a script calls reset() again itself.
class Sections : public ::testing::Test {
 protected:
  void SetUp() override { recording::reset(); }
  void TearDown() override { clearParamMap(map_, true); }
  ParameterMap map_{128};
};

// Returns the parameter numbers in ascending order, so that a list can be compared without
// depending on the order in which the map yields its entries. Expected lists must be written in
// ascending order too.
std::vector<unsigned long> parms(const Request& r) {
  std::vector<unsigned long> v;
  for (const ParamList& p : r.items) v.push_back(p.ParmID);
  std::sort(v.begin(), v.end());
  return v;
}

TEST(AlarmTexts, GroupAndParameterTables) {
  // Rows sit on both sides of each table's end, where the text turns to "--". In group 3 the
  // total's number is the id less 3: id 4 is group 1, id 13 is group 10 and id 14 is group 11,
  // where the wording changes from ESTD to Norm. Groups 10 to 12 have one text whatever the id,
  // and an unknown group falls back to "0. None".
  struct Case {
    int group, id;
    const char* groupText;
    const char* paramText;
  } cases[] = {
      {0, 0, "0. None", "0. None"},
      {3, 0, "3. Sample results", "0. None"},
      {3, 3, "3. Sample results", "3. Bridge comp. factor"},
      {3, 4, "3. Sample results", "4. ESTD total group 1"},
      {3, 13, "3. Sample results", "13. ESTD total group 10"},
      {3, 14, "3. Sample results", "14. Norm total group 11"},
      {3, 23, "3. Sample results", "23. Norm total group 20"},
      {3, 24, "3. Sample results", "24. Total peaks detected"},
      {3, 25, "3. Sample results", "--"},
      {3, -1, "3. Sample results", "--"},
      {4, 4, "4. Verification", "4. Calibration alarm"},
      {4, 5, "4. Verification", "--"},
      {5, 1, "5. Analog inputs", "1. Input# 1"},
      {5, 2, "5. Analog inputs", "--"},
      {6, 1, "6. ISO/GOST Results", "1. Dry.Zmix"},
      {6, 32, "6. ISO/GOST Results", "32. Sat.Wobbe Inferior"},
      {6, 33, "6. ISO/GOST Results", "--"},
      {7, 17, "7. ASTM/GPA Results", "17. Act.GPM Total[gal/1000ft3]"},
      {7, 58, "7. ASTM/GPA Results", "58. Zair"},
      {7, 59, "7. ASTM/GPA Results", "--"},
      {8, 3, "8. GC Status", "3. Ambient Pressure"},
      {8, 4, "8. GC Status", "--"},
      {9, 1, "9. Digital Inputs", "1. Digital# 1"},
      {9, 2, "9. Digital Inputs", "--"},
      {10, 7, "10. Any Alarm", "0. Any Alarm"},
      {11, 0, "11. Verification Failure", "0. Verification failure"},
      {12, 3, "12. Start Run Error", "0. Start failure"},
      {13, 1, "Unknown", "0. None"},
      {-1, 1, "Unknown", "0. None"},
  };
  // The third argument is 0 here. The tests with component names pass 1 and need a request to the
  // instrument.
  for (const Case& c : cases) {
    EXPECT_EQ(getGroupString(c.group), c.groupText) << c.group;
    EXPECT_EQ(getParamString(c.group, c.id, 0), c.paramText) << c.group << "/" << c.id;
  }
  // Every listed text of groups 6 and 7 starts with its own id.
  for (int group : {6, 7})
    for (int id = 1; id <= (group == 6 ? 32 : 58); ++id)
      EXPECT_EQ(getParamString(group, id, 0).rfind(std::to_string(id) + ". ", 0), 0u) << group << "/" << id;
}

TEST(AlarmTexts, SampleTypesGasesAndRunTypes) {
  // Both 5 and -2 mean "All", while 0 and 6 just outside the range give "None".
  const std::pair<int, const char*> sample[] = {{1, "Analysis"}, {2, "Calibration"}, {3, "Blank"}, {4, "Verification"},
                                                {5, "All"},      {-2, "All"},        {0, "None"},  {6, "None"}};
  for (const auto& [v, text] : sample) EXPECT_EQ(getSampleTypeString(v), text) << v;
  const std::pair<int, const char*> gas[] = {{0, "Helium"}, {1, "Hydrogen"}, {2, "Nitrogen"}, {3, "Argon"}, {4, "Unknown"}, {-1, "Unknown"}};
  for (const auto& [v, text] : gas) EXPECT_STREQ(convertGasType(v), text) << v;
  // The match is exact in case and length. Anything else, the empty text included, gives 0, which
  // is also the number for "Analysis", so a caller cannot tell a misspelt type from an analysis.
  const std::pair<const char*, int> run[] = {{"Analysis", 0}, {"Calibration", 1}, {"Blank", 2}, {"Verification", 3},
                                             {"calibration", 0}, {"Blank ", 0}, {"", 0}};
  for (const auto& [text, v] : run) EXPECT_EQ(getRunTypeFromString(text), v) << text;
}

TEST_F(Sections, ComponentNameOneTwentyItemRead) {
  recording::Script named;
  named.read = [](std::vector<ParamList>& l) {
    const char* name = "C2H6";
    // One character per item: 'C' is 0x43 and is sent as 0x143, which must come back as 'C'.
    for (std::size_t i = 0; i < 4; ++i) l[i].intvalue = 0x100 | name[i];  // only the low 8 bits count
    return 0ul;
  };
  recording::reset(named);
  EXPECT_EQ(getParamString(1, 3, 1), "3. C2H6");
  ASSERT_EQ(recording::requests().size(), 1u);
  const Request& r = recording::requests()[0];
  ASSERT_EQ(r.items.size(), 20u);
  // The channel field carries the character's position, 1 to 20, and the step field carries the
  // component's id, here 3.
  for (std::uint32_t p = 0; p < 20; ++p) {
    EXPECT_EQ(r.items[p].Channel, p + 1);
    EXPECT_EQ(r.items[p].Step, 3u);
    EXPECT_EQ(r.items[p].ParmID, 2021u);
  }
  recording::Script failing;
  // Any status other than 0 would do. The id stays in the text and only the name becomes
  // "Unknown".
  failing.read = [](std::vector<ParamList>&) { return 28ul; };
  recording::reset(failing);
  EXPECT_EQ(getParamString(2, 4, 1), "4. Unknown");
}

TEST_F(Sections, CommandSectionsWriteOneListThenTheirCommands) {
  // One row per run of a section: the argument it gets, the command the script refuses, then the
  // parameters and commands expected. "abort now refused" shows that a refusal ends the sequence,
  // since command 1 fails and 17 is never sent.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<SectionBase>()> make;
    int argument;
    unsigned long refuse;  // command refused with 1 (0: none)
    std::vector<unsigned long> written;
    std::vector<unsigned long> commands;
    const char* out;
  } cases[] = {
      {"single", [] { return std::make_unique<SecSingleRun>(); }, 7, 0, {60, 61, 62}, {0}, "Accepted"},
      {"calibration", [] { return std::make_unique<SecCalibRun>(); }, 7, 0, {60, 61, 62, 73, 74, 75}, {0}, "Accepted"},
      {"automation", [] { return std::make_unique<SecAutoRun>(); }, 0, 0, {}, {16}, "Accepted"},
      {"abort now", [] { return std::make_unique<SecAbortRun>(); }, 0, 0, {}, {1, 17}, "Accepted"},
      {"abort now refused", [] { return std::make_unique<SecAbortRun>(); }, 0, 1, {}, {1}, "Refused"},
      {"abort auto", [] { return std::make_unique<SecAbortRun>(); }, 1, 0, {}, {17}, "Accepted"},
      {"solution", [] { return std::make_unique<SecSolutionLoad>(); }, 3, 0, {1003}, {}, "Accepted"},
      {"stream", [] { return std::make_unique<SecStream>(); }, 5, 0, {39}, {}, ""},
      {"alarm reset refused", [] { return std::make_unique<SecAlarm>(); }, 0, 35, {}, {35}, "Refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long refuse = c.refuse;
    recording::Script script;
    // Captured by value because the script is copied into a global that lives on after this pass
    // of the loop.
    script.command = [refuse](unsigned long id) { return refuse != 0 && id == refuse ? 1ul : 0ul; };
    recording::reset(script);
    // Cleared without closing, so the next section can fill the same map. Entries left from the
    // row before would otherwise mix with its own.
    clearParamMap(map_, false);
    std::unique_ptr<SectionBase> s = c.make();
    s->init(&map_, 1);
    s->setArgument(c.argument);
    testing::internal::CaptureStdout();
    s->writeGC();
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<unsigned long> commands;
    const std::vector<Request>& r = recording::requests();
    std::size_t writes = 0;
    for (const Request& q : r) {
      if (q.kind == "command") commands.push_back(q.id);
      if (q.kind == "write") {
        ++writes;
        EXPECT_EQ(parms(q), c.written);
        // Requests are recorded in call order, so no command seen so far means that the write came
        // first.
        EXPECT_TRUE(commands.empty());  // the list goes before any command
        for (const ParamList& p : q.items) {
          // The run and stream sections send the argument as a value. The solution section sends
          // it as the step of parameter 1003, with the value 0.
          if (p.ParmID == 62 || p.ParmID == 39) {
            EXPECT_EQ(p.intvalue, c.argument);
          }
          if (p.ParmID == 1003) {
            EXPECT_EQ(p.Step, 3u);
            EXPECT_EQ(p.intvalue, 0);
          }
        }
      }
    }
    // A section without parameters must send no list at all, not an empty one.
    EXPECT_EQ(writes, c.written.empty() ? 0u : 1u);
    EXPECT_EQ(commands, c.commands);
    // The empty text needs its own comparison, because find("") succeeds on any output.
    if (*c.out == '\0')
      EXPECT_EQ(out, "");
    else
      EXPECT_NE(out.find(c.out), std::string::npos) << out;
  }
}

// With no script the list read succeeds and each object request returns 0 with a null object, so
// this also shows that readGC() gives 0 when no object arrives.
TEST_F(Sections, ConfigurationReadsOneListThenObjectsFiveTwoSix) {
  SecConfig s;
  s.init(&map_, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.readGC(), 0);
  testing::internal::GetCapturedStdout();
  const std::vector<Request>& r = recording::requests();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, "read");
  EXPECT_EQ(r[0].items.size(), static_cast<std::size_t>(CONFIG_MAP_ENTRIES));
  EXPECT_EQ(r[1].id, 5u);
  EXPECT_EQ(r[2].id, 2u);
  EXPECT_EQ(r[3].id, 6u);
}

TEST_F(Sections, SequenceDownloadOneSixItemListPerLine) {
  SecSequenceTbl s;
  s.init(&map_, 1);
  // There are four rows but the total is 3, so the last row must not be sent. The third row is
  // empty and is still sent as a full list of defaults.
  const std::string file =
      R"({"Table_repeat": 2, "total": 3, "rows": [{"Type": "Blank", "Stream": 4}, {"Slot": 2, "Flush_time": 1.5}, {}, {}]})";
  s.parseText(file.data(), file.size());
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.writeGC(), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Success!"), std::string::npos);
  const std::vector<Request>& r = recording::requests();
  std::vector<std::string> kinds;
  for (const Request& q : r) kinds.push_back(q.kind == "command" ? std::to_string(q.id) : q.kind);
  // One write and command 22 come first, then a list per line with command 19 between the lines.
  // Nothing follows the last list.
  EXPECT_EQ(kinds, (std::vector<std::string>{"write", "22", "write", "19", "write", "19", "write"}));
  for (std::size_t line = 0; line < 3; ++line) {
    const Request& q = r[2 + 2 * line];
    ASSERT_EQ(q.items.size(), 6u);
    for (const ParamList& p : q.items) {
      EXPECT_EQ(p.Step, line + 1);
      EXPECT_EQ(p.Channel, p.ParmID == 1010 ? 1u : 0u);
      // "Blank" is run type 2, as in the run type table above.
      if (line == 0 && p.ParmID == 23) {
        EXPECT_EQ(p.intvalue, 2);
      }
      if (line == 0 && p.ParmID == 22) {
        EXPECT_EQ(p.intvalue, 4);
      }
      // No row sets this one, so it is 1 on all three lines.
      if (p.ParmID == 25) {
        EXPECT_EQ(p.intvalue, 1);
      }
      if (line == 1 && p.ParmID == 26) {
        EXPECT_EQ(p.realvalue, 1.5);
      }
      if (line == 1 && p.ParmID == 1010) {
        EXPECT_EQ(p.intvalue, 2);
      }
    }
  }
}

// The script reports 130 steps for each program query. The total of 400 is four channels at 100
// peaks each, where uncapped counts would give 520. Each peak costs one read of 23 items.
TEST_F(Sections, CalibrationPrintCapsPeaksAndStopsOnAFailedCount) {
  recording::Script script;
  script.programSteps = 130;
  recording::reset(script);
  SecCalibTbl s;
  s.init(&map_, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.readGC(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\"total\": 400"), std::string::npos);
  std::size_t reads = 0;
  for (const Request& q : recording::requests())
    if (q.kind == "read") {
      ++reads;
      EXPECT_EQ(q.items.size(), 23u);
    }
  EXPECT_EQ(reads, 400u);

  // Takes effect only through the reset below, which copies the script. A failed count must return
  // its status and print nothing, not even the start of a document.
  script.programStatus = 20;
  recording::reset(script);
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.readGC(), 20);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Sections, HostileFilesAreFormatErrorsWithoutRequests) {
  // As deep as a file under the size limit can nest: a parser that recursed would overflow the stack.
  const std::string nested(TABLE_FILE_LIMIT, '[');
  // Well-formed JSON that is refused for its size alone: the padding already fills the limit, and
  // the rest goes beyond it.
  const std::string large = "{\"Table_repeat\": 1, \"total\": 1, \"pad\": \"" + std::string(TABLE_FILE_LIMIT, 'x') + "\"}";
  for (const std::string& text : {nested, large, std::string("{\"total\": 1,"), std::string("")}) {
    SecSequenceTbl s;
    s.init(&map_, 1);
    s.parseText(text.data(), text.size());
    testing::internal::CaptureStdout();
    // parseText() reports nothing here; the bad file shows when writeGC() returns -1 and prints
    // the message. The two sections spell that message differently.
    EXPECT_EQ(s.writeGC(), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Format Invalid"), std::string::npos);
    SecCalibTbl c;
    c.init(&map_, 1);
    c.parseText(text.data(), text.size());
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.writeGC(), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Format invalid"), std::string::npos);
  }
  // There is no reset inside the loop, so this covers all four texts in both sections.
  EXPECT_TRUE(recording::requests().empty());
}

}  // namespace
