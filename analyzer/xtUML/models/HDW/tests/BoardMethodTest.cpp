// The debounced method download and the board proxies against simulated boards over the serial
// CAN adapter, on the model's fake clock.
#include <cmath>

#include "ChannelBoardFixture.h"
#include "DetectorServices.h"
#include "HDW_ProxyOperations.h"
#include "HardwareServices.h"

namespace boards {
namespace {

using Program = std::array<SYS_sdt_RAMP_PROGRAM_ELEMENT, kHdwProgramElements>;

// Builds a program in field order rate, set point, hold time. Element 0 is the starting
// temperature with a hold of 2.5; each ramp adds 10 to the set point, so program(80, 3) climbs
// through 90, 100 and 110. The elements after the last ramp keep a rate of 0, which is what ends
// the program.
Program program(int setpoint, int ramps, double rate = 5.0) {
  Program p{};
  p[0] = {0.0, setpoint, 2.5};
  for (int i = 1; i <= ramps; ++i) p[static_cast<std::size_t>(i)] = {rate, setpoint + 10 * i, 1.49};
  return p;
}

// Each write restarts the delay. The writes fall at 0, 100 and 200 ms, so at 700 ms the record is
// still waiting and at 701 ms it is sent. The prepared record then becomes the sent one, which is
// why the prepared pointer is null again.
TEST_F(ChannelBoardTest, WritesInABurstBecomeOneDownloadHalfASecondAfterTheLast) {
  start({2});
  HDW_PROXY_PM_WriteRunTime(2, 100);
  advance(100);
  HDW_PROXY_PM_WriteInitialTime(2, 7);
  advance(100);
  HDW_PROXY_PM_WriteRunTime(2, 120);
  advance(500);  // a model timer runs at least its full duration: it fires in the next millisecond
  EXPECT_EQ(nullptr, hdw::sentMethod(2));
  EXPECT_EQ(SYS_MESSAGE_STATUS_WAITING_FOR_TIMEOUT_e, hdw::preparedMethod(2)->State);
  advance(1);
  ASSERT_NE(nullptr, hdw::sentMethod(2));
  EXPECT_EQ(nullptr, hdw::preparedMethod(2));
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kSetMethodSetpoints, 1); }));
  // The wait above ends with the first matching frame, so this pause gives a wrongly repeated
  // download time to show up before the frames are counted.
  settle();
  EXPECT_EQ(1u, seen(2, kSetMethodTimes).size());
  // The fields are read by word, first bit and width. The one frame carries 120, the last value of
  // the burst.
  EXPECT_EQ(120, static_cast<int>(field(seen(2, kSetMethodTimes)[0], 0, 3, 13)));
}

// Once a record is sent, the next write has to prepare a new one. That record starts as a copy of
// the sent one, so changing a single value does not reset the others to their defaults.
TEST_F(ChannelBoardTest, ALaterWriteStartsASecondDownloadFromTheSentRecord) {
  start({2});
  HDW_PROXY_PM_WriteRunTime(2, 100);
  advance(600);
  ASSERT_NE(nullptr, hdw::sentMethod(2));
  HDW_CHANNEL_SetChannelInjectionTime(2, 40);
  EXPECT_EQ(100, hdw::preparedMethod(2)->RunTime);  // copied from the sent record
  // One millisecond past the delay, counted from the injection time write.
  advance(501);
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kSetMethodTimes, 2); }));
  const Frame second = seen(2, kSetMethodTimes)[1];
  // The second frame carries both the old run time of 100, taken over by the copy, and the new
  // injection time of 40.
  EXPECT_EQ(100, static_cast<int>(field(second, 0, 3, 13)));
  EXPECT_EQ(40, static_cast<int>(field(second, 1, 0, 10)));
}

// One method and the frames it must produce. The ids are compared as a whole sequence, so a
// missing, additional or reordered frame fails the case.
struct DownloadCase {
  const char* name;
  bool pressureRamp;
  int ramps;
  std::vector<int> ids;
};

