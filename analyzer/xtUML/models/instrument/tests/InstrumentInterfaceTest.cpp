// The instrument's flat interface: that it holds every operation of its list, that each family
// reaches its target, and the operations with logic of their own (channel status, open loop, set-point
// fallback, column ramp, transfer lines, pressure control, client error reports, integrity reads and
// the domain's destruction).
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <type_traits>

#include "BridgeNeighbourDoubles.h"
#include "CapturedLog.h"
#include "FakeDataSheets.h"
#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"
#include "GC_RunPorts.h"
#include "GC_UiBridgeFacade.h"
#include "GC_UiBridges.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"
#include "InterfaceOperationTable.h"
#include "OsifBridge.h"

namespace {

using Strings = std::vector<std::string>;
using Queued = std::vector<std::pair<Escher_ClassNumber_t, int>>;

// Calls the instrument's flat GC_BRIDGE_ functions and checks what they return, which neighbour
// calls they make, which events they queue and what they change in the model. Most tests build
// channels, give the doubles their answers, clear the record, call and compare the recorded lines;
// since doubles::reset() drops the answers too, they must be given after it. Tables of cases run
// in loops within one test, and some destroy the domain between cases to start afresh. The first
// test stands apart: it compares the list file with the table of defined operations and needs no
// model.
std::string zone(SYS_TZONE_t z) { return std::to_string(static_cast<int>(z)); }

// --- The list of operations ---------------------------------------------------------------------

TEST(InterfaceListTest, TheInterfaceDefinesEveryListedOperationAndNoOtherIsListed) {
  std::ifstream in(INTERFACE_OPERATIONS_FILE);
  ASSERT_TRUE(in) << INTERFACE_OPERATIONS_FILE;
  // std::set keeps the names sorted, which set_difference below requires of both inputs.
  std::set<std::string> listed;
  for (std::string name; std::getline(in, name);) {
    if (!name.empty() && name[0] != '#') {
      // insert() reports false for a name already present, so a line that appears twice in the
      // list is caught.
      EXPECT_TRUE(listed.insert(name).second) << "twice: " << name;
    }
  }
  // A fixed total: adding or removing an operation means changing this number along with the list.
  EXPECT_EQ(372u, listed.size());
  std::set<std::string> defined;
  for (const InterfaceOperation& op : interfaceOperationTable()) {
    EXPECT_NE(nullptr, op.address) << op.name;
    defined.insert(op.name);
  }
  std::vector<std::string> missing, extra;
  // The two differences run in opposite directions: missing holds names listed but not defined,
  // extra holds names defined but not listed.
  std::set_difference(listed.begin(), listed.end(), defined.begin(), defined.end(), std::back_inserter(missing));
  std::set_difference(defined.begin(), defined.end(), listed.begin(), listed.end(), std::back_inserter(extra));
  EXPECT_EQ(Strings{}, missing);
  EXPECT_EQ(Strings{}, extra);
}

// Arguments stand in the order of their names, whatever the bridge behind takes.
static_assert(std::is_same_v<decltype(&GC_BRIDGE_WriteCarrierGas), bool (*)(SYS_CARRIER_GAS_TYPE_t, i_t)>);
// A changed signature stops the build here; otherwise a call with value and channel exchanged
// could convert silently between r_t and i_t.
static_assert(std::is_same_v<decltype(&GC_BRIDGE_WriteBackflushPeriod), bool (*)(r_t, i_t)>);
static_assert(std::is_same_v<decltype(&GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor), bool (*)(i_t, i_t)>);
static_assert(std::is_same_v<decltype(&GC_BRIDGE_WriteAnalyticalModuleBackflushInstalled), bool (*)(bool, i_t)>);
static_assert(std::is_same_v<decltype(&GC_BRIDGE_WriteAnalyticalModuleColDescrChar), bool (*)(i_t, i_t, i_t)>);
static_assert(std::is_same_v<decltype(&GC_BRIDGE_GetChannelStatus), SYS_sdt_CHANNEL_STATE (*)(i_t)>);
static_assert(std::is_same_v<decltype(&GC_BRIDGE_SetColumnTemperatureRampSetpoint), bool (*)(i_t, i_t, i_t)>);

// --- Fixture ----------------------------------------------------------------------------------------

class InterfaceTest : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    fakeeds::reset();
    bridgedoubles::detectors().clear();
    instr_ = instrument();
    // Data sheet writes are refused outside service mode, so the tests that write need it switched
    // on.
    instr_->InServiceMode = true;
    *GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER) = GC_MAINEDS{};
  }
  // The power fail flag and the detector set live outside the fixture and would carry over into
  // the next test. The base goes last, as it shuts the runtime parts down.
  void TearDown() override {
    OSIF_SetPowerFailSeq(false);
    bridgedoubles::detectors().clear();
    InstrumentTest::TearDown();
  }
  // A directly driven channel with its records and detector; ready when every part is.
  GC_CHCT* fullChannel(int n) {
    // channel() supplies the pressure module and column heater. The records below are first
    // assigned a fresh value and then given their position, by which they are looked up.
    GC_CHCT* chct = channel(n);
    (*GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER) = GC_CHANEDS{}).Position = n;
    (*GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER) = GC_AMEDS{}).Position = n;
    (*GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER) = GC_COLDESCR{}).Position = n;
    // Without this entry the channel counts as having no detector, and open loop requests are
    // refused.
    bridgedoubles::detectors().insert(n);
    return chct;
  }
  // Swaps the subtype and sets the state directly, so no event runs on the way. Afterwards
  // GC_runCycle() returns the new subtype.
  void operational() {
    GC_INSTR_deleteSubtype(instr_);
    GC_INSTR_linkSubtype(instr_, GC_INS_OPER_CLASS_NUMBER);
    instr_->current_state = GC_INSTR_OPERATIONAL;
  }
  // The calls other than the question whether the channel is a CAN board.
  static Strings actions() {
    Strings out;
    for (const std::string& c : doubles::calls()) {
      // rfind with start position 0 matches at the beginning alone, which makes it a prefix test.
      // The question is left out because it precedes many operations and says nothing about their
      // effect.
      if (c.rfind("HDW_CHANNEL_GetChannelIsProxy", 0) != 0) out.push_back(c);
    }
    return out;
  }
  // The answer is bound to one channel and is lost at the next doubles::reset(), after which it
  // must be given again.
  static void makeCan(int n) { doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(" + std::to_string(n) + ")", 1); }
  GC_INSTR* instr_ = nullptr;
};

