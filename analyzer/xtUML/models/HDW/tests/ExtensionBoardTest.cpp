// The extension-bus scan and its signal lists, the paced output queues and the input readings.
#include <cmath>
#include <limits>

#include "HDW_Bridge.h"
#include "PeripheryFixture.h"

namespace {

using hdwtest::PeripheryTest;
using hdwtest::kAnalogPassMs;
using hdwtest::kDigitalPassMs;

// One bus population: slots holds pairs of slot number and type word, and the counts are the
// totals after the scan. The mainboard's two outputs and three inputs count on an empty bus too,
// so a type 3 board with 8 of each gives 10 and 11.
struct ScanCase {
  const char* name;
  std::vector<std::pair<int, int>> slots;
  int boards, outputs, inputs, analogs;
};

TEST_F(PeripheryTest, ScanCountsBoardsAndSignals) {
  const ScanCase cases[] = {
      {"empty bus", {}, 0, 2, 3, 0},
      {"digital slot 2, analog slot 5", {{2, 3}, {5, 2}}, 2, 10, 11, 8},
      {"basic board", {{0, 1}}, 1, 10, 11, 0},
      {"FERRIMONT", {{7, 14}}, 1, 16, 3, 0},
      {"extension box", {{1, 15}}, 1, 10, 3, 0},
      {"types 4-13 are empty slots", {{0, 4}, {1, 7}, {2, 13}, {3, 0x1D}}, 0, 2, 3, 0},
      {"only the low four bits count", {{4, 0x0103}}, 1, 10, 11, 0},
      {"two analog boards", {{0, 2}, {1, 2}}, 2, 2, 3, 16},
  };
  for (const auto& c : cases) {
    hdw::clearPeriphery();
    hdw::createPeriphery();
    doubles::reset();
    scan(c.slots);
    EXPECT_EQ(c.boards, HDW_BRIDGE_GetTotalBoards()) << c.name;
    EXPECT_EQ(c.outputs, HDW_BRIDGE_GetTotalDigOutChan()) << c.name;
    EXPECT_EQ(c.inputs, HDW_BRIDGE_GetTotalDigInChan()) << c.name;
    EXPECT_EQ(c.analogs, HDW_BRIDGE_GetTotalAnalogChan()) << c.name;
    // The mainboard relays always close the output list.
    EXPECT_EQ(-1, HDW_BRIDGE_GetDigitalAddress(c.outputs - 1)) << c.name;
    // On an empty bus the relays are outputs 1 and 2, and 3 is unknown; behind one digital board
    // they are 9 and 10, and 11 is unknown. Address -1 stands for a relay as well as for an
    // unknown output, so the channel tells them apart.
    EXPECT_EQ(1, HDW_BRIDGE_GetDigitalChannel(c.outputs - 1)) << c.name;
    EXPECT_EQ(2, HDW_BRIDGE_GetDigitalChannel(c.outputs)) << c.name;
    EXPECT_EQ(-1, HDW_BRIDGE_GetDigitalChannel(c.outputs + 1)) << c.name;
  }
}

TEST_F(PeripheryTest, DigitalAndAnalogBoardLayout) {
  busWord(34, 0x0505);
  scan({{2, 3}, {5, 2}});
  // The slot fixes the address: slot 2 gives 32 + 2 = 34 for the digital board, slot 5 gives 64 +
  // 5 = 69 for the analog one. Analog outputs follow in steps of 8, so output 3 is at 69 + 16 =
  // 85.
  EXPECT_EQ(34, HDW_BRIDGE_GetBoardAddress(1));
  EXPECT_EQ(SYS_BOARD_TYPE_DIGITAL_e, HDW_BRIDGE_GetBoardType(1));
  EXPECT_EQ(69, HDW_BRIDGE_GetBoardAddress(2));
  EXPECT_EQ(SYS_BOARD_TYPE_ANALOG_e, HDW_BRIDGE_GetBoardType(2));
  EXPECT_EQ(-1, HDW_BRIDGE_GetBoardAddress(3));
  EXPECT_EQ(SYS_BOARD_TYPE_NONE_e, HDW_BRIDGE_GetBoardType(3));
  EXPECT_EQ(0x0505, hdw::findBoard(34)->statusRead);  // the output word read by the scan
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(34, HDW_BRIDGE_GetDigitalAddress(n));
    EXPECT_EQ(n, HDW_BRIDGE_GetDigitalChannel(n));
    EXPECT_EQ(69 + 8 * (n - 1), HDW_BRIDGE_GetAnalogAddress(n));
  }
  EXPECT_EQ(-1, HDW_BRIDGE_GetDigitalAddress(9));
  EXPECT_EQ(85, HDW_BRIDGE_GetAnalogChannel(3));
  EXPECT_EQ(125, HDW_BRIDGE_GetAnalogAddress(8));
  EXPECT_EQ(-1, HDW_BRIDGE_GetAnalogAddress(9));
  EXPECT_EQ(-1, HDW_BRIDGE_GetAnalogChannel(0));
}