// Ids 10, 14 and 11 go out for every case here. Id 12 is added only for a pressure ramp, and id 13
// is sent once per program element, but only if the program has at least one ramp.
TEST_F(ChannelBoardTest, DownloadSendsTheFramesTheMethodNeeds) {
  std::vector<int> fortyOne = {10, 14, 11, 12};
  // 41 ramps need 42 frames, because element 0 travels with them.
  for (int i = 0; i <= 41; ++i) fortyOne.push_back(13);
  const DownloadCase cases[] = {
      {"isobaric, no ramps", false, 0, {10, 14, 11}},
      {"pressure ramp", true, 0, {10, 14, 11, 12}},
      {"three ramps", false, 3, {10, 14, 11, 13, 13, 13, 13}},
      {"41 ramps and a pressure ramp", true, 41, fortyOne},
  };
  start({2});
  for (const DownloadCase& c : cases) {
    // The cases share one board, so the frames of the previous case must go before this one is
    // counted.
    bus->clearFramesFromHost();
    HDW_PROXY_PM_WriteFinalSetpoint(2, 150000.0);  // a ramp set point even without the ramp
    HDW_PROXY_PM_ChangeControlMode(2, c.pressureRamp ? SYS_PCTL_MODE_PROGRAM_e : SYS_PCTL_MODE_ISOBARIC_e);
    const Program p = program(80, c.ramps);
    ASSERT_TRUE(HDW_PROXY_TZ_SetTemperatureProgram(2, p.data(), SYS_TZONE_COLUMN_e));
    // The three writes above happen without the clock moving, so they end in a single download.
    advance(501);
    // Waiting for at least the expected number, then settling, and only then comparing exactly
    // lets the comparison also catch frames that should not have been sent.
    ASSERT_TRUE(waitFor([&] { return seenIds(2).size() >= c.ids.size(); })) << c.name;
    settle();
    EXPECT_EQ(c.ids, seenIds(2)) << c.name;
    const auto ramps = seen(2, kSetMethodTemperatureRamp);
    // With ramps there is one frame more than the ramp count, for element 0; without ramps there
    // is none, not even for the starting temperature.
    ASSERT_EQ(static_cast<std::size_t>(c.ramps > 0 ? c.ramps + 1 : 0), ramps.size()) << c.name;
    if (c.ramps == 3) {
      // Element 0 included; hold times and rates rounded half up.
      EXPECT_EQ(0, static_cast<int>(field(ramps[0], 0, 3, 6)));
      EXPECT_EQ(80, static_cast<int>(field(ramps[0], 0, 9, 9)));
      // The hold of 2.5 in element 0 goes out as 3.
      EXPECT_EQ(3, static_cast<int>(field(ramps[0], 1, 0, 9)));
      // The frame at index 3 names itself as element 3 and carries the rate of 5; its hold of 1.49
      // goes out as 1.
      EXPECT_EQ(3, static_cast<int>(field(ramps[3], 0, 3, 6)));
      EXPECT_EQ(5, static_cast<int>(field(ramps[3], 0, 18, 9)));
      EXPECT_EQ(1, static_cast<int>(field(ramps[3], 1, 0, 9)));
    }
  }
}

// A sent method stays in the SENT state until the board's reply moves it to SUCCESS or FAILED. The
// reply also brings the rise and final times the board worked out, and those reads give -1 while
// there is no sent method.
TEST_F(ChannelBoardTest, ReplyMarksTheSentMethodWithTheBoardsTimes) {
  start({2});
  // Sets what the simulated board will report in its reply; nothing reaches the host before a
  // download is answered.
  bus->withBoard(2, [](canboardsim::Board& b, void*) { b.methodRampTime = 12, b.methodFinalTime = 34; }, nullptr);
  EXPECT_DOUBLE_EQ(-1.0, HDW_PROXY_PM_ReadCalculatedRiseTime(2));
  HDW_PROXY_PM_WriteRunTime(2, 100);
  advance(501);
  ASSERT_NE(nullptr, hdw::sentMethod(2));
  EXPECT_EQ(SYS_MESSAGE_STATUS_SENT_e, hdw::sentMethod(2)->State);
  ASSERT_TRUE(waitFor([&] { return hdw::sentMethod(2)->State == SYS_MESSAGE_STATUS_SUCCESS_e; }));
  EXPECT_DOUBLE_EQ(12.0, HDW_PROXY_PM_ReadCalculatedRiseTime(2));
  EXPECT_DOUBLE_EQ(34.0, HDW_PROXY_PM_ReadCalculatedFinalTime(2));

  // A refusal is still a reply: the method ends as FAILED, yet the rise time of 5 that came with
  // it replaces the earlier 12.
  bus->faults(2).refuseWrites = true;
  bus->withBoard(2, [](canboardsim::Board& b, void*) { b.methodRampTime = 5; }, nullptr);
  HDW_PROXY_PM_WriteRunTime(2, 110);
  advance(501);
  ASSERT_TRUE(waitFor([&] { return hdw::sentMethod(2)->State == SYS_MESSAGE_STATUS_FAILED_e; }));
  EXPECT_DOUBLE_EQ(5.0, HDW_PROXY_PM_ReadCalculatedRiseTime(2));
}

