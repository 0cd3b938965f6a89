// Creation, the provided operations and their routing to channel boards, settings, persistence
// through the real parameter database, the three state machines and the temperature protection.
#include <functional>

#include "DetectorDomainFixture.h"

namespace {

// Of the codes tried, 512 alone selects the 20-bit range (1048575 = 2^20 - 1); the others get the
// 16-bit set (65535). The neighbours pin down an exact match: 1024 would pass a "512 or more"
// test, and -512 has bit 512 set in two's complement, so it would pass a mask test.
TEST_F(DetectorDomainTest, BoardConstantsFollowTheControllerBoardCode) {
  struct Case {
    int pcb;
    int range, f256, f1024, zeroIn;
  };
  // The 1024 factor is a constant of its own and not four times the 256 one: 4 * 864 = 3456
  // against 3473, and 4 * 13818 = 55272 against 55523. Deriving one from the other would break
  // these rows.
  const Case cases[] = {{512, 1048575, 13818, 55523, 64000}, {0, 65535, 864, 3473, 4000},
                        {511, 65535, 864, 3473, 4000}, {-512, 65535, 864, 3473, 4000},
                        {1024, 65535, 864, 3473, 4000}};
  // Each case gets a channel of its own, 1 to 5, because the detectors made by earlier cases stay
  // in the domain until the test ends.
  int channel = 1;
  for (const Case& c : cases) {
    // Calls the bridge directly because the constants need no simulated readings; the fixture's
    // create() would also rescale the channel's simulated bridge for code 512.
    TCD_BRIDGE_CreateDetectionChannel(100, SYS_CARRIER_GAS_TYPE_HE_e, channel, SYS_DET_TYPE_TCD_e, 30, false, c.pcb);
    run();
    const TCD_DET* d = det(channel);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ADCRange, c.range) << c.pcb;
    EXPECT_EQ(d->AD_DA_factor_256, c.f256) << c.pcb;
    EXPECT_EQ(d->AD_DA_factor_1024, c.f1024) << c.pcb;
    EXPECT_EQ(d->ZeroIn_Threshold, c.zeroIn) << c.pcb;
    ++channel;
  }
}

// create() dispatches the queued events until none is left, so these checks see the state in which
// creation settles, not the steps on the way. The expected values double as the list of defaults
// that other tests here build on, such as the sample count of 5 and the zero retries.
TEST_F(DetectorDomainTest, NewChannelEndsDisabledWithTheFilamentOff) {
  create(1);
  // disabledState() gives 0 unless the subtype is the disabled one, so this also proves which
  // subtype the detector holds.
  EXPECT_EQ(disabledState(1), TCD_DISABLED_DISABLED);
  EXPECT_EQ(det(1)->current_state, TCD_DET_DISABLED);
  EXPECT_FALSE(det(1)->Enabled);
  EXPECT_EQ(TCD_BRIDGE_ReadPowerState(1), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(1), SYS_CALIBRATE_STATE_UNINITIALIZED_e);
  EXPECT_TRUE(called("HDW_TCD_HW_SetPower(1,0)"));
  // The middle argument is 0 for a detector that cannot measure yet; it becomes 2 after a
  // successful calibration or on entering simulation.
  EXPECT_TRUE(called("GC_TCD_RUN_Ready(1,0,7)"));
  EXPECT_TRUE(called("HDW_TCD_HW_SetExcitationVoltage(1,1)"));
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadExcitationVoltageStatus(1), 0.0945);
  // -1 marks "no failure recorded". Zero would not do, since 0 is a possible ADC deviation.
  EXPECT_EQ(TCD_BRIDGE_ReadCalibFailurePhase(1), -1);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibFailureAdc(1), -1);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibRetries(1), 0);
  EXPECT_EQ(TCD_BRIDGE_ReadLowPassSampleCount(1), 5);
  EXPECT_DOUBLE_EQ(TCD_findAZ(1)->Threshold, 400.0);
  // 2048 is the middle of the DAC's 0 to 4095 span and also the count at which the simulated
  // bridge starts, so both sides agree before the first DAC command.
  EXPECT_EQ(TCD_findAZ(1)->CurrentDACSetting, 2048);
  // One calibration record exists for each fixed gain, indices 0 (a quarter) to 6 (1024).
  // AUTORANGE has none, as it is not a gain that can be calibrated.
  for (int g = 0; g < 7; ++g) ASSERT_NE(TCD_findCF(1, static_cast<SYS_PGA_SETTING_t>(g)), nullptr);
}

