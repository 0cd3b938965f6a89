// The I/O position table: layouts worked out by hand from the placement rules, the lookups and their
// texts, the table kept once built, and layouts that do not fit.
#include "IInstrument.h"
#include "IOPositions.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using DIOposition::IOPoint;

struct Layout {
  int boards;
  std::vector<int> types;  // TypeBoard of boards 0..
  std::vector<int> addresses;
  int sampler, streams, alarms, timed, digitalIn, out420mA, analogIn;
};

void applyLayout(CConfig& c, const Layout& l) {
  c.TotalDetectedExtBoards(static_cast<std::int16_t>(l.boards));
  for (std::size_t b = 0; b < l.types.size(); ++b) c.TypeBoard(static_cast<std::int16_t>(b), static_cast<std::int16_t>(l.types[b]));
  for (std::size_t b = 0; b < l.addresses.size(); ++b)
    c.BoardAddress(static_cast<std::int16_t>(b), static_cast<std::int16_t>(l.addresses[b]));
  c.AutoSamplerIndex(static_cast<std::int16_t>(l.sampler));
  c.SamplerMaxStreams(static_cast<std::int16_t>(l.streams));
  c.MaxRelayAlarms(static_cast<std::int16_t>(l.alarms));
  c.MaxTXEvents(static_cast<std::int16_t>(l.timed));
  c.MaxDigitalInputs(static_cast<std::int16_t>(l.digitalIn));
  c.Max420mASignals(static_cast<std::int16_t>(l.out420mA));
  c.MaxAnalogInputs(static_cast<std::int16_t>(l.analogIn));
}

// One BASIC board at address 3, a stream selector of 3 streams, 2 alarms, 2 timed relays, 2 digital
// inputs, 2 analog inputs.
const Layout kExample{1, {1}, {3}, 1, 3, 2, 2, 2, 0, 2};

std::vector<IOPoint> entries(const DIOposition::IOTable& t) {
  return std::vector<IOPoint>(t.points.begin(), t.points.begin() + t.count);
}

DIOposition::IOTable build(const Layout& l) {
  auto config = createObject<CConfig>();
  applyLayout(*config, l);
  return DIOposition::BuildIOTable(*config);
}

std::string show(const std::vector<IOPoint>& points) {
  std::string out;
  for (const auto& p : points)
    out += "{" + std::to_string(p.kind) + "," + std::to_string(p.board) + "," + std::to_string(p.boardKind) + "," +
           std::to_string(p.channel) + "," + std::to_string(p.number) + "} ";
  return out;
}