TEST_F(PeripheryTest, ScanSwitchesFerrimontOutputsOff) {
  busWord(35, 0x7F7F);
  scan({{3, 14}});
  EXPECT_EQ(std::vector<std::string>{"35,0"}, busWrites());
  // Its cached word follows the write, so the next queued output does not switch the others on.
  EXPECT_EQ(0, hdw::findBoard(35)->statusRead);
  // Output 1 of this board sets bit 0 alone and gives 1, where a digital board repeats the bit in
  // the high byte and gives 257.
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1, true));
  runFor(kDigitalPassMs);
  EXPECT_EQ((std::vector<std::string>{"35,0", "35,1"}), busWrites());
}

TEST_F(PeripheryTest, NoExtensionBusAnswersItsDefaults) {
  hdw::clearPeriphery();
  EXPECT_EQ(-1, HDW_BRIDGE_GetTotalBoards());
  EXPECT_EQ(-1, HDW_BRIDGE_GetTotalDigOutChan());
  EXPECT_EQ(0, HDW_BRIDGE_ReadExtBrdState());
  EXPECT_EQ(0, HDW_BRIDGE_ReadMaxStreams());
  EXPECT_EQ(SYS_STREAMER_TYPE_NONE_e, HDW_BRIDGE_ReadStreamerType());
  EXPECT_FALSE(HDW_BRIDGE_SetDigitalChannel(1, true));
  EXPECT_FALSE(HDW_BRIDGE_WriteMaxStreams(4));
  HDW_BRIDGE_SelectStream(1);  // nothing to move
  testsupport::drainModelQueues();
  EXPECT_EQ(0u, doubles::count("RUNMODE_BRIDGE_PositioningError"));
}

TEST_F(PeripheryTest, DestroyDomainEndsThePeriphery) {
  scan({{2, 3}});
  ASSERT_EQ(1, HDW_BRIDGE_GetTotalBoards());
  // Leaves a request waiting in the queue, so a timer that outlived the domain would show as a bus
  // write below.
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1, true));
  HDW_BRIDGE_DestroyDomain();
  // A start-up that then stops early (silent IO controller) must not report the old bus.
  EXPECT_EQ(-1, HDW_BRIDGE_GetTotalBoards());
  EXPECT_EQ(nullptr, hdw::periphery().digHnd);
  doubles::reset();
  runFor(kDigitalPassMs);  // the output handler's timer went with it
  EXPECT_TRUE(busWrites().empty());
}