TEST_F(DetectorDomainTest, ReadsWithoutADetectorGiveTheirFixedAnswers) {
  // Channel 1 exists so that the domain is populated and the answers below come from the lookup of
  // channel 3 failing, not from an empty domain.
  create(1);
  const int none = 3;
  EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(none), SYS_PGA_SETTING_AUTORANGE_e);
  EXPECT_EQ(TCD_BRIDGE_ReadGainActual(none), SYS_PGA_SETTING_ONE_e);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibFailureAdc(none), -1);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibFailurePhase(none), -1);
  // -1 keeps a missing detector apart from a fresh one, which reports 0 retries. The low-pass
  // count below can use 0 for the same purpose, because valid counts start at 1.
  EXPECT_EQ(TCD_BRIDGE_ReadCalibRetries(none), -1);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(none), SYS_CALIBRATE_STATE_UNINITIALIZED_e);
  EXPECT_EQ(TCD_BRIDGE_ReadPowerState(none), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(TCD_BRIDGE_ReadAutozeroState(none), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(TCD_BRIDGE_ReadInvertSignal(none), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(TCD_BRIDGE_ReadLowPassSampleCount(none), 0);
  EXPECT_EQ(TCD_BRIDGE_ReadMaxFilamentTemperature(none), 0);
  EXPECT_EQ(TCD_BRIDGE_ReadAdcValue(none), 0);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadAutozeroValueStatus(none), 0.0);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_GetBoostFactor(none), 0.0);
  EXPECT_FALSE(TCD_BRIDGE_GetTempProtectionActivated(none));
  EXPECT_FALSE(TCD_BRIDGE_SetTCDSignalFilteringBypassStatus(true, none));
  EXPECT_FALSE(TCD_BRIDGE_WriteLowPassSampleCount(none, 5));
  // The three specification values take no channel: they belong to the domain, so they are
  // available whether or not a detector exists, and drop to 0 once the domain is destroyed.
  EXPECT_EQ(TCD_BRIDGE_ReadMinFilamentTemperatureSpec(), 200);
  EXPECT_EQ(TCD_BRIDGE_ReadAbsoluteMaxFilamentTemperatureSpec(), 700);
  EXPECT_EQ(TCD_BRIDGE_ReadDefaultMaxFilamentTemperatureSpec(), 250);
  TCD_BRIDGE_DestroyDomain();
  EXPECT_EQ(TCD_BRIDGE_ReadMinFilamentTemperatureSpec(), 0);
  // Destroying the domain also removes its detectors and their calibration records; a pointer
  // obtained from either lookup before that call must not be used after it.
  EXPECT_EQ(det(1), nullptr);
  EXPECT_EQ(TCD_findCF(1, SYS_PGA_SETTING_ONE_e), nullptr);
}