TEST(IOPositions, LayoutsFollowThePlacementRules) {
  struct Case {
    const char* name;
    Layout layout;
    std::vector<IOPoint> expected;  // {kind, board, board kind, channel, number}
  };
  const Case cases[] = {
      {"example", kExample,
       {{0, 0, 1, 0, 1}, {0, 0, 1, 1, 2}, {0, 0, 1, 2, 3}, {1, 0, 1, 3, 4}, {1, 0, 1, 4, 5}, {2, 0, 1, 5, 6},
        {2, 0, 1, 6, 7}, {3, 0, 1, 7, 8}, {3, 0, 101, 0, 9}, {5, 0, 102, 1, 1}, {5, 0, 102, 2, 2}}},
      // Nine alarms: the BASIC board's points become stream outputs and alarms only.
      {"alarms fill the board", {1, {1}, {3}, 1, 3, 9, 2, 2, 0, 2},
       {{0, 0, 1, 0, 1}, {0, 0, 1, 1, 2}, {0, 0, 1, 2, 3}, {1, 0, 1, 3, 4}, {1, 0, 1, 4, 5}, {1, 0, 1, 5, 6},
        {1, 0, 1, 6, 7}, {1, 0, 1, 7, 8}, {1, 0, 100, 0, 9}, {1, 0, 100, 1, 10}, {5, 0, 102, 1, 1},
        {5, 0, 102, 2, 2}}},
      // No board: the main board's relays are the only outputs, all taken by the stream selector.
      {"no board", {0, {}, {}, 1, 3, 2, 2, 2, 0, 2},
       {{0, 0, 100, 0, 1}, {0, 0, 100, 1, 2}, {5, 0, 102, 1, 1}, {5, 0, 102, 2, 2}}},
      // Main-board relays as alarms: the digital inputs after them take digital numbers, which only
      // BASIC and DIGITAL boards and digital inputs count.
      {"main board only", {0, {}, {}, 0, 0, 2, 0, 3, 0, 0},
       {{1, 0, 100, 0, 1}, {1, 0, 100, 1, 2}, {3, 0, 101, 0, 1}, {3, 0, 101, 1, 2}, {3, 0, 101, 2, 3}}},
      // Timed relays still wanted: the main board's digital inputs stay empty.
      {"timed relays missing", {0, {}, {}, 0, 0, 0, 5, 3, 0, 0}, {{2, 0, 100, 0, 1}, {2, 0, 100, 1, 2}}},
      // Boards by kind, not by index: the first BASIC only, then DIGITAL, ANALOG (4-20 mA), and the
      // extension box, which takes no digital inputs.
      {"kinds in order", {5, {2, 3, 1, 1, 15}, {}, 0, 0, 3, 2, 6, 3, 1},
       {{1, 2, 1, 0, 1}, {1, 2, 1, 1, 2}, {1, 2, 1, 2, 3}, {2, 2, 1, 3, 4}, {2, 2, 1, 4, 5}, {3, 2, 1, 5, 6},
        {3, 2, 1, 6, 7}, {3, 2, 1, 7, 8}, {3, 1, 3, 0, 9}, {3, 1, 3, 1, 10}, {3, 1, 3, 2, 11}, {4, 0, 2, 0, 1},
        {4, 0, 2, 1, 2}, {4, 0, 2, 2, 3}, {5, 0, 102, 1, 1}}},
      // The stream selector runs on across boards; FERRIMONT holds 14 points; relay numbers count
      // every output, digital numbers only the DIGITAL board's.
      {"streams across boards", {3, {15, 14, 3}, {}, 1, 10, 12, 1, 2, 5, 0},
       {{0, 2, 3, 0, 1},   {0, 2, 3, 1, 2},   {0, 2, 3, 2, 3},   {0, 2, 3, 3, 4},   {0, 2, 3, 4, 5},
        {0, 2, 3, 5, 6},   {0, 2, 3, 6, 7},   {0, 2, 3, 7, 8},   {0, 1, 14, 0, 9},  {0, 1, 14, 1, 10},
        {1, 1, 14, 2, 11}, {1, 1, 14, 3, 12}, {1, 1, 14, 4, 13}, {1, 1, 14, 5, 14}, {1, 1, 14, 6, 15},
        {1, 1, 14, 7, 16}, {1, 1, 14, 8, 17}, {1, 1, 14, 9, 18}, {1, 1, 14, 10, 19}, {1, 1, 14, 11, 20},
        {1, 1, 14, 12, 21}, {1, 1, 14, 13, 22}, {2, 0, 15, 0, 23}, {3, 0, 101, 0, 9}, {3, 0, 101, 1, 10}}},
  };
  for (const auto& c : cases) {
    const auto got = entries(build(c.layout));
    EXPECT_EQ(c.expected, got) << c.name << "\n got " << show(got);
  }
}

struct Lookup {
  int type, ordinal;
  int index;
  int number;
  const char* text;
};