// The detector event numbers the call lines below spell out.
static_assert(GC_DET_EV_CHECK_PRECONDITIONS == 1 && GC_DET_EV_CHANNEL_DISABLED == 5 && GC_DET_EV_CALIBRATE == 7);

// --- Each family reaches its target --------------------------------------------------------------

struct ForwardCase {
  const char* name;
  std::function<void()> call;
  const char* targetCall;  // the neighbour's call line
};

TEST_F(InterfaceTest, FamiliesReachTheirTargets) {
  // Channel 2 has its records and detector. Channel 3 is left out on purpose: the ramp rate case
  // needs a channel without a ramp holder.
  fullChannel(2);
  const ForwardCase cases[] = {
      {"autozero", [] { GC_BRIDGE_ReadAutoZeroState(2); }, "TCD_BRIDGE_ReadAutozeroState(2)"},
      {"opto input", [] { GC_BRIDGE_ReadOptoInputActive(); }, "HDW_BRIDGE_ReadOptoInputActive()"},
      {"LTM power", [] { GC_BRIDGE_GetChannelDetectLTMPower(2); }, "HDW_CHANNEL_GetLTMPowerDetected(2)"},
      {"proxy", [] { GC_BRIDGE_GetChannelIsProxy(2); }, "HDW_CHANNEL_GetChannelIsProxy(2)"},
      {"column actual", [] { GC_BRIDGE_ReadColumnTempActual(2); }, "TZ_BRIDGE_GetTemperature(2,2)"},
      {"injector actual", [] { GC_BRIDGE_ReadInjectorTempActual(2); }, "TZ_BRIDGE_GetTemperature(2,3)"},
      {"injector-column line", [] { GC_BRIDGE_GetInjectorColumnTransferTempActual(2); },
       "TZ_BRIDGE_GetTemperature(2,8)"},
      {"column-detector set point", [] { GC_BRIDGE_GetColumnDetectorTransferTempSetpoint(2); },
       "TZ_BRIDGE_GetActualSetpoint(2,9)"},
      {"set ramp rate", [] { GC_BRIDGE_SetColumnTemperatureRampRate(3, 1, 5.0); }, ""},
      {"calibrate", [] { GC_BRIDGE_CalibrateTCD(2); }, "GC_DET_SendEvent(2,7)"},
  };
  // The zone numbers the lines above spell out.
  ASSERT_EQ("2", zone(SYS_TZONE_COLUMN_e));
  ASSERT_EQ("3", zone(SYS_TZONE_INJECTOR_e));
  ASSERT_EQ("8", zone(SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e));
  ASSERT_EQ("9", zone(SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e));
  for (const ForwardCase& c : cases) {
    // Clears the record for each case, so a call made by an earlier one cannot satisfy a later
    // one.
    doubles::reset();
    c.call();
    if (*c.targetCall == '\0') {
      EXPECT_EQ(Strings{}, doubles::calls()) << c.name << ": no ramp interface, no call";
    } else {
      const Strings calls = doubles::calls();
      // Looks for the line anywhere in the record, since an operation may ask a neighbour
      // something else first.
      EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), c.targetCall)) << c.name;
    }
  }
}

TEST_F(InterfaceTest, SoftwareReadyErrorsAndSeveritiesForwardToTheDomain) {
  // The two flags are written with opposite values, so a read that reached the wrong one would
  // show.
  EXPECT_TRUE(GC_BRIDGE_WriteSoftwareReadyWaitEnabled(true));
  EXPECT_TRUE(GC_BRIDGE_ReadSoftwareReadyWaitEnabled());
  EXPECT_TRUE(GC_BRIDGE_WriteExternalSoftwareReady(false));
  EXPECT_FALSE(GC_BRIDGE_ReadExternalSoftwareReady());
  // Both ways are asked and compared, which keeps the test independent of the severity itself.
  EXPECT_EQ(GC_GC_ERR_op_GetSeverityFromMsg(SYS_MSG_PRESSURE_RESTORED_e),
            GC_BRIDGE_GetSeverityFromMsg(SYS_MSG_PRESSURE_RESTORED_e));
  EXPECT_EQ(GC_GC_ERR_op_GetSeverityFromError(20017), GC_BRIDGE_GetSeverityFromError(20017));
}