// Every routed provided operation against a proxy channel (2) and an internal one (1).
TEST_F(DetectorDomainTest, RoutingOfEveryProvidedOperation) {
  create(1);
  create(2, 0, true);
  enum Route { P, LP, SP };
  // One row per operation. proxyName is the board call's name without its common prefix, and call
  // runs the operation on the channel it is given, so the same row serves both the proxy and the
  // internal channel.
  struct Case {
    const char* proxyName;
    Route route;
    std::function<void(int)> call;
    std::function<bool(int)> localEffect;  // LP/SP: the local record changed (null for P)
  };
  // A write row must use a value that differs from the channel's default, or its effect could not
  // be told from no effect: 321 against a limit of 250, 77 against the boost of 100 that create()
  // passes, 12.5 and 42.5 against a window of 0.
  const std::vector<Case> cases = {
      {"GetBoostFactor", P, [](int c) { TCD_BRIDGE_GetBoostFactor(c); }, nullptr},
      {"GetFilamentCurrent", P, [](int c) { TCD_BRIDGE_GetFilamentCurrent(c); }, nullptr},
      {"GetFilamentNegativeVoltage", P, [](int c) { TCD_BRIDGE_GetFilamentNegativeVoltage(c); }, nullptr},
      {"GetFilamentPositiveVoltage", P, [](int c) { TCD_BRIDGE_GetFilamentPositiveVoltage(c); }, nullptr},
      {"GetFilamentResistance", P, [](int c) { TCD_BRIDGE_GetFilamentResistance(c); }, nullptr},
      {"GetTempProtectionActivated", P, [](int c) { TCD_BRIDGE_GetTempProtectionActivated(c); }, nullptr},
      {"ReadAdcValue", P, [](int c) { TCD_BRIDGE_ReadAdcValue(c); }, nullptr},
      {"ReadAutozeroState", P, [](int c) { TCD_BRIDGE_ReadAutozeroState(c); }, nullptr},
      {"ReadAutozeroValueStatus", P, [](int c) { TCD_BRIDGE_ReadAutozeroValueStatus(c); }, nullptr},
      {"ReadCalibFailureAdc", P, [](int c) { TCD_BRIDGE_ReadCalibFailureAdc(c); }, nullptr},
      {"ReadCalibFailurePhase", P, [](int c) { TCD_BRIDGE_ReadCalibFailurePhase(c); }, nullptr},
      {"ReadCalibRetries", P, [](int c) { TCD_BRIDGE_ReadCalibRetries(c); }, nullptr},
      {"ReadCalibrationState", P, [](int c) { TCD_BRIDGE_ReadCalibrationState(c); }, nullptr},
      {"ReadExcitationVoltageStatus", P, [](int c) { TCD_BRIDGE_ReadExcitationVoltageStatus(c); }, nullptr},
      {"ReadGainActual", P, [](int c) { TCD_BRIDGE_ReadGainActual(c); }, nullptr},
      {"ReadGainSetting", P, [](int c) { TCD_BRIDGE_ReadGainSetting(c); }, nullptr},
      {"ReadInvertSignal", P, [](int c) { TCD_BRIDGE_ReadInvertSignal(c); }, nullptr},
      {"ReadInvertSignalStart", P, [](int c) { TCD_BRIDGE_ReadInvertSignalStart(c); }, nullptr},
      {"ReadInvertSignalStop", P, [](int c) { TCD_BRIDGE_ReadInvertSignalStop(c); }, nullptr},
      {"ReadLowPassSampleCount", P, [](int c) { TCD_BRIDGE_ReadLowPassSampleCount(c); }, nullptr},
      {"ReadMaxFilamentTemperature", P, [](int c) { TCD_BRIDGE_ReadMaxFilamentTemperature(c); }, nullptr},
      {"ReadPowerState", P, [](int c) { TCD_BRIDGE_ReadPowerState(c); }, nullptr},
      {"ReadSimMode", P, [](int c) { TCD_BRIDGE_ReadSimMode(c); }, nullptr},
      {"SetBoostFactor", P, [](int c) { TCD_BRIDGE_SetBoostFactor(77, c); }, nullptr},
      {"SetCarrierGas", P, [](int c) { TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_N2_e, c); }, nullptr},
      {"SetFilamentResistance", P, [](int c) { TCD_BRIDGE_SetFilamentResistance(c, 44); }, nullptr},
      {"WriteAutozeroState", P, [](int c) { TCD_BRIDGE_WriteAutozeroState(c, SYS_ON_OFF_ON_e); }, nullptr},
      {"WriteGainSetting", P, [](int c) { TCD_BRIDGE_WriteGainSetting(c, SYS_PGA_SETTING_FOUR_e); }, nullptr},
      {"WriteLowPassSampleCount", P, [](int c) { TCD_BRIDGE_WriteLowPassSampleCount(c, 9); }, nullptr},
      {"WriteInvertSignal", LP, [](int c) { TCD_BRIDGE_WriteInvertSignal(c, SYS_ON_OFF_ON_e); },
       [](int c) { return det(c)->InvertSignal == SYS_ON_OFF_ON_e; }},
      {"WriteInvertSignalStart", LP, [](int c) { TCD_BRIDGE_WriteInvertSignalStart(c, 12.5); },
       [](int c) { return det(c)->InvertSignalStart == 12.5; }},
      {"WriteInvertSignalStop", LP, [](int c) { TCD_BRIDGE_WriteInvertSignalStop(c, 42.5); },
       [](int c) { return det(c)->InvertSignalStop == 42.5; }},
      {"WriteMaxFilamentTemperature", SP, [](int c) { TCD_BRIDGE_WriteMaxFilamentTemperature(c, 321); },
       [](int c) { return det(c)->MaxFilamentTemperature == 321; }},
      {"WriteSimMode", SP, [](int c) { TCD_BRIDGE_WriteSimMode(c, SYS_ON_OFF_ON_e); },
       [](int c) { return det(c)->SimMode == SYS_ON_OFF_ON_e; }},
  };
  for (const Case& c : cases) {
    const std::string proxy = std::string("HDW_PROXY_TCD_") + c.proxyName;
    // flush() has to come before the clear: it moves calls still held by the doubles into the
    // history, where the clear drops them. The other way round they would be counted for this row.
    flush();
    history_.clear();
    c.call(2);
    run();
    // The opening bracket ends the name in this prefix match. Without it, "WriteInvertSignal"
    // would also count calls to WriteInvertSignalStart and WriteInvertSignalStop.
    EXPECT_EQ(countCalls(proxy + "("), 1u) << c.proxyName;
    if (c.localEffect) {
      EXPECT_TRUE(c.localEffect(2)) << c.proxyName << " proxy local";
    }
    // No flush is needed here, since run() has just emptied the doubles into the history.
    history_.clear();
    c.call(1);
    run();
    // Counts the bare prefix and not this row's name, so an internal channel that reached a board
    // through some other operation would fail as well.
    EXPECT_EQ(countCalls("HDW_PROXY_TCD_"), 0u) << c.proxyName;
    if (c.localEffect) {
      EXPECT_TRUE(c.localEffect(1)) << c.proxyName << " internal local";
    }
  }
  // P routing leaves the proxy's local record alone.
  EXPECT_EQ(det(2)->BoostFactor, 100);
  EXPECT_EQ(det(2)->AutozeroState, SYS_ON_OFF_OFF_e);
  // The same rows did change channel 1, to 77 and ON, which shows that the untouched values of
  // channel 2 come from the routing and not from calls without effect.
  EXPECT_EQ(det(1)->BoostFactor, 77);
  EXPECT_EQ(det(1)->AutozeroState, SYS_ON_OFF_ON_e);
  // Local-only operations never reach a board.
  history_.clear();
  EXPECT_TRUE(TCD_BRIDGE_SetTCDSignalFilteringBypassStatus(true, 2));
  EXPECT_TRUE(TCD_BRIDGE_GetTCDSignalFilteringBypassStatus(2));
  EXPECT_EQ(countCalls("HDW_PROXY_TCD_"), 0u);
}

TEST_F(DetectorDomainTest, ProxyReadingsPassUnchangedAndRunPortsIgnoreProxies) {
  create(2, 0, true);
  // Inversion is on for the proxy channel, so the unchanged 1234.5 below shows that the setting is
  // not applied to values that arrive from a board.
  TCD_BRIDGE_WriteInvertSignal(2, SYS_ON_OFF_ON_e);
  TCD_PROXY_TCDReading(2, 17, 1234.5);
  run();
  EXPECT_DOUBLE_EQ(lastOutput_[2], 1234.5);
  // On an internal channel EndRun turns the autozero on and EnableControl moves the detector to
  // its enabled subtype. For the proxy neither happens: the autozero stays off, and enabledState()
  // gives 0 because the subtype is still not the enabled one.
  TCD_RUN_EndRun(2);
  TCD_RUN_EnableControl(2, true);
  run();
  EXPECT_EQ(det(2)->AutozeroState, SYS_ON_OFF_OFF_e);
  EXPECT_EQ(enabledState(2), 0);
}