// Needs only a channel record, not a running board. These values are what a board receives for
// everything nobody has set before the first download, so changing one changes the method on the
// wire.
TEST_F(ChannelBoardTest, FirstPreparedMethodCarriesTheDefaults) {
  hdw::createChannel(2, true);
  const HDW_SendMethod* m = HDW_SendMethod_op_AssureR14ObjectAvailable(2);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(40, m->EquilibrationTime);
  EXPECT_EQ(240, m->PressurizingTime);
  EXPECT_EQ(0, m->SamplingTime);
  EXPECT_EQ(500, m->PostSwitchValveTime);
  EXPECT_EQ(30, m->InjectorSetpoint);
  EXPECT_EQ(30, m->InjectorColumnTLSetpoint);
  EXPECT_EQ(30, m->ColumnDetectorTLSetpoint);
  EXPECT_EQ(30, m->ColumnTempSetpointInitial);
  EXPECT_EQ(50, m->InitialPressureSetpoint);
  EXPECT_EQ(0, m->TemperatureRampCount);
  EXPECT_FALSE(m->PressureRamp);
  EXPECT_EQ(0, m->RunTime);
  EXPECT_EQ(SYS_PGA_SETTING_ZERO_TWENTYFIVE_e, m->DetectorSensitivity);
  EXPECT_EQ(SYS_MESSAGE_STATUS_INITIALIZED_e, m->State);
  // A second call must hand back the same record; a fresh one would lose the values already
  // written in the burst.
  EXPECT_EQ(m, HDW_SendMethod_op_AssureR14ObjectAvailable(2));
}

// A pressure in pascals and the whole kilopascals expected from it.
struct SetpointCase {
  double pa;
  int kPa;  // -1: refused, the prepared method keeps 50
};

// Pascals are rounded to the nearest kilopascal, halves up: 120499 gives 120 and 120500 gives 121.
// The wire field is 9 bits wide, so 511 is the largest value that fits; 600, negative values and
// NaN are refused.
TEST_F(ChannelBoardTest, PressureSetpointsGoOutInWholeKilopascals) {
  start({2});
  const SetpointCase cases[] = {{120000.0, 120}, {120499.0, 120}, {120500.0, 121}, {511000.0, 511},
                                {600000.0, -1},  {-2000.0, -1},   {std::nan(""), -1}};
  EXPECT_DOUBLE_EQ(-1.0, HDW_PROXY_PM_ReadInitialSetpoint(2));
  int previous = -1;
  for (const SetpointCase& c : cases) {
    HDW_PROXY_PM_WriteInitialSetpoint(2, c.pa);
    const HDW_SendMethod* p = hdw::preparedMethod(2);
    if (c.kPa < 0) {
      // The refused values come last, when 511 has already been sent. So there is either no new
      // prepared record or one copied from the sent method, still holding 511.
      EXPECT_TRUE(p == nullptr || p->InitialPressureSetpoint == previous) << c.pa;
      continue;
    }
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(c.kPa, p->InitialPressureSetpoint) << c.pa;
    // The read-back shows what was sent, not what is prepared.
    EXPECT_DOUBLE_EQ(previous < 0 ? -1.0 : previous * 1000.0, HDW_PROXY_PM_ReadInitialSetpoint(2)) << c.pa;
    // Sends this case on its own, so that the next one starts with a new record and the read-back
    // has caught up.
    advance(501);
    previous = c.kPa;
    EXPECT_DOUBLE_EQ(c.kPa * 1000.0, HDW_PROXY_PM_ReadInitialSetpoint(2));
  }
  // Four of the seven cases are accepted, and each had its own download.
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kSetMethodSetpoints, 4); }));
  settle();
  std::vector<int> wire;
  // The initial pressure sits in word 1, in the 9 bits from bit 16.
  for (const Frame& f : seen(2, kSetMethodSetpoints)) wire.push_back(static_cast<int>(field(f, 1, 16, 9)));
  EXPECT_EQ((std::vector<int>{120, 120, 121, 511}), wire);
}

// The ramp rate is stored in the prepared record but does not start the delay. It waits there
// until another write, here the control mode, starts a download that takes it along.
TEST_F(ChannelBoardTest, RampRateAloneStartsNoDownload) {
  start({2});
  HDW_PROXY_PM_WriteRampRate(2, 1999);
  // The rate is cut to whole kilopascals, not rounded: 1999 becomes 1, and it reads back as 1000
  // once sent.
  EXPECT_EQ(1, hdw::preparedMethod(2)->PressureRampRate);
  // Twice the download delay, so a timer started by mistake would have fired by now.
  advance(1000);
  EXPECT_EQ(nullptr, hdw::sentMethod(2));
  EXPECT_EQ(-1, HDW_PROXY_PM_ReadRampRate(2));
  HDW_PROXY_PM_ChangeControlMode(2, SYS_PCTL_MODE_PROGRAM_e);
  advance(501);
  EXPECT_EQ(1000, HDW_PROXY_PM_ReadRampRate(2));
  EXPECT_EQ(SYS_PCTL_MODE_PROGRAM_e, HDW_PROXY_PM_ReadControlMode(2));
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kSetMethodPressureRamp, 1); }));
  EXPECT_EQ(1, static_cast<int>(field(seen(2, kSetMethodPressureRamp)[0], 0, 12, 9)));
}

// A list of rates and the number of ramps that must be counted from it.
struct RampCountCase {
  const char* name;
  std::vector<double> rates;  // elements 1..
  int count;
};

