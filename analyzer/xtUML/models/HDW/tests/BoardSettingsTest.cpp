// The settings cache of the channel boards: the start-up fetch, the store, and the update and fetch
// exchanges against simulated boards over the serial CAN adapter.
#include <utility>

#include "CapturedLog.h"
#include "DetectorServices.h"
#include "ChannelBoardFixture.h"
#include "HDW_ProxyOperations.h"
#include "HardwareServices.h"

namespace boards {
namespace {

// The boards' fixture answers a setting never written with setting * 100 + zone.
int fixture(int setting, int zone) { return setting * 100 + zone; }

// Builds the expected order: 4 and 25 settings without a zone, marked by zone 7, then 7 settings
// for each of the 4 temperature zones, 57 in all. Within a zone, setting 36 comes before 8 and 9.
std::vector<std::pair<int, int>> startupOrder() {
  std::vector<std::pair<int, int>> out;
  for (int s : {0, 1, 2, 3}) out.emplace_back(s, 7);
  for (int s = 10; s <= 34; ++s) out.emplace_back(s, 7);
  for (int zone : {2, 3, 8, 9}) {
    for (int s : {4, 5, 6, 7, 36, 8, 9}) out.emplace_back(s, zone);
  }
  return out;
}

// The fetch returns only when it is through, so the requests and the cache can be checked straight
// afterwards. The simulated answers name both setting and zone, for example 709 for setting 7 of
// zone 9, so a value stored in the wrong place is noticed.
TEST_F(ChannelBoardTest, StartupFetchAsksEachBoardFor57SettingsInOrderAndStoresThem) {
  start({1, 3}, {}, false);
  HDW_GetSetting_op_FetchAllBoards();
  for (int ch : {1, 3}) {
    std::vector<std::pair<int, int>> asked;
    for (const Frame& f : seen(ch, kGetSetting)) asked.emplace_back(getSetting(f), getZone(f));
    // Repeated requests are taken out first, since a retry on a busy machine is allowed and only
    // the order matters.
    EXPECT_EQ(startupOrder(), withoutRetries(asked)) << ch;
    // Repeats are the exception: a fetch that sent every request twice would not be retrying.
    EXPECT_LT(asked.size(), startupOrder().size() * 3 / 2) << ch;
    EXPECT_EQ(fixture(0, 7), HDW_GetSetting_op_GetCachedSetting(ch, 0, SYS_TZONE_NONE_e));
    EXPECT_EQ(fixture(34, 7), HDW_GetSetting_op_GetCachedSetting(ch, 34, SYS_TZONE_NONE_e));
    EXPECT_EQ(fixture(4, 2), HDW_GetSetting_op_GetCachedSetting(ch, 4, SYS_TZONE_COLUMN_e));
    EXPECT_EQ(fixture(36, 8), HDW_GetSetting_op_GetCachedSetting(ch, 36, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e));
    EXPECT_EQ(fixture(7, 9), HDW_GetSetting_op_GetCachedSetting(ch, 7, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e));
    // Settings 8 and 9 have no zone entries: the last zone's answer stays.
    EXPECT_EQ(fixture(8, 9), HDW_GetSetting_op_GetCachedSetting(ch, 8, SYS_TZONE_NONE_e));
    // Setting 9 was asked for once per zone and has one place in the store, so it counts four
    // answers.
    EXPECT_EQ(4, HDW_GetSetting_op_GetSettingReceivedCount(ch, 9, SYS_TZONE_NONE_e));
    // Setting 35 is not part of the start-up fetch.
    EXPECT_EQ(0, HDW_GetSetting_op_GetSettingReceivedCount(ch, 35, SYS_TZONE_NONE_e));
  }
  // Channel 2 was not started, so it must not be asked.
  EXPECT_TRUE(seen(2, kGetSetting).empty());
}

// A board that does not answer may cost some time but must not keep the other board from being
// read. Its own settings stay at 0, the value of an entry nothing was stored in.
TEST_F(ChannelBoardTest, SilentBoardDoesNotHoldUpTheStartupFetch) {
  start({1, 3}, {}, false);
  bus->faults(1).silent = true;
  testsupport::ProcessLogCapture log;
  // Taken from the real clock, because the fetch blocks its caller and the model's fake clock is
  // not moved here.
  const auto t0 = std::chrono::steady_clock::now();
  HDW_GetSetting_op_FetchAllBoards();
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(took, std::chrono::seconds(6));
  EXPECT_EQ(fixture(13, 7), HDW_GetSetting_op_GetCachedSetting(3, 13, SYS_TZONE_NONE_e));
  EXPECT_EQ(0, HDW_GetSetting_op_GetCachedSetting(1, 13, SYS_TZONE_NONE_e));
  EXPECT_GE(log.count("Channel board 1 did not answer the setting fetch of item 0"), 1u);
}

// A setting stored for one zone and read for another. An expected -1 means there is no such entry;
// 0 means the entry exists but nothing was stored in it.
struct StoreCase {
  const char* name;
  int setting;
  SYS_TZONE_t storeZone;
  SYS_TZONE_t readZone;
  int expected;  // after storing 55
};

// Zone settings are kept apart for each temperature zone, so 55 stored for the column is not seen
// by the injector. For the other settings the zone is ignored on both sides. The numbers run from
// 0 to 37.
TEST_F(ChannelBoardTest, StoreKeepsZoneSettingsPerBoardZoneAndDropsTheRest) {
  hdw::createChannel(2, true);
  const StoreCase cases[] = {
      {"zone setting, own zone", 36, SYS_TZONE_COLUMN_e, SYS_TZONE_COLUMN_e, 55},
      {"zone setting, other zone", 36, SYS_TZONE_COLUMN_e, SYS_TZONE_INJECTOR_e, 0},
      {"zone setting, heater 1", 36, SYS_TZONE_HEATER1_e, SYS_TZONE_HEATER1_e, -1},
      {"zone setting stored for none", 4, SYS_TZONE_NONE_e, SYS_TZONE_COLUMN_e, 0},
      {"carrier gas, any zone", 13, SYS_TZONE_INLET1_e, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, 55},
      {"last setting", 37, SYS_TZONE_NONE_e, SYS_TZONE_NONE_e, 55},
      {"beyond the last", 38, SYS_TZONE_NONE_e, SYS_TZONE_NONE_e, -1},
      {"negative", -1, SYS_TZONE_NONE_e, SYS_TZONE_NONE_e, -1},
  };
  for (const StoreCase& c : cases) {
    // Empties the store so that no case sees the 55 of an earlier one. The channel record made
    // before the loop is still needed, because without one the read gives -1.
    hdw::clearChannelBoards();
    HDW_SettingsStore_op_StoreSetting(hdw::settingsStore(2), c.setting, 55, c.storeZone);
    EXPECT_EQ(c.expected, HDW_GetSetting_op_GetCachedSetting(2, c.setting, c.readZone)) << c.name;
  }
  EXPECT_EQ(-1, HDW_GetSetting_op_GetCachedSetting(3, 13, SYS_TZONE_NONE_e));  // no channel record
}

// Each data sheet has its own last item: 65 is kept for the AMI sheet and 66 is not, 33 is kept
// for the CCB sheet and 34 is not. Items outside a sheet, negative items and an unknown sheet are
// dropped, and reading them gives 0.
TEST_F(ChannelBoardTest, StoreTakesDataSheetItemsWithinEachSheet) {
  hdw::createChannel(2, true);
  HDW_SettingsStore* s = hdw::settingsStore(2);
  const std::tuple<SYS_EDS_TYPE_t, int, bool> cases[] = {
      {SYS_EDS_TYPE_EDS_AMI_e, 65, true}, {SYS_EDS_TYPE_EDS_AMI_e, 66, false}, {SYS_EDS_TYPE_EDS_CCB_e, 33, true},
      {SYS_EDS_TYPE_EDS_CCB_e, 34, false}, {SYS_EDS_TYPE_EDS_COL_e, 22, true}, {SYS_EDS_TYPE_EDS_REF_e, 23, false},
      {SYS_EDS_TYPE_EDS_REF_e, -1, false}, {static_cast<SYS_EDS_TYPE_t>(9), 0, false},
  };
  for (const auto& [type, item, kept] : cases) {
    HDW_SettingsStore_op_StoreEDScontent(s, type, item, 4711);
    EXPECT_EQ(kept ? 4711 : 0, HDW_SettingsStore_op_GetEDScontent(s, type, item)) << type << "/" << item;
  }
  // Storing also counts: the last AMI item was received once.
  EXPECT_EQ(1, s->ReceivedContentAMIEDSCount[65]);
}

// A write does not touch the cache itself. The update goes to the board, its confirmation starts a
// fetch of the same setting, and the answer to that fetch fills the cache.
TEST_F(ChannelBoardTest, ConfirmedUpdateRefreshesTheCacheFromTheBoard) {
  start({2});
  HDW_PROXY_TCD_WriteAutozeroState(2, SYS_ON_OFF_ON_e);
  ASSERT_TRUE(waitFor([&] { return HDW_GetSetting_op_GetSettingReceivedCount(2, 19, SYS_TZONE_NONE_e) == 1; }));
  // The board answers with the value written to it. A setting it was never given would have come
  // back as 1907.
  EXPECT_EQ(1, HDW_GetSetting_op_GetCachedSetting(2, 19, SYS_TZONE_NONE_e));
  const auto updates = seen(2, kUpdateSetting);
  ASSERT_EQ(1u, updates.size());
  EXPECT_EQ(19, updSetting(updates[0]));
  EXPECT_EQ(1, updValue(updates[0]));
  // Only setting 19 went out and came back; the carrier gas stays untouched.
  ASSERT_EQ(1u, seen(2, kGetSetting).size());
  EXPECT_EQ(19, getSetting(seen(2, kGetSetting)[0]));
  EXPECT_EQ(0, HDW_GetSetting_op_GetSettingReceivedCount(2, 13, SYS_TZONE_NONE_e));
  // Both exchanges must be closed, or later writes and fetches of this setting would be held back.
  EXPECT_EQ(0, hdw::settingUpdatesInFlight());
  EXPECT_EQ(0, hdw::settingFetchesInFlight());
}

// A refusal ends the exchange like a confirmation does, but no fetch follows, so the cache keeps
// what it had.
TEST_F(ChannelBoardTest, RefusedUpdateLeavesTheCache) {
  start({2});
  bus->faults(2).refuseWrites = true;
  HDW_PROXY_TCD_SetFilamentResistance(2, 33);
  ASSERT_TRUE(waitFor([&] { return hdw::settingUpdatesInFlight() == 0; }));
  // Gives a wrongly started fetch time to reach the board.
  settle();
  EXPECT_TRUE(seen(2, kGetSetting).empty());
}

// An update to all boards is confirmed by each board under its own channel: the first confirmation
// completes it, and every channel with a record is read back.
TEST_F(ChannelBoardTest, AllBoardUpdateCompletesAndRefreshesEveryBoard) {
  start({1, 3});
  HDW_PROXY_PM_WritePressureLargeLockband(25);
  // Both caches must reach 25, although only the first confirmation completes the update.
  ASSERT_TRUE(waitFor([&] {
    return HDW_GetSetting_op_GetCachedSetting(1, 12, SYS_TZONE_NONE_e) == 25 &&
           HDW_GetSetting_op_GetCachedSetting(3, 12, SYS_TZONE_NONE_e) == 25;
  }));
  for (int ch : {1, 3}) {
    ASSERT_EQ(1u, seen(ch, kUpdateSetting).size()) << ch;
    // The boards see the update addressed to channel 7, not to their own channel.
    EXPECT_EQ(7, updChannel(seen(ch, kUpdateSetting)[0]));
  }
  // A later write of the same setting is not dropped.
  ASSERT_TRUE(waitFor([&] { return hdw::settingUpdatesInFlight() == 0; }));
  HDW_PROXY_PM_WritePressureLargeLockband(30);
  ASSERT_TRUE(waitFor([&] { return HDW_GetSetting_op_GetCachedSetting(3, 12, SYS_TZONE_NONE_e) == 30; }));
}

// A single frame for channel 7 serves both boards, so each write must appear once, in calling
// order. The ultra fast start goes out as 2 and true as 1.
TEST_F(ChannelBoardTest, AllBoardSettingsGoOutOnceToChannelSeven) {
  start({1, 3});
  HDW_PROXY_PM_WritePressureSmallLockband(5);
  HDW_PROXY_PM_WritePressureLargeLockband(6);
  HDW_PROXY_PM_WriteStabilizationTime(7);
  HDW_PROXY_PM_WriteStartRunMode(SYS_START_RUN_MODE_ULTRA_FAST_START_e);
  HDW_PROXY_PM_WriteUseLargeLockband(true);
  // The wait looks at board 3 and the list below comes from board 1; settling lets both catch up
  // and exposes duplicates.
  ASSERT_TRUE(waitFor([&] { return seenCount(3, kUpdateSetting, 5); }));
  settle();
  std::vector<std::pair<int, int>> got;
  for (const Frame& f : seen(1, kUpdateSetting)) {
    EXPECT_EQ(7, updChannel(f));
    got.emplace_back(updSetting(f), updValue(f));
  }
  EXPECT_EQ((std::vector<std::pair<int, int>>{{11, 5}, {12, 6}, {32, 7}, {33, 2}, {34, 1}}), got);
}

// Directly driven channels alone (the emulator's): a setting for all boards has no board to go to,
// so nothing waits for a confirmation and nothing is logged as unconfirmed.
TEST_F(ChannelBoardTest, AllBoardSettingsWithoutABoardOnCanGoNowhere) {
  start({}, {1, 2});
  // Capturing has to begin before the writes, so that no message about them is missed.
  testsupport::ProcessLogCapture log;
  HDW_PROXY_PM_WriteStabilizationTime(7);
  HDW_PROXY_PM_WritePressureLargeLockband(6);
  EXPECT_EQ(0, hdw::settingUpdatesInFlight());
  // Longer than both tries of an unanswered update, for which the other tests step 1300 ms each.
  advance(3000);
  settle();
  EXPECT_EQ(0u, log.count("did not confirm"));
}

// A value written while the previous one waits for its confirmation goes out after it: the board
// ends with the newest value.
TEST_F(ChannelBoardTest, WriteWhileWaitingSendsTheNewestValueAfterTheConfirmation) {
  start({2});
  // Holds the first confirmation back long enough for the next two writes to fall into the wait.
  bus->faults(2).lateReplyMs = 150;
  HDW_PROXY_TCD_WriteMaxFilamentTemperature(2, 300);
  HDW_PROXY_TCD_WriteMaxFilamentTemperature(2, 310);
  HDW_PROXY_TCD_WriteMaxFilamentTemperature(2, 320);
  // Shorter than the delay of the reply, so only the update with 300 can be out yet.
  settle(40);
  EXPECT_EQ(1u, seen(2, kUpdateSetting).size());
  ASSERT_TRUE(waitFor([&] { return HDW_GetSetting_op_GetCachedSetting(2, 16, SYS_TZONE_NONE_e) == 320; }));
  std::vector<int> values;
  for (const Frame& f : seen(2, kUpdateSetting)) values.push_back(updValue(f));
  // 310 was replaced by 320 while waiting and never reached the board.
  EXPECT_EQ((std::vector<int>{300, 320}), values);
}

// How many requests go unanswered and what must follow from it.
struct SilenceCase {
  int dropped;         // requests the board leaves unanswered
  std::size_t sends;   // update frames the board sees
  bool confirmed;
};

// An update is tried twice. With one request dropped, the second try is confirmed; with two
// dropped, the setting is given up with one log entry. In both cases two frames are sent and the
// setting is free again.
TEST_F(ChannelBoardTest, UnansweredUpdateIsSentOnceMoreThenReleased) {
  const SilenceCase cases[] = {{1, 2, true}, {2, 2, false}};
  start({2});
  for (const SilenceCase& c : cases) {
    bus->clearFramesFromHost();
    bus->faults(2).dropRequests = c.dropped;
    testsupport::ProcessLogCapture log;
    // This call takes the value first and the channel second, unlike the other writes here.
    HDW_PROXY_TCD_SetBoostFactor(c.dropped, 2);
    // Each step waits for what it needs, not a fixed time: on a busy machine the second try's answer
    // could come after the give-up time was reached.
    ASSERT_TRUE(waitFor([&] { return seen(2, kUpdateSetting).size() == 1; })) << c.dropped;
    EXPECT_EQ(1, hdw::settingUpdatesInFlight());
    // Passes the time allowed for an answer, which triggers the second try.
    advance(1300);
    ASSERT_TRUE(waitFor([&] { return seen(2, kUpdateSetting).size() == 2; })) << c.dropped;
    if (c.confirmed) {
      ASSERT_TRUE(waitFor([&] { return hdw::settingUpdatesInFlight() == 0; })) << c.dropped;
    }
    // For the confirmed case this step must change nothing: no third frame and no log entry.
    advance(1300);
    ASSERT_TRUE(waitFor([&] { return hdw::settingUpdatesInFlight() == 0; })) << c.dropped;
    EXPECT_EQ(c.sends, seen(2, kUpdateSetting).size()) << c.dropped;
    EXPECT_EQ(c.confirmed ? 0u : 1u, log.count("did not confirm setting 17")) << c.dropped;
    // Released or not, the setting is free for the next write.
    bus->faults(2).dropRequests = 0;
    HDW_PROXY_TCD_SetBoostFactor(9, 2);
    ASSERT_TRUE(waitFor([&] { return HDW_GetSetting_op_GetCachedSetting(2, 17, SYS_TZONE_NONE_e) == 9; }));
    // The read-back has to finish within this case; otherwise its request could use up one of the
    // drops meant for the next.
    ASSERT_TRUE(waitFor([&] { return hdw::settingFetchesInFlight() == 0; }));
  }
}

// A failed fetch must not overwrite what is known: the 8 stored beforehand survives two unanswered
// tries. Afterwards the setting can be fetched again and takes the board's 1507.
TEST_F(ChannelBoardTest, UnansweredFetchKeepsTheCachedValueAndFreesTheSetting) {
  start({2});
  HDW_SettingsStore_op_StoreSetting(hdw::settingsStore(2), 15, 8, SYS_TZONE_NONE_e);
  // Covers the first request and its repeat, so this fetch gets no answer at all.
  bus->faults(2).dropRequests = 2;
  HDW_GetSetting_op_UpdateSettingCache(2, 15, SYS_TZONE_NONE_e);
  HDW_GetSetting_op_UpdateSettingCache(2, 15, SYS_TZONE_NONE_e);  // already in flight: nothing
  ASSERT_TRUE(waitFor([&] { return seen(2, kGetSetting).size() == 1; }));
  advance(1300);
  ASSERT_TRUE(waitFor([&] { return seen(2, kGetSetting).size() == 2; }));
  advance(1300);
  ASSERT_TRUE(waitFor([&] { return hdw::settingFetchesInFlight() == 0; }));
  EXPECT_EQ(2u, seen(2, kGetSetting).size());
  EXPECT_EQ(8, HDW_GetSetting_op_GetCachedSetting(2, 15, SYS_TZONE_NONE_e));
  HDW_GetSetting_op_UpdateSettingCache(2, 15, SYS_TZONE_NONE_e);
  ASSERT_TRUE(waitFor([&] { return HDW_GetSetting_op_GetCachedSetting(2, 15, SYS_TZONE_NONE_e) == fixture(15, 7); }));
}

// Fetches of the same setting for different zones run side by side, and each answer must land in
// its own zone: 402 for the column and 403 for the injector.
TEST_F(ChannelBoardTest, ZoneFetchesInFlightAreTheirOwn) {
  start({2});
  // Keeps the first fetches open while the later calls are made.
  bus->faults(2).lateReplyMs = 100;
  HDW_GetSetting_op_UpdateSettingCache(2, 4, SYS_TZONE_COLUMN_e);
  HDW_GetSetting_op_UpdateSettingCache(2, 4, SYS_TZONE_INJECTOR_e);
  HDW_GetSetting_op_UpdateSettingCache(2, 4, SYS_TZONE_NONE_e);  // any zone in flight: nothing
  EXPECT_EQ(2, hdw::settingFetchesInFlight());
  ASSERT_TRUE(waitFor([&] { return hdw::settingFetchesInFlight() == 0; }));
  EXPECT_EQ(fixture(4, 2), HDW_GetSetting_op_GetCachedSetting(2, 4, SYS_TZONE_COLUMN_e));
  EXPECT_EQ(fixture(4, 3), HDW_GetSetting_op_GetCachedSetting(2, 4, SYS_TZONE_INJECTOR_e));
}

// Constants travel as whole millionths, cut and not rounded: 1.0000009 goes out as 1000000. The
// frames follow the order of the boards' settings and not that of the arguments, so the
// proportional constant, passed fifth, is sent first as setting 0.
TEST_F(ChannelBoardTest, ControllerConstantsCrossScaledByAMillion) {
  start({2});
  ASSERT_TRUE(HDW_PROXY_PM_WriteFeedForwardControlParams(2, 7.0, 4.0, 6.0, 2.0, 1.0000009, 5.0, 3.0));
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kUpdateSetting, 7); }));
  std::vector<std::pair<int, int>> got;
  for (const Frame& f : seen(2, kUpdateSetting)) got.emplace_back(updSetting(f), updValue(f));
  EXPECT_EQ((std::vector<std::pair<int, int>>{
                {0, 1000000}, {1, 2000000}, {23, 3000000}, {24, 4000000}, {2, 5000000}, {3, 6000000}, {25, 7000000}}),
            got);
  // Setting 25 is the last one sent, so its answer is awaited before the constants are read from
  // the cache.
  ASSERT_TRUE(waitFor([&] { return HDW_GetSetting_op_GetSettingReceivedCount(2, 25, SYS_TZONE_NONE_e) == 1; }));
  double ff = 0, il = 0, kd = 0, ki = 0, kp = 0, kpff = 0, pl = 0;
  HDW_PROXY_PM_ReadFeedForwardControlParams(2, &ff, &il, &kd, &ki, &kp, &kpff, &pl);
  EXPECT_DOUBLE_EQ(1.0, kp);
  EXPECT_DOUBLE_EQ(7.0, ff);
  EXPECT_DOUBLE_EQ(6.0, kd);

  ASSERT_TRUE(HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(2, 0.5, -0.25, 1.5, 2.0, 3.0, 4.0));
  // Seven frames from the first write and six from this one.
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kUpdateSetting, 13); }));
  got.clear();
  const auto all = seen(2, kUpdateSetting);
  // Skips the seven frames already checked. In this group the third argument is sent first, as
  // setting 26, and the sign of -0.25 is kept.
  for (std::size_t i = 7; i < all.size(); ++i) got.emplace_back(updSetting(all[i]), updValue(all[i]));
  EXPECT_EQ((std::vector<std::pair<int, int>>{
                {26, 1500000}, {27, 500000}, {28, -250000}, {29, 3000000}, {30, 2000000}, {31, 4000000}}),
            got);
}