// The rows share one detector and their order matters: a refused count must leave the previous
// value, which is the default 5 as long as the refusals come first. A refused row placed after
// {16, true, 16} would have to expect 16.
TEST_F(DetectorDomainTest, LowPassSampleCountAcceptsOneToSixteen) {
  create(1);
  const struct {
    int n;
    bool ok;
    int after;
  } cases[] = {{0, false, 5}, {17, false, 5}, {-1, false, 5}, {1, true, 1}, {16, true, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(TCD_BRIDGE_WriteLowPassSampleCount(1, c.n), c.ok) << c.n;
    EXPECT_EQ(TCD_BRIDGE_ReadLowPassSampleCount(1), c.after) << c.n;
  }
}

// Switching inversion off resets start and stop to 0, while switching it on keeps them. Whoever
// sets both must therefore write the flag first: a window of 60 to 120 followed by OFF is lost.
TEST_F(DetectorDomainTest, InvertOffClearsTheWindowOnLeavesIt) {
  create(1);
  TCD_BRIDGE_WriteInvertSignalStart(1, 60);
  TCD_BRIDGE_WriteInvertSignalStop(1, 120);
  TCD_BRIDGE_WriteInvertSignal(1, SYS_ON_OFF_ON_e);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStart(1), 60);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStop(1), 120);
  TCD_BRIDGE_WriteInvertSignal(1, SYS_ON_OFF_OFF_e);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStart(1), 0);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStop(1), 0);
}

TEST_F(DetectorDomainTest, GainWrittenWhileCalibratingWaitsForSuccess) {
  create(1);
  // Outside a calibration the gain is taken at once, which the next line reads back; this is the
  // contrast to the write made during the calibration below.
  TCD_BRIDGE_WriteGainSetting(1, SYS_PGA_SETTING_SIXTEEN_e);
  EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(1), SYS_PGA_SETTING_SIXTEEN_e);
  enable(1);
  ASSERT_EQ(enabledState(1), TCD_ENABLED_CALIBRATING);
  // Channel 1 skips 1 + 4 * 1 = 5 readings before its first step, so the sixth reading is the one
  // that runs step 1. Another channel number would need another count here.
  readings(1, 6);  // step 1 sets gain 256
  EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(1), SYS_PGA_SETTING_TWOFIFTYSIX_e);
  history_.clear();
  // During a calibration the steps own the gain setting, so the request is parked in
  // GainSettingRestoreAfterCalib and the visible setting stays at 256. Applying it at once would
  // make the following steps measure at the wrong gain.
  TCD_BRIDGE_WriteGainSetting(1, SYS_PGA_SETTING_FOUR_e);
  EXPECT_EQ(det(1)->GainSettingRestoreAfterCalib, SYS_PGA_SETTING_FOUR_e);
  EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(1), SYS_PGA_SETTING_TWOFIFTYSIX_e);
  EXPECT_EQ(countCalls("HDW_TCD_HW_SetGain"), 0u);
}

TEST_F(DetectorDomainTest, SettingsRoundTripThroughTheDatabase) {
  create(1);
  TCD_BRIDGE_WriteMaxFilamentTemperature(1, 275);
  TCD_BRIDGE_WriteGainSetting(1, SYS_PGA_SETTING_SIXTYFOUR_e);
  TCD_BRIDGE_WriteInvertSignal(1, SYS_ON_OFF_ON_e);
  TCD_BRIDGE_WriteInvertSignalStart(1, 1.5);
  TCD_BRIDGE_WriteInvertSignalStop(1, 2.25);
  TCD_BRIDGE_WritePersistentData(1);
  EXPECT_EQ(PDBSH_ReadInteger(1, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e), 275);
  EXPECT_EQ(PDBSH_ReadGainSetting(1, SYS_PDB_INDEX_TCD_GAIN_e), SYS_PGA_SETTING_SIXTYFOUR_e);
  // A fixed gain is stored together with a cleared autorange flag. The two items have to agree,
  // and AUTORANGE, written further down, sets the flag instead.
  EXPECT_EQ(PDBSH_ReadOnOff(1, SYS_PDB_INDEX_AUTORANGE_ON_e), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(PDBSH_ReadOnOff(1, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e), SYS_ON_OFF_ON_e);
  EXPECT_DOUBLE_EQ(PDBSH_ReadReal(1, SYS_PDB_INDEX_INVERT_DET_SIGNAL_START_e), 1.5);
  EXPECT_DOUBLE_EQ(PDBSH_ReadReal(1, SYS_PDB_INDEX_INVERT_DET_SIGNAL_STOP_e), 2.25);

  // A second channel created from the stored items of a database this layout wrote takes them
  // (channel 1's record is per channel, so store them under channel 2 first).
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
  TCD_BRIDGE_WriteGainSetting(1, SYS_PGA_SETTING_AUTORANGE_e);
  TCD_BRIDGE_WritePersistentData(1);
  EXPECT_EQ(PDBSH_ReadOnOff(1, SYS_PDB_INDEX_AUTORANGE_ON_e), SYS_ON_OFF_ON_e);
  // These values differ from the defaults of a new detector (250, AUTORANGE, inversion off, an
  // empty window), so the reads after create(2) can only match if the items were loaded.
  PDBSH_WriteInteger(2, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e, 300);
  PDBSH_WriteGainSetting(2, SYS_PGA_SETTING_FOUR_e, SYS_PDB_INDEX_TCD_GAIN_e);
  PDBSH_WriteOnOff(2, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e, SYS_ON_OFF_ON_e);
  PDBSH_WriteReal(2, SYS_PDB_INDEX_INVERT_DET_SIGNAL_START_e, 3.5);
  PDBSH_WriteReal(2, SYS_PDB_INDEX_INVERT_DET_SIGNAL_STOP_e, 4.5);
  // Creation itself loads the items, without a separate read call. It does so because the version
  // stored under channel 0 above equals the current one; with another version the channel would
  // keep its defaults.
  create(2);
  EXPECT_EQ(TCD_BRIDGE_ReadMaxFilamentTemperature(2), 300);
  EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(2), SYS_PGA_SETTING_FOUR_e);
  EXPECT_EQ(TCD_BRIDGE_ReadInvertSignal(2), SYS_ON_OFF_ON_e);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStart(2), 3.5);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStop(2), 4.5);
  EXPECT_EQ(TCD_BRIDGE_ReadPowerState(2), SYS_ON_OFF_OFF_e);  // not stored

  // A proxy channel sends the stored settings to its board instead, in this order.
  PDBSH_WriteInteger(3, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e, 310);
  PDBSH_WriteGainSetting(3, SYS_PGA_SETTING_ONE_e, SYS_PDB_INDEX_TCD_GAIN_e);
  PDBSH_WriteOnOff(3, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e, SYS_ON_OFF_ON_e);
  // Dropping the earlier calls leaves the list below with what the creation of channel 3 sends.
  history_.clear();
  create(3, 0, true);
  std::vector<std::string> proxyCalls;
  for (const std::string& l : history_) {
    if (l.rfind("HDW_PROXY_TCD_", 0) == 0) proxyCalls.push_back(l);
  }
  // Comparing the whole list checks the order and also that nothing more is sent: the inversion
  // flag goes to the board, its start and stop do not. Gains travel as their index, so the 1 in
  // WriteGainSetting(3,1) is gain 1, index 0 being a quarter.
  EXPECT_EQ(proxyCalls, (std::vector<std::string>{
                            "HDW_PROXY_TCD_WriteMaxFilamentTemperature(3,310)", "HDW_PROXY_TCD_WriteSimMode(3,0)",
                            "HDW_PROXY_TCD_WriteGainSetting(3,1)", "HDW_PROXY_TCD_WriteInvertSignal(3,1)"}));
}

