// Error handling: severities, the error code sequence and its side effects, the cleared-error
// check, and the detector, safety-controller and sensor reports.
#include <functional>

#include "InstrumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Lets the tables below hold plain message numbers. The cast does no range check, so values such
// as -4 and 900 reach the code under test unchanged.
SYS_MSG_t msg(int n) { return static_cast<SYS_MSG_t>(n); }

// Instrument events waiting in the queue, by event number.
std::vector<int> queuedInstrumentEvents() {
  // Empties both event queues, self events first, so the returned order is self events before
  // non-self ones, not necessarily the order of sending. Events for other classes are dropped, but
  // they are still dequeued and deleted. A second call therefore sees only what was sent since the
  // first, which the step-by-step tests rely on.
  std::vector<int> out;
  for (;;) {
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) break;
    if (e->destination_domain_number == GC_DOMAIN_ID && e->destination_object_number == GC_INSTR_CLASS_NUMBER) {
      out.push_back(e->event_number);
    }
    // A dequeued event belongs to the caller, so it is released here whether or not its number was
    // kept.
    Escher_DeletextUMLEvent(e);
  }
  return out;
}

TEST(InstrumentSeverity, FromMessageAndFromCode) {
  // Pairs of message number and expected severity, from 0 (diagnostic) to 3 (fatal). Severity does
  // not follow numeric ranges: 70 and 72 are advisory while 71 between them is diagnostic. Numbers
  // outside the table of messages, such as -4 and 900, fall back to 0.
  const std::pair<int, int> byMessage[] = {{0, 0},  {1, 0},  {5, 0},  {6, 1},  {7, 1},  {9, 1},   {16, 1}, {56, 1},
                                           {64, 1}, {70, 1}, {72, 1}, {10, 2}, {13, 2}, {22, 2},  {25, 2}, {65, 2},
                                           {75, 2}, {86, 2}, {89, 2}, {23, 3}, {24, 3}, {26, 3},  {27, 3}, {28, 0},
                                           {29, 0}, {34, 0}, {71, 0}, {87, 0}, {-4, 0}, {900, 0}};
  for (const auto& [m, s] : byMessage) EXPECT_EQ(GC_GC_ERR_op_GetSeverityFromMsg(msg(m)), s) << "message " << m;
  // The severity is the ten-thousands digit of the code: 22013 / 10000 = 2, and 29999 is still 2.
  // Larger values are capped, so 99999 gives 3 and not 9.
  const std::pair<int, int> byCode[] = {{0, 0}, {3029, 0}, {11006, 1}, {22013, 2}, {29999, 2}, {30026, 3}, {99999, 3}};
  for (const auto& [c, s] : byCode) EXPECT_EQ(GC_GC_ERR_op_GetSeverityFromError(c), s) << "code " << c;
}

// A code is severity * 10000 + channel * 1000 + message, so message 13 (severity 2) on channel 2
// gives 22013. The last step shows that severities are compared, not whole codes: 21012 replaces
// 22013 although it is the smaller number.
TEST_F(InstrumentTest, ErrorCodeKeepsTheHighestSeverityAndTheLatestOfEqualSeverity) {
  GC_INSTR* instr = instrument();
  for (int n = 1; n <= 3; ++n) channel(n);
  struct Step {
    int channel;
    int message;
    int code;
    SYS_INSTRUMENT_STATUS_t status;
  };
  const Step steps[] = {
      {1, 6, 11006, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e},
      {2, 13, 22013, SYS_INSTRUMENT_STATUS_ERROR_e},
      {1, 6, 22013, SYS_INSTRUMENT_STATUS_ERROR_e},   // an advisory never replaces a critical code
      {3, 29, 22013, SYS_INSTRUMENT_STATUS_ERROR_e},  // nor does a diagnostic one
      {1, 12, 21012, SYS_INSTRUMENT_STATUS_ERROR_e},  // equal severity: the newer one
  };
  // The steps share one instrument and each expected code depends on those before it, so they
  // can't be reordered or run alone.
  for (const Step& s : steps) {
    GC_GC_ERR_op_HandleError(s.channel, msg(s.message));
    EXPECT_EQ(instr->ErrorCode, s.code) << s.channel << "/" << s.message;
    EXPECT_EQ(instr->InstrumentStatus, s.status);
  }
}