// Counting stops at the first rate that is not above zero, so 1, 2, 3, 0, 4 gives three ramps and
// the 4 is ignored. The clock stands still, so the cases keep rewriting one prepared record, and
// the count must be replaced each time: after 3 comes 1.
TEST_F(ChannelBoardTest, RampsAreTheConsecutivePositiveRatesFromElementOne) {
  hdw::createChannel(2, true);
  const RampCountCase cases[] = {
      {"no ramps", {}, 0},
      {"first rate zero", {0.0, 5.0, 5.0}, 0},
      {"three", {1.0, 2.0, 3.0, 0.0, 4.0}, 3},
      {"negative ends", {1.0, -1.0, 2.0}, 1},
      {"all 41", std::vector<double>(41, 1.0), 41},
  };
  for (const RampCountCase& c : cases) {
    Program p = program(60, 0);
    // The first rate belongs in element 1, since element 0 holds the starting temperature.
    // Elements beyond the list keep the rate of 0 from program().
    for (std::size_t i = 0; i < c.rates.size(); ++i) p[i + 1] = {c.rates[i], 60, 0.0};
    ASSERT_TRUE(HDW_PROXY_TZ_SetTemperatureProgram(2, p.data(), SYS_TZONE_COLUMN_e)) << c.name;
    EXPECT_EQ(c.count, hdw::preparedMethod(2)->TemperatureRampCount) << c.name;
  }
}

struct ReadBackCase {
  int ramps;
  SYS_TZONE_t zone;
};

// Reading a program back fills only the elements in use plus a closing rate of 0. The caller's
// array is otherwise left alone, which the marker values 9 and 7 make visible.
TEST_F(ChannelBoardTest, TemperatureProgramReadBackFromTheSentMethod) {
  start({2});
  Program out{};
  out[5] = {9.0, 9, 9.0};
  HDW_PROXY_TZ_GetTemperatureProgram(2, out.data(), SYS_TZONE_COLUMN_e);
  EXPECT_DOUBLE_EQ(9.0, out[5].RampRate);  // nothing sent: untouched
  for (int ramps : {0, 3, 41}) {
    ASSERT_TRUE(HDW_PROXY_TZ_SetTemperatureProgram(2, program(70, ramps).data(), SYS_TZONE_COLUMN_e));
    Program injector = program(150, 0);
    // Column and injector are prepared in the same burst and go out in one download.
    ASSERT_TRUE(HDW_PROXY_TZ_SetTemperatureProgram(2, injector.data(), SYS_TZONE_INJECTOR_e));
    advance(501);
    out.fill({7.0, 7, 7.0});
    HDW_PROXY_TZ_GetTemperatureProgram(2, out.data(), SYS_TZONE_COLUMN_e);
    EXPECT_EQ(70, out[0].Setpoint) << ramps;
    // Without ramps the set point comes back, but the hold of 2.5 reads as 0. Element 1 gets the
    // closing rate, and element 2 still holds the marker.
    if (ramps == 0) {
      EXPECT_DOUBLE_EQ(0.0, out[0].Holdtime);
      EXPECT_DOUBLE_EQ(0.0, out[1].RampRate);
      EXPECT_DOUBLE_EQ(7.0, out[2].RampRate);
    } else {
      // For three ramps from 70 this is 100, in element 3.
      EXPECT_EQ(70 + 10 * ramps, out[static_cast<std::size_t>(ramps)].Setpoint);
      // With 41 ramps the program runs to its last ramp element, so no closing rate is looked for
      // after it.
      if (ramps < 41) {
        EXPECT_DOUBLE_EQ(0.0, out[static_cast<std::size_t>(ramps + 1)].RampRate);
      }
      EXPECT_DOUBLE_EQ(5.0, out[static_cast<std::size_t>(ramps)].RampRate);
    }
    // The injector has a single set point, so its program is element 0 followed by the closing
    // rate.
    out.fill({7.0, 7, 7.0});
    HDW_PROXY_TZ_GetTemperatureProgram(2, out.data(), SYS_TZONE_INJECTOR_e);
    EXPECT_EQ(150, out[0].Setpoint);
    EXPECT_DOUBLE_EQ(0.0, out[1].RampRate);
    out.fill({7.0, 7, 7.0});
    // Heater 1 has no place in the method: its set point reads 0 and the marker in element 2
    // survives.
    HDW_PROXY_TZ_GetTemperatureProgram(2, out.data(), SYS_TZONE_HEATER1_e);
    EXPECT_EQ(0, out[0].Setpoint);
    EXPECT_EQ(7, out[2].Setpoint);
  }
}