// --- Client error reports --------------------------------------------------------------------------

struct ErrorCase {
  int channel;
  int msg;
  bool accepted;
};

// Channels 1 and 4 exist, and channel 0 is accepted without a channel instance. 58 and 60 pass
// while 59 between them does not, so the accepted messages are not one plain range.
TEST_F(InterfaceTest, ClientErrorReportsOutsideTheMessagesOrChannelsAreRefusedAndLogged) {
  const ErrorCase cases[] = {
      {0, 5, true},    {4, 58, true},  {1, 60, true}, {12, 6, false}, {-1, 6, false}, {5, 6, false},
      {0, 200, false}, {0, 59, false}, {0, -1, false}, {0, 97, false},
      // The fatal messages would reboot the analyser.
      {0, 23, false},  {0, 24, false}, {0, 26, false}, {0, 27, false},
  };
  channel(1);
  channel(4);
  for (const ErrorCase& c : cases) {
    // Puts code and status back to known values, so that a refused report can be seen to leave
    // both alone.
    instr_->ErrorCode = 0;
    instr_->InstrumentStatus = SYS_INSTRUMENT_STATUS_READY_e;
    doubles::reset();
    // Lives for one case, so the count of refusals starts from zero each time.
    testsupport::ThreadLogCapture log;
    // The cast lets numbers such as -1 or 200 reach the check as a client could send them.
    GC_BRIDGE_HandleError(c.channel, static_cast<SYS_MSG_t>(c.msg));
    const std::string what = std::to_string(c.channel) + "/" + std::to_string(c.msg);
    if (c.accepted) {
      // The last four digits are channel and message: channel 4 with message 58 gives 4058. Higher
      // digits are cut off by the modulo.
      EXPECT_EQ(c.channel * 1000 + c.msg, instr_->ErrorCode % 10000) << what;
      EXPECT_EQ(0u, log.count("refused")) << what;
    } else {
      EXPECT_EQ(0, instr_->ErrorCode) << what;
      EXPECT_EQ(SYS_INSTRUMENT_STATUS_READY_e, instr_->InstrumentStatus) << what;
      // The recording host saw no request, so a refused fatal message did not lead to a reboot.
      EXPECT_EQ(Strings{}, host_.actions()) << what;
      EXPECT_EQ(Strings{}, doubles::calls()) << what;
      EXPECT_EQ(1u, log.count("refused")) << what << log.text();
    }
  }
}

// --- Channel status --------------------------------------------------------------------------------

struct StatusCase {
  const char* name;
  std::function<void(GC_CHCT&)> change;
  SYS_CHANNEL_STATUS_t expected;
};

TEST_F(InterfaceTest, DirectChannelStatusIsReadyOnlyWhenHeatersPressureAndDetectorAre) {
  const StatusCase cases[] = {
      {"all ready", [](GC_CHCT&) {}, SYS_CHANNEL_STATUS_IDLE_READY_e},
      {"column heater", [](GC_CHCT&) { GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e; },
       SYS_CHANNEL_STATUS_IDLE_NOT_READY_e},
      {"heated injector", [](GC_CHCT&) {
         // channel() makes no heated injector, so this case adds one. In the other cases its
         // absence does not hold readiness back.
         auto* hi = GC_create<GC_HI>(GC_HI_CLASS_NUMBER);
         hi->Position = 1;
         hi->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
       },
       SYS_CHANNEL_STATUS_IDLE_NOT_READY_e},
      {"pressure", [](GC_CHCT&) { GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e; },
       SYS_CHANNEL_STATUS_IDLE_NOT_READY_e},
      {"detector not ready", [](GC_CHCT& c) { c.TCDstatus = SYS_STATUS_NOT_READY_e; }, SYS_CHANNEL_STATUS_IDLE_NOT_READY_e},
      {"detector off", [](GC_CHCT& c) {
         // The same status as in the case before, but with the detector switched off: a detector
         // without power is not waited for.
         c.TCDstatus = SYS_STATUS_NOT_READY_e;
         c.TCDPowerState = SYS_ON_OFF_OFF_e;
       },
       SYS_CHANNEL_STATUS_IDLE_READY_e},
  };
  for (const StatusCase& c : cases) {
    // Removes the channel and a heated injector left by the case before. It deletes the instrument
    // too, so instr_ must not be used after this in the test.
    GC_BRIDGE_DestroyDomain();
    GC_CHCT* chct = channel(1);
    chct->TCDstatus = SYS_STATUS_READY_e;
    chct->TCDPowerState = SYS_ON_OFF_ON_e;
    GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
    GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
    // Comes after the ready values, which would otherwise overwrite the change.
    c.change(*chct);
    doubles::reset();
    // Has to follow the reset, which would drop it.
    doubles::setResult("TZ_BRIDGE_GetCurrentRampNumber", 3);
    const SYS_sdt_CHANNEL_STATE s = GC_BRIDGE_GetChannelStatus(1);
    EXPECT_EQ(c.expected, s.ReadyState) << c.name;
    EXPECT_EQ(3, s.RampNumber) << c.name;
    EXPECT_EQ(1u, doubles::count("TZ_BRIDGE_GetCurrentRampNumber")) << c.name;
  }
}