// In millionths 2148 would be 2148000000, above the 32-bit limit of 2147483647, while 2147 still
// fits. One bad constant refuses the whole set, so that a board is not left with a mix of old and
// new values.
TEST_F(ChannelBoardTest, ConstantsThatCannotCrossAreRefusedWhole) {
  start({2});
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 2148.0,
                        -2148.0};
  for (double b : bad) {
    // Here the bad value is the last argument and in the next call the first, so its place must
    // not matter.
    EXPECT_FALSE(HDW_PROXY_PM_WriteFeedForwardControlParams(2, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, b)) << b;
    EXPECT_FALSE(HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(2, b, 1.0, 1.0, 1.0, 1.0, 1.0)) << b;
  }
  EXPECT_TRUE(HDW_PROXY_PM_WriteFeedForwardControlParams(2, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2147.0));
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kUpdateSetting, 7); }));
  settle();
  // Only the accepted set went out; the refused calls sent none of their valid constants.
  EXPECT_EQ(7u, seen(2, kUpdateSetting).size());
}

// A control type and the controller value the board is expected to be given for it.
struct ControlTypeCase {
  SYS_PRESSURE_CONTROL_TYPE_t type;
  int value;
};

// The board knows only two controllers, 1 for feed-forward and 0 for fuzzy. Local and channel
// types are sent alike, so a channel type reads back as the matching local one.
TEST_F(ChannelBoardTest, ControlTypeNamesTheBoardsControllerForLocalAndChannelTypes) {
  start({2});
  const ControlTypeCase cases[] = {{SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e, 1},
                                   {SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e, 0},
                                   {SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e, 1},
                                   {SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e, 0}};
  std::size_t n = 0;
  for (const ControlTypeCase& c : cases) {
    EXPECT_TRUE(HDW_PROXY_PM_ChangeControlType(2, c.type)) << c.type;
    ++n;
    // The frames are not cleared between cases, so n grows with them. Waiting for the confirmation
    // as well keeps the next write from being held back.
    ASSERT_TRUE(waitFor([&] { return seenCount(2, kUpdateSetting, n) && hdw::settingUpdatesInFlight() == 0; }));
    const Frame f = seen(2, kUpdateSetting).back();
    EXPECT_EQ(14, updSetting(f));
    EXPECT_EQ(c.value, updValue(f)) << c.type;
    // The control type is read from the cache, which is up to date only after this fetch.
    ASSERT_TRUE(waitFor([&] { return hdw::settingFetchesInFlight() == 0; }));
    EXPECT_EQ(c.value == 1 ? SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e : SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e,
              HDW_PROXY_PM_ReadPressureControlType(2));
  }
  EXPECT_FALSE(HDW_PROXY_PM_ChangeControlType(3, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e));  // no record
}