TEST_F(InstrumentTest, DiagnosticMessagesSetTheCodeOnlyWhileNoErrorIsPending) {
  GC_INSTR* instr = instrument();
  channel(3);
  testsupport::ProcessLogCapture log;
  // Severity 0 and channel 0 leave only the message number, hence code 1. The next call replaces
  // it with 3029, because a pending diagnostic code does not block another one.
  GC_GC_ERR_op_HandleError(0, SYS_MSG_INIT_PASSED_e);
  EXPECT_EQ(instr->ErrorCode, 1);
  GC_GC_ERR_op_HandleError(3, SYS_MSG_CHANNEL_UNIT_CHANGED_e);
  EXPECT_EQ(instr->ErrorCode, 3029);
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_INITIALIZING_e);
  EXPECT_EQ(log.count("Init Passed."), 0u) << "channel 0 writes nothing here";
  EXPECT_EQ(log.count("Channel unit changed, chan=<3>"), 1u);
  EXPECT_TRUE(doubles::calls().empty()) << "a diagnostic message has no side effects";
  EXPECT_TRUE(queuedInstrumentEvents().empty());
  EXPECT_TRUE(host_.actions().empty());
}

TEST_F(InstrumentTest, AdvisoryAndCriticalMessagesAbortReportAndTellTheUserInterface) {
  GC_INSTR* instr = instrument();
  channel(2);
  instr->CabinetTemperature = 41;
  testsupport::ProcessLogCapture log;
  GC_GC_ERR_op_HandleError(2, SYS_MSG_COLUMN_TEMP_FAULT_e);
  // The whole call list is compared, so an extra call or a changed order fails too. The logged
  // code is 22013: severity 2, channel 2, message 13.
  EXPECT_EQ(doubles::calls(), (Strings{"LUI_BRIDGE_UpdateLUI(5)", "RUNMODE_BRIDGE_SetStreamHomePosition()",
                                       "ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(1)",
                                       "ERRORLogError(22013)"}));
  EXPECT_EQ(queuedInstrumentEvents(), std::vector<int>{GC_INSTR_EV_ABORT});
  EXPECT_EQ(log.count("Column temperature fault, chan=<2>"), 1u);
  // The temperature set above must show up in the log, which proves that the report reads the live
  // instrument value.
  EXPECT_EQ(log.count("[0] Current Ambient Temperature is: 41.000000 degC"), 1u);
  // A critical error aborts the run but does not restart the device; that is left to fatal
  // messages.
  EXPECT_TRUE(host_.actions().empty());
}

TEST_F(InstrumentTest, FatalMessageRestartsThroughTheHostSeamOnly) {
  GC_INSTR* instr = instrument();
  GC_GC_ERR_op_HandleError(0, SYS_MSG_INIT_ERROR_e);
  EXPECT_EQ(instr->ErrorCode, 30023);
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_BROKEN_e);
  // The restart is recorded by the host double instead of being carried out, so the handler
  // returns and the test can go on checking.
  EXPECT_EQ(host_.actions(), Strings{"reboot"});
  EXPECT_EQ(doubles::count("iocReset"), 1u);
}

TEST_F(InstrumentTest, UnknownChannelIsWrittenWithoutChannelAndDisabledChannelIsSilent) {
  GC_INSTR* instr = instrument();
  // Channel 1 exists but is disabled, and channel 4 is never created. Neither may change the error
  // code, yet the unknown channel still leaves a log line, without its number.
  channel(1, true);
  testsupport::ProcessLogCapture log;
  GC_GC_ERR_op_HandleError(4, SYS_MSG_TOO_LOW_PRESSURE_e);
  GC_GC_ERR_op_HandleError(1, SYS_MSG_PRESSURE_TOO_HIGH_e);
  EXPECT_EQ(instr->ErrorCode, 0);
  EXPECT_EQ(log.count("Pressure too low, chan="), 1u);
  EXPECT_EQ(log.count("<4>"), 0u);
  EXPECT_EQ(log.count("Pressure too high"), 0u);
  EXPECT_TRUE(doubles::calls().empty());
  EXPECT_TRUE(queuedInstrumentEvents().empty());
}

TEST_F(InstrumentTest, WithoutAnInstrumentOnlyTheUserInterfaceAndTheStreamSelectorHear) {
  // No instrument is created here, so there is no object to hold a code or status. Compared with
  // the critical case above, the status change and the error log call drop out.
  GC_GC_ERR_op_HandleError(0, SYS_MSG_SAMPLE_LINE_TEMP_FAULT_e);
  EXPECT_EQ(doubles::calls(), (Strings{"LUI_BRIDGE_UpdateLUI(5)", "RUNMODE_BRIDGE_SetStreamHomePosition()"}));
}

struct ClearCase {
  const char* name;
  // Runs inside the test body, after the healthy objects exist. The lambdas look objects up only
  // then, since none exist when the cases are registered.
  std::function<void()> setup;
  bool cleared;
};