// Channel 9 has no instance: the answer is the error state with ramp number 0, and no neighbour is
// asked, not even whether it is a board. For a board the state comes from its own ready state
// call.
TEST_F(InterfaceTest, ChannelStatusWithoutAChannelIsErrorAndACanBoardAnswersItself) {
  const SYS_sdt_CHANNEL_STATE none = GC_BRIDGE_GetChannelStatus(9);
  EXPECT_EQ(SYS_CHANNEL_STATUS_ERROR_e, none.ReadyState);
  EXPECT_EQ(0, none.RampNumber);
  EXPECT_EQ(Strings{}, doubles::calls());
  channel(3);
  makeCan(3);
  doubles::setResult("HDW_CHANNEL_GetReadyState", 5);
  // The double's answer 5 arrives as the ramp number, while the temperature domain is not asked.
  EXPECT_EQ(5, GC_BRIDGE_GetChannelStatus(3).RampNumber);
  EXPECT_EQ(0u, doubles::count("TZ_BRIDGE_GetCurrentRampNumber"));
}

TEST_F(InterfaceTest, LowThermalMassAndTransferLineReadinessOnlyOnACanBoard) {
  channel(1);
  channel(2);
  makeCan(2);
  // The answers hold for both channels, so channel 1 can fail for one reason only: it is not a
  // board.
  for (const char* op : {"HDW_CHANNEL_GetAnalyticalModuleLTMCompatible", "HDW_CHANNEL_GetChannelControllerLTMCompatible",
                         "HDW_CHANNEL_GetColumnLTMCompatible"}) {
    doubles::setResult(op, 1);
  }
  doubles::setResult("HDW_CHANNEL_GetColumnLTMCompatible(2)", 1);
  doubles::setResult("HDW_CHANNEL_GetState", 1);
  EXPECT_FALSE(GC_BRIDGE_GetChannelLTMCompatible(1));
  EXPECT_FALSE(GC_BRIDGE_GetInjectorColumnTransferTempReady(1));
  EXPECT_TRUE(GC_BRIDGE_GetChannelLTMCompatible(2));
  EXPECT_TRUE(GC_BRIDGE_GetInjectorColumnTransferTempReady(2));
  EXPECT_TRUE(GC_BRIDGE_GetColumnDetectorTransferTempReady(2));
  // Asked in order, stopping at the first false.
  doubles::reset();
  makeCan(2);
  // The reset dropped the answers given above, so a question comes back false before the
  // controller's turn.
  EXPECT_FALSE(GC_BRIDGE_GetChannelLTMCompatible(2));
  EXPECT_EQ(0u, doubles::count("HDW_CHANNEL_GetChannelControllerLTMCompatible"));
}

// --- Open loop -------------------------------------------------------------------------------------

TEST_F(InterfaceTest, OpenLoopDisablesTheChannelAndLeavingItEnablesIt) {
  // Needs the full channel, because open loop is refused without a detector.
  GC_CHCT* chct = fullChannel(2);
  EXPECT_FALSE(GC_BRIDGE_GetOpenLoopControl(2));
  doubles::reset();
  ASSERT_TRUE(GC_BRIDGE_SetOpenLoopControl(2, true));
  EXPECT_TRUE(chct->IsDisabled);
  EXPECT_TRUE(GC_BRIDGE_GetOpenLoopControl(2));
  // Pressure control, temperature control and detector are told in this order; 5 is the detector's
  // channel-disabled event, and the return path ends with 1, check preconditions.
  EXPECT_EQ((Strings{"PM_RUN_EnableControl(2,0)", "TZ_RUN_EnableControl(2,0)", "GC_DET_SendEvent(2,5)"}),
            actions());
  // The event is taken off the queue without being dispatched, so the instrument does not react
  // and the second half starts with empty queues.
  EXPECT_EQ((Queued{{GC_INSTR_CLASS_NUMBER, GC_INSTR_EV_READY}}), takeQueued());
  // In open loop it counts as disabled: entering again is refused.
  EXPECT_FALSE(GC_BRIDGE_SetOpenLoopControl(2, true));
  doubles::reset();
  ASSERT_TRUE(GC_BRIDGE_SetOpenLoopControl(2, false));
  EXPECT_FALSE(chct->IsDisabled);
  EXPECT_FALSE(GC_BRIDGE_GetOpenLoopControl(2));
  EXPECT_EQ((Strings{"PM_RUN_EnableControl(2,1)", "TZ_RUN_EnableControl(2,1)", "GC_DET_SendEvent(2,1)"}),
            actions());
  EXPECT_EQ((Queued{{GC_INSTR_CLASS_NUMBER, GC_INSTR_EV_NOT_READY}}), takeQueued());
}

// disabled, openLoop and detector describe the channel before the call; enable is the request
// made.
struct OpenLoopRefusal {
  const char* name;
  bool disabled;
  bool openLoop;
  bool detector;
  bool enable;
};