// A method written to the database and read back after another one was set (a solution slot loaded, a
// restart) gives back its inversion window, whether inversion was on or off: the PC writes the flag
// first and the window after it, and uploads the window either way.
TEST_F(DetectorDomainTest, StoredInversionWindowComesBackOnOrOff) {
  struct Method {
    SYS_ON_OFF_t invert;
    double start, stop;
  };
  // `stored` is the method that is saved and expected back; `other` is set in between, so that
  // values merely left over in the detector cannot pass for restored ones.
  struct Case {
    const char* name;
    Method stored, other;
  };
  // The first row is the delicate one. Off with 1.5 to 2.5 is saved, then on with 1.5 to 3.5 is
  // set. Since writing OFF zeroes the window, a restore that applied the flag after the window
  // would end at 0 and 0 instead of 1.5 and 2.5.
  const Case cases[] = {
      {"stored off, other on", {SYS_ON_OFF_OFF_e, 1.5, 2.5}, {SYS_ON_OFF_ON_e, 1.5, 3.5}},
      {"stored on, other off", {SYS_ON_OFF_ON_e, 4.0, 8.25}, {SYS_ON_OFF_OFF_e, 0.5, 9.0}},
      {"both off", {SYS_ON_OFF_OFF_e, 0.75, 6.0}, {SYS_ON_OFF_OFF_e, 2.0, 3.0}},
  };
  create(1);
  // Marks the database as written in the current layout; its settings are taken only under a
  // matching version.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
  // The flag goes first because OFF clears the window: in the reverse order a method with
  // inversion off would be set, and then saved, with a window of 0 to 0.
  auto set = [](const Method& m) {
    TCD_BRIDGE_WriteInvertSignal(1, m.invert);
    TCD_BRIDGE_WriteInvertSignalStart(1, m.start);
    TCD_BRIDGE_WriteInvertSignalStop(1, m.stop);
  };
  for (const Case& c : cases) {
    set(c.stored);
    TCD_BRIDGE_WritePersistentData(1);
    set(c.other);
    // Reads into the existing detector, which still holds `other`, so the flag and both ends of
    // the window have to be overwritten and not just filled in.
    TCD_BRIDGE_ReadPersistentData(1);
    EXPECT_EQ(TCD_BRIDGE_ReadInvertSignal(1), c.stored.invert) << c.name;
    EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStart(1), c.stored.start) << c.name;
    EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadInvertSignalStop(1), c.stored.stop) << c.name;
  }
}

// A fresh database, or one of another layout, holds no settings: its zeros (a gain of a quarter, no
// filament limit) or old items are not taken, the detector keeps its defaults.
TEST_F(DetectorDomainTest, ChannelOnADatabaseWithoutSettingsKeepsItsDefaults) {
  struct Case {
    const char* name;
    int version;  // stored at PDB_VERSION
  };
  // Zero stands for a database that was never written, and the current version minus one for a
  // near miss: an older layout is refused just like an empty one, with no attempt to use its
  // items.
  const Case cases[] = {{"fresh", 0}, {"other layout", PDBSH_ReadPDBVersion() - 1}};
  int channel = 1;
  for (const Case& c : cases) {
    // The version sits under channel 0 and applies to all channels, so it has to be set before
    // create(), which decides at that moment whether to load.
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, c.version);
    // Items that differ from the defaults are stored in both cases, the "fresh" one too. If the
    // version check were skipped, the channel would show 300, gain 4 and inversion on instead of
    // 250, AUTORANGE and off.
    PDBSH_WriteInteger(channel, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e, 300);
    PDBSH_WriteGainSetting(channel, SYS_PGA_SETTING_FOUR_e, SYS_PDB_INDEX_TCD_GAIN_e);
    PDBSH_WriteOnOff(channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e, SYS_ON_OFF_ON_e);
    create(channel);
    EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(channel), SYS_PGA_SETTING_AUTORANGE_e) << c.name;
    EXPECT_EQ(TCD_BRIDGE_ReadMaxFilamentTemperature(channel), 250) << c.name;
    EXPECT_EQ(TCD_BRIDGE_ReadInvertSignal(channel), SYS_ON_OFF_OFF_e) << c.name;
    ++channel;
  }
}

