// The CAN shell: message layouts both ways, the two modes, the filter, the board message buffers and
// the synchronous fetches.
#include <thread>

#include "CanMessageSet.h"
#include "CanShellFixture.h"
#include "../../common/tests/CanTestSupport.h"

namespace {

// Gives the payload as "0A 25 00 ...". n is the write position, and only bytes after the first get
// a leading space; eight bytes need 23 characters and the terminator, which fits in 40.
std::string hex(const CANMessage_t& m) {
  char buf[40];
  int n = 0;
  for (int i = 0; i < 8; ++i) n += std::snprintf(buf + n, sizeof buf - n, i ? " %02X" : "%02X", m.msg[i]);
  return buf;
}

// One request to make, with the id and payload that its frame must have.
struct OutgoingCase {
  const char* name;
  std::function<void()> request;
  int id;
  const char* bytes;
};

// Multi-byte values leave low byte first. In the setting and data-sheet requests byte 6 holds the
// channel in its low three bits and the zone or sheet above them: channel 3, zone 2 gives 3 + 2 *
// 8 = 0x13. The channel cut follows from a three-bit field: 9 is binary 1001 and keeps 001.
TEST_F(CanShellTest, RequestsLeaveWithTheirLayouts) {
  const OutgoingCase cases[] = {
      {"status request", [] { CANSH_BRIDGE_StatusRequest(2, 10, 5); }, 1, "0A 25 00 00 00 00 00 00"},
      {"channel 9 is cut to 1", [] { CANSH_BRIDGE_StatusRequest(9, 0, 0); }, 1, "00 10 00 00 00 00 00 00"},
      {"open loop", [] { CANSH_BRIDGE_OpenLoopControl(3, 4, 1, 7, true, 5, 3, 2, 6); }, 2, "01 02 03 04 05 06 07 07"},
      {"request method", [] { CANSH_BRIDGE_RequestMethod(4); }, 3, "04 00 00 00 00 00 00 00"},
      {"handshake start", [] { CANSH_BRIDGE_HandshakeStart(); }, 4, "00 00 00 00 00 00 00 00"},
      {"handshake end", [] { CANSH_BRIDGE_HandshakeEnd(3, true); }, 5, "0B 00 00 00 00 00 00 00"},
      {"override solenoids", [] { CANSH_BRIDGE_OverrideSolenoids(1, 2, 1, 0x1234, 0xABCD); }, 6,
       "0A 00 02 00 34 12 CD AB"},
      {"method times", [] { CANSH_BRIDGE_SetMethodTimes(1, 1, 3, 2, 600); }, 10, "C1 12 02 00 03 04 00 00"},
      {"method set points", [] { CANSH_BRIDGE_SetMethodSetpoints(1, 0, 80, true, true, false, 3, false, 200, 0, 100, true, 2); },
       11, "21 03 00 C0 50 06 C8 0A"},
      {"pressure ramp", [] { CANSH_BRIDGE_SetMethodPressureRamp(2, 3, 1, 150); }, 12, "B2 14 60 00 00 00 00 00"},
      {"temperature ramp, negative rate", [] { CANSH_BRIDGE_SetMethodTemperatureRamp(1, 5, 2, -1, 60); }, 13,
       "11 78 FC 07 05 00 00 00"},
      {"system times", [] { CANSH_BRIDGE_SetMethodSystemTimes(4, 10, 20, 30); }, 14, "54 00 14 00 1E 00 00 00"},
      {"update setting", [] { CANSH_BRIDGE_UpdateSetting(3, 0x102, -2, 2); }, 20, "FE FF FF FF 02 01 13 00"},
      {"get setting", [] { CANSH_BRIDGE_GetSetting(4, 0x21, 7); }, 21, "21 00 3C 00 00 00 00 00"},
      {"ADC value", [] { CANSH_BRIDGE_RequestAdcValue(0x55, 2); }, 22, "55 00 02 00 00 00 00 00"},
      {"update data sheet", [] { CANSH_BRIDGE_UpdateEDSContent(1, 3, 9, 0x01020304); }, 23, "04 03 02 01 09 00 19 00"},
      {"get data sheet", [] { CANSH_BRIDGE_GetEDSContent(2, 1, 0x3F); }, 24, "3F 00 0A 00 00 00 00 00"},
  };
  // Sent frames accumulate over the cases, so case i owns sent[i]. The size check stops the test
  // when a request sends no frame or an extra one, because later positions would no longer match.
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    cases[i].request();
    const auto sent = sentWithin(i + 1);
    ASSERT_EQ(i + 1, sent.size()) << cases[i].name;
    EXPECT_EQ(cases[i].id, sent[i].canid) << cases[i].name;
    EXPECT_EQ(cases[i].bytes, hex(sent[i])) << cases[i].name;
  }
}