TEST_F(PeripheryTest, QueuedOutputsOfOneBoardMergeIntoOneWrite) {
  scan({{2, 3}});
  doubles::reset();
  for (int n : {1, 2, 5}) ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(n, true));
  runFor(kDigitalPassMs - 1);
  EXPECT_TRUE(busWrites().empty());
  runFor(1);
  EXPECT_EQ(std::vector<std::string>{"34,4883"}, busWrites());  // 0x13 * 257 = 0x1313
  EXPECT_EQ(0x1313, hdw::findBoard(34)->statusRead);
  runFor(100);
  EXPECT_EQ(1u, busWrites().size());
}

// Requests in the order they are queued, and the single write they must end in. Output 3 is bit 2,
// repeated in both bytes, so "on" gives 4 * 257 = 1028.
struct OrderCase {
  const char* name;
  std::vector<std::pair<int, bool>> requests;
  std::string word;
};

TEST_F(PeripheryTest, LastRequestForAnOutputWins) {
  const OrderCase cases[] = {
      {"on then off", {{3, true}, {3, false}}, "34,0"},
      {"off then on", {{3, false}, {3, true}}, "34,1028"},
      {"on, off, on", {{3, true}, {3, false}, {3, true}}, "34,1028"},
  };
  for (const auto& c : cases) {
    hdw::clearPeriphery();
    hdw::createPeriphery();
    doubles::reset();
    scan({{2, 3}});
    doubles::reset();
    for (const auto& [n, on] : c.requests) ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(n, on));
    runFor(kDigitalPassMs);
    EXPECT_EQ(std::vector<std::string>{c.word}, busWrites()) << c.name;
  }
}

// Relay requests are not merged like those for board outputs: each takes a pass of its own, so
// both the closing and the opening reach the relay.
TEST_F(PeripheryTest, MainboardRelayRequestsKeepTheirOrder) {
  scan({});
  doubles::reset();
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1, true));
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1, false));
  runFor(kDigitalPassMs);
  // Relay 1 is bit 0 of the mainboard's relay block 9.
  EXPECT_EQ(std::vector<std::string>{"IOCSH_BRIDGE_DiscreteWrite(9,1,1)"}, doubles::callsTo("IOCSH_BRIDGE_DiscreteWrite"));
  runFor(kDigitalPassMs);
  // The older request first: the relay ends open, as last asked.
  EXPECT_EQ((std::vector<std::string>{"IOCSH_BRIDGE_DiscreteWrite(9,1,1)", "IOCSH_BRIDGE_DiscreteWrite(9,1,0)"}),
            doubles::callsTo("IOCSH_BRIDGE_DiscreteWrite"));
}

TEST_F(PeripheryTest, BoardsAreWrittenOneBoardPerPass) {
  scan({{0, 3}, {1, 1}});
  doubles::reset();
  // The oldest request picks the board. Its pass also takes the later request for output 10, past
  // the one for board 1: bits 0 and 1 give 3 * 257 = 771. Board 1 follows in the next pass.
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(9, true));   // board 2, output 1
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1, true));   // board 1, output 1
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(10, true));  // board 2, output 2
  runFor(kDigitalPassMs);
  EXPECT_EQ(std::vector<std::string>{"33,771"}, busWrites());
  runFor(kDigitalPassMs);
  EXPECT_EQ((std::vector<std::string>{"33,771", "32,257"}), busWrites());
}

TEST_F(PeripheryTest, FerrimontOutputNineIsBitOneOfTheHighByte) {
  scan({{0, 14}});
  // The write is built on this cached word, so the other outputs keep their state: 0x2805 with bit
  // 9 set is 0x2A05.
  hdw::findBoard(32)->statusRead = 0x2805;
  doubles::reset();
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(9, true));
  runFor(kDigitalPassMs);
  EXPECT_EQ(std::vector<std::string>{"32," + std::to_string(0x2A05)}, busWrites());
  // Outputs 8 to 14 fill the high byte from bit 0, so output 14 is 0x4000. Both requests merge:
  // 0x2A05 plus 0x4000 less 0x0001 is 0x6A04.
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(14, true));
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1, false));
  runFor(kDigitalPassMs);
  EXPECT_EQ("32," + std::to_string(0x6A04), busWrites()[1]);
}