TEST_F(InterfaceTest, RefusedOpenLoopRequestsChangeNothing) {
  // A channel disabled without open loop was disabled by the user, and neither request may
  // override that. The last two cases lack the detector, which blocks leaving as well as entering.
  const OpenLoopRefusal cases[] = {
      {"user-disabled channel", true, false, true, true},
      {"user-disabled channel, leave", true, false, true, false},
      {"no detector, enter", false, false, false, true},
      {"no detector, leave", true, true, false, false},
  };
  for (const OpenLoopRefusal& c : cases) {
    GC_BRIDGE_DestroyDomain();
    // The destruction deleted the old instrument, so the pointer has to be renewed before the
    // channel is built.
    instr_ = instrument();
    GC_CHCT* chct = channel(1, c.disabled);
    chct->OpenLoopEnabled = c.openLoop;
    bridgedoubles::detectors().clear();
    if (c.detector) bridgedoubles::detectors().insert(1);
    doubles::reset();
    // Throws away anything queued while the case was set up, so that the check below sees the
    // request's events alone.
    takeQueued();
    EXPECT_FALSE(GC_BRIDGE_SetOpenLoopControl(1, c.enable)) << c.name;
    EXPECT_EQ(c.disabled, chct->IsDisabled) << c.name;
    EXPECT_EQ(c.openLoop, chct->OpenLoopEnabled) << c.name;
    // The one call allowed is the question whether the channel is a board; the refusal comes
    // before anything is switched.
    EXPECT_EQ(Strings{"HDW_CHANNEL_GetChannelIsProxy(1)"}, doubles::calls()) << c.name;
    EXPECT_TRUE(takeQueued().empty()) << c.name;
  }
  // Channel 4 was not created: setting is refused and reading gives false.
  EXPECT_FALSE(GC_BRIDGE_SetOpenLoopControl(4, true));
  EXPECT_FALSE(GC_BRIDGE_GetOpenLoopControl(4));
}

TEST_F(InterfaceTest, OpenLoopOfACanBoardIsTheBoardsOwn) {
  GC_CHCT* chct = fullChannel(3);
  makeCan(3);
  // The board accepts and reports open loop itself, while the model's own two flags for the
  // channel stay false.
  doubles::setResult("HDW_CHANNEL_SetOpenLoopControl", 1);
  doubles::setResult("HDW_CHANNEL_GetOpenLoopControl", 1);
  EXPECT_TRUE(GC_BRIDGE_SetOpenLoopControl(3, true));
  EXPECT_TRUE(GC_BRIDGE_GetOpenLoopControl(3));
  EXPECT_FALSE(chct->IsDisabled);
  EXPECT_FALSE(chct->OpenLoopEnabled);
  EXPECT_EQ(0u, doubles::count("PM_RUN_EnableControl"));
}

// --- Set points and transfer lines ---------------------------------------------------------------

TEST_F(InterfaceTest, SetpointReadsFallBackToTheZoneWhileTheStoredOneIsZero) {
  channel(1);
  auto* hi = GC_create<GC_HI>(GC_HI_CLASS_NUMBER);
  hi->Position = 1;
  // The sample line heater gets no position; it is read without a channel.
  auto* hsl = GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
  // Each answer is keyed to channel and zone with its own value, so a read that asked the wrong
  // zone would return another number.
  doubles::setResult("TZ_BRIDGE_GetActualSetpoint(1," + zone(SYS_TZONE_COLUMN_e) + ")", 85.0);
  doubles::setResult("TZ_BRIDGE_GetActualSetpoint(1," + zone(SYS_TZONE_INJECTOR_e) + ")", 95.0);
  doubles::setResult("TZ_BRIDGE_GetActualSetpoint(0," + zone(SYS_TZONE_INLET1_e) + ")", 65.0);
  EXPECT_EQ(85.0, GC_BRIDGE_ReadColumnTempSetpoint(1));
  EXPECT_EQ(95.0, GC_BRIDGE_ReadInjectorTempSetpoint(1));
  EXPECT_EQ(65.0, GC_BRIDGE_ReadSampleLineTempSetpoint());
  // A stored value other than zero wins: the column now reads 80, although the zone would still
  // answer 85.
  GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature = 80.0;
  hi->SetpointTemperature = 110.0;
  hsl->SetpointTemperature = 60.0;
  EXPECT_EQ(80.0, GC_BRIDGE_ReadColumnTempSetpoint(1));
  EXPECT_EQ(110.0, GC_BRIDGE_ReadInjectorTempSetpoint(1));
  EXPECT_EQ(60.0, GC_BRIDGE_ReadSampleLineTempSetpoint());
  // Without the record: 0.0 and no zone asked.
  doubles::reset();
  // No heater record exists for channel 2, so the result is 0.0 and the fallback is not used
  // either.
  EXPECT_EQ(0.0, GC_BRIDGE_ReadColumnTempSetpoint(2));
  EXPECT_EQ(0.0, GC_BRIDGE_ReadInjectorTempSetpoint(2));
  EXPECT_EQ(Strings{}, doubles::calls());
}

TEST_F(InterfaceTest, SampleLineReadsAreTheSameForEveryChannel) {
  // The answer is keyed to channel 0, so it comes back only if the channel passed in is ignored.
  // Even 17, which is no channel here, reads the same.
  doubles::setResult("TZ_BRIDGE_GetTemperature(0," + zone(SYS_TZONE_INLET1_e) + ")", 71.5);
  for (int ch : {0, 1, 4, 17}) EXPECT_EQ(71.5, GC_BRIDGE_ReadSampleLineTempActual(ch)) << ch;
}