// A program is checked before a record is prepared. In the second one the set points of 100 to 120
// would fit, but the rate of 300 does not. The refusals leave no prepared method behind, so they
// cannot start a download.
TEST_F(ChannelBoardTest, TemperaturesThatDoNotFitTheMethodAreRefused) {
  hdw::createChannel(2, true);
  EXPECT_FALSE(HDW_PROXY_TZ_SetTemperatureProgram(2, program(520, 0).data(), SYS_TZONE_INJECTOR_e));
  EXPECT_FALSE(HDW_PROXY_TZ_SetTemperatureProgram(2, program(100, 2, 300.0).data(), SYS_TZONE_COLUMN_e));
  EXPECT_EQ(nullptr, hdw::preparedMethod(2));
  EXPECT_FALSE(HDW_PROXY_TZ_SetTemperatureProgram(2, program(100, 0).data(), SYS_TZONE_HEATER1_e));
  // 511 is the largest set point a 9-bit field can hold.
  EXPECT_TRUE(HDW_PROXY_TZ_SetTemperatureProgram(2, program(511, 0).data(), SYS_TZONE_INJECTOR_e));
  EXPECT_EQ(511, hdw::preparedMethod(2)->InjectorSetpoint);
}

// Channels 1 and 3 are on boards and channel 2 is driven directly. The system time reaches both
// boards, and channel 3 has a second write as well, but both of its changes fit into one download.
TEST_F(ChannelBoardTest, SystemTimesChangeEveryBoardWithADownloadEach) {
  start({1, 3}, {2});
  HDW_CHANNEL_SetSystemEquilibrationTime(55);
  HDW_CHANNEL_SetChannelBackflushTime(2, 900);  // directly driven: nothing
  EXPECT_EQ(nullptr, hdw::preparedMethod(2));
  HDW_CHANNEL_SetChannelBackflushTime(3, 900);
  advance(501);
  for (int ch : {1, 3}) {
    ASSERT_TRUE(waitFor([&] { return seenCount(ch, kSetMethodSystemTimes, 1); })) << ch;
    settle();
    ASSERT_EQ(1u, seen(ch, kSetMethodSystemTimes).size()) << ch;
    EXPECT_EQ(55, static_cast<int>(field(seen(ch, kSetMethodSystemTimes)[0], 0, 3, 13)));
    // The backflush time was set for channel 3 alone, so channel 1 must still send its default of
    // 0.
    EXPECT_EQ(ch == 3 ? 900 : 0, static_cast<int>(field(seen(ch, kSetMethodTimes)[0], 1, 10, 20)));
  }
}

// Autorange here means that no method has been sent. It is not the default of a prepared method,
// and a gain that is only prepared does not show until the download 501 ms later.
TEST_F(ChannelBoardTest, GainSettingReadsAutorangeUntilAMethodWasSent) {
  start({2});
  EXPECT_EQ(SYS_PGA_SETTING_AUTORANGE_e, HDW_PROXY_TCD_ReadGainSetting(2));
  HDW_PROXY_TCD_WriteGainSetting(2, SYS_PGA_SETTING_SIXTEEN_e);
  EXPECT_EQ(SYS_PGA_SETTING_AUTORANGE_e, HDW_PROXY_TCD_ReadGainSetting(2));
  advance(501);
  EXPECT_EQ(SYS_PGA_SETTING_SIXTEEN_e, HDW_PROXY_TCD_ReadGainSetting(2));
}

// One call and the three fields expected in its status request: channel, request number and
// cleaning time.
struct StatusCase {
  const char* name;
  std::function<void()> call;
  int channel, request, cleaning;
};