TEST_F(PeripheryTest, QueuesRefuseBeyondTheirBounds) {
  scan({{2, 3}, {5, 2}});
  // The clock stands still, so nothing leaves the queues. A repeated output takes a new place each
  // time, since merging happens in the pass and not on entry; 70 digital and 30 analog requests
  // are the most they hold.
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(1 + i % 8, true)) << i;
  EXPECT_FALSE(HDW_BRIDGE_SetDigitalChannel(1, true));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(HDW_BRIDGE_SetAnalogChannel(1, 10.0)) << i;
  EXPECT_FALSE(HDW_BRIDGE_SetAnalogChannel(1, 10.0));
  EXPECT_FALSE(HDW_BRIDGE_SetDigitalChannel(11, true));  // unknown output
  EXPECT_FALSE(HDW_BRIDGE_SetAnalogChannel(9, 10.0));    // unknown analog output
}

// A percentage, whether it is accepted, and the bus word it becomes. Finite values are limited to
// 0 to 100 and scaled to 65535 with the fraction cut off: 50 % is 32767.5 and goes out as 32767.
// NaN and the infinities are refused instead, and word is then not used.
struct AnalogCase {
  double percent;
  bool accepted;
  int word;
};

TEST_F(PeripheryTest, AnalogValuesAreLimitedAndConverted) {
  scan({{5, 2}});
  const double inf = std::numeric_limits<double>::infinity();
  const AnalogCase cases[] = {
      {50.0, true, 32767}, {100.0, true, 65535}, {150.0, true, 65535}, {-5.0, true, 0}, {0.0, true, 0},
      {std::nan(""), false, 0}, {inf, false, 0}, {-inf, false, 0},
  };
  for (const auto& c : cases) {
    doubles::reset();
    EXPECT_EQ(c.accepted, HDW_BRIDGE_SetAnalogChannel(2, c.percent)) << c.percent;
    runFor(kAnalogPassMs);
    const std::vector<std::string> expected =
        c.accepted ? std::vector<std::string>{"77," + std::to_string(c.word)} : std::vector<std::string>{};
    EXPECT_EQ(expected, busWrites()) << c.percent;
  }
  busWord(77, 32767);
  EXPECT_NEAR(49.9992, HDW_BRIDGE_ReadAnalogChannel(2), 0.00005);
  EXPECT_DOUBLE_EQ(-1.0, HDW_BRIDGE_ReadAnalogChannel(9));
}

TEST_F(PeripheryTest, AnalogQueueDrainsOneValuePer40Ms) {
  scan({{5, 2}});
  // Value i goes to output 1 + i % 8, so output 1 receives 0, 8, 16 and 24 %; 8 % of 65535 is
  // 5242.8 and goes out as 5242.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(HDW_BRIDGE_SetAnalogChannel(1 + i % 8, i));
  for (int pass = 1; pass <= 30; ++pass) {
    runFor(kAnalogPassMs - 1);
    EXPECT_EQ(static_cast<std::size_t>(pass - 1), busWrites().size()) << pass;
    runFor(1);
    ASSERT_EQ(static_cast<std::size_t>(pass), busWrites().size()) << pass;
  }
  // Oldest first: the values for output 1 (0, 8, 16 and 24 %) end on the newest.
  std::vector<std::string> output1;
  for (const auto& w : busWrites()) {
    if (w.rfind("69,", 0) == 0) output1.push_back(w);
  }
  EXPECT_EQ((std::vector<std::string>{"69,0", "69,5242", "69,10485", "69,15728"}), output1);
  runFor(400);
  EXPECT_EQ(30u, busWrites().size());
  EXPECT_EQ(32701, HDW_BRIDGE_ReadExtBrdState());  // back in WAITING
}