class ClearedErrorTest : public InstrumentTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearedErrorTest, CriticalCodeClearsOnlyWhenNothingIsFaulted) {
  GC_INSTR* instr = instrument();
  // Channel 4 is the disabled one, which the disabled-channel case depends on.
  for (int n = 1; n <= 4; ++n) channel(n, n == 4);
  for (int n = 1; n <= 4; ++n) {
    GC_create<GC_HI>(GC_HI_CLASS_NUMBER)->Position = n;
    GC_create<GC_DMD>(GC_DMD_CLASS_NUMBER)->Position = n;
  }
  GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
  GC_create<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER)->ID = 1;
  GC_create<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER)->ID = 2;
  // With 24.0 the supply alone is good enough: the case without any fault clears although no
  // battery voltage is set.
  instr->SupplyVoltage = 24.0;
  // Written directly rather than through the error handler, so the user interface calls counted
  // below come only from the cleared-error check.
  instr->ErrorCode = 22013;
  GetParam().setup();
  GC_GC_ERR_op_HandleClearedError();
  EXPECT_EQ(instr->ErrorCode, GetParam().cleared ? 0 : 22013);
  EXPECT_EQ(doubles::count("LUI_BRIDGE_UpdateLUI"), GetParam().cleared ? 1u : 0u);
}

template <typename T>
T* at(Escher_ClassNumber_t k, int n) {
  // Callers dereference the result at once, so an object of that class must already exist at
  // position n.
  return GC_byPosition<T>(k, n);
}
void batteries(double one, double two) {
  int i = 0;
  // Voltages go by iteration order, not by battery ID: the first one visited gets the first value,
  // any other the second.
  GC_forEach<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER, [&](GC_BATTERY* b) { b->Voltage = (i++ == 0) ? one : two; });
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ClearedErrorTest,
    ::testing::Values(
        ClearCase{"AllClear", [] {}, true},
        ClearCase{"LowSupplyOneBatteryGood",
                  [] {
                    // With a low supply, one good battery is enough to clear the error.
                    GC_instrument()->SupplyVoltage = 9.5;
                    batteries(12.0, 3.0);
                  },
                  true},
        ClearCase{"LowSupplyBatteryAtTen",
                  [] {
                    GC_instrument()->SupplyVoltage = 9.5;
                    // The battery limit is inclusive: 10.0 still counts as good, while 9.9 in the
                    // next case does not.
                    batteries(10.0, 0.0);
                  },
                  true},
        ClearCase{"LowSupplyBothBatteriesLow",
                  [] {
                    GC_instrument()->SupplyVoltage = 9.5;
                    batteries(9.9, 9.0);
                  },
                  false},
        ClearCase{"PressureModuleFaulted", [] { at<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 2)->Faulted = true; }, false},
        ClearCase{"DisabledChannelFaultsDoNotCount",
                  [] {
                    // All three faults are set together on the disabled channel, and the error
                    // must still clear.
                    at<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 4)->Faulted = true;
                    at<GC_HC>(GC_HC_CLASS_NUMBER, 4)->Faulted = true;
                    GC_channel(4)->ADCerror = true;
                  },
                  true},
        ClearCase{"InjectorFaulted", [] { at<GC_HI>(GC_HI_CLASS_NUMBER, 3)->Faulted = true; }, false},
        ClearCase{"ColumnFaulted", [] { at<GC_HC>(GC_HC_CLASS_NUMBER, 1)->Faulted = true; }, false},
        ClearCase{"DetectorFaulted", [] { at<GC_DMD>(GC_DMD_CLASS_NUMBER, 1)->Faulted = true; }, false},
        ClearCase{"TcdFaulted", [] { GC_channel(2)->TCDstatus = SYS_STATUS_FAULTED_e; }, false},
        ClearCase{"ChannelSensorError", [] { GC_channel(3)->ADCerror = true; }, false},
        ClearCase{"ProxyChannelInError", [] { GC_channel(1)->ProxyChannelInError = true; }, false},
        ClearCase{"SampleLineFaulted", [] { GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER)->Faulted = true; }, false},
        ClearCase{"SafetyAlarm", [] { doubles::setResult("HDW_BRIDGE_ReadPressureTempAlarmStatus", 1); }, false},
        ClearCase{"InstrumentSensorError", [] { GC_instrument()->ADCerror = true; }, false}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

TEST_F(InstrumentTest, FatalCodeIsNeverClearedAndDiagnosticCodeStaysWhileTheUserInterfaceHears) {
  GC_INSTR* instr = instrument();
  instr->SupplyVoltage = 24.0;
  instr->ErrorCode = 30026;
  GC_GC_ERR_op_HandleClearedError();
  EXPECT_EQ(instr->ErrorCode, 30026);
  EXPECT_EQ(doubles::count("LUI_BRIDGE_UpdateLUI"), 0u);
  instr->ErrorCode = 3029;
  GC_GC_ERR_op_HandleClearedError();
  // The diagnostic code survives, but the user interface is told with 6, where a new error sends
  // 5.
  EXPECT_EQ(instr->ErrorCode, 3029);
  EXPECT_EQ(doubles::callsTo("LUI_BRIDGE_UpdateLUI"), Strings{"LUI_BRIDGE_UpdateLUI(6)"});
}

