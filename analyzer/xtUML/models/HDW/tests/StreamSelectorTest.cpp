// The stream selector over relays and over the serial device: one positioned or positioning-error
// report per accepted switch, and the settings kept in the parameter database.
#include "FakeParameterShell.h"
#include "PdbshBridge.h"
#include "PeripheryFixture.h"

namespace {

using hdwtest::PeripheryTest;

// Switches streams through the bridge and checks which outcome is reported, what the stream record
// holds and what was queued or sent. The helpers relays and serial scan the boards, choose the
// selector and set the number of streams, then empty the log so that it holds only the test's own
// calls. A selection only posts events, and select also drains the model queues to carry it out.
// Relay switches finish within that drain, whereas a serial switch stays busy until
// HDW_BRIDGE_AcceptCurrentStream brings the answer, unless the device refuses at once.
class StreamSelectorTest : public PeripheryTest {
 protected:
  void relays(int maxStreams, std::vector<std::pair<int, int>> boards = {{2, 3}}) {
    scan(boards);
    ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_RELAYS_e));
    // Set directly in the record, because the bridge call may also pass the value to run control.
    stream().MaxStreams = maxStreams;
    doubles::reset();
  }
  void serial(int maxStreams) {
    scan({});
    ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_SERIAL_e));
    stream().MaxStreams = maxStreams;
    doubles::reset();
  }
  // Counts both kinds of report together, so a switch that reports twice, or reports success and
  // failure, is caught.
  static std::size_t outcomes() {
    return doubles::count("RUNMODE_BRIDGE_StreamPositioned") + doubles::count("RUNMODE_BRIDGE_PositioningError");
  }
  static void select(int n) {
    HDW_BRIDGE_SelectStream(n);
    testsupport::drainModelQueues();
  }
};

TEST_F(StreamSelectorTest, RelaySwitchQueuesEveryStreamOutput) {
  relays(4);
  stream().CurrentStreamNr = 1;
  select(3);
  const auto& q = hdw::periphery().digitalRequests;
  // One request for each of the four streams, not just the old and the new one, so the output of
  // any other stream is switched off as well.
  ASSERT_EQ(4u, q.size());
  int n = 0;
  for (const HDW_DIGTOIOC& r : q) {
    ++n;
    EXPECT_EQ(n, r.Channel);
    EXPECT_EQ(n == 3, r.DigitalState);
    // Slot 2 is at bus address 32 + 2.
    EXPECT_EQ(34, r.BoardAddress);
  }
  EXPECT_EQ(3, HDW_BRIDGE_ReadActualStreamNr());
  EXPECT_EQ(3, HDW_BRIDGE_ReadSelectedStreamNr());
  EXPECT_EQ(0, stream().ErrorStatus);
  EXPECT_FALSE(stream().BusyStatus);
  EXPECT_EQ(1u, doubles::count("RUNMODE_BRIDGE_StreamPositioned"));
  EXPECT_EQ(1u, outcomes());
  EXPECT_EQ(1u, doubles::count("ANYAPP_BRIDGE_AcceptStreamSelected"));
  EXPECT_EQ(1u, doubles::count("ANYAPP_BRIDGE_AcceptStreamChanged"));
  runFor(hdwtest::kDigitalPassMs);
  // The four requests end in one bus write. Stream 3 is bit 2, or 0x04, repeated in both bytes:
  // 0x0404 = 1028.
  EXPECT_EQ(std::vector<std::string>{"34,1028"}, busWrites());
  // Again stream 3: selected, but not changed.
  doubles::reset();
  select(3);
  EXPECT_EQ(1u, doubles::count("ANYAPP_BRIDGE_AcceptStreamSelected"));
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptStreamChanged"));
}

TEST_F(StreamSelectorTest, RelayStreamZeroSwitchesAllOff) {
  relays(4);
  stream().CurrentStreamNr = 2;
  // For relays zero is a valid selection that leaves no stream open; the serial selector refuses
  // it.
  select(0);
  for (const HDW_DIGTOIOC& r : hdw::periphery().digitalRequests) EXPECT_FALSE(r.DigitalState) << r.Channel;
  EXPECT_EQ(4u, hdw::periphery().digitalRequests.size());
  EXPECT_EQ(0, HDW_BRIDGE_ReadActualStreamNr());
  EXPECT_EQ(1u, doubles::count("RUNMODE_BRIDGE_StreamPositioned"));
}

struct RefusalCase {
  const char* name;
  SYS_STREAMER_TYPE_t type;
  int maxStreams;
  int stream;
  // Expected ErrorStatus: 1 when there is no selector, 2 when the stream is out of range.
  int error;
};