// The request packs the cleaning time into bits 0 to 7, the request number into bits 8 to 11 and
// the channel into bits 12 to 14 of word 0. Starting the injection is addressed to channel 7,
// which reaches every board, so board 2 sees it too.
TEST_F(ChannelBoardTest, RunHandshakesGoOutAsStatusRequests) {
  start({2});
  const StatusCase cases[] = {
      {"prepare", [] { HDW_PROXY_RUN_PrepareForRun(2); }, 2, 1, 0},
      {"inject", [] { HDW_PROXY_RUN_StartInjection(); }, 7, 2, 0},
      {"monitor", [] { HDW_PROXY_RUN_StartMonitor(2); }, 2, 3, 0},
      {"flush", [] { HDW_PROXY_RUN_StartFlush(2); }, 2, 4, 0},
      {"clean", [] { HDW_PROXY_RUN_StartClean(2, 45); }, 2, 5, 45},
      {"abort", [] { HDW_PROXY_RUN_Abort(2); }, 2, 6, 0},
      {"disable", [] { HDW_PROXY_RUN_EnableControl(2, false); }, 2, 7, 0},
      {"enable", [] { HDW_PROXY_RUN_EnableControl(2, true); }, 2, 8, 0},
      {"open loop", [] { EXPECT_TRUE(HDW_CHANNEL_SetOpenLoopControl(2, true)); }, 2, 0, 0},
  };
  for (const StatusCase& c : cases) {
    // The wait below looks for a first request, so the one from the previous case must not still
    // be there.
    bus->clearFramesFromHost();
    c.call();
    ASSERT_TRUE(waitFor([&] { return seenCount(2, kStatusRequest, 1); })) << c.name;
    const Frame f = seen(2, kStatusRequest)[0];
    EXPECT_EQ(c.channel, static_cast<int>(field(f, 0, 12, 3))) << c.name;
    EXPECT_EQ(c.request, static_cast<int>(field(f, 0, 8, 4))) << c.name;
    EXPECT_EQ(c.cleaning, static_cast<int>(field(f, 0, 0, 8))) << c.name;
  }
  // Nothing for the rest: no record, a cleaning time beyond its field, the end of a run, and leaving
  // open-loop control while the board is not in it.
  const auto boardState = [&](int state) {
    bus->setReadyState(2, state);
    // Waits until the host has received the new state, because leaving open-loop control is
    // decided from the host's copy of it.
    return waitFor([&] { return hdw::canMessages(2)->channelState.ChannelState.ReadyState == state; });
  };
  ASSERT_TRUE(boardState(SYS_CHANNEL_STATUS_IDLE_READY_e));
  bus->clearFramesFromHost();
  HDW_PROXY_RUN_PrepareForRun(3);
  // The cleaning time has 8 bits, so at most 255 fits and 300 is dropped without a request.
  HDW_PROXY_RUN_StartClean(2, 300);
  HDW_PROXY_RUN_EndRun(2);
  // Reports success even though nothing is sent, since the board is already out of open-loop
  // control.
  EXPECT_TRUE(HDW_CHANNEL_SetOpenLoopControl(2, false));
  settle(100);
  EXPECT_TRUE(seen(2, kStatusRequest).empty());
  ASSERT_TRUE(boardState(SYS_CHANNEL_STATUS_OPENLOOP_CONTROL_e));
  EXPECT_TRUE(HDW_CHANNEL_SetOpenLoopControl(2, false));
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kStatusRequest, 1); }));
  // Leaving open-loop control uses request 8, the same one that enables control.
  EXPECT_EQ(8, static_cast<int>(field(seen(2, kStatusRequest)[0], 0, 8, 4)));
}

// The board creates its zones and detector, keeps its pressure type and its persistent items: the
// domains' calls for them reach nothing, send nothing and prepare no method.
TEST_F(ChannelBoardTest, OperationsTheBoardKeepsToItselfDoNothing) {
  start({2});
  // A snapshot of the values these calls would change if they took effect, compared before and
  // after.
  const auto state = [] {
    return std::vector<long>{HDW_PROXY_TZ_ReadControlP(2, SYS_TZONE_COLUMN_e), HDW_PROXY_TZ_ReadControlBand(2, SYS_TZONE_INJECTOR_e),
                             static_cast<long>(HDW_PROXY_PM_ReadPressureControlType(2)), HDW_PROXY_PM_ReadSmallLockBand(2)};
  };
  const std::vector<long> before = state();
  bus->clearFramesFromHost();
  HDW_PROXY_PM_SetChannelPressureType(2, SYS_CHANNEL_PRESSURE_TYPE_DGC_e);
  HDW_PROXY_PM_ReadPersistentData(2);
  HDW_PROXY_PM_WritePersistentData(2);
  HDW_PROXY_TCD_CreateDetectionChannel(0, SYS_CARRIER_GAS_TYPE_HE_e, 2, SYS_DET_TYPE_TCD_e, 0, true, 1);
  HDW_PROXY_TCD_ReadPersistentData(2);
  HDW_PROXY_TCD_WritePersistentData(2);
  HDW_PROXY_TZ_CreateZone(2, 70, 1, 2, 3, false, true, 0.5, SYS_TZONE_COLUMN_e);
  // Longer than the download delay, so a method prepared by mistake would have been sent and
  // found.
  advance(600);
  settle(100);
  EXPECT_TRUE(seenIds(2).empty());
  EXPECT_EQ(nullptr, hdw::sentMethod(2));
  EXPECT_EQ(before, state());
}