// Saving a channel that has no detector is not a no-op: it replaces what was stored with the
// default limit, gain, autorange flag and inversion flag. Channel 4 is never created, and the
// items written first are non-defaults, so each replacement shows.
TEST_F(DetectorDomainTest, MissingDetectorWritesTheDefaults) {
  PDBSH_WriteInteger(4, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e, 999);
  PDBSH_WriteGainSetting(4, SYS_PGA_SETTING_FOUR_e, SYS_PDB_INDEX_TCD_GAIN_e);
  PDBSH_WriteOnOff(4, SYS_PDB_INDEX_AUTORANGE_ON_e, SYS_ON_OFF_OFF_e);
  PDBSH_WriteOnOff(4, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e, SYS_ON_OFF_ON_e);
  PDBSH_WriteReal(4, SYS_PDB_INDEX_INVERT_DET_SIGNAL_START_e, 7.0);
  TCD_BRIDGE_WritePersistentData(4);
  EXPECT_EQ(PDBSH_ReadInteger(4, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e), 250);
  EXPECT_EQ(PDBSH_ReadGainSetting(4, SYS_PDB_INDEX_TCD_GAIN_e), SYS_PGA_SETTING_AUTORANGE_e);
  EXPECT_EQ(PDBSH_ReadOnOff(4, SYS_PDB_INDEX_AUTORANGE_ON_e), SYS_ON_OFF_ON_e);
  EXPECT_EQ(PDBSH_ReadOnOff(4, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e), SYS_ON_OFF_OFF_e);
  // The window's start is not among the items reset here, so the 7.0 survives although the
  // inversion flag beside it goes back to off.
  EXPECT_DOUBLE_EQ(PDBSH_ReadReal(4, SYS_PDB_INDEX_INVERT_DET_SIGNAL_START_e), 7.0);
}

// The enabled subtype's state machine: every (state, event) cell.
TEST_F(DetectorDomainTest, EnabledStateMachineTable) {
  struct Case {
    int from;
    TCD_PolyEvent event;
    int to;
    const char* error;  // GC_TCD_RUN_Error line expected, or null
  };
  // Two patterns are worth keeping when a row is added. A detector error faults an idling detector
  // and leaves the other listed states where they are. The two ways into the faulted state report
  // different codes: 20 for a failed calibration, 85 for a detector error.
  const Case cases[] = {
      {TCD_ENABLED_CREATED, TCD_EV_SIMULATE, TCD_ENABLED_SIMULATING, nullptr},
      {TCD_ENABLED_CREATED, TCD_EV_OPERATE, TCD_ENABLED_CALIBRATING, nullptr},
      {TCD_ENABLED_CREATED, TCD_EV_DETECTOR_ERROR, TCD_ENABLED_CREATED, nullptr},
      {TCD_ENABLED_CALIBRATING, TCD_EV_SIMULATE, TCD_ENABLED_SIMULATING, nullptr},
      {TCD_ENABLED_CALIBRATING, TCD_EV_CALIB_FAILED, TCD_ENABLED_FAULTED, "GC_TCD_RUN_Error(1,20,7)"},
      {TCD_ENABLED_CALIBRATING, TCD_EV_CALIB_SUCCEEDED, TCD_ENABLED_IDLING, nullptr},
      {TCD_ENABLED_CALIBRATING, TCD_EV_DETECTOR_ERROR, TCD_ENABLED_CALIBRATING, nullptr},
      {TCD_ENABLED_IDLING, TCD_EV_SIMULATE, TCD_ENABLED_SIMULATING, nullptr},
      {TCD_ENABLED_IDLING, TCD_EV_OPERATE, TCD_ENABLED_IDLING, nullptr},
      {TCD_ENABLED_IDLING, TCD_EV_DETECTOR_ERROR, TCD_ENABLED_FAULTED, "GC_TCD_RUN_Error(1,85,7)"},
      {TCD_ENABLED_SIMULATING, TCD_EV_OPERATE, TCD_ENABLED_CALIBRATING, nullptr},
      {TCD_ENABLED_SIMULATING, TCD_EV_DETECTOR_ERROR, TCD_ENABLED_SIMULATING, nullptr},
      {TCD_ENABLED_FAULTED, TCD_EV_DETECTOR_ERROR, TCD_ENABLED_FAULTED, nullptr},
      {TCD_ENABLED_FAULTED, TCD_EV_OPERATE, TCD_ENABLED_FAULTED, nullptr},
  };
  create(1);
  enable(1);
  for (const Case& c : cases) {
    // The cast holds only while the detector has its enabled subtype, which enable() ensured
    // above; none of the events in the table disables it.
    auto* sub = static_cast<TCD_EnabledTCD*>(det(1)->R2_subtype);
    // The starting state is forced, not reached, so its entry actions do not run and the
    // detector's other fields keep what the previous row left. The rows can thus stand in any
    // order, but they prove only the transition and the reported error.
    sub->current_state = static_cast<Escher_StateNumber_t>(c.from);
    history_.clear();
    TCD_DET_sendPoly(det(1), c.event, false);
    run();
    EXPECT_EQ(enabledState(1), c.to) << c.from << " event " << static_cast<int>(c.event);
    // Rows without an expected error are checked too: they must report none at all.
    EXPECT_EQ(countCalls("GC_TCD_RUN_Error"), c.error ? 1u : 0u) << c.from;
    if (c.error) {
      EXPECT_TRUE(called(c.error)) << c.from;
    }
  }
}