TEST_F(InterfaceTest, TransferLineSetpointIsAppliedOnlyWhileOperationalToAnEnabledChannelWithItsHeater) {
  channel(1);
  channel(2, true);
  // The expected line names channel 1, the set point 150 and the column-detector zone.
  const std::string line = "TZ_BRIDGE_SetTemperatureProgram(1,150," + zone(SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e) + ")";
  GC_BRIDGE_SetColumnDetectorTransferTempSetpoint(1, 150);
  EXPECT_EQ(0u, doubles::count("TZ_BRIDGE_SetTemperatureProgram")) << "not operational";
  // From here the state no longer blocks the call, so the next two refusals come from the channel
  // alone.
  operational();
  GC_BRIDGE_SetColumnDetectorTransferTempSetpoint(2, 150);
  GC_BRIDGE_SetColumnDetectorTransferTempSetpoint(3, 150);
  EXPECT_EQ(0u, doubles::count("TZ_BRIDGE_SetTemperatureProgram")) << "disabled or missing channel";
  GC_BRIDGE_SetColumnDetectorTransferTempSetpoint(1, 150);
  // The list holds exactly one line, so the three earlier calls left nothing behind.
  EXPECT_EQ(Strings{line}, doubles::callsTo("TZ_BRIDGE_SetTemperatureProgram"));
  GC_BRIDGE_SetInjectorColumnTransferTempSetpoint(1, 140);
  EXPECT_EQ("TZ_BRIDGE_SetTemperatureProgram(1,140," + zone(SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e) + ")",
            doubles::lastCall());
}

// --- Column ramp -----------------------------------------------------------------------------------

TEST_F(InterfaceTest, RampCountIsTheFirstElementWithoutARate) {
  // Element 0 is the start and has no rate of its own. With 5 ramps elements 1 to 5 have rates, so
  // the first without one is 6; with 41 ramps elements 1 to 41 are filled and the answer is -1.
  struct {
    int ramps;
    i_t count;
  } const cases[] = {{0, 1}, {1, 2}, {5, 6}, {40, 41}, {41, -1}};
  for (const auto& c : cases) {
    doubles::setResult("TZ_BRIDGE_GetTemperatureProgram.ramps", c.ramps);
    EXPECT_EQ(c.count, GC_BRIDGE_GetColumnTemperatureRampCount(1)) << c.ramps << " ramps";
  }
}

TEST_F(InterfaceTest, RampElementReadsAndTheirErrorValuesOutsideTheProgram) {
  doubles::setResult("TZ_BRIDGE_GetTemperatureProgram(1," + zone(SYS_TZONE_COLUMN_e) + ")", 50);
  // The double fills the program by a pattern: element 3 has rate 3 and set point 50 + 3 * 10 =
  // 80.
  doubles::setResult("TZ_BRIDGE_GetTemperatureProgram.ramps", 41);
  EXPECT_EQ(0.0, GC_BRIDGE_GetColumnTemperatureRampRate(1, 0));
  EXPECT_EQ(50, GC_BRIDGE_GetColumnTemperatureRampSetpoint(1, 0));
  EXPECT_EQ(3.0, GC_BRIDGE_GetColumnTemperatureRampRate(1, 3));
  EXPECT_EQ(80, GC_BRIDGE_GetColumnTemperatureRampSetpoint(1, 3));
  EXPECT_EQ(1.5, GC_BRIDGE_GetColumnTemperatureRampHoldtime(1, 3));
  // 41 is the last valid id, just inside the limit that the loop below crosses with 42.
  EXPECT_EQ(41.0, GC_BRIDGE_GetColumnTemperatureRampRate(1, 41));
  for (i_t id : {-1, 42, 1000}) {
    doubles::reset();
    testsupport::ThreadLogCapture log;
    EXPECT_EQ(-1.0, GC_BRIDGE_GetColumnTemperatureRampRate(1, id)) << id;
    EXPECT_EQ(-1, GC_BRIDGE_GetColumnTemperatureRampSetpoint(1, id)) << id;
    EXPECT_EQ(-1.0, GC_BRIDGE_GetColumnTemperatureRampHoldtime(1, id)) << id;
    // The id is checked before the zone is asked for its program.
    EXPECT_EQ(Strings{}, doubles::calls()) << id;
    // One log line for each of the three reads.
    EXPECT_EQ(3u, log.count("outside 0-41")) << log.text();
  }
}

TEST_F(InterfaceTest, RampWritesGoThroughTheChannelsRampHolder) {
  // Channel 1 gets no holder, so writes to it are refused.
  GC_TemperatureRampInterface_create(2);
  EXPECT_FALSE(GC_BRIDGE_SetColumnTemperatureRampSetpoint(1, 0, 60)) << "no holder";
  EXPECT_FALSE(GC_BRIDGE_ConfirmUseColumnRampProgram(1));
  // The order matters: element 0 starts with rate 0, and element 1 must exist by its rate before
  // it takes a set point and hold time.
  EXPECT_TRUE(GC_BRIDGE_SetColumnTemperatureRampRate(2, 0, 0.0));
  EXPECT_TRUE(GC_BRIDGE_SetColumnTemperatureRampSetpoint(2, 0, 60));
  EXPECT_TRUE(GC_BRIDGE_SetColumnTemperatureRampRate(2, 1, 5.0));
  EXPECT_TRUE(GC_BRIDGE_SetColumnTemperatureRampSetpoint(2, 1, 90));
  EXPECT_TRUE(GC_BRIDGE_SetColumnTemperatureRampHoldtime(2, 1, 2.0));
  EXPECT_FALSE(GC_BRIDGE_SetColumnTemperatureRampRate(2, 42, 5.0));
  EXPECT_TRUE(GC_BRIDGE_ConfirmUseColumnRampProgram(2));
  // The line shows the set point of element 0, not the 90 of the last element.
  EXPECT_EQ("TZ_BRIDGE_SetTemperatureProgram(2,60," + zone(SYS_TZONE_COLUMN_e) + ")", doubles::lastCall());
}

