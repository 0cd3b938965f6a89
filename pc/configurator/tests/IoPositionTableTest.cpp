// The I/O position table over a real configuration record: the groups in their order, the four
// placing phases sharing a board's channels, the row texts, the shortage messages and the clipboard.
#include "IInstrConfig.h"
#include "IoPositionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using configurator::IoPositionTable;

// The cases fill this by position, so the field order is part of every test: {1, 0, 4, 2, 4, 3, 7,
// {}} means sampler 1, no streams, 4 alarms, 2 timed relays, 4 digital inputs, 3 analog outputs, 7
// analog inputs and no boards.
struct Request {
  std::int16_t sampler = 0, streams = 0, alarms = 0, timed = 0, inputs = 0, outputs = 0, analogIn = 0;
  std::vector<std::pair<std::int16_t, std::int16_t>> boards;  // type, address
};

class IoTable : public ::testing::Test {
 protected:
  // Writes every limit on each call, zeros included, so a test may build several tables in a loop
  // without one case's limits reaching the next.
  IoPositionTable build(const Request& q) {
    CConfig& c = *root_.DConfig();
    c.AutoSamplerIndex(q.sampler);
    c.SamplerMaxStreams(q.streams);
    c.MaxRelayAlarms(q.alarms);
    c.MaxTXEvents(q.timed);
    c.MaxDigitalInputs(q.inputs);
    c.Max420mASignals(q.outputs);
    c.MaxAnalogInputs(q.analogIn);
    // Only the entries below this count are rewritten. After a two-board case, a one-board case
    // still has the old second board in the record, and the count alone keeps it out of the table.
    c.TotalDetectedExtBoards(static_cast<std::int16_t>(q.boards.size()));
    for (std::size_t i = 0; i < q.boards.size(); ++i) {
      c.TypeBoard(static_cast<std::int16_t>(i), q.boards[i].first);
      c.BoardAddress(static_cast<std::int16_t>(i), q.boards[i].second);
    }
    return IoPositionTable(c);
  }
  // "name|board|channel|description" per row.
  static std::vector<std::string> lines(const IoPositionTable& t) {
    std::vector<std::string> out;
    // Column 0, the running row number, is left out here; the tests that care about it read Rows()
    // directly.
    for (const auto& r : t.Rows()) out.push_back(r[1] + "|" + r[2] + "|" + r[3] + "|" + r[4]);
    return out;
  }
  // GoogleTest makes a new fixture object for each TEST_F, so every test starts from a fresh
  // record.
  IInstrConfig root_;
};

// The main board has two external relays. The alarms take both, which leaves none for the timed
// relays. A shortage message names the number asked for, not the number missing: "4 alarms"
// although two were placed.
TEST_F(IoTable, WithoutBoardsOnlyTheMainBoardGroups) {
  const auto t = build({1, 0, 4, 2, 4, 3, 7, {}});
  EXPECT_EQ(lines(t), (std::vector<std::string>{
                          "Digital IO 1|ON-BOARD-RELAYS|External Relay #1|Alarm relay 1",
                          "Digital IO 2|ON-BOARD-RELAYS|External Relay #2|Alarm relay 2",
                          "Analog In 1|ON-BOARD-ANALOG_INPUTS|1|Analog Input 1",
                          "Analog In 2|ON-BOARD-ANALOG_INPUTS|2|Analog Input 2",
                          "Analog In 3|ON-BOARD-ANALOG_INPUTS|3|Analog Input 3",
                          "Analog In 4|ON-BOARD-ANALOG_INPUTS|4|Analog Input 4",
                          "Analog In 5|ON-BOARD-ANALOG_INPUTS|5|Analog Input 5",
                          "Analog In 6|ON-BOARD-ANALOG_INPUTS|6|Analog Input 6",
                      }));
  // Seven analog inputs asked: six placed and no message for them.
  EXPECT_EQ(t.Shortages(), (std::vector<std::string>{"There are not enough I/O's to provide 4 alarms",
                                                     "There are not enough I/O's to provide 2 timed relays",
                                                     "There are not enough I/O's to provide 4 digital inputs",
                                                     "There are not enough I/O's to provide 3 analog outputs"}));
  // The row number is text and runs on across the groups: two relay rows and six analog rows end
  // at "8".
  EXPECT_EQ(t.Rows().front()[0], "1");
  EXPECT_EQ(t.Rows().back()[0], "8");
}

// Ten streams use the board's eight channels and then its two external relays, so the alarm and
// the timed relay find nothing left. The stored board address 9 is shown as 1.
TEST_F(IoTable, TenStreamsOnOneBasicBoard) {
  const auto t = build({1, 10, 1, 1, 2, 0, 0, {{1, 9}}});
  const auto l = lines(t);
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], "Digital IO 1|Board #0, BASIC board, Address=1|1|Stream 1 ,relay 1 (solenoid)");
  EXPECT_EQ(l[7], "Digital IO 8|Board #0, BASIC board, Address=1|8|Stream 8 ,relay 8 (solenoid)");
  EXPECT_EQ(l[8], "Digital IO 9|BASIC-BOARD-RELAYS|External Relay #1|Stream 9 ,relay 9 (solenoid)");
  EXPECT_EQ(l[9], "Digital IO 10|BASIC-BOARD-RELAYS|External Relay #2|Stream 10 ,relay 10 (solenoid)");
  // Missing relays keep every digital input off the table.
  EXPECT_EQ(t.Shortages(), (std::vector<std::string>{"There are not enough I/O's to provide 1 alarms",
                                                     "There are not enough I/O's to provide 1 timed relays",
                                                     "There are not enough I/O's to provide 2 digital inputs"}));
}