TEST_F(StreamSelectorTest, RefusedSwitchesReportOnePositioningError) {
  // The single board gives 10 outputs. Streams 11 and 12 are within a MaxStreams of 12 and are
  // refused only because no output exists for them.
  const RefusalCase cases[] = {
      {"no selector", SYS_STREAMER_TYPE_NONE_e, 4, 1, 1},
      {"relay beyond MaxStreams", SYS_STREAMER_TYPE_RELAYS_e, 4, 5, 2},
      {"relay negative", SYS_STREAMER_TYPE_RELAYS_e, 4, -1, 2},
      {"relay beyond the outputs (11 of 10)", SYS_STREAMER_TYPE_RELAYS_e, 12, 11, 2},
      {"relay beyond the outputs (12 of 10)", SYS_STREAMER_TYPE_RELAYS_e, 12, 12, 2},
      {"serial 0", SYS_STREAMER_TYPE_SERIAL_e, 8, 0, 2},
      {"serial beyond MaxStreams", SYS_STREAMER_TYPE_SERIAL_e, 8, 9, 2},
  };
  for (const auto& c : cases) {
    hdw::clearPeriphery();
    hdw::createPeriphery();
    scan({{2, 3}});
    ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(c.type));
    stream().MaxStreams = c.maxStreams;
    // Both numbers start at 1, so finding 1 afterwards shows that a refused switch changes
    // neither.
    stream().SelectedStreamNr = stream().CurrentStreamNr = 1;
    doubles::reset();
    select(c.stream);
    EXPECT_EQ(c.error, stream().ErrorStatus) << c.name;
    EXPECT_EQ(1u, doubles::count("RUNMODE_BRIDGE_PositioningError")) << c.name;
    EXPECT_EQ(1u, outcomes()) << c.name;
    EXPECT_EQ(1, HDW_BRIDGE_ReadSelectedStreamNr()) << c.name;
    EXPECT_EQ(1, HDW_BRIDGE_ReadActualStreamNr()) << c.name;
    EXPECT_TRUE(hdw::periphery().digitalRequests.empty()) << c.name;
    EXPECT_FALSE(stream().BusyStatus) << c.name;
    EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptStreamSelected")) << c.name;
  }
}

TEST_F(StreamSelectorTest, RelaySwitchThatDoesNotFitTheQueueIsRefusedWhole) {
  relays(4, {{2, 3}, {3, 3}});
  // The queue holds 70 requests and 67 leave room for 3, one fewer than the switch needs. Outputs
  // 9 to 16 are used because the first four belong to the selector and would be refused.
  for (int i = 0; i < 67; ++i) ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(9 + i % 8, true));  // room for 3 of 70
  select(2);
  EXPECT_EQ(hdw::kStreamOutputQueueFull, stream().ErrorStatus);
  EXPECT_EQ(1u, doubles::count("RUNMODE_BRIDGE_PositioningError"));
  EXPECT_EQ(1u, outcomes());
  // None of the four requests was added, so a switch is never queued in part.
  EXPECT_EQ(67u, hdw::periphery().digitalRequests.size());
  // With room for all four it goes through.
  runFor(hdwtest::kDigitalPassMs);
  doubles::reset();
  select(2);
  EXPECT_EQ(0, stream().ErrorStatus);
  EXPECT_EQ(1u, doubles::count("RUNMODE_BRIDGE_StreamPositioned"));
}

struct SerialCase {
  const char* name;
  // What the device answers, passed to HDW_BRIDGE_AcceptCurrentStream.
  int error, position;
  bool positioned;
};

TEST_F(StreamSelectorTest, SerialAnswerDecidesTheOutcome) {
  // Success needs both no error and the requested position. In the second case the device reports
  // no error but stands at 4 instead of 5, so a positioning error is raised while ErrorStatus
  // stays 0.
  const SerialCase cases[] = {
      {"positioned", 0, 5, true},
      {"another position", 0, 4, false},
      {"device error", 6, 0, false},
  };
  for (const auto& c : cases) {
    hdw::clearPeriphery();
    hdw::createPeriphery();
    serial(8);
    select(5);
    EXPECT_EQ(std::vector<std::string>{"SDCSH_BRIDGE_InitStreamer(8)"}, doubles::callsTo("SDCSH_BRIDGE_InitStreamer"));
    EXPECT_EQ(std::vector<std::string>{"SDCSH_BRIDGE_SwitchStream(5)"}, doubles::callsTo("SDCSH_BRIDGE_SwitchStream"));
    EXPECT_EQ(0u, outcomes()) << c.name;
    EXPECT_TRUE(stream().BusyStatus) << c.name;
    HDW_BRIDGE_SelectStream(2);  // ignored while busy
    HDW_BRIDGE_AcceptCurrentStream(c.error, c.position);
    testsupport::drainModelQueues();
    EXPECT_EQ(c.positioned ? 1u : 0u, doubles::count("RUNMODE_BRIDGE_StreamPositioned")) << c.name;
    EXPECT_EQ(1u, outcomes()) << c.name;
    // The actual stream follows the device's answer even when the switch failed, while the
    // selected one stays at the request.
    EXPECT_EQ(c.position, HDW_BRIDGE_ReadActualStreamNr()) << c.name;
    EXPECT_EQ(5, HDW_BRIDGE_ReadSelectedStreamNr()) << c.name;
    EXPECT_EQ(c.error, stream().ErrorStatus) << c.name;
    EXPECT_FALSE(stream().BusyStatus) << c.name;
    // The selection of stream 2 made while busy never reached the device.
    EXPECT_EQ(1u, doubles::count("SDCSH_BRIDGE_SwitchStream")) << c.name;
  }
}