// --- Pressure control --------------------------------------------------------------------------------

struct StyleCase {
  SYS_PRESSURE_CONTROL_TYPE_t current;
  bool use;
  SYS_PRESSURE_CONTROL_TYPE_t changedTo;  // __UNINITIALIZED__ for no change
};

// Each style switches between fuzzy and feed-forward within its own group, local or channel. When
// the flag already agrees with the current style, no change is requested.
TEST_F(InterfaceTest, ControlStyleFollowsTheFlagOnlyBetweenFuzzyAndFeedForward) {
  using T = SYS_PRESSURE_CONTROL_TYPE_t;
  const T none = SYS_PRESSURE_CONTROL_TYPE__UNINITIALIZED__e;
  const StyleCase cases[] = {
      {SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e, true, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e},
      {SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e, false, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e},
      {SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e, true, SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e},
      {SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e, false, SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e},
      {SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e, false, none},
      {SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e, true, none},
      {SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e, false, none},
      {SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e, true, none},
  };
  fullChannel(1);
  for (const StyleCase& c : cases) {
    doubles::reset();
    // The fake boards keep their writes across cases, and the check below expects exactly one.
    fakeeds::boards().writes.clear();
    doubles::setResult("PM_BRIDGE_ReadPressureControlType", c.current);
    doubles::setResult("PM_BRIDGE_ChangeControlType", 0);  // a refused change is passed on
    const bool result = GC_BRIDGE_WriteChannelNewStylePressureControl(1, c.use);
    const std::string what = std::to_string(c.current) + (c.use ? " use" : " don't use");
    // The flag reads back as written even when the pressure domain refuses the change, because it
    // is stored first.
    EXPECT_EQ(c.use, GC_BRIDGE_ReadChannelNewStylePressureControl(1)) << what;
    // The data sheet is written in every case, also where the style needs no change.
    EXPECT_EQ(1u, fakeeds::writesOf(GC_EDSF_ChanPressCtrlStyleIsPID).size()) << what;
    if (c.changedTo == none) {
      EXPECT_TRUE(result) << what;
      EXPECT_EQ(0u, doubles::count("PM_BRIDGE_ChangeControlType")) << what;
    } else {
      EXPECT_FALSE(result) << what;
      EXPECT_EQ("PM_BRIDGE_ChangeControlType(1," + std::to_string(c.changedTo) + ")", doubles::lastCall()) << what;
    }
  }
}

TEST_F(InterfaceTest, RefusedDataSheetWritesLeaveThePressureDomainAlone) {
  fullChannel(1);
  // The last write goes to channel 3, which has no record; the others go to a channel that has
  // one.
  const std::function<bool()> writes[] = {
      [] { return GC_BRIDGE_WriteChannelNewStylePressureControl(1, true); },
      [] { return GC_BRIDGE_WriteAnalyticalModulePressControlParams(1, 1, 2, 3, 4, 5, 6, 7); },
      [] { return GC_BRIDGE_WriteAnalyticalModulePressControlLinCoeffs(1, 1, 2, 3, 4, 5, 6); },
      [] { return GC_BRIDGE_WriteAnalyticalModulePressControlParams(3, 1, 2, 3, 4, 5, 6, 7); },
  };
  // Two different reasons to refuse: first service mode is off without a power failure, then it is
  // on while the power fail sequence runs. Each must be enough alone.
  for (bool powerFail : {false, true}) {
    instr_->InServiceMode = powerFail;
    OSIF_SetPowerFailSeq(powerFail);
    for (const auto& write : writes) {
      doubles::reset();
      EXPECT_FALSE(write());
      EXPECT_EQ(0u, doubles::count("PM_BRIDGE_WriteFeedForwardControlParams"));
      EXPECT_EQ(0u, doubles::count("PM_BRIDGE_WriteLinearizationCoefficientsFFC"));
      // A refused style write does not even ask for the current control type.
      EXPECT_EQ(0u, doubles::count("PM_BRIDGE_ReadPressureControlType"));
    }
  }
  EXPECT_TRUE(fakeeds::boards().writes.empty());
}