// Every field of every message owns its bits: all ones in one field sets exactly those bits.
TEST(CanMessageSet, FieldsAreDisjointAndRoundTrip) {
  // The failing ASSERT leaves only this lambda, so the remaining messages are still checked.
  const auto check = [](const cansh::CanMessageType& t) {
    std::uint64_t used = 0;
    for (std::size_t f = 0; f < t.fieldCount; ++f) {
      const cansh::CanField& field = t.fields[f];
      // A field must lie within one 32-bit word of the payload.
      ASSERT_LE(field.lo + field.width, 32) << t.name << "." << field.name;
      // Gives the field's mask within the 64-bit payload: width 3 at lo 4 in word 1 is 7 << 4 =
      // 0x70, shifted by 32 to 0x7000000000.
      const std::uint64_t bits = ((field.width == 32 ? 0xFFFFFFFFull : ((1ull << field.width) - 1)) << field.lo)
                                 << (32 * field.word);
      EXPECT_EQ(0u, used & bits) << t.name << "." << field.name;
      used |= bits;
      std::vector<i_t> values(t.fieldCount, 0), back(t.fieldCount, 0);
      // -1 sets every bit of the value, so pack must cut it to the field's width or it would spill
      // into its neighbours.
      values[f] = -1;
      std::uint8_t data[8];
      cansh::pack(t, values.data(), data);
      std::uint64_t raw = 0;
      // Rebuilds the payload from byte 7 down, as byte 0 is the lowest.
      for (int i = 7; i >= 0; --i) raw = raw << 8 | data[i];
      EXPECT_EQ(bits, raw) << t.name << "." << field.name;
      cansh::unpack(t, data, back.data());
      for (std::size_t g = 0; g < t.fieldCount; ++g) {
        if (g != f) {
          EXPECT_EQ(0, back[g]) << t.name << "." << t.fields[g].name;
        }
      }
      // All ones read back as -1 only when the field is signed or fills the int; narrower unsigned
      // fields are not compared here.
      if (field.isSigned || field.width == 32) {
        EXPECT_EQ(-1, back[f]) << t.name << "." << field.name;
      }
    }
  };
  for (std::size_t i = 0; i < cansh::kOutgoingCount; ++i) check(*cansh::kOutgoing[i]);
  for (std::size_t i = 0; i < cansh::kIncomingCount; ++i) check(*cansh::kIncoming[i]);
  // Fixed counts make a message added to or dropped from a table fail the test.
  EXPECT_EQ(16u, cansh::kOutgoingCount);
  EXPECT_EQ(28u, cansh::kIncomingCount);
}

// A received frame and the exact record that its decoding must leave.
struct IncomingCase {
  const char* name;
  CANMessage_t frame;
  std::string call;
};

// Started mode is needed, since start-up mode drops these messages. The id supplies the channel:
// 453 is a setting value of channel 2. Its bytes FE FF FF FF give -2, 05 00 setting 5 and 02 zone
// 2.
TEST_F(CanShellTest, BoardMessagesReachTheDomainDecoded) {
  CANSH_SystemStartedUp(true);
  const IncomingCase cases[] = {
      {"channel state, channel 2", makeFrame(121, {0x05, 0x96, 0xFF, 0x01, 0x10, 0, 0, 0}),
       "ChannelState(2, 1, 1, 1, 1, 1, 1, 5, 6, 1, 1, 1, 0, 1, 1, 16)"},
      {"column heater, negative differences", makeFrame(143, {0x10, 0x27, 0xFE, 0x40, 0x20, 0x4E, 0xFC, 0x32}),
       "ColumnHeater(4, 50, 64, -2, 20000, 10000, -1)"},
      {"injector heater, signed temperature", makeFrame(144, {0xFF, 0xFF, 0x03, 0x00, 0x10, 0x64, 0x00, 0x00}),
       "InjectorHeater(1, 1, 16, 100, -1)"},
      {"pressure", makeFrame(150, {0x20, 0x10, 0x27, 0x00, 0x05, 0x10, 0x27, 0x10}),
       "PressureControl(3, 1, 10000, 32, 5, 10000)"},
      {"detector reading, float", makeFrame(101, {0x00, 0x00, 0xC0, 0x3F, 0x01, 0x00, 0x00, 0x3B}),
       "DetectorReading(2, 1.5, 1, 3, 1, 3)"},
      {"supplies 1, negative reference", makeFrame(192, {0x88, 0x13, 0x10, 0x27, 0x88, 0x13, 0xFF, 0xFF}),
       "Supplies1(1, -1, 10000, 5000, 5000)"},
      {"setting value, negative", makeFrame(453, {0xFE, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x02, 0x00}),
       "SettingValue(2, 5, -2, 2)"},
      {"data-sheet value", makeFrame(460, {0x2A, 0, 0, 0, 0x07, 0x00, 0x03, 0x00}), "EDSContentValue(1, 3, 7, 42)"},
      {"method received", makeFrame(443, {0x03, 0x00, 0x05, 0x00, 0x02, 0, 0, 0}), "MethodReceived(4, 2, 5, 1, 1)"},
      {"board message", makeFrame(601, {0x09, 0, 0, 0, 0x52, 0x48, 0, 0}), "Message(2, 1, 82, 9, 2)"},
      {"unknown board message becomes 86", makeFrame(600, {0, 0, 0, 0, 0xFF, 0x07, 0, 0}), "Message(1, 0, 86, 0, 0)"},
  };
  for (const auto& c : cases) {
    // Each case expects exactly one call, so earlier records must go.
    clearCanCalls();
    cansh::dispatch(c.frame);
    EXPECT_EQ(std::vector<std::string>{c.call}, canCalls()) << c.name;
  }
}