TEST_F(DetectorDomainTest, DetectorErrorFaultsOnlyAnIdlingDetector) {
  create(1);
  enable(1);
  // Sent while the detector calibrates, where the error has no effect; the same call is repeated
  // below once the detector idles.
  TCD_TCD_HW_ErrorReading(false, 1, SYS_PGA_SETTING_ONE_e, 0);
  run();
  EXPECT_EQ(enabledState(1), TCD_ENABLED_CALIBRATING);
  // Forcing the state saves a complete calibration, which on channel 1 takes 6 + 33 * 16 = 534
  // readings.
  static_cast<TCD_EnabledTCD*>(det(1)->R2_subtype)->current_state = TCD_ENABLED_IDLING;
  history_.clear();
  TCD_TCD_HW_ErrorReading(false, 1, SYS_PGA_SETTING_ONE_e, 0);
  run();
  EXPECT_EQ(enabledState(1), TCD_ENABLED_FAULTED);
  // The full history is compared, so the order is fixed as well: the error is reported first, then
  // the filament is switched off, and no other recorded call is made.
  EXPECT_EQ(history_, (std::vector<std::string>{"GC_TCD_RUN_Error(1,85,7)", "HDW_TCD_HW_SetPower(1,0)"}));
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(1), SYS_CALIBRATE_STATE_FAILED_e);
  EXPECT_EQ(TCD_BRIDGE_ReadAutozeroState(1), SYS_ON_OFF_OFF_e);
  // Disable then enable gives a fresh enabled part, which calibrates again.
  TCD_RUN_EnableControl(1, false);
  run();
  EXPECT_EQ(disabledState(1), TCD_DISABLED_DISABLED);
  // Going through disabled is what recovers the detector here; an operate event alone leaves a
  // faulted one faulted, as the state table shows.
  enable(1);
  EXPECT_EQ(enabledState(1), TCD_ENABLED_CALIBRATING);
  TCD_TCD_HW_ErrorReading(false, 9, SYS_PGA_SETTING_ONE_e, 0);  // no detector: nothing
  run();
}

TEST_F(DetectorDomainTest, EnableDisableAndSimulationMoves) {
  create(1);
  enable(1);
  EXPECT_EQ(enabledState(1), TCD_ENABLED_CALIBRATING);
  EXPECT_TRUE(det(1)->Enabled);
  EXPECT_EQ(TCD_BRIDGE_ReadPowerState(1), SYS_ON_OFF_ON_e);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(1), SYS_CALIBRATE_STATE_CALIBRATING_e);
  EXPECT_TRUE(called("GC_TCD_RUN_Ready(1,0,7)"));

  history_.clear();
  TCD_BRIDGE_WriteSimMode(1, SYS_ON_OFF_ON_e);
  run();
  EXPECT_EQ(enabledState(1), TCD_ENABLED_SIMULATING);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(1), SYS_CALIBRATE_STATE_CALIBRATED_e);
  // Simulation counts as calibrated and ready, hence the 2. The hardware is told of the simulation
  // before the power command and before readiness is announced.
  EXPECT_EQ(history_, (std::vector<std::string>{"HDW_TCD_HW_SetSimEnabled(1,1)", "HDW_TCD_HW_SetPower(1,1)",
                                                "GC_TCD_RUN_Ready(1,2,7)"}));
  const int phase = det(1)->CalibrationPhase;
  // Forty readings are enough to notice a calibration that kept running: on channel 1 its steps
  // would fall on readings 6, 22 and 38, each moving the phase on.
  readings(1, 40);
  EXPECT_EQ(det(1)->CalibrationPhase, phase);  // the calibration stopped

  // Leaving simulation starts a new calibration and does not return to idling, because the
  // calibrated state shown during simulation was not measured.
  TCD_BRIDGE_WriteSimMode(1, SYS_ON_OFF_OFF_e);
  run();
  EXPECT_EQ(enabledState(1), TCD_ENABLED_CALIBRATING);
  EXPECT_EQ(TCD_BRIDGE_ReadSimMode(1), SYS_ON_OFF_OFF_e);

  // Disabled with simulation on: Simulating with the filament off; back to Disabled.
  TCD_BRIDGE_WriteSimMode(1, SYS_ON_OFF_ON_e);
  // Simulation is switched on and control switched off before a single run(), so the detector must
  // end up simulating in its disabled subtype. There it is unpowered and uninitialized, unlike the
  // enabled simulation above, which is powered and reports calibrated.
  TCD_RUN_EnableControl(1, false);
  run();
  EXPECT_EQ(disabledState(1), TCD_DISABLED_SIMULATING);
  EXPECT_EQ(TCD_BRIDGE_ReadPowerState(1), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(1), SYS_CALIBRATE_STATE_UNINITIALIZED_e);
  TCD_BRIDGE_WriteSimMode(1, SYS_ON_OFF_OFF_e);
  run();
  EXPECT_EQ(disabledState(1), TCD_DISABLED_DISABLED);
  // Enabling with simulation on goes straight to Simulating.
  TCD_BRIDGE_WriteSimMode(1, SYS_ON_OFF_ON_e);
  run();
  enable(1);
  EXPECT_EQ(enabledState(1), TCD_ENABLED_SIMULATING);
}