TEST_F(PeripheryTest, WriteExtensionBusOnlyToKnownAddresses) {
  scan({{2, 3}, {5, 2}});
  doubles::reset();
  EXPECT_FALSE(HDW_BRIDGE_WriteExtensionBus(35, 0xFF));
  // 290 would become 34 if cut to one byte, so the check has to see the whole number.
  EXPECT_FALSE(HDW_BRIDGE_WriteExtensionBus(34 + 256, 0xFF));
  EXPECT_TRUE(busWrites().empty());
  // These writes go out at once, without a run of the clock. Address 77 is output 2 of the analog
  // board. The digital board's cached word must follow its write, because later queued outputs
  // build on it.
  EXPECT_TRUE(HDW_BRIDGE_WriteExtensionBus(77, 1000));
  EXPECT_TRUE(HDW_BRIDGE_WriteExtensionBus(34, 0x0101));
  EXPECT_EQ((std::vector<std::string>{"77,1000", "34,257"}), busWrites());
  EXPECT_EQ(0x0101, hdw::findBoard(34)->statusRead);
  EXPECT_EQ(203, HDW_BRIDGE_ReadExtBrdState());
}

TEST_F(PeripheryTest, ReadExtensionBusGivesTheLowByte) {
  busWord(58, 0x12FB);
  EXPECT_EQ(0xFB, HDW_BRIDGE_ReadExtensionBus(58));
  EXPECT_EQ(0, HDW_BRIDGE_ReadExtensionBus(256 + 58));  // outside the one-byte bus address
  EXPECT_EQ(0, HDW_BRIDGE_ReadExtensionBus(-1));
  // The two addresses out of range were answered with 0 without a bus call.
  EXPECT_EQ(1u, doubles::count("IOCSH_BRIDGE_ReadExtensionBus"));
}

TEST_F(PeripheryTest, BoardInputsReadOncePerSession) {
  scan({{2, 3}});
  busWord(58, 0xFB);  // levels: input 3 active (bit 2 clear)
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalInput(3));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalInput(1));
  busWord(58, 0xFF);
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalInput(3));  // the session's cached reading
  // One bus read served all three calls: the cache holds the board's whole byte, not single
  // inputs, until a new session begins.
  EXPECT_EQ(1u, count("IOCSH_BRIDGE_ReadExtensionBus(58,0)"));
  HDW_BRIDGE_SetNewSessionReadExtBus();
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalInput(3));
  EXPECT_EQ(-1, HDW_BRIDGE_ReadDigitalInput(12));
}

TEST_F(PeripheryTest, BoardEdgeLatches) {
  scan({{2, 3}});
  // A set latch bit means an edge, whereas a level bit is clear for an active input. Slot 2 has
  // its latches at 40 + 2 and 48 + 2, and its levels at 56 + 2.
  busWord(42, 0x04);  // positive-edge latch: input 3
  busWord(50, 0x81);  // negative-edge latch: inputs 1 and 8
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigPosInput(3));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigPosInput(1));
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigNegInput(1));
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigNegInput(8));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigNegInput(3));
  EXPECT_EQ(-1, HDW_BRIDGE_ReadDigNegInput(0));
}

TEST_F(PeripheryTest, FailedBusReadIsNoReading) {
  scan({{2, 3}});
  // A command response other than 0 marks the read as failed. The level then answers -1, while the
  // edge and the raw read answer 0.
  doubles::setResult("IOCSH_BRIDGE_GetCmdResponse", 167);
  EXPECT_EQ(-1, HDW_BRIDGE_ReadDigitalInput(3));  // not "active", as a 0 word would read
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigNegInput(3));
  EXPECT_EQ(0, HDW_BRIDGE_ReadExtensionBus(58));
  doubles::setResult("IOCSH_BRIDGE_GetCmdResponse", 0);
  busWord(58, 0xFF);
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalInput(3));  // the failed read was not cached
}