// A stored whole number and the value its read function must make of it.
struct CachedReadCase {
  const char* name;
  int setting;
  SYS_TZONE_t zone;
  int stored;
  std::function<double()> read;
  double expected;
};

// Most reads return the stored number as it is. The ready band is kept in hundredths, so 150 reads
// as 1.5, and the LTM flags are true for 1 but not for 2.
TEST_F(ChannelBoardTest, CachedReadsScaleAsTheirUnits) {
  hdw::createChannel(2, true);
  const CachedReadCase cases[] = {
      {"ready band", 36, SYS_TZONE_INJECTOR_e, 150, [] { return HDW_PROXY_TZ_GetReadyBand(2, SYS_TZONE_INJECTOR_e); }, 1.5},
      {"P", 4, SYS_TZONE_COLUMN_e, 12, [] { return HDW_PROXY_TZ_ReadControlP(2, SYS_TZONE_COLUMN_e); }, 12},
      {"band", 7, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, 3,
       [] { return HDW_PROXY_TZ_ReadControlBand(2, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e); }, 3},
      {"boost", 17, SYS_TZONE_NONE_e, 4, [] { return HDW_PROXY_TCD_GetBoostFactor(2); }, 4.0},
      {"filament", 18, SYS_TZONE_NONE_e, 27, [] { return HDW_PROXY_TCD_GetFilamentResistance(2); }, 27},
      {"low pass", 15, SYS_TZONE_NONE_e, 16, [] { return HDW_PROXY_TCD_ReadLowPassSampleCount(2); }, 16},
      {"max filament", 16, SYS_TZONE_NONE_e, 320, [] { return HDW_PROXY_TCD_ReadMaxFilamentTemperature(2); }, 320},
      {"column LTM", 21, SYS_TZONE_NONE_e, 1, [] { return HDW_CHANNEL_GetColumnLTMCompatible(2) ? 1.0 : 0.0; }, 1},
      {"module LTM", 22, SYS_TZONE_NONE_e, 2, [] { return HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(2) ? 1.0 : 0.0; }, 0},
      {"carrier gas", 13, SYS_TZONE_NONE_e, 3, [] { return static_cast<double>(HDW_CHANNEL_GetCarrierGas(2)); },
       SYS_CARRIER_GAS_TYPE_AR_e},
  };
  for (const CachedReadCase& c : cases) {
    HDW_SettingsStore_op_StoreSetting(hdw::settingsStore(2), c.setting, c.stored, c.zone);
    EXPECT_DOUBLE_EQ(c.expected, c.read()) << c.name;
  }
  // Heater 1 has no zone entry and channel 4 has no record; both give -1, which is not scaled like
  // a stored value.
  EXPECT_DOUBLE_EQ(-1.0, HDW_PROXY_TZ_GetReadyBand(2, SYS_TZONE_HEATER1_e));
  EXPECT_DOUBLE_EQ(-1.0, HDW_PROXY_TZ_GetReadyBand(4, SYS_TZONE_COLUMN_e));
}

}  // namespace
}  // namespace boards