void expectLookups(const Layout& layout, const std::vector<Lookup>& lookups, const char* name) {
  auto config = createObject<CConfig>();
  applyLayout(*config, layout);
  const auto table = DIOposition::BuildIOTable(*config);
  for (const auto& l : lookups) {
    std::int16_t number = -7;
    std::string text = "kept";
    EXPECT_EQ(l.index, DIOposition::FindIOPosition(table, *config, static_cast<std::int16_t>(l.type),
                                                   static_cast<std::int16_t>(l.ordinal), number, text))
        << name << " (" << l.type << ", " << l.ordinal << ")";
    EXPECT_EQ(l.index < 0 ? -7 : l.number, number) << name << " (" << l.type << ", " << l.ordinal << ")";
    EXPECT_EQ(l.index < 0 ? "kept" : l.text, text) << name << " (" << l.type << ", " << l.ordinal << ")";
  }
}

TEST(IOPositions, LookupsGiveIndexNumberAndText) {
  expectLookups(kExample,
                {{1, 2, 4, 5, "Board #0, BASIC board, Address=3, Channel 5"},
                 {3, 2, 8, 9, "BASIC-BOARD-DIGITAL_INPUTS, Opto input"},
                 {5, 1, 9, 1, "BASIC-BOARD-ANALOG_INPUTS, Channel 1"},
                 {0, 1, 0, 1, "Board #0, BASIC board, Address=3, Channel 1"},
                 {3, 1, 7, 8, "Board #0, BASIC board, Address=3, Channel 8"},
                 {4, 1, -1, 0, ""},
                 {1, 3, -1, 0, ""},
                 {0, 4, -1, 0, ""},  // only three stream outputs, however many slots are free
                 {1, 0, -1, 0, ""},
                 {1, -1, -1, 0, ""},
                 {6, 1, -1, 0, ""}},
                "example");
  expectLookups({1, {1}, {3}, 1, 3, 9, 2, 2, 0, 2}, {{3, 1, -1, 0, ""}, {2, 1, -1, 0, ""}}, "nine alarms");
  expectLookups({0, {}, {}, 1, 3, 2, 2, 2, 0, 2},
                {{0, 1, 0, 1, "ON-BOARD-RELAYS, External Relay #1"}, {0, 2, 1, 2, "ON-BOARD-RELAYS, External Relay #2"},
                 {5, 2, 3, 2, "ON-BOARD-ANALOG_INPUTS, Channel 2"}},
                "no board");
  expectLookups({0, {}, {}, 0, 0, 2, 0, 3, 0, 0},
                {{3, 2, 3, 2, "ON-BOARD-DIGITAL_INPUTS, Ext.digital In #1"},
                 {3, 3, 4, 3, "ON-BOARD-DIGITAL_INPUTS, Ext.digital In #2"}},
                "main board only");
  // Only the address's lowest three bits count.
  expectLookups({1, {1}, {11}, 1, 3, 2, 2, 2, 0, 2}, {{1, 2, 4, 5, "Board #0, BASIC board, Address=3, Channel 5"}},
                "address 11");
  expectLookups({5, {2, 3, 1, 1, 15}, {0, 9, 4, 0, 0}, 0, 0, 3, 2, 6, 3, 1},
                {{4, 3, 13, 3, "Board #0, ANALOG board, Address=0, Channel 3"},
                 {3, 4, 8, 9, "Board #1, DIGITAL board, Address=1, Channel 1"},
                 {2, 2, 4, 5, "Board #2, BASIC board, Address=4, Channel 5"}},
                "kinds in order");
  expectLookups({3, {15, 14, 3}, {5, 6, 7}, 1, 10, 12, 1, 2, 5, 0},
                {{2, 1, 22, 23, "Board #0, EXTENSION BOX, Address=5, Channel 1"},
                 {1, 12, 21, 22, "Board #1, FERRIMONT board, Address=6, Channel 14"},
                 {0, 9, 8, 9, "Board #1, FERRIMONT board, Address=6, Channel 1"},
                 {3, 2, 24, 10, "BASIC-BOARD-DIGITAL_INPUTS, Ext.digital In #1"}},
                "streams across boards");
}