TEST_F(ChannelBoardTest, OpenLoopRecordGoesOutWithValveFlushAndFan) {
  start({2});
  EXPECT_TRUE(HDW_CHANNEL_SetHeaterPWMSetting(2, 33, SYS_TZONE_INJECTOR_e));  // kept for the next message
  EXPECT_FALSE(HDW_CHANNEL_SetHeaterPWMSetting(2, 33, SYS_TZONE_HEATER1_e));
  settle();
  EXPECT_TRUE(seen(2, kOpenLoopControl).empty());
  // The valve, flush and fan calls each send the whole open-loop record at once. The heater value
  // set before them therefore travels along in all three messages.
  EXPECT_TRUE(HDW_CHANNEL_SetValvePWMSetting(2, true, 44));
  EXPECT_TRUE(HDW_CHANNEL_SetValveFlushOpen(2, true));
  EXPECT_TRUE(HDW_CHANNEL_SetFanPWMSetting(2, 55));
  ASSERT_TRUE(waitFor([&] { return seenCount(2, kOpenLoopControl, 3); }));
  // The third message holds everything set so far: heater 33, valve 44, fan 55 and the open flush
  // valve.
  const Frame f = seen(2, kOpenLoopControl)[2];
  EXPECT_EQ(33, static_cast<int>(field(f, 0, 8, 8)));
  EXPECT_EQ(44, static_cast<int>(field(f, 1, 0, 8)));
  EXPECT_EQ(55, static_cast<int>(field(f, 1, 16, 8)));
  EXPECT_EQ(1, static_cast<int>(field(f, 1, 24, 1)));
  EXPECT_EQ(2, static_cast<int>(field(f, 1, 25, 3)));
  // Channel 3 has no record, so there is nothing to set.
  EXPECT_FALSE(HDW_CHANNEL_SetFanPWMSetting(3, 55));
}

// Reads of both kinds of channel, from board messages or the channel record.
TEST_F(ChannelBoardTest, ChannelReadsForBothKinds) {
  // Channel 1 is a board channel whose messages are filled in by hand, and channel 2 is driven
  // directly. No board is running.
  hdw::createChannel(1, true);
  HDW_CanMessages& m = hdw::createCanMessages(1);
  HDW_CHAN& direct = hdw::createChannel(2, false);
  hdw::records().zones.push_back({2, SYS_TZONE_COLUMN_e, 37});
  hdw::records().amux = std::make_unique<HDW_AMUX>();
  hdw::records().amux->Offset_S2 = 1234;
  // Board supplies are held in thousandths of a volt: 5010 reads as 5.01 V.
  m.supplies1 = {5010, 10020, 5030, 40};
  m.supplies2 = {24010, 5250, 48100, 23990};
  // Temperatures are held in hundredths: the set point 15050 reads as 150.5. The ambient
  // temperature, 2345, comes with this message and reads as 23.45.
  m.injectorHeater = {15000, 15050, 12, 2345};
  m.columnHeater = {8000, 8100, 21, 60};
  m.injColHeater = {9000, 9100, 31};
  m.pressureControl = {180, 200, 11, 22, true};
  m.channelState.ChannelState = {SYS_CHANNEL_STATUS_IDLE_READY_e, 4};
  m.channelState.PressureReady = true;
  m.channelState.Supply48Vready = true;
  m.detectorReading.Timestamp = 777;
  // The scales differ within one message: 1500 gives a filament current of 1.5, while 45 gives an
  // autozero value of 4.5.
  m.detectorDiagnostics = {1500, 2500, 3500, 45};
  direct.Channel5VoltSupply = 5.1;
  direct.ChannelHeaterSupply = 24.2;
  direct.InValvePWMValue = 66;

  // The reads run while the table is being built, so the records above must be complete before it.
  // A read without a source mostly gives -1, but the actual pressure without a record is 0 and a
  // directly driven channel reports the ERROR state.
  const std::tuple<const char*, double, double> cases[] = {
      {"5 V", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_SUPPLY5V_e), 5.01},
      {"10 V ref", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_REFERENCE10V_e), 10.02},
      {"0 V ref", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_REFERENCE0V_e), 0.04},
      {"48 V", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_SUPPLY48V_e), 48.1},
      {"heater", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_HEATER_e), 23.99},
      {"valve", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_VALVE_e), 24.01},
      {"AMI line", HDW_CHANNEL_GetVoltage(1, SYS_VOLTAGE_LINE_AMI_SUPPLY48V_e), -1},
      {"direct 5 V", HDW_CHANNEL_GetVoltage(2, SYS_VOLTAGE_LINE_SUPPLY5V_e), 5.1},
      {"direct heater", HDW_CHANNEL_GetVoltage(2, SYS_VOLTAGE_LINE_HEATER_e), 24.2},
      {"direct 48 V", HDW_CHANNEL_GetVoltage(2, SYS_VOLTAGE_LINE_SUPPLY48V_e), 0},
      {"direct 0 V", HDW_CHANNEL_GetVoltage(2, SYS_VOLTAGE_LINE_REFERENCE0V_e), 1234},
      {"no record", HDW_CHANNEL_GetVoltage(3, SYS_VOLTAGE_LINE_SUPPLY5V_e), -1},
      {"ambient", HDW_CHANNEL_GetAmbientTemperature(1), 23.45},
      {"ambient direct", HDW_CHANNEL_GetAmbientTemperature(2), -1},
      {"fan", HDW_CHANNEL_GetFanPWMSetting(1), 60},
      {"heater pwm", HDW_CHANNEL_GetHeaterPWMSetting(1, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e), 31},
      {"heater pwm other", HDW_CHANNEL_GetHeaterPWMSetting(1, SYS_TZONE_HEATER1_e), -1},
      {"heater pwm direct", HDW_CHANNEL_GetHeaterPWMSetting(2, SYS_TZONE_COLUMN_e), 37},
      {"out valve", HDW_CHANNEL_GetValvePWMSetting(1, false), 22},
      {"in valve direct", HDW_CHANNEL_GetValvePWMSetting(2, true), 66},
      {"valve no record", HDW_CHANNEL_GetValvePWMSetting(4, true), -1},
      {"flush", HDW_CHANNEL_GetValveFlushOpen(1) ? 1 : 0, 1},
      {"time", HDW_CHANNEL_GetTime(1), 777},
      {"ramp", HDW_CHANNEL_GetReadyState(1).RampNumber, 4},
      {"ready direct", HDW_CHANNEL_GetReadyState(2).ReadyState, SYS_CHANNEL_STATUS_ERROR_e},
      {"ramp direct", HDW_CHANNEL_GetReadyState(2).RampNumber, -1},
      {"pressure ready", HDW_CHANNEL_GetState(1).Pressure ? 1 : 0, 1},
      {"detector ready", HDW_CHANNEL_GetState(1).Detector ? 1 : 0, 0},
      {"LTM power", HDW_CHANNEL_GetLTMPowerDetected(1) ? 1 : 0, 1},
      {"proxy", HDW_CHANNEL_GetChannelIsProxy(1) ? 1 : 0, 1},
      {"proxy direct", HDW_CHANNEL_GetChannelIsProxy(2) ? 1 : 0, 0},
      {"LTM controller direct", HDW_CHANNEL_GetChannelControllerLTMCompatible(2) ? 1 : 0, 0},
      {"column temperature", HDW_PROXY_TZ_GetTemperature(1, SYS_TZONE_COLUMN_e), 80},
      {"heater 1 temperature", HDW_PROXY_TZ_GetTemperature(1, SYS_TZONE_HEATER1_e), -1},
      {"injector set point", HDW_PROXY_TZ_GetActualSetpoint(1, SYS_TZONE_INJECTOR_e), 150.5},
      {"ramp number", HDW_PROXY_TZ_GetCurrentRampNumber(1, SYS_TZONE_HEATER1_e), 4},
      {"pressure", HDW_PROXY_PM_ReadActualPressure(1), 180},
      {"pressure set point", HDW_PROXY_PM_ReadCurrentSetpoint(1), 200},
      {"filament current", HDW_PROXY_TCD_GetFilamentCurrent(1), 1.5},
      {"autozero value", HDW_PROXY_TCD_ReadAutozeroValueStatus(1), 4.5},
      {"pressure no record", HDW_PROXY_PM_ReadActualPressure(4), 0},
      {"initial set point no record", HDW_PROXY_PM_ReadInitialSetpoint(4), -1},
      {"gain no record", HDW_PROXY_TCD_ReadGainSetting(4), SYS_PGA_SETTING_AUTORANGE_e},
  };
  // The small tolerance absorbs the rounding of the scaled values.
  for (const auto& [name, got, want] : cases) EXPECT_NEAR(want, got, 1e-9) << name;
}