// The shell is in start-up mode here because CANSH_SystemStartedUp is not called.
TEST_F(CanShellTest, StartUpModePassesOnlyHandshakesAndQueuesReplies) {
  cantest::ConsoleCapture console;
  cansh::dispatch(makeFrame(0, {}));
  cansh::dispatch(makeFrame(1024, {}));
  cansh::dispatch(makeFrame(120, {0, 6}));  // channel state: dropped
  cansh::dispatch(makeFrame(437, {}));     // handshake of channel 2
  EXPECT_EQ(std::vector<std::string>{"HandshakeResponse(2)"}, canCalls());
  EXPECT_TRUE(console.texts().empty());
  // A setting value of channel 2 waits for the fetch.
  cansh::dispatch(makeFrame(453, {7, 0, 0, 0, 0x11, 0, 0x02, 0}));
  // No responder is installed, so the 7 can only come from the frame dispatched before the fetch.
  EXPECT_EQ(7, CANSH_BRIDGE_GetSettingSynchronous(2, 0x11, 2));
}

TEST_F(CanShellTest, StartedModePrintsUnexpectedFramesAndIgnoresOutOfRange) {
  cantest::ConsoleCapture console;
  CANSH_SystemStartedUp(true);
  cansh::dispatch(makeFrame(0, {1}));
  cansh::dispatch(makeFrame(1024, {1}));
  cansh::dispatch(makeFrame(436, {}));
  cansh::dispatch(makeFrame(77, {0xAB, 0x0C}));
  // Ids 0 and 1024 stay silent, while a handshake counts as unexpected once started. Bytes print
  // as hex without padding, so 0x0C appears as "c", and each is followed by a space.
  EXPECT_EQ((std::vector<std::string>{"CANID 436 : 0 0 0 0 0 0 0 0 ", "CANID 77 : ab c 0 0 0 0 0 0 "}),
            console.texts());
  EXPECT_TRUE(canCalls().empty());
}

TEST_F(CanShellTest, FilterSkipsRepeatsPerBoardButNeverSupplies1) {
  CANSH_SystemStartedUp(true);
  const CANMessage_t zero = makeFrame(140, {});
  const CANMessage_t a = makeFrame(140, {1, 2, 3});
  const CANMessage_t aOnBoard2 = makeFrame(141, {1, 2, 3});
  cansh::dispatch(zero);       // first all-zero: skipped
  cansh::dispatch(a);          // passes
  cansh::dispatch(a);          // repeat: skipped
  cansh::dispatch(aOnBoard2);  // same payload from another board: passes
  cansh::dispatch(makeFrame(192, {}));
  cansh::dispatch(makeFrame(192, {}));
  const auto calls = canCalls();
  // Six frames leave four calls. A find() result of 0 means that the record starts with that text,
  // which pins name and channel without the other values.
  ASSERT_EQ(4u, calls.size());
  EXPECT_EQ(0u, calls[0].find("ColumnHeater(1,"));
  EXPECT_EQ(0u, calls[1].find("ColumnHeater(2,"));
  EXPECT_EQ(0u, calls[2].find("Supplies1(1,"));
  EXPECT_EQ(0u, calls[3].find("Supplies1(1,"));
}