// With selector 2 the same ten streams are not placed and not reported either: streams that do not
// apply are no shortage.
TEST_F(IoTable, StreamsNeedTheRelaySelector) {
  const auto t = build({2, 10, 0, 0, 0, 0, 0, {{1, 0}}});
  EXPECT_TRUE(t.Rows().empty());
  EXPECT_TRUE(t.Shortages().empty());
}

// Three alarms and one timed relay take channels 1 to 4, inputs 1 to 4 take channels 5 to 8, and
// the last two inputs move to the board's own input lines. The "Digital IO" number runs on through
// all ten rows.
TEST_F(IoTable, RelaysThenInputsShareTheBasicBoard) {
  const auto t = build({0, 0, 3, 1, 6, 0, 0, {{1, 2}}});
  const auto l = lines(t);
  ASSERT_EQ(l.size(), 10u);
  const char* descriptions[] = {"Alarm relay 1",   "Alarm relay 2",   "Alarm relay 3",   "Timed relay 1",
                                "Digital Input 1", "Digital Input 2", "Digital Input 3", "Digital Input 4",
                                "Digital Input 5", "Digital Input 6"};
  for (std::size_t i = 0; i < l.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.Rows()[i][1], "Digital IO " + std::to_string(i + 1));
    EXPECT_EQ(t.Rows()[i][4], descriptions[i]);
  }
  EXPECT_EQ(t.Rows()[7][3], "8");
  EXPECT_EQ(l[8], "Digital IO 9|BASIC-BOARD-DIGITAL_INPUTS|Opto input|Digital Input 5");
  EXPECT_EQ(l[9], "Digital IO 10|BASIC-BOARD-DIGITAL_INPUTS|Ext.digital In #1|Digital Input 6");
  EXPECT_TRUE(t.Shortages().empty());
}

// Twenty alarms are more than any of these set-ups can hold, so the number of rows on numbered
// boards shows how many channels the table offers there.
TEST_F(IoTable, BoardsThatGetNoRows) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::int16_t, std::int16_t>> boards;
    std::size_t boardRows;
  } cases[] = {
      {"a DIGITAL board at index 0", {{3, 0}}, 0},
      {"a DIGITAL board at index 1", {{2, 0}, {3, 1}}, 8},
      {"a second BASIC board", {{1, 0}, {1, 1}}, 8},
      {"an unknown board type", {{7, 0}}, 0},
      {"a FERRIMONT board", {{14, 0}}, 14},
      {"an extension box", {{15, 0}}, 8},
      {"an extension box after an ANALOG board", {{2, 0}, {15, 1}}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = build({0, 0, 20, 0, 0, 0, 0, c.boards});
    std::size_t onBoards = 0;
    // rfind with position 0 matches only at the start of the text, so rows on relay groups such as
    // ON-BOARD-RELAYS are not counted.
    for (const auto& r : t.Rows()) onBoards += r[2].rfind("Board #", 0) == 0 ? 1 : 0;
    EXPECT_EQ(onBoards, c.boardRows);
  }
}

// The name counts over both boards while the description starts again on each: row index 8 is
// "Analog Out 9" but "Analog Output 1" (8 - 7).
TEST_F(IoTable, AnalogOutputsCountPerBoard) {
  const auto t = build({0, 0, 0, 0, 0, 10, 0, {{2, 3}, {2, 12}}});
  ASSERT_EQ(t.Rows().size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.Rows()[i][1], "Analog Out " + std::to_string(i + 1));
    EXPECT_EQ(t.Rows()[i][4], "Analog Output " + std::to_string(i < 8 ? i + 1 : i - 7));
  }
  EXPECT_EQ(t.Rows()[8][2], "Board #1, ANALOG board, Address=4");
  EXPECT_TRUE(t.Shortages().empty());
}

TEST_F(IoTable, ABoardCountBeyondTheRecordsEightBoardsIsCut) {
  // Set directly and not through build, which would also have to write thirty board entries into
  // the record.
  root_.DConfig()->TotalDetectedExtBoards(30);
  EXPECT_NO_THROW(IoPositionTable{*root_.DConfig()});
}

TEST_F(IoTable, ClipboardHoldsTheHeaderAndTheFilledRows) {
  // A table without rows still gives the header. Every cell, the last one included, is followed by
  // a tab before the line end.
  EXPECT_EQ(build({}).ClipboardText(), "#\tI/O\tBoard ID, Type, Address\tChannel\tDescription\t\n");
  EXPECT_EQ(build({0, 0, 1, 0, 0, 0, 0, {}}).ClipboardText(),
            "#\tI/O\tBoard ID, Type, Address\tChannel\tDescription\t\n"
            "1\tDigital IO 1\tON-BOARD-RELAYS\tExternal Relay #1\tAlarm relay 1\t\n");
}

TEST(IoTableWindow, GridFollowsTheWindow) {
  // The grid takes the window's width less 140 and its height less 550: 10200 gives 10060 and 7000
  // gives 6450. When nothing would remain, as with 140 or 550, the second argument comes back
  // unchanged.
  EXPECT_EQ(IoPositionTable::GridWidth(10200, 9000), 10060);
  EXPECT_EQ(IoPositionTable::GridWidth(140, 9000), 9000);
  EXPECT_EQ(IoPositionTable::GridHeight(7000, 5000), 6450);
  EXPECT_EQ(IoPositionTable::GridHeight(550, 5000), 5000);
}

}  // namespace