// The record's three flags and the levels expected for inputs 1 to 3. The opto level follows its
// flag; the two external levels are the inverse of theirs.
struct MainboardInputCase {
  const char* name;
  bool opto, ext1, ext2;
  int level1, level2, level3;
};

TEST_F(PeripheryTest, MainboardInputLevels) {
  scan({});
  const MainboardInputCase cases[] = {
      {"all flags clear", false, false, false, 0, 1, 1},
      {"all flags set", true, true, true, 1, 0, 0},
  };
  for (const auto& c : cases) {
    HDW_DD& dd = *hdw::records().dd;
    dd.OptoInputActive = c.opto;
    dd.ExternalDigitalIn1Active = c.ext1;
    dd.ExternalDigitalIn2Active = c.ext2;
    EXPECT_EQ(c.level1, HDW_BRIDGE_ReadDigitalInput(1)) << c.name;
    EXPECT_EQ(c.level2, HDW_BRIDGE_ReadDigitalInput(2)) << c.name;
    EXPECT_EQ(c.level3, HDW_BRIDGE_ReadDigitalInput(3)) << c.name;
  }
  hdw::records().dd.reset();
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalInput(1));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigNegInput(1));
}

TEST_F(PeripheryTest, MainboardInputEdges) {
  scan({});
  HDW_DD& dd = *hdw::records().dd;
  dd.ExternalDigitalIn1Active = true;
  dd.ExternalDigitalIn1ActiveOld = true;
  dd.ExternalDigitalIn1Active = false;  // level 0 -> 1
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalInput(2));
  // Measured on the level, the negative-edge call reports 0 to 1 and the positive-edge call 1 to
  // 0. Either call takes the current flag over as the old one, so an edge is reported once, to
  // whichever call comes first.
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigNegInput(2));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigNegInput(2));  // once
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigPosInput(2));  // the shared old copy is already taken
  dd.OptoInputActive = true;                    // level 0 -> 1 on the opto input
  // Answers 0 yet takes over the new flag; had it not, the flag going back to false would match
  // the old copy and the next read would find no edge.
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigPosInput(1));
  dd.OptoInputActive = false;
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigPosInput(1));
  dd.ExternalDigitalIn2Active = true;  // level 1 -> 0
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigPosInput(3));
}

TEST_F(PeripheryTest, OutputsReadBack) {
  // Outputs 1 to 8 are on the digital board, 9 to 22 on the type 14 board with its 14 outputs, and
  // 23 and 24 are the relays.
  scan({{0, 3}, {1, 14}});
  busWord(32, 0x0404);
  busWord(33, 0x0201);
  doubles::setResult("IOCSH_BRIDGE_DiscreteRead(9,2)", 2);
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalChannel(3));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalChannel(4));
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalChannel(9));   // FERRIMONT output 1
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalChannel(17));  // FERRIMONT output 9: bit 1 of the high byte
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalChannel(16));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalChannel(23));  // mainboard relay 1
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalChannel(24));  // mainboard relay 2
  EXPECT_EQ(-1, HDW_BRIDGE_ReadDigitalChannel(25));
}

TEST_F(PeripheryTest, DirectOutputWrite) {
  scan({{0, 3}, {1, 14}});
  doubles::reset();
  // Set after the scan, so the direct write has to fetch the word afresh: 0x0101 with output 2 in
  // both bytes, 0x0202, gives 0x0303 = 771. No clock run is needed, as these writes bypass the
  // queue.
  busWord(32, 0x0101);
  HDW_BRIDGE_OutDigitalIO(2, true);
  HDW_BRIDGE_OutDigitalIO(10, true);  // FERRIMONT output 2 alone
  HDW_BRIDGE_OutDigitalIO(23, true);
  EXPECT_EQ((std::vector<std::string>{"32,771", "33,2"}), busWrites());
  EXPECT_EQ(1u, count("IOCSH_BRIDGE_DiscreteWrite(9,1,1)"));
}

}  // namespace
