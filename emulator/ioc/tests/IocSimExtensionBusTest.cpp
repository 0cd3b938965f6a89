// The simulated extension bus: board identification, the register map per board type, latches
// and the bus error where nothing answers.
#include <gtest/gtest.h>

#include "IocSimControl.h"
#include "IocSimExtensionBus.h"

namespace {

using iocsim::ExtensionBus;

// Reading and writing are expected separately, because latches and input levels can be read but
// not written.
struct RegisterCase {
  const char* name;
  int address;
  bool readable, writable;
};

TEST(IocSimExtensionBus, RegisterMapFollowsTheBoards) {
  ExtensionBus bus;
  bus.setBoard(2, 3);   // digital: 34, 42, 50, 58
  bus.setBoard(5, 2);   // analog: 69, 77, ... 125
  bus.setBoard(6, 14);  // FERRIMONT: output word 38 only
  bus.setBoard(7, 15);  // extension box: output word 39 only
  const RegisterCase cases[] = {
      {"digital output word", 34, true, true},   {"positive latch", 42, true, false},
      {"negative latch", 50, true, false},       {"levels", 58, true, false},
      {"analog output 1", 69, true, true},       {"analog output 8", 125, true, true},
      {"between analog outputs", 70, false, false}, {"FERRIMONT word", 38, true, true},
      {"FERRIMONT has no inputs", 62, false, false}, {"extension box word", 39, true, true},
      {"empty slot", 33, false, false},          {"identification unit", 82, false, false},
      {"above the bus", 200, false, false},
  };
  // The read comes first, so it sees the registers as fitting the boards left them. Only
  // acceptance is compared, not the value read.
  for (const auto& c : cases) {
    std::uint16_t v = 0;
    EXPECT_EQ(c.readable, bus.read(static_cast<std::uint8_t>(c.address), &v)) << c.name;
    EXPECT_EQ(c.writable, bus.write(static_cast<std::uint8_t>(c.address), 0x1234)) << c.name;
  }
  EXPECT_EQ(3, bus.boardType(2));
  EXPECT_EQ(0, bus.boardType(0));
  // Slot 8 and type 16 are the first values past the valid ranges.
  EXPECT_FALSE(bus.setBoard(8, 3));
  EXPECT_FALSE(bus.setBoard(0, 16));
}

// For slot 0 the positive latch is at 40, the negative latch at 48 and the levels at 56.
TEST(IocSimExtensionBus, InputsSetLevelsAndLatchEdges) {
  ExtensionBus bus;
  bus.setBoard(0, 1);
  EXPECT_EQ(0x00FF, bus.peek(56));  // all inactive
  // 0xFB clears bit 2 alone, so against the initial 0xFF just that input changes and its latch bit
  // is 0x04.
  ASSERT_TRUE(bus.setInputs(0, 0xFB));  // input 3 active
  std::uint16_t v = 0;
  ASSERT_TRUE(bus.read(48, &v));
  EXPECT_EQ(0x04, v);  // negative edge of input 3
  ASSERT_TRUE(bus.read(48, &v));
  EXPECT_EQ(0, v);  // cleared by the read
  ASSERT_TRUE(bus.setInputs(0, 0xFF));
  ASSERT_TRUE(bus.read(40, &v));
  EXPECT_EQ(0x04, v);  // positive edge
  // Bits are set here without any level change. They are checked with peek() because read() would
  // clear them.
  ASSERT_TRUE(bus.setEdges(0, 0x80, 0x01));
  EXPECT_EQ(0x80, bus.peek(40));
  EXPECT_EQ(0x01, bus.peek(48));
  EXPECT_FALSE(bus.setInputs(1, 0));  // no board
}

// Drives the bus through text commands and then through a command frame, both on the same model.
// The null line pointer suffices since none of these commands sends raw bytes to a terminal.
TEST(IocSimExtensionBus, ControlLinesAndIdentification) {
  iocsim::Model model;
  EXPECT_EQ("ok", iocsim::handleControlLine(model, nullptr, "board 3 14"));
  EXPECT_EQ("error: bad slot or type", iocsim::handleControlLine(model, nullptr, "board 9 1"));
  EXPECT_EQ("ok", iocsim::handleControlLine(model, nullptr, "board 1 3"));
  EXPECT_EQ("ok", iocsim::handleControlLine(model, nullptr, "inputs 1 0xFE"));
  // Slot 1 has its levels at 1 + 32 + 24 = 57, and the value comes back in decimal: 0xFE is 254.
  EXPECT_EQ("254", iocsim::handleControlLine(model, nullptr, "bus 57"));
  EXPECT_EQ("ok", iocsim::handleControlLine(model, nullptr, "edges 1 2 0"));
  // The positive latch of slot 1 is at 1 + 32 + 8 = 41. The earlier input change made an input
  // active, so it touched the negative latch instead.
  EXPECT_EQ("2", iocsim::handleControlLine(model, nullptr, "bus 41"));
  // Slot 3 does hold a board, but type 14 has no inputs, so the line is refused just as for a bad
  // slot.
  EXPECT_EQ("error: bad slot or levels", iocsim::handleControlLine(model, nullptr, "inputs 3 1"));
  EXPECT_EQ("error: bad address", iocsim::handleControlLine(model, nullptr, "bus 256"));
  // Identification of unit 83 answers the board type in the low byte.
  const std::uint8_t id[] = {128, 83, 211, 0};
  std::vector<std::uint8_t> out;
  for (const auto& e : model.receive(id, sizeof id)) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  // Unit 83 is slot 3 (80 + 3), fitted with type 14 above. The data is high byte first, 0 then 14,
  // while the checksum is low byte first: 128 + 0 + 14 = 142, then 0.
  EXPECT_EQ((std::vector<std::uint8_t>{128, 0, 14, 142, 0}), out);
}

}  // namespace