// The calls are handed on with their arguments as they are, without a channel record. The doubles
// note them as text in calling order, with enumerators as numbers, so the missing zone shows as 7
// and the injector as 3.
TEST_F(ChannelBoardTest, ReadingsAndHandshakesPassUpUnchanged) {
  HDW_PROXY_PM_PressureReading(2, 180000.5);
  HDW_PROXY_TCD_TCDReading(3, 41, -2.25);
  HDW_PROXY_TZ_TemperatureReading(1, 79.5, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
  HDW_PROXY_RUN_Ready(2, SYS_RUN_READY_FLUSH_READY_e, SYS_TZONE_NONE_e);
  HDW_PROXY_RUN_Error(2, SYS_MSG_CAN_TIMEOUT_e, SYS_TZONE_INJECTOR_e);
  HDW_PROXY_RUN_ClearError(2, SYS_TZONE_NONE_e);
  // The run time goes the other way: the value set here must come back through the proxy.
  doubles::setResult("GC_PROXY_RUN_RunTimeMsecStatus", 1234);
  EXPECT_EQ(1234, HDW_PROXY_RUN_RunTimeMsecStatus());
  EXPECT_EQ((std::vector<std::string>{"PM_BRIDGE_PressureReading(2,180000.5)", "TCD_BRIDGE_TCDReading(3,41,-2.25)",
                                      "TZ_BRIDGE_TemperatureReading(1,79.5,9)", "GC_PROXY_RUN_Ready(2,3,7)",
                                      "GC_PROXY_RUN_Error(2,88,3)", "GC_PROXY_RUN_ClearError(2,7)",
                                      "GC_PROXY_RUN_RunTimeMsecStatus()"}),
            doubles::calls());
}

}  // namespace
}  // namespace boards