TEST_F(InstrumentTest, MicroDetectorRepeatIsHandledOnceAndCriticalLatches) {
  GC_INSTR* instr = instrument();
  channel(2);
  auto* dmd = GC_create<GC_DMD>(GC_DMD_CLASS_NUMBER);
  dmd->Position = 2;
  dmd->DMDReady = SYS_READY_NOTREADY_READY_e;
  // A good supply is needed for the message 0 step to bring the code back to 0.
  instr->SupplyVoltage = 24.0;
  struct Step {
    int message;
    // Events of this step alone, as the queue is drained after every step.
    std::vector<int> events;
    SYS_READY_NOTREADY_t ready;
    bool faulted;
    int code;
  };
  const Step steps[] = {
      {60, {GC_INSTR_EV_NOT_READY}, SYS_READY_NOTREADY_NOTREADY_e, false, 2060},  // warming up
      {60, {}, SYS_READY_NOTREADY_NOTREADY_e, false, 2060},                       // repeat: once
      {71, {GC_INSTR_EV_READY}, SYS_READY_NOTREADY_READY_e, false, 2071},
      {6, {GC_INSTR_EV_NOT_READY, GC_INSTR_EV_ABORT}, SYS_READY_NOTREADY_NOTREADY_e, true, 12006},
      {0, {GC_INSTR_EV_READY}, SYS_READY_NOTREADY_READY_e, false, 0},
      {13, {GC_INSTR_EV_BROKEN, GC_INSTR_EV_ABORT}, SYS_READY_NOTREADY_NOTREADY_e, true, 22013},
      {0, {}, SYS_READY_NOTREADY_NOTREADY_e, true, 22013},  // latched until restart
      {60, {}, SYS_READY_NOTREADY_NOTREADY_e, true, 22013},
  };
  // Message 0 ends the advisory fault 12006: ready again, code 0. After critical message 13 the
  // same message 0 changes nothing but the remembered message, and the code stays 22013.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message);
    GC_GC_ERR_op_HandleDMDError(2, msg(s.message));
    EXPECT_EQ(queuedInstrumentEvents(), s.events);
    EXPECT_EQ(dmd->DMDReady, s.ready);
    EXPECT_EQ(dmd->Faulted, s.faulted);
    // The last message is remembered even while the fault is latched; this is what makes the
    // repeated 60 send no second event.
    EXPECT_EQ(dmd->PrevDmdError, s.message);
    EXPECT_EQ(instr->ErrorCode, s.code);
  }
}

TEST_F(InstrumentTest, SafetyControllerAndSensorReports) {
  GC_INSTR* instr = instrument();
  channel(1);
  instr->SupplyVoltage = 24.0;
  GC_GC_ERR_op_HandleSafeCtrlError(msg(3));
  // The controller's own number 3 is translated to message 56, which is advisory and belongs to no
  // channel: 10000 + 0 + 56.
  EXPECT_EQ(instr->ErrorCode, 10056);
  EXPECT_EQ(queuedInstrumentEvents(), (std::vector<int>{GC_INSTR_EV_NOT_READY, GC_INSTR_EV_ABORT}));
  GC_GC_ERR_op_HandleSafeCtrlError(SYS_MSG_NO_MESSAGE_e);
  EXPECT_EQ(instr->ErrorCode, 0);
  EXPECT_EQ(queuedInstrumentEvents(), std::vector<int>{GC_INSTR_EV_READY});

  GC_GC_ERR_op_HandleSensorError(1, SYS_MSG_COLUMN_TEMP_FAULT_e);
  EXPECT_TRUE(GC_channel(1)->ADCerror);
  EXPECT_EQ(instr->ErrorCode, 21013);
  EXPECT_EQ(queuedInstrumentEvents(), (std::vector<int>{GC_INSTR_EV_NOT_READY, GC_INSTR_EV_ABORT}));
  // Channel 0 stands for the instrument itself, so the flag is set there and not on a channel.
  GC_GC_ERR_op_HandleSensorError(0, SYS_MSG_SAMPLE_LINE_SENSOR_FAULT_e);
  EXPECT_TRUE(instr->ADCerror);
  // Clearing works per source. Channel 1 drops its flag, but the instrument's flag still blocks
  // the reset, so the code returns to 0 only after the second call.
  GC_GC_ERR_op_HandleSensorErrorCleared(1);
  EXPECT_FALSE(GC_channel(1)->ADCerror);
  EXPECT_EQ(instr->ErrorCode, 20010) << "the mainboard sensor still fails";
  GC_GC_ERR_op_HandleSensorErrorCleared(0);
  EXPECT_FALSE(instr->ADCerror);
  EXPECT_EQ(instr->ErrorCode, 0);
  (void)queuedInstrumentEvents();
}

}  // namespace