TEST_F(StreamSelectorTest, ImmediateSerialRefusalIsTakenAfterTheSelfEvents) {
  serial(8);
  // The device call itself returns an error, so the switch ends without an AcceptCurrentStream.
  doubles::setResult("SDCSH_BRIDGE_SwitchStream", 3);
  select(5);
  EXPECT_EQ(3, stream().ErrorStatus);
  EXPECT_EQ(0, HDW_BRIDGE_ReadActualStreamNr());
  EXPECT_EQ(1u, doubles::count("RUNMODE_BRIDGE_PositioningError"));
  EXPECT_EQ(1u, outcomes());
  EXPECT_FALSE(stream().BusyStatus);
}

TEST_F(StreamSelectorTest, SecondSelectWhileBusyIsIgnored) {
  relays(4);
  // Called without draining in between, so the second selection arrives while the first is still
  // pending.
  HDW_BRIDGE_SelectStream(1);
  HDW_BRIDGE_SelectStream(2);
  testsupport::drainModelQueues();
  EXPECT_EQ(1, HDW_BRIDGE_ReadActualStreamNr());
  EXPECT_EQ(1u, outcomes());
  EXPECT_EQ(4u, hdw::periphery().digitalRequests.size());
}

TEST_F(StreamSelectorTest, StreamOutputsBelongToTheRelaySelector) {
  relays(4);
  // With four relay streams, outputs 1 to 4 cannot be set directly and output 5 can. Choosing the
  // serial selector below releases output 4.
  EXPECT_FALSE(HDW_BRIDGE_SetDigitalChannel(4, true));
  EXPECT_TRUE(HDW_BRIDGE_SetDigitalChannel(5, true));
  ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_SERIAL_e));
  EXPECT_TRUE(HDW_BRIDGE_SetDigitalChannel(4, true));
}

TEST_F(StreamSelectorTest, StreamerTypeOutsideTheThreeIsRefused) {
  scan({});
  ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_SERIAL_e));
  EXPECT_FALSE(HDW_BRIDGE_WriteStreamerType(static_cast<SYS_STREAMER_TYPE_t>(3)));
  EXPECT_FALSE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE__UNINITIALIZED__e));
  EXPECT_EQ(SYS_STREAMER_TYPE_SERIAL_e, HDW_BRIDGE_ReadStreamerType());
}

TEST_F(StreamSelectorTest, MaxStreamsGoesToRunControlWhenItHasASelector) {
  scan({});
  EXPECT_TRUE(HDW_BRIDGE_WriteMaxStreams(6));
  EXPECT_EQ(0u, doubles::count("RUNMODE_BRIDGE_WriteMaximumStream"));
  doubles::setResult("RUNMODE_BRIDGE_ReadStreamIsConfigured", 1);
  // Run control refuses the value. The call then returns false, yet 7 is kept as the maximum.
  doubles::setResult("RUNMODE_BRIDGE_WriteMaximumStream", 0);
  EXPECT_FALSE(HDW_BRIDGE_WriteMaxStreams(7));
  EXPECT_EQ(std::vector<std::string>{"RUNMODE_BRIDGE_WriteMaximumStream(7)"},
            doubles::callsTo("RUNMODE_BRIDGE_WriteMaximumStream"));
  EXPECT_EQ(7, HDW_BRIDGE_ReadMaxStreams());
}

class StreamPersistenceTest : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    // The fake database is separate from the periphery's instances, so it is emptied for each
    // test.
    hdwtest::storedItems().clear();
  }
};

TEST_F(StreamPersistenceTest, SettingsRoundTripThroughTheDatabase) {
  ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_RELAYS_e));
  ASSERT_TRUE(HDW_BRIDGE_WriteMaxStreams(6));
  HDW_BRIDGE_WritePersistentData();
  // Item 32 holds the maximum number of streams and item 66 the selector type, where 1 stands for
  // relays.
  EXPECT_EQ((std::map<std::pair<int, int>, int>{{{0, 32}, 6}, {{0, 66}, 1}}), hdwtest::storedItems());
  // Fresh instances lose the settings, so the values read below can only come from the database.
  hdw::clearPeriphery();
  hdw::createPeriphery();
  HDW_BRIDGE_ReadPersistentData();
  EXPECT_EQ(6, HDW_BRIDGE_ReadMaxStreams());
  EXPECT_EQ(SYS_STREAMER_TYPE_RELAYS_e, HDW_BRIDGE_ReadStreamerType());
  // A stored byte outside the three types loads as no selector.
  PDBSH_WriteStreamerType(0, SYS_PDB_INDEX_STREAMER_TYPE_e, static_cast<SYS_STREAMER_TYPE_t>(9));
  HDW_BRIDGE_ReadPersistentData();
  EXPECT_EQ(SYS_STREAMER_TYPE_NONE_e, HDW_BRIDGE_ReadStreamerType());
}

}  // namespace