TEST_F(InterfaceTest, ControllerGainsAndLinearisationAreStoredThenPassedToThePressureDomain) {
  fullChannel(1);
  // Seven different values in falling order, so two exchanged arguments would show in the call
  // line or in the values read back.
  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModulePressControlParams(1, 7, 6, 5, 4, 3, 2, 1));
  EXPECT_EQ("PM_BRIDGE_WriteFeedForwardControlParams(1,7,6,5,4,3,2,1)", doubles::lastCall());
  r_t k[7];
  GC_BRIDGE_ReadAnalyticalModulePressControlParams(1, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5], &k[6]);
  EXPECT_EQ((std::vector<r_t>{7, 6, 5, 4, 3, 2, 1}), std::vector<r_t>(k, k + 7));

  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModulePressControlLinCoeffs(1, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5));
  EXPECT_EQ("PM_BRIDGE_WriteLinearizationCoefficientsFFC(1,0.5,1.5,2.5,3.5,4.5,5.5)", doubles::lastCall());
  r_t c[6];
  GC_BRIDGE_ReadAnalyticalModulePressControlLinCoeffs(1, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
  EXPECT_EQ((std::vector<r_t>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}), std::vector<r_t>(c, c + 6));

  // The pressure domain's answer is the result.
  doubles::setResult("PM_BRIDGE_WriteFeedForwardControlParams", 0);
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModulePressControlParams(1, 1, 1, 1, 1, 1, 1, 1));
}

TEST_F(InterfaceTest, PressureControlReadsWithoutAControllerRecordAreMinusOne) {
  // Filled with 9 beforehand, so a value left unwritten could not pass for the -1 that is
  // expected.
  r_t k[7] = {9, 9, 9, 9, 9, 9, 9};
  GC_BRIDGE_ReadAnalyticalModulePressControlParams(3, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5], &k[6]);
  EXPECT_EQ(std::vector<r_t>(7, -1.0), std::vector<r_t>(k, k + 7));
  r_t c[6] = {9, 9, 9, 9, 9, 9};
  GC_BRIDGE_ReadAnalyticalModulePressControlLinCoeffs(3, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
  EXPECT_EQ(std::vector<r_t>(6, -1.0), std::vector<r_t>(c, c + 6));
  EXPECT_FALSE(GC_BRIDGE_ReadChannelNewStylePressureControl(3));
}

// --- Integrity and state reads ------------------------------------------------------------------------

TEST_F(InterfaceTest, IntegrityReadsGiveTheStartUpChecksResultFalseWithoutARecord) {
  fullChannel(2);
  // The records already exist here, but no check has run, so the result is false and not merely
  // missing.
  EXPECT_FALSE(GC_BRIDGE_ReadInstrumentEDSIntegrity());
  EXPECT_FALSE(GC_BRIDGE_ReadChannelEDSIntegrity(2));
  EXPECT_FALSE(GC_BRIDGE_ReadAnalyticalModuleEDSIntegrity(2));
  // The three read operations carry out the check and keep its result in the records that the
  // integrity reads then report.
  ASSERT_TRUE(GC_INTERNL_op_ReadInstrumentEDS());
  ASSERT_TRUE(GC_INTERNL_op_ReadChanControllerEDS(2));
  ASSERT_TRUE(GC_INTERNL_op_ReadAnalModuleEDS(2));
  EXPECT_TRUE(GC_BRIDGE_ReadInstrumentEDSIntegrity());
  EXPECT_TRUE(GC_BRIDGE_ReadChannelEDSIntegrity(2));
  EXPECT_TRUE(GC_BRIDGE_ReadAnalyticalModuleEDSIntegrity(2));
  EXPECT_FALSE(GC_BRIDGE_ReadChannelEDSIntegrity(3));
  EXPECT_FALSE(GC_BRIDGE_ReadAnalyticalModuleEDSIntegrity(3));
}

TEST_F(InterfaceTest, RunCycleStateIsMinusOneUnlessOperational) {
  EXPECT_EQ(-1, GC_BRIDGE_DebugReadINSOPERState());
  operational();
  // GC_runCycle() can be used without a null check because operational() has just linked the run
  // cycle.
  GC_runCycle()->ActiveState = 4;
  EXPECT_EQ(4, GC_BRIDGE_DebugReadINSOPERState());
}

// --- Destruction ------------------------------------------------------------------------------------------

TEST_F(InterfaceTest, DestroyDomainDeletesEveryInstanceButFlushCyclesAndRunDelays) {
  // Builds instances of many classes, including the two that are kept, so that the loop below has
  // something to find in either case.
  fullChannel(1);
  operational();
  GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
  GC_TemperatureRampInterface_create(1);
  GC_create<GC_BFT>(GC_BFT_CLASS_NUMBER)->Position = 1;
  GC_create<GC_FC>(GC_FC_CLASS_NUMBER);
  GC_create<GC_RUNDELAY>(GC_RUNDELAY_CLASS_NUMBER);
  GC_BRIDGE_DestroyDomain();
  for (Escher_ClassNumber_t cls = 0; cls < GC_MAX_CLASS_NUMBERS; ++cls) {
    Escher_Extent_t* extent = Escher_ClassExtent(GC_DOMAIN_ID, cls);
    // Not every class number has an extent; those without one are passed over.
    if (extent == nullptr) continue;
    const bool kept = cls == GC_FC_CLASS_NUMBER || cls == GC_RUNDELAY_CLASS_NUMBER;
    // An empty active list means that no instance is left. The comparison works both ways: kept
    // classes must still have one, the others must not.
    EXPECT_EQ(kept, extent->active.head != nullptr) << "class " << cls;
  }
  // The lookups by role and by position must agree with the empty extents and give null.
  EXPECT_EQ(nullptr, GC_instrument());
  EXPECT_EQ(nullptr, GC_channel(1));
  EXPECT_EQ(nullptr, GC_chanEds(1));
}

}  // namespace