// For this detector type the tuning is on while disabled and off once enabled. The two expected
// calls differ in their last argument, so the history need not be cleared between them.
TEST_F(DetectorDomainTest, DmdTuningFollowsTheSubtype) {
  create(1, 0, false, SYS_DET_TYPE_DMD_e);
  EXPECT_TRUE(called("HDW_TCD_HW_SetDmdTuningEnabled(1,1)"));
  enable(1);
  EXPECT_TRUE(called("HDW_TCD_HW_SetDmdTuningEnabled(1,0)"));
}

// The ports act at once, with no event to dispatch, which is why there is no run(). The rows share
// a detector: EndRun and Abort turn the autozero on just before PrepareForRun and StartMonitor, so
// that their switching it off is visible.
TEST_F(DetectorDomainTest, RunPortsSwitchTheAutozero) {
  create(1);
  const struct {
    std::function<void()> port;
    SYS_ON_OFF_t after;
  } cases[] = {{[] { TCD_RUN_EndRun(1); }, SYS_ON_OFF_ON_e},        {[] { TCD_RUN_PrepareForRun(1); }, SYS_ON_OFF_OFF_e},
               {[] { TCD_RUN_Abort(1); }, SYS_ON_OFF_ON_e},         {[] { TCD_RUN_StartMonitor(1); }, SYS_ON_OFF_OFF_e},
               {[] { TCD_RUN_StartClean(1, 5); }, SYS_ON_OFF_OFF_e}, {[] { TCD_RUN_StartFlush(1); }, SYS_ON_OFF_OFF_e}};
  for (const auto& c : cases) {
    c.port();
    EXPECT_EQ(TCD_BRIDGE_ReadAutozeroState(1), c.after);
    // The state is held twice, in the detector and in its autozero record, and both copies have to
    // change together.
    EXPECT_EQ(TCD_findAZ(1)->AZState, c.after);
  }
}

TEST_F(DetectorDomainTest, TemperatureProtection) {
  create(1);
  enable(1);
  TCD_DET* d = det(1);
  // enable() left the detector calibrating, a state in which set bits are ignored, so the steps
  // below need this override.
  d->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATED_e;  // powered, outside calibration
  // One reading of the limit bit and what must hold after it; activations and releases are running
  // totals since the start of the test, not per step.
  struct Step {
    bool bit;
    bool active;
    std::size_t activations, releases;
  };
  // Protection needs three set bits in a row: the third activates it and reports error 14, the
  // fourth reports nothing new. One cleared bit releases it and logs that once. The last row shows
  // that the count starts again from zero, as a single set bit is not enough.
  const Step steps[] = {{true, false, 0, 0}, {true, false, 0, 0}, {true, true, 1, 0}, {true, true, 1, 0},
                        {false, false, 1, 1}, {false, false, 1, 1}, {true, false, 1, 1}};
  // The release message is counted in the captured log, so whatever creation and enabling logged
  // has to go first.
  log_.clear();
  for (const Step& s : steps) {
    TCD_TCD_HW_TempLimitBitReading(1, s.bit);
    flush();
    EXPECT_EQ(TCD_BRIDGE_GetTempProtectionActivated(1), s.active);
    EXPECT_EQ(countCalls("GC_TCD_RUN_HandleError(1,14)"), s.activations);
    EXPECT_EQ(log_.count("TCD Temperature limit not activated, chan=<1>"), s.releases);
  }
  // Set bits while calibrating or with the filament off never activate it.
  for (SYS_ON_OFF_t powerState : {SYS_ON_OFF_ON_e, SYS_ON_OFF_OFF_e}) {
    // A cleared bit ends the run of set bits left by the steps or by the previous pass, so each
    // pass starts counting from zero.
    TCD_TCD_HW_TempLimitBitReading(1, false);
    d->PowerState = powerState;
    // Each pass breaks one condition and keeps the other: powered but calibrating, then calibrated
    // but without power. Either must be enough to block the protection.
    d->CalibrateState =
        powerState == SYS_ON_OFF_ON_e ? SYS_CALIBRATE_STATE_CALIBRATING_e : SYS_CALIBRATE_STATE_CALIBRATED_e;
    // Six set bits are twice what activation takes, so a count that was merely delayed would still
    // show.
    for (int i = 0; i < 6; ++i) TCD_TCD_HW_TempLimitBitReading(1, true);
    EXPECT_FALSE(TCD_BRIDGE_GetTempProtectionActivated(1));
  }
  flush();
  // The total is still the one activation from the steps above; the six bits of either pass added
  // no report.
  EXPECT_EQ(countCalls("GC_TCD_RUN_HandleError"), 1u);
}

TEST_F(DetectorDomainTest, FilamentReadingsAreStored) {
  create(1);
  TCD_TCD_HW_FilamentCurrentReading(1, 0.125);
  TCD_TCD_HW_FilamentPositiveVoltageReading(1, 4.5);
  TCD_TCD_HW_FilamentNegativeVoltageReading(1, -4.25);
  // Channel 7 has no detector, so this reading must be dropped; the 0.125 read back below shows
  // that it did not land in channel 1.
  TCD_TCD_HW_FilamentCurrentReading(7, 9.0);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_GetFilamentCurrent(1), 0.125);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_GetFilamentPositiveVoltage(1), 4.5);
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_GetFilamentNegativeVoltage(1), -4.25);
}

}  // namespace