TEST(IOPositions, TextsOfPointsNoLayoutReaches) {
  auto config = createObject<CConfig>();
  EXPECT_EQ("X", DIOposition::PointText(100, 1, 2));
  EXPECT_EQ("X", DIOposition::PointText(101, 3, 3));
  EXPECT_EQ("Channel 3", DIOposition::PointText(14, 3, 2));
  EXPECT_EQ("", DIOposition::PointText(1, 6, 0));
  EXPECT_EQ("", DIOposition::BoardText(*config, 0, 7));
}

// Eight FERRIMONT boards: 70 alarms and `timed` timed relays, nothing else.
Layout ferrimonts(int timed) { return {8, {14, 14, 14, 14, 14, 14, 14, 14}, {}, 0, 0, 70, timed, 0, 0, 0}; }

TEST(IOPositions, TheTableHolds81PointsAndLookupsSee80) {
  const auto table = build(ferrimonts(11));
  ASSERT_EQ(81, table.count);
  expectLookups(ferrimonts(11),
                {{2, 10, 79, 80, "Board #5, FERRIMONT board, Address=0, Channel 10"}, {2, 11, -1, 0, ""}}, "81 points");
  for (const Layout& layout : std::vector<Layout>{ferrimonts(12), Layout{9, {14}, {}, 0, 0, 1, 0, 0, 0, 0}}) {
    try {
      build(layout);
      ADD_FAILURE() << "built";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(9, e.number());
    }
  }
}

// Module state belongs to its thread: each case starts with no table.
template <class F>
void onFreshThread(F f) {
  std::thread(f).join();
}

TEST(IOPositionModule, BuiltOnceAndKeptThroughConfigurationChanges) {
  onFreshThread([] {
    auto root = createObject<IInstrument>();
    applyLayout(*root->DConfig(), kExample);
    std::int16_t number = 0;
    std::string text;
    EXPECT_EQ(4, DIOposition::GetIOPosition(1, 2, number, text));
    EXPECT_EQ(5, number);
    EXPECT_EQ("Board #0, BASIC board, Address=3, Channel 5", text);
    // The application front answers the same.
    std::int16_t frontNumber = 0;
    std::string frontText;
    EXPECT_EQ(4, root->IAnyApp()->GetIOName(1, 2, frontNumber, frontText));
    EXPECT_EQ(5, frontNumber);
    EXPECT_EQ(text, frontText);
    // More alarms now would move the timed relays; the table keeps the first layout.
    root->DConfig()->MaxRelayAlarms(9);
    EXPECT_EQ(5, root->IAnyApp()->GetIOName(2, 1, number, text));
    EXPECT_EQ(6, number);
  });
}

TEST(IOPositionModule, AFailedBuildLeavesNoTableAndIsTriedAgain) {
  onFreshThread([] {
    auto root = createObject<IInstrument>();
    applyLayout(*root->DConfig(), ferrimonts(12));
    std::int16_t number = -7;
    std::string text = "kept";
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        root->IAnyApp()->GetIOName(1, 1, number, text);
        ADD_FAILURE() << "no error";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(9, e.number());
      }
    }
    EXPECT_EQ(-7, number);
    EXPECT_EQ("kept", text);
    // Once the layout fits, the next call builds it.
    root->DConfig()->MaxTXEvents(11);
    EXPECT_EQ(79, root->IAnyApp()->GetIOName(2, 10, number, text));
    EXPECT_EQ(80, number);
  });
  // Nine boards name a board index the configuration does not have.
  onFreshThread([] {
    auto root = createObject<IInstrument>();
    root->DConfig()->TotalDetectedExtBoards(9);
    std::int16_t number = 0;
    std::string text;
    try {
      DIOposition::GetIOPosition(1, 1, number, text);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(9, e.number());
    }
  });
}

TEST(IOPositionModule, WithoutAConfigurationIsError91) {
  onFreshThread([] {
    std::int16_t number = 0;
    std::string text;
    try {
      DIOposition::GetIOPosition(1, 1, number, text);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(91, e.number());
    }
  });
}

}  // namespace