TEST_F(CanShellTest, MessageListTakesTheNewestFortyTwo) {
  SYS_MSG_t list[42];
  for (int i = 1; i <= 3; ++i) CANSH_BRIDGE_Message(2, 0, i, 0, 7);
  std::fill(std::begin(list), std::end(list), SYS_MSG_INIT_PASSED_e);
  CANSH_BRIDGE_GetMessageList(2, list);
  EXPECT_EQ(1, list[0]);
  EXPECT_EQ(3, list[2]);
  // The call fills all 42 entries, putting 0 after the last message.
  for (int i = 3; i < 42; ++i) EXPECT_EQ(0, list[i]) << i;
  for (int i = 1; i <= 45; ++i) CANSH_BRIDGE_Message(2, 0, i, 0, 7);
  CANSH_BRIDGE_GetMessageList(2, list);
  // Of 45 messages the oldest three are dropped, leaving 4 to 45.
  EXPECT_EQ(4, list[0]);
  EXPECT_EQ(45, list[41]);
  CANSH_BRIDGE_GetMessageList(2, list);
  // Reading empties the buffer, so a second read finds nothing.
  EXPECT_EQ(0, list[0]);
  // Channels outside 1-4 change nothing.
  list[0] = SYS_MSG_INIT_PASSED_e;
  CANSH_BRIDGE_Message(5, 0, 3, 0, 7);
  CANSH_BRIDGE_GetMessageList(0, list);
  EXPECT_EQ(SYS_MSG_INIT_PASSED_e, list[0]);
}

TEST_F(CanShellTest, FetchSkipsStaleRepliesAndReturnsTheMatch) {
  // Runs inside the shell's send call, so all five replies are queued before the fetch starts to
  // wait. Only the last agrees in kind, channel, setting and zone.
  shared.responder = [this](const CANMessage_t& m) {
    if (m.canid != 21) return;
    shared.incoming.enqueue(makeFrame(452, {1, 0, 0, 0, 0x30, 0, 0x02, 0}));     // other channel
    shared.incoming.enqueue(makeFrame(453, {2, 0, 0, 0, 0x31, 0, 0x02, 0}));     // other setting
    shared.incoming.enqueue(makeFrame(453, {3, 0, 0, 0, 0x30, 0, 0x03, 0}));     // other zone
    shared.incoming.enqueue(makeFrame(461, {4, 0, 0, 0, 0x30, 0, 0x02, 0}));     // data-sheet value
    shared.incoming.enqueue(makeFrame(453, {0xD6, 0xFF, 0xFF, 0xFF, 0x30, 0, 0x02, 0}));  // the reply: -42
  };
  EXPECT_EQ(-42, CANSH_BRIDGE_GetSettingSynchronous(2, 0x30, 2));
  // One request is enough: replies that do not match cause no repeat.
  EXPECT_EQ(1u, sentWithin(1).size());
}

TEST_F(CanShellTest, SilentBoardFetchGivesUpAndIsNotAskedAgain) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, CANSH_BRIDGE_GetEDScontentSynchronous(3, 1, 5));
  const auto took = std::chrono::steady_clock::now() - start;
  // Allows 20 ms less than the full waiting time of all tries.
  EXPECT_GE(took, std::chrono::milliseconds(cansh::kFetchTries * cansh::kFetchWaitMs - 20));
  EXPECT_EQ(static_cast<std::size_t>(cansh::kFetchTries), sentWithin(cansh::kFetchTries).size());
  // Starts at 1 because the fetch above already counts as the first failure.
  for (int i = 1; i < cansh::kFailedFetchLimit; ++i) CANSH_BRIDGE_GetEDScontentSynchronous(3, 1, 5);
  EXPECT_TRUE(cansh::fetchesSuspended(3));
  // 100 frames never arrive, so this waits 50 ms and counts what was sent.
  const std::size_t before = sentWithin(100, 50).size();
  // Another setting of the same channel is refused too, without a new frame, while channel 2
  // remains available.
  EXPECT_EQ(0, CANSH_BRIDGE_GetEDScontentSynchronous(3, 1, 6));
  EXPECT_EQ(before, sentWithin(100, 50).size());
  EXPECT_FALSE(cansh::fetchesSuspended(2));
}

TEST_F(CanShellTest, ReceiveTaskDeliversFramesFromTheConnection) {
  CANSH_SystemStartedUp(true);
  shared.incoming.enqueue(makeFrame(195, {1}));
  // The receive task works on its own thread, so the test polls for up to 100 x 5 = 500 ms.
  for (int i = 0; i < 100 && canCalls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(std::vector<std::string>{"Supplies1(4, 0, 0, 0, 1)"}, canCalls());
}

}  // namespace
