// Start-up of the instrument domain: the other domains' initialisation order, the database check,
// the data sheets, the channels with their records, the outcomes of a failed start-up, and the
// persistent data, default valves, run counters and the software-ready hand-shake.
#include <algorithm>
#include <functional>

#include "FakeDataSheets.h"
#include "GC_UiBridgeFacade.h"
#include "GC_UiBridges.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"
#include "PMechControl.h"
#include "PdbshBridge.h"

namespace {

using Strings = std::vector<std::string>;

// Picks out of the recorded calls those whose function name is listed, keeping their order and
// repeats, so one comparison checks both which calls were made and their order across several
// domains. The name is the text before the first parenthesis: "TZ_BRIDGE_CreateZone(1,150,..." is
// matched as "TZ_BRIDGE_CreateZone", while the string returned still carries its arguments.
Strings callsAmong(const Strings& names) {
  Strings out;
  for (const std::string& call : doubles::calls()) {
    const std::string name = call.substr(0, call.find('('));
    if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(call);
  }
  return out;
}
std::string n(int v) { return std::to_string(v); }

// Writes the database files as a valid layout (plus the given items) for the start-up to read.
void storeDatabase(const std::function<void()>& writes = [] {}) {
  // The version item has to equal what PDBSH_ReadPDBVersion returns, or the start-up takes the
  // database as invalid; the OtherVersion case below gets that result by storing 7. It is written
  // before the caller's items, so a caller could still override it.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
  writes();
  PDBSH_PMechCommit();
  // The commit is finished by a writer that works on its own, so the helper waits for it to go
  // idle before the start-up reads the files. A failed ASSERT_TRUE leaves just this helper: the
  // test is marked as failed but runs on.
  ASSERT_TRUE(pmech::waitWriterIdle(5000));
}
// Channel n was present with the serial numbers of the fake sheets.
void storePresent(int channel) {
  // The three serial numbers must equal those of the fake sheets, or the start-up treats the unit
  // as changed. Channel 3 is stored as 1003, 2003 and 3003; a test that wants a changed unit
  // overwrites one of them afterwards.
  PDBSH_WriteBoolean(true, channel, SYS_PDB_INDEX_CHAN_PRESENT_e);
  PDBSH_WriteInteger(channel, SYS_PDB_INDEX_CONTROLLER_PCB_SERIAL_NUMBER_e, 1000 + channel);
  PDBSH_WriteInteger(channel, SYS_PDB_INDEX_ANMOD_PCB_SERIAL_NUMBER_e, 2000 + channel);
  PDBSH_WriteInteger(channel, SYS_PDB_INDEX_ANMOD_SERIAL_NUMBER_e, 3000 + channel);
}
void detect(std::initializer_list<int> channels) {
  // The scripted result is keyed by the whole call text, argument included, so each channel needs
  // its own entry: detect({1, 3}) sets "HDW_BRIDGE_ReadChannelDetect(1)" and
  // "HDW_BRIDGE_ReadChannelDetect(3)" and leaves the other channels as they were.
  for (int c : channels) doubles::setResult("HDW_BRIDGE_ReadChannelDetect(" + n(c) + ")", 1);
}

class StartupTest : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    // Tests edit the boards in place through the reference from fakeeds::boards(), so they are
    // reset before each test; otherwise a scripted read failure would carry over into the next
    // one.
    fakeeds::reset();
  }
  // The start-up, then the model until the initialisation pause is over and the flush is done.
  static void startAndSettle() {
    GC_INSTR_op_Initialize();
    // The first run handles what the start-up left queued. The 1200 ms then pass the 1.1 s
    // initialisation pause, and the second run handles what its end sets off. Tests that need to
    // act inside the pause call GC_INSTR_op_Initialize themselves.
    run();
    advance(1200);
    run();
  }
};

TEST_F(StartupTest, ValidDatabaseWithChannels1And3BecomesOperational) {
  storeDatabase([] {
    storePresent(1);
    storePresent(3);
    // Written after storePresent(3), this replaces the 3003 stored there. The sheet still says
    // 3003, so channel 3 must be reported as changed and channel 1 must not.
    PDBSH_WriteInteger(3, SYS_PDB_INDEX_ANMOD_SERIAL_NUMBER_e, 4711);  // another module on channel 3
  });
  // Drops the calls recorded while the database was being written, so that the lists and counts
  // below belong to the start-up alone.
  doubles::reset();
  detect({1, 3});
  testsupport::ProcessLogCapture log;
  GC_INSTR_op_Initialize();

  // Compares one merged sequence, not a count per function: the domains' InitDomain calls come
  // first, in this order, and the three PopulateDomain calls follow once those are done.
  EXPECT_EQ(callsAmong({"LUI_BRIDGE_InitDomain", "ANYAPP_BRIDGE_InitDomain", "RUNMODE_BRIDGE_InitDomain",
                        "HDW_BRIDGE_InitDomain", "PM_BRIDGE_InitDomain", "TCD_BRIDGE_InitDomain",
                        "TZ_BRIDGE_InitDomain", "RUNMODE_BRIDGE_PopulateDomain", "ANYAPP_BRIDGE_PopulateDomain",
                        "LUI_BRIDGE_PopulateDomain"}),
            (Strings{"LUI_BRIDGE_InitDomain()", "ANYAPP_BRIDGE_InitDomain()", "RUNMODE_BRIDGE_InitDomain()",
                     "HDW_BRIDGE_InitDomain()", "PM_BRIDGE_InitDomain()", "TCD_BRIDGE_InitDomain()",
                     "TZ_BRIDGE_InitDomain()", "RUNMODE_BRIDGE_PopulateDomain()", "ANYAPP_BRIDGE_PopulateDomain()",
                     "LUI_BRIDGE_PopulateDomain()"}));
  GC_INSTR* instr = GC_instrument();
  ASSERT_NE(instr, nullptr);
  EXPECT_TRUE(instr->PDB_Okay);
  EXPECT_TRUE(GC_BRIDGE_ReadPDBOkay());
  EXPECT_TRUE(GC_BRIDGE_ReadStartupSucceeded());
  // 1 is the code a successful start leaves here; the failing cases further down each expect
  // another number.
  EXPECT_EQ(instr->ErrorCode, 1);
  // This is the highest channel number found, not the number of channels: two are present, and the
  // gap at 2 does not end the search.
  EXPECT_EQ(instr->LastChannel, 3);
  // Tries are numbered from 0, so a line for try 0 with none for try 1 shows that the first read
  // was enough.
  EXPECT_EQ(log.count("Read Mainboard EDS, (re)try=<0>"), 1u);
  EXPECT_EQ(log.count("Read Mainboard EDS, (re)try=<1>"), 0u);
  EXPECT_EQ(log.count("Read channel controller EDS, chan=<1>"), 1u);
  EXPECT_EQ(log.count("Read analytical module EDS, chan=<3>"), 1u);
  EXPECT_EQ(log.count("Channel unit changed, chan=<3>"), 1u);
  EXPECT_EQ(log.count("Channel unit changed, chan=<1>"), 0u);
  EXPECT_EQ(GC_channel(2), nullptr);
  for (int c : {1, 3}) {
    EXPECT_TRUE(GC_channel(c)->InstalledCorrectly) << c;
    EXPECT_NE(GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, c), nullptr);
    EXPECT_NE(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, c), nullptr);
    // The count covers both channels together, which is why it is 2 in each pass of the loop.
    EXPECT_EQ(doubles::count("PM_BRIDGE_CreatePressureChannel"), 2u);
  }
  // Channels are set up in ascending order, so the first recorded zone belongs to channel 1. The
  // 0.25 is the ready band of a column with this detector;
  // ChannelRecordsFollowTheModuleAndTheBoard expects 1 for a micro-machined one.
  EXPECT_EQ(doubles::callsTo("TZ_BRIDGE_CreateZone").front(),
            "TZ_BRIDGE_CreateZone(1,150,11,12,13,0,0,0.25," + n(SYS_TZONE_COLUMN_e) + ")");
  EXPECT_EQ(doubles::callsTo("TCD_BRIDGE_CreateDetectionChannel").front(),
            "TCD_BRIDGE_CreateDetectionChannel(4,0,1,0,50,0,0)");
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SafeShutdown"), 0u);

  run();
  EXPECT_EQ(doubles::callsTo("LUI_BRIDGE_UpdateLUI"), Strings{"LUI_BRIDGE_UpdateLUI(0)"});
  // Brackets the pause from both sides: after 1000 ms the instrument must still be initialising,
  // and after 1200 ms in total it must be operational.
  advance(1000);
  run();
  EXPECT_EQ(instr->ActiveState, GC_INSTR_INITIALIZING) << "the pause is 1.1 s";
  advance(200);
  run();
  EXPECT_EQ(instr->ActiveState, GC_INSTR_OPERATIONAL);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_InstrumentIsOperational"), 1u);
}

// One way a start-up can end: setup prepares the doubles, the sheets or the database, and the
// other fields are what must hold once startAndSettle returns.
struct OutcomeCase {
  const char* name;
  std::function<void()> setup;
  bool succeeded;
  int errorCode;
  Escher_StateNumber_t state;
  // Stands for two calls, the safe shutdown and the error notification, which the test expects
  // together or not at all.
  bool safeShutdown;
  int led;  // -1: the error LED is not set
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes of the struct. It has to stay in the same namespace as
// OutcomeCase.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class StartupOutcome : public StartupTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(StartupOutcome, EndsAsExpected) {
  const OutcomeCase& c = GetParam();
  // The setup must come before the start-up, which reads the scripted results, the sheets and the
  // database while it runs.
  c.setup();
  startAndSettle();
  GC_INSTR* instr = GC_instrument();
  ASSERT_NE(instr, nullptr);
  EXPECT_EQ(GC_BRIDGE_ReadStartupSucceeded(), c.succeeded);
  EXPECT_EQ(instr->ErrorCode, c.errorCode);
  EXPECT_EQ(instr->ActiveState, c.state);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SafeShutdown"), c.safeShutdown ? 1u : 0u);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_NotifyError"), c.safeShutdown ? 1u : 0u);
  if (c.led < 0) {
    EXPECT_EQ(doubles::count("HDW_BRIDGE_SetErrorLEDState"), 0u);
  } else {
    // Compares the complete list, so a second LED call would fail the case even if it set the same
    // state.
    EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetErrorLEDState"), Strings{"HDW_BRIDGE_SetErrorLEDState(" + n(c.led) + ")"});
  }
}

// The failing cases share a pattern: the start does not succeed, the instrument stays in
// INITIALIZING and the safe shutdown is called. The LED blinks slowly for a fault on a channel and
// fast for the mainboard sheet. Cases that do not store a database start on a fresh one, where a
// detected channel counts as a new unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupOutcome,
    ::testing::Values(
        OutcomeCase{"NoChannel", [] {}, true, 1, GC_INSTR_OPERATIONAL, false, -1},
        OutcomeCase{"ChannelHardwareFails",
                    [] {
                      detect({1});
                      // The channel is detected, but its hardware initialisation returns 0. That
                      // alone ends the start-up with an error, unless the channel is disabled as
                      // in the next case.
                      doubles::setResult("HDW_BRIDGE_InitializeChannel(1)", 0);
                    },
                    false, 11007, GC_INSTR_INITIALIZING, true, SYS_LED_STATE_BLINK_SLOW_e},
        OutcomeCase{"DisabledChannelHardwareFailsSilently",
                    [] {
                      // The disabled flag has to be in the database before the start-up. With it,
                      // the same hardware failure on channel 1 leaves the error code at 1 and the
                      // instrument becomes operational.
                      storeDatabase([] { PDBSH_WriteBoolean(true, 1, SYS_PDB_INDEX_CHAN_DISABLED_e); });
                      detect({1});
                      doubles::setResult("HDW_BRIDGE_InitializeChannel(1)", 0);
                    },
                    true, 1, GC_INSTR_OPERATIONAL, false, -1},
        OutcomeCase{"ControllerSheetUnreadable",
                    [] {
                      detect({2});
                      // Three failures use up the three tries, numbered 0 to 2, so the sheet
                      // counts as unreadable. The next case scripts two failures, and the third
                      // try then succeeds.
                      fakeeds::boards().controllerFailures[2] = 3;
                    },
                    false, 22025, GC_INSTR_INITIALIZING, true, SYS_LED_STATE_BLINK_SLOW_e},
        OutcomeCase{"ControllerSheetReadOnTheThirdTry",
                    [] {
                      detect({2});
                      fakeeds::boards().controllerFailures[2] = 2;
                    },
                    // a new unit is flushed: "Start flush cycle." while the pressure settles
                    true, 3, GC_INSTR_FLUSHING, false, -1},
        OutcomeCase{"ModuleSheetUnreadable",
                    [] {
                      detect({4});
                      fakeeds::boards().moduleFailures[4] = 3;
                    },
                    false, 4034, GC_INSTR_INITIALIZING, true, SYS_LED_STATE_BLINK_SLOW_e},
        OutcomeCase{"CanModuleSheetUnreadableRaisesNothing",
                    [] {
                      detect({4});
                      // Marks channel 4 as sitting on a channel board. Its module may then fail to
                      // read without an error code for the sheet, whereas the directly driven
                      // module in the case above ends in 4034 and a safe shutdown.
                      doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(4)", 1);
                      fakeeds::boards().moduleFailures[4] = 1;
                    },
                    // a new unit is flushed: "Start flush cycle." while the pressure settles
                    true, 3, GC_INSTR_FLUSHING, false, -1},
        OutcomeCase{"MainboardSheetUnreadable", [] { fakeeds::boards().mainFailures = 3; }, false, 30026,
                    GC_INSTR_INITIALIZING, true, SYS_LED_STATE_BLINK_FAST_e}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, IocFailureRestartsOnceAndCreatesNoChannel) {
  detect({1, 2});
  // Makes the start-up see an IOC error. The channels scripted above are there to show that it
  // gives up before it looks for them.
  doubles::setResult("HDW_BRIDGE_GetIocErrorOnStartup", 1);
  testsupport::ProcessLogCapture log;
  startAndSettle();
  GC_INSTR* instr = GC_instrument();
  EXPECT_EQ(log.count("IOC communication error."), 1u);
  EXPECT_EQ(instr->ErrorCode, 30023);
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_BROKEN_e);
  // The list holds a single entry, so this checks both that a restart is requested and that it is
  // requested once.
  EXPECT_EQ(host_.actions(), Strings{"reboot"});
  EXPECT_EQ(GC_channel(1), nullptr);
  EXPECT_EQ(fakeeds::boards().reads, 0) << "no data sheet is read";
  // Differs from the other failed starts: with the IOC not answering, the outcome is the broken
  // status and the restart, without a safe shutdown.
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SafeShutdown"), 0u);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadChannelDetect"), 0u);
  EXPECT_FALSE(GC_BRIDGE_ReadStartupSucceeded());
}

// One way to make the stored database unusable. The damage step gets the test's temporary root so
// that it can replace files there; continuousFlow is the flow mode the instrument must have
// afterwards.
struct DamageCase {
  const char* name;
  std::function<void(testsupport::TempRoot&)> damage;
  bool continuousFlow;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
class InvalidDatabase : public StartupTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(InvalidDatabase, UsesStartValuesAndPopulatesOnlyRunControl) {
  GetParam().damage(root_);
  // The damage step may itself cause recorded calls, so they are dropped here, before the channels
  // are scripted and the start-up is counted.
  doubles::reset();
  detect({1, 2});
  testsupport::ProcessLogCapture log;
  GC_INSTR_op_Initialize();
  GC_INSTR* instr = GC_instrument();
  ASSERT_NE(instr, nullptr);
  EXPECT_FALSE(instr->PDB_Okay);
  EXPECT_FALSE(GC_BRIDGE_ReadPDBOkay());
  // The start value 5 must win even where the damaged database holds a readable 99, as in the
  // OtherVersion case.
  EXPECT_EQ(instr->StabilizationTime, 5);
  EXPECT_EQ(instr->NumberFlushCycles, 1);
  EXPECT_TRUE(instr->FlushCycleActive);
  EXPECT_EQ(instr->InContinuousFlowMode, GetParam().continuousFlow) << "an older layout still gives the flow mode";
  // No stored serial numbers are taken from an invalid database, so every detected unit is
  // reported as changed.
  EXPECT_EQ(log.count("Channel unit changed, chan=<1>"), 1u);
  EXPECT_EQ(log.count("Channel unit changed, chan=<2>"), 1u);
  // Run control is still populated without valid data, whereas the other two domains that a valid
  // start populates are left out.
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_PopulateDomain"), 1u);
  EXPECT_EQ(doubles::count("ANYAPP_BRIDGE_PopulateDomain"), 0u);
  EXPECT_EQ(doubles::count("LUI_BRIDGE_PopulateDomain"), 0u);
  EXPECT_EQ(GC_channel(1)->CarrierGas, SYS_CARRIER_GAS_TYPE_HE_e);
  EXPECT_FALSE(GC_channel(1)->IsDisabled);
  EXPECT_EQ(doubles::callsTo("PM_BRIDGE_CreatePressureChannel").front(),
            "PM_BRIDGE_CreatePressureChannel(0,1,0," + n(SYS_PCTL_MODE_ISOBARIC_e) + ")");
  // Two checks show that the read does nothing: the number of recorded calls must not grow, and
  // the 8 must survive. 8 differs from both the start value 5 and the stored 99, so an overwrite
  // from either would show.
  const std::size_t before = doubles::calls().size();
  instr->StabilizationTime = 8;
  GC_INTERNL_op_ReadPersistentData();
  EXPECT_EQ(doubles::calls().size(), before) << "nothing is read from an invalid database";
  EXPECT_EQ(instr->StabilizationTime, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidDatabase,
    ::testing::Values(DamageCase{"GarbageFiles",
                                 [](testsupport::TempRoot& root) {
                                   root.writeFile("/var/halvex/PDBASE.DAT", "garbage");
                                   root.writeFile("/var/halvex/SDBASE.DAT", "garbage");
                                 },
                                 false},
                      DamageCase{"OtherVersion",
                                 [](testsupport::TempRoot&) {
                                   // The files are well formed and hold values, but the version
                                   // does not match. Of the two items stored next, the 99 must be
                                   // ignored while the continuous-flow flag must still be taken
                                   // over.
                                   PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, 7);
                                   PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, 99);
                                   PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_CONTINUOUS_FLOW_e);
                                   PDBSH_PMechCommit();
                                   ASSERT_TRUE(pmech::waitWriterIdle(5000));
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The parameter is a pair: the mode stored in the database, then the mode the pressure channel
// must be created with.
class StoredPressureMode : public StartupTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StoredPressureMode, IsCheckedAndAnInvalidOneWrittenBackAsIsobaric) {
  const auto [stored, used] = GetParam();
  // The init-capture copies the value because a lambda in C++17 cannot capture a structured
  // binding by its plain name. The cast lets a case store an invalid number such as 5.
  storeDatabase([stored = stored] {
    PDBSH_WritePctlMode(1, SYS_PDB_INDEX_EGC_MODE_e, static_cast<SYS_PCTL_MODE_t>(stored));
  });
  doubles::reset();
  detect({1});
  GC_INSTR_op_Initialize();
  EXPECT_EQ(doubles::callsTo("PM_BRIDGE_CreatePressureChannel"),
            Strings{"PM_BRIDGE_CreatePressureChannel(0,1,0," + n(used) + ")"});
  // Reads the database again after the start-up: a rejected mode must have been replaced in
  // storage too, so that the next start finds a valid one.
  EXPECT_EQ(PDBSH_ReadPctlMode(1, SYS_PDB_INDEX_EGC_MODE_e), used);
}

// Manual is rejected here although it is a mode the program uses. Channel 1's sheet does not ask
// for manual control; in the next test channel 4 is created in manual mode because its controller
// sheet does.
INSTANTIATE_TEST_SUITE_P(Modes, StoredPressureMode,
                         ::testing::Values(std::pair<int, int>{5, SYS_PCTL_MODE_ISOBARIC_e},
                                           std::pair<int, int>{SYS_PCTL_MODE_MANUAL_e, SYS_PCTL_MODE_ISOBARIC_e},
                                           std::pair<int, int>{SYS_PCTL_MODE_PROGRAM_e, SYS_PCTL_MODE_PROGRAM_e},
                                           std::pair<int, int>{SYS_PCTL_MODE_ISOBARIC_e, SYS_PCTL_MODE_ISOBARIC_e}));

// Gives each of four channels a different module or board and checks which records and bridge
// calls follow. The sheets are edited before GC_INSTR_op_Initialize because the records are built
// from them during the start-up, and the absence checks use a channel that lacks the feature.
TEST_F(StartupTest, ChannelRecordsFollowTheModuleAndTheBoard) {
  fakeeds::Boards& b = fakeeds::boards();
  b.module[1].InjHeatingConfig = true;
  b.module[1].InjectorType = SYS_INJ_TYPE_VTI_KNB_e;
  b.module[1].BackflushConfig = true;
  b.module[2].DetectorType = SYS_DET_TYPE_DMD_e;
  b.module[2].InjectorType = static_cast<SYS_INJ_TYPE_t>(77);
  b.module[3].DetectorType = static_cast<SYS_DET_TYPE_t>(9);
  b.module[3].BackflushConfig = true;  // on a channel board: no backflush record
  // These three settings make channel 2 differ from the others in its pressure control; the result
  // is "PM_BRIDGE_CreatePressureChannel(1,2,1,..." and the pressure type call (2,1) below.
  b.controller[2].PCBType = 512;
  b.controller[2].StructVer2RW = 2;
  b.controller[2].NewStylePressureControl = true;
  b.controller[4].ManualPressureControl = true;
  detect({1, 2, 3, 4});
  // Channel 3 is made a channel board with an LTM-compatible column. This gives it the GC_HITL and
  // GC_HDTL records, and it is also what suppresses its backflush record.
  doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(3)", 1);
  doubles::setResult("HDW_CHANNEL_GetColumnLTMCompatible(3)", 1);
  // The heated injector takes its set point from the zone's actual one, so the scripted 80 must
  // reappear in the GC_HI record.
  doubles::setResult("TZ_BRIDGE_GetActualSetpoint(1," + n(SYS_TZONE_INJECTOR_e) + ")", 80);
  GC_INSTR_op_Initialize();

  const GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, 1);
  ASSERT_NE(hi, nullptr);
  EXPECT_EQ(hi->MaxInjectorTemperature, 85);
  EXPECT_EQ(hi->SetpointTemperature, 80.0);
  EXPECT_NE(GC_byPosition<GC_BFT>(GC_BFT_CLASS_NUMBER, 1), nullptr);
  EXPECT_EQ(GC_byPosition<GC_BFT>(GC_BFT_CLASS_NUMBER, 3), nullptr);
  EXPECT_NE(GC_byPosition<GC_DMD>(GC_DMD_CLASS_NUMBER, 2), nullptr);
  EXPECT_EQ(GC_byPosition<GC_DMD>(GC_DMD_CLASS_NUMBER, 1), nullptr);
  EXPECT_EQ(GC_amEds(2)->InjectorType, SYS_INJ_TYPE_OTHER_e) << "an unknown injector type counts as OTHER";
  EXPECT_EQ(GC_amEds(3)->DetectorType, SYS_DET_TYPE_OTHER_e) << "an unknown detector type counts as OTHER";
  EXPECT_NE(GC_byPosition<GC_HITL>(GC_HITL_CLASS_NUMBER, 3), nullptr);
  EXPECT_NE(GC_byPosition<GC_HDTL>(GC_HDTL_CLASS_NUMBER, 3), nullptr);
  EXPECT_EQ(GC_byPosition<GC_HITL>(GC_HITL_CLASS_NUMBER, 1), nullptr);

  const Strings pressure = doubles::callsTo("PM_BRIDGE_CreatePressureChannel");
  const std::string iso = n(SYS_PCTL_MODE_ISOBARIC_e);
  EXPECT_EQ(pressure, (Strings{"PM_BRIDGE_CreatePressureChannel(0,1,0," + iso + ")",
                               "PM_BRIDGE_CreatePressureChannel(1,2,1," + iso + ")",
                               "PM_BRIDGE_CreatePressureChannel(0,3,2," + iso + ")",
                               "PM_BRIDGE_CreatePressureChannel(0,4,0," + n(SYS_PCTL_MODE_MANUAL_e) + ")"}));
  // The calls are recorded in ascending channel order, so with channels 1 to 4 all present index 1
  // is channel 2; in the same way index 2 in the next check is channel 3.
  EXPECT_EQ(doubles::callsTo("PM_BRIDGE_SetChannelPressureType")[1], "PM_BRIDGE_SetChannelPressureType(2,1)");
  EXPECT_EQ(doubles::callsTo("TCD_BRIDGE_CreateDetectionChannel")[2], "TCD_BRIDGE_CreateDetectionChannel(0,0,3,0,0,1,0)");
  // The four channels split by who drives them: the channel board's is enabled through the
  // hardware proxy, and the other three through the pressure domain.
  EXPECT_EQ(doubles::callsTo("HDW_PROXY_RUN_EnableControl"), Strings{"HDW_PROXY_RUN_EnableControl(3,1)"});
  EXPECT_EQ(doubles::count("PM_RUN_EnableControl"), 3u);
  const Strings zones = doubles::callsTo("TZ_BRIDGE_CreateZone");
  // rfind with position 0 matches only at the start of the string, so this is a prefix test. It
  // leaves the zone at the end open and expects two such zones on channel 3.
  EXPECT_EQ(std::count_if(zones.begin(), zones.end(),
                          [](const std::string& z) { return z.rfind("TZ_BRIDGE_CreateZone(3,70,0,0,0,0,1,1,", 0) == 0; }),
            2);
  // Index 2 rather than 1, because channel 1 comes first and has a heated injector here, which
  // adds a zone besides its column.
  EXPECT_EQ(zones[2], "TZ_BRIDGE_CreateZone(2,150,11,12,13,0,0,1," + n(SYS_TZONE_COLUMN_e) + ")")
      << "a micro-machined detector's column gets the wider ready band";
}

// Each directly driven channel gets a detector linked to it, started and left waiting (its
// detector is off until the persistent data or the method switch it on); a channel board's channel
// has none. One charger, in its only state.
TEST_F(StartupTest, DetectorsAndChargerAfterStartUp) {
  // With matching serial numbers stored, neither unit counts as new, so the instrument goes
  // straight to operational instead of starting a flush cycle; the ASSERT below depends on this.
  storeDatabase([] {
    storePresent(1);
    storePresent(3);
  });
  doubles::reset();
  detect({1, 3});
  doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(3)", 1);
  startAndSettle();
  ASSERT_EQ(GC_instrument()->ActiveState, GC_INSTR_OPERATIONAL);

  const GC_DET* det = GC_byPosition<GC_DET>(GC_DET_CLASS_NUMBER, 1);
  ASSERT_NE(det, nullptr);
  EXPECT_EQ(det->CHCT_R503, GC_channel(1));
  EXPECT_EQ(det->current_state, GC_DET_WAITING_FOR_PRECONDITIONS);
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13);
  EXPECT_EQ(GC_byPosition<GC_DET>(GC_DET_CLASS_NUMBER, 3), nullptr);
  // Where a channel has no detector the debug read answers -1, which sets it apart from the state
  // of an existing one.
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(3), -1);
  EXPECT_EQ(GC_channel(1)->TCDstatus, SYS_STATUS_NOT_READY_e);
  // One call, for channel 1 and with 0 for off: the detector exists but stays unpowered, and
  // channel 3 gets no call at all.
  EXPECT_EQ(doubles::callsTo("TCD_RUN_EnableControl"), Strings{"TCD_RUN_EnableControl(1,0)"});

  int chargers = 0;
  GC_forEach<GC_CHARGER>(GC_CHARGER_CLASS_NUMBER, [&chargers](GC_CHARGER* charger) {
    ++chargers;
    EXPECT_EQ(charger->current_state, GC_CHARGER_DISABLED);
    EXPECT_EQ(charger->MaxPoweredZones, 0);
  });
  // Needed besides the checks in the loop, because without any charger the loop body would not run
  // and those checks would pass unnoticed.
  EXPECT_EQ(chargers, 1);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetBatteryChargerControl"), 0u);
}

// The start-up starts the data-sheet logger: nothing is logged for 15 minutes, then the first step
// writes the mainboard's log section.
TEST_F(StartupTest, StartUpStartsTheDataSheetLogger) {
  storeDatabase([] { storePresent(1); });
  detect({1});
  startAndSettle();
  const GC_EDSLOG* log = GC_first<GC_EDSLOG>(GC_EDSLOG_CLASS_NUMBER);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->current_state, 3) << "waiting for its timer";
  EXPECT_NE(log->timer, nullptr);
  // The start-up may already have written to the sheets, so the logger's writes are counted from
  // this point.
  const std::size_t before = fakeeds::boards().writes.size();
  // startAndSettle has used 1200 ms of the 15 minutes (900000 ms). Advancing by 897800 brings the
  // clock to 899000, one second before the timer is due, and the next 2000 ms take it to 901000,
  // one second after.
  advance(900000 - 1200 - 1000);
  EXPECT_EQ(fakeeds::boards().writes.size(), before);
  advance(2000);
  std::vector<std::pair<int, GC_EdsField>> logged;
  for (std::size_t i = before; i < fakeeds::boards().writes.size(); ++i) {
    logged.emplace_back(fakeeds::boards().writes[i].channel, fakeeds::boards().writes[i].field);
  }
  // Channel 0 stands for the mainboard. The order counts as well: the checksum is written last,
  // after the values of its section.
  EXPECT_EQ(logged, (std::vector<std::pair<int, GC_EdsField>>{{0, GC_EDSF_NumberOfRuns},
                                                              {0, GC_EDSF_SystemOperatingPeriod},
                                                              {0, GC_EDSF_MaxInstrumentTemp},
                                                              {0, GC_EDSF_MainLogCksm}}));
  // Moves the logger on by one step without waiting for its timer. The check after it is on the
  // number of writes: more than the four mainboard fields.
  GC_BRIDGE_B2Trigger();
  run();
  EXPECT_GT(fakeeds::boards().writes.size(), before + 4) << "the next step logs channel 1's controller";
}

TEST_F(StartupTest, PersistentItemsRoundTrip) {
  storeDatabase([] { storePresent(1); });
  detect({1});
  GC_INSTR_op_Initialize();
  GC_INSTR* instr = GC_instrument();
  GC_CHCT* chct = GC_channel(1);
  ASSERT_NE(chct, nullptr);
  // The values differ from those set before the read-back further down, so an item that is not
  // written, or not read, shows up as a mismatch.
  instr->StabilizationTime = 7;
  instr->SamplingTime = 30;
  instr->EquilibrationTime = 55;
  instr->PressurizingTime = 130;
  instr->PostPumpDelayTime = 45;
  instr->FlushCycleActive = false;
  instr->NumberFlushCycles = 3;
  instr->InContinuousFlowMode = true;
  instr->ExternalReadyWaitEnabled = true;
  chct->RunTime = 180;
  chct->InjectionTime = 250;
  chct->PostSwitchValveDelayTime = 70;
  chct->CarrierGas = SYS_CARRIER_GAS_TYPE_H2_e;
  GC_INTERNL_op_WritePersistentData();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_WritePersistentData"), 1u);
  EXPECT_EQ(doubles::count("LUI_BRIDGE_WritePersistentData"), 1u);

  // Overwrites each item with something other than what was stored, so the expectations below can
  // be met only by values that come back from the database.
  instr->StabilizationTime = instr->SamplingTime = instr->EquilibrationTime = instr->PostPumpDelayTime = 0;
  instr->PressurizingTime = 120;
  instr->FlushCycleActive = true;
  instr->NumberFlushCycles = 1;
  instr->InContinuousFlowMode = instr->ExternalReadyWaitEnabled = false;
  chct->RunTime = chct->InjectionTime = chct->PostSwitchValveDelayTime = 0;
  chct->CarrierGas = SYS_CARRIER_GAS_TYPE_HE_e;
  // Clears the calls made by the start-up and the write, so that the pressure domain's read is
  // seen once, for the one channel present.
  doubles::reset();
  GC_INTERNL_op_ReadPersistentData();
  EXPECT_EQ(instr->StabilizationTime, 7);
  EXPECT_EQ(instr->SamplingTime, 30);
  EXPECT_EQ(instr->EquilibrationTime, 55);
  EXPECT_EQ(instr->PressurizingTime, 130) << "written with the other times, read back with them";
  EXPECT_EQ(instr->PostPumpDelayTime, 45);
  EXPECT_FALSE(instr->FlushCycleActive);
  EXPECT_EQ(instr->NumberFlushCycles, 3);
  EXPECT_TRUE(instr->InContinuousFlowMode);
  EXPECT_TRUE(instr->ExternalReadyWaitEnabled);
  EXPECT_EQ(chct->RunTime, 180);
  EXPECT_EQ(chct->InjectionTime, 250);
  EXPECT_EQ(chct->PostSwitchValveDelayTime, 70);
  EXPECT_EQ(chct->CarrierGas, SYS_CARRIER_GAS_TYPE_H2_e);
  EXPECT_EQ(doubles::callsTo("PM_BRIDGE_ReadPersistentData"), Strings{"PM_BRIDGE_ReadPersistentData(1)"});
  // Writing also fills the rows of channels that are not there: channel 2 gets a delay of 500 and
  // the serial number -1.
  EXPECT_EQ(PDBSH_ReadInteger(2, SYS_PDB_INDEX_POST_SWITCH_VALVE_DELAY_TIME_e), 500) << "absent channel default";
  EXPECT_EQ(PDBSH_ReadInteger(2, SYS_PDB_INDEX_ANMOD_SERIAL_NUMBER_e), -1);
  EXPECT_EQ(PDBSH_ReadReal(1, SYS_PDB_INDEX_INJ_TEMP_e), 30.0) << "no heated injector";
}

// A fresh database holds nothing of this instrument's until it writes its data: from then on a read
// (a loaded solution) applies what the database holds.
// The servers answer from the end of the start-up on, before the instrument becomes operational and
// applies its stored method. The instrument's own items read then are the stored ones, and what a
// client writes then is what the instrument keeps once operational: on a database of this
// instrument's and on a fresh one.
struct KeptItem {
  const char* what;
  i_t channel;
  SYS_PDB_INDEX_t index;
  enum { kInteger, kFlag, kReal } kind;
  i_t stored;   // in the database before the start
  i_t written;  // written by a client before the instrument is operational
  std::function<bool(i_t)> write;
  std::function<i_t()> read;
  bool readBeforeOperational = true;  // read is also the answer before the instrument is operational
};

// The set point channel 1's column zone was last given, 0 when none.
i_t lastColumnZoneSetpoint() {
  const std::string prefix = "TZ_BRIDGE_SetTemperatureProgram(1,";
  const std::string suffix = "," + n(SYS_TZONE_COLUMN_e) + ")";
  i_t last = 0;
  for (const std::string& call : doubles::callsTo("TZ_BRIDGE_SetTemperatureProgram")) {
    // The length check comes before the compare because call.size() - suffix.size() is unsigned
    // and would wrap for a shorter string. It also makes sure that something lies between the
    // prefix and the suffix.
    if (call.rfind(prefix, 0) == 0 && call.size() > prefix.size() + suffix.size() &&
        call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0) {
      // std::stoi stops at the first character that is not part of the number, so text starting
      // "95," or "95.0" after the prefix gives 95.
      last = std::stoi(call.substr(prefix.size()));
    }
  }
  return last;
}

// The table is built anew on each call and holds plain numbers and stateless functions, so callers
// can walk it as often as they need. The column set point comes last and is marked as not readable
// before the instrument is operational, since its value is seen in the zone calls.
std::vector<KeptItem> keptItems() {
  return {
      {"sampling time", 0, SYS_PDB_INDEX_SAMPLING_TIME_e, KeptItem::kInteger, 12, 37,
       [](i_t v) { return GC_UI_MBRG_op_WriteSamplingTime(v); }, [] { return GC_UI_MBRG_op_ReadSamplingTime(); }},
      {"stabilisation time", 0, SYS_PDB_INDEX_STABILIZATION_TIME_e, KeptItem::kInteger, 8, 19,
       [](i_t v) { return GC_UI_MBRG_op_WriteStabilizationTime(v); }, [] { return GC_UI_MBRG_op_ReadStabilizationTime(); }},
      {"equilibration time", 0, SYS_PDB_INDEX_EQUILIBRATING_TIME_e, KeptItem::kInteger, 50, 61,
       [](i_t v) { return GC_UI_MBRG_op_WriteEquilibrationTime(v); }, [] { return GC_UI_MBRG_op_ReadEquilibrationTime(); }},
      {"pressurisation time", 0, SYS_PDB_INDEX_PRESSURIZING_TIME_e, KeptItem::kInteger, 110, 135,
       [](i_t v) { return GC_UI_MBRG_op_WritePressurizationTime(v); }, [] { return GC_UI_MBRG_op_ReadPressurizationTime(); }},
      {"post-pump delay", 0, SYS_PDB_INDEX_POST_PUMP_DELAY_TIME_e, KeptItem::kInteger, 44, 47,
       [](i_t v) { return GC_UI_MBRG_op_WritePostPumpDelayTime(v); }, [] { return GC_UI_MBRG_op_ReadPostPumpDelayTime(); }},
      {"flush cycles", 0, SYS_PDB_INDEX_NUMBER_FLUSH_CYCLES_e, KeptItem::kInteger, 2, 4,
       [](i_t v) { return GC_UI_SUBRG_op_WriteNumberOfFlushCycles(v); }, [] { return GC_UI_SUBRG_op_ReadNumberOfFlushCycles(); }},
      {"flush cycle active", 0, SYS_PDB_INDEX_FLUSH_CYCLE_ACTIVE_e, KeptItem::kFlag, 1, 0,
       [](i_t v) { return GC_UI_SUBRG_op_WriteFlushCycleActive(v != 0); },
       [] { return static_cast<i_t>(GC_UI_SUBRG_op_ReadFlushCycleActive()); }},
      {"continuous flow", 0, SYS_PDB_INDEX_CONTINUOUS_FLOW_e, KeptItem::kFlag, 0, 1,
       [](i_t v) { return GC_UI_SUBRG_op_WriteInContinuousFlowMode(v != 0); },
       [] { return static_cast<i_t>(GC_UI_SUBRG_op_ReadInContinuousFlowMode()); }},
      {"external ready wait", 0, SYS_PDB_INDEX_EXTERNAL_READY_WAIT_ENABLED_e, KeptItem::kFlag, 0, 1,
       [](i_t v) { return GC_UI_SUBRG_op_WriteExternalReadyWaitEnabled(v != 0); },
       [] { return static_cast<i_t>(GC_UI_SUBRG_op_ReadExternalReadyWaitEnabled()); }},
      {"run time of channel 1", 1, SYS_PDB_INDEX_RUN_TIME_e, KeptItem::kInteger, 120, 150,
       [](i_t v) { return GC_UI_MBRG_op_WriteRunTime(1, v); }, [] { return GC_UI_MBRG_op_ReadRunTime(1); }},
      {"injection period of channel 1", 1, SYS_PDB_INDEX_INJ_TIME_e, KeptItem::kInteger, 90, 130,
       [](i_t v) { return GC_UI_MBRG_op_WriteInjectionPeriod(1, v); }, [] { return GC_UI_MBRG_op_ReadInjectionPeriod(1); }},
      {"post-switch delay of channel 1", 1, SYS_PDB_INDEX_POST_SWITCH_VALVE_DELAY_TIME_e, KeptItem::kInteger, 30, 70,
       [](i_t v) { return GC_UI_MBRG_op_WritePostSwitchValveDelayPeriod(1, v); },
       [] { return GC_UI_MBRG_op_ReadPostSwitchValveDelayPeriod(1); }},
      {"column set point of channel 1", 1, SYS_PDB_INDEX_COL_TEMP_e, KeptItem::kReal, 80, 95,
       [](i_t v) { return GC_UI_MBRG_op_WriteColumnTempSetpoint(1, v); },
       lastColumnZoneSetpoint, false},
  };
}

// Stores the item's value with the writer that fits its kind. The argument order differs: the
// boolean writer takes the value first, the other two take channel and index first.
void storeKept(const KeptItem& item) {
  switch (item.kind) {
    case KeptItem::kInteger: PDBSH_WriteInteger(item.channel, item.index, item.stored); break;
    case KeptItem::kFlag: PDBSH_WriteBoolean(item.stored != 0, item.channel, item.index); break;
    case KeptItem::kReal: PDBSH_WriteReal(item.channel, item.index, item.stored); break;
  }
}

// The parameter tells whether a database of this instrument's is stored first (true) or the
// start-up finds a fresh one (false).
class WritesBeforeOperational : public StartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WritesBeforeOperational, AreKeptAndTheStoredItemsAnsweredFromTheStart) {
  const bool storedMethod = GetParam();
  if (storedMethod) {
    storeDatabase([] {
      storePresent(1);
      for (const KeptItem& item : keptItems()) storeKept(item);
    });
  }
  detect({1});
  GC_INSTR_op_Initialize();
  // Confirms the starting point: a fresh database is not valid, so on that path there are no
  // stored values to compare and the loop skips that check.
  ASSERT_EQ(GC_instrument()->PDB_Okay, storedMethod);
  for (const KeptItem& item : keptItems()) {
    if (storedMethod && item.readBeforeOperational) {
      EXPECT_EQ(item.read(), item.stored) << item.what << ", at once";
    }
    // Each item is written before the next one is read, so a write that disturbs a later item is
    // caught by that item's stored-value check.
    EXPECT_TRUE(item.write(item.written)) << item.what;
    if (item.readBeforeOperational) {
      EXPECT_EQ(item.read(), item.written) << item.what << ", written";
    }
  }
  // These are the last three steps of startAndSettle, spelled out because the client writes above
  // have to fall between the start-up and the first run of the model.
  run();
  advance(1200);
  run();
  // On the fresh database channel 1 is a new unit, yet no flush is expected here; the items
  // written above include switching the flush cycle off.
  ASSERT_EQ(GC_instrument()->ActiveState, GC_INSTR_OPERATIONAL);
  // Reads everything again now that the stored method has been applied: it must not have put the
  // old values back. The column set point is checked here for the first time.
  for (const KeptItem& item : keptItems()) EXPECT_EQ(item.read(), item.written) << item.what << ", operational";
}

INSTANTIATE_TEST_SUITE_P(Databases, WritesBeforeOperational, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "StoredMethod" : "FreshDatabase";
                         });

// Three different numbers show which source won: 30 is held by the instrument, 99 lies in the
// database before it has written its own data, and 45 is stored after that. The write in between
// is what turns PDB_Okay on and makes the second read take effect.
TEST_F(StartupTest, AFreshDatabaseIsReadBackOnceTheInstrumentWroteIt) {
  detect({1});
  GC_INSTR_op_Initialize();
  GC_INSTR* instr = GC_instrument();
  ASSERT_NE(instr, nullptr);
  ASSERT_FALSE(instr->PDB_Okay);
  instr->SamplingTime = 30;
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SAMPLING_TIME_e, 99);
  GC_INTERNL_op_ReadPersistentData();
  EXPECT_EQ(instr->SamplingTime, 30) << "read from a database without our data";
  GC_INTERNL_op_WritePersistentData();
  EXPECT_TRUE(GC_BRIDGE_ReadPDBOkay());
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SAMPLING_TIME_e, 45);  // as a solution load leaves it
  GC_INTERNL_op_ReadPersistentData();
  EXPECT_EQ(instr->SamplingTime, 45);
}

TEST_F(StartupTest, DamagedStoredValuesAreReplacedWithALogLineEach) {
  storeDatabase([] {
    storePresent(1);
    // Each bad value has its own replacement: gas 7 becomes helium, detector state 5 becomes off,
    // and the negative times become 60, 100 and 5.
    PDBSH_WriteCarrierGas(static_cast<SYS_CARRIER_GAS_TYPE_t>(7), 1, SYS_PDB_INDEX_CARRIER_GAS_e);
    PDBSH_WriteOnOff(1, SYS_PDB_INDEX_TCD_STATE_e, static_cast<SYS_ON_OFF_t>(5));
    PDBSH_WriteInteger(1, SYS_PDB_INDEX_RUN_TIME_e, -3);
    PDBSH_WriteInteger(1, SYS_PDB_INDEX_INJ_TIME_e, -1);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, -9);
  });
  detect({1});
  // The capture starts before the start-up because the counts below span both the start-up and the
  // explicit read.
  testsupport::ProcessLogCapture log;
  GC_INSTR_op_Initialize();
  GC_INTERNL_op_ReadPersistentData();
  const GC_CHCT* chct = GC_channel(1);
  EXPECT_EQ(chct->CarrierGas, SYS_CARRIER_GAS_TYPE_HE_e);
  EXPECT_EQ(chct->TCDPowerState, SYS_ON_OFF_OFF_e);
  EXPECT_EQ(chct->RunTime, 60);
  EXPECT_EQ(chct->InjectionTime, 100);
  EXPECT_EQ(GC_instrument()->StabilizationTime, 5);
  // A second report means that the stored 7 was still there when the data was read back: the
  // replacement is used by the instrument but not written to the database, unlike an invalid
  // pressure mode.
  EXPECT_EQ(log.count("carrier gas 7 of channel 1 is unknown"), 2u) << "once at start-up, once read back";
  // Unlike the other items, the detector state is reported once over the start-up and the read
  // together.
  EXPECT_EQ(log.count("TCD state 5 of channel 1"), 1u);
  EXPECT_EQ(log.count("RunTime -3 of channel 1"), 2u) << "once at start-up, once read back";
  EXPECT_EQ(log.count("InjectionTime -1 of channel 1"), 2u) << "once at start-up, once read back";
  EXPECT_EQ(log.count("StabilizationTime -9 of channel 0"), 2u) << "once at start-up, once read back";
}

TEST_F(StartupTest, ValvesToDefaultOnlyOnEnabledChannels) {
  storeDatabase([] { PDBSH_WriteBoolean(true, 2, SYS_PDB_INDEX_CHAN_DISABLED_e); });
  detect({1, 2});
  GC_INSTR_op_Initialize();
  doubles::reset();
  GC_INTERNL_op_SetValvesToDefault();
  // Compares the complete call log, so an additional call to any double would fail too. The
  // disabled channel 2 still gets its initial pressure set point, but none of its valves is
  // touched; the pump valves are switched once, without a channel.
  EXPECT_EQ(doubles::calls(),
            (Strings{"PM_BRIDGE_WriteInitialSetpoint(1,50000)", "HDW_BRIDGE_ActivateInjectValve(1,0)",
                     "HDW_BRIDGE_ActivateSampleValve(1,0)", "HDW_BRIDGE_ActivateSwitchValve(1,0)",
                     "HDW_BRIDGE_ActivateBackflushValve(1,0)", "HDW_BRIDGE_ActivateBothPumpValves(0)",
                     "HDW_BRIDGE_ActivateInjectValve(1,0)", "PM_BRIDGE_CloseEGCVentValve(1)",
                     "PM_BRIDGE_WriteInitialSetpoint(2,50000)"}));
}

TEST_F(StartupTest, RunCountersStopAtTheCapAndRenewTheLogChecksums) {
  fakeeds::Boards& b = fakeeds::boards();
  // One below the cap of 100000000: the first advance reaches it and the second must leave it
  // there.
  b.main.NumberOfRuns = 99999999;
  b.module[1].NumberOfInjections = 0;
  b.module[1].OperatingPeriod = 1000;
  b.module[1].MaxTemperature = 45.5;
  b.module[1].MaxPressure = -1.0;  // rounds to 0
  b.module[2].NumberOfInjections = 5;
  // The disabled flag must be stored before the start-up, which is where channel 2 takes it over.
  storeDatabase([] { PDBSH_WriteBoolean(true, 2, SYS_PDB_INDEX_CHAN_DISABLED_e); });
  detect({1, 2});
  GC_INSTR_op_Initialize();
  GC_INTERNL_op_AdvanceRunCounters();
  EXPECT_EQ(GC_mainEds()->NumberOfRuns, 100000000);
  GC_INTERNL_op_AdvanceRunCounters();
  EXPECT_EQ(GC_mainEds()->NumberOfRuns, 100000000);
  // Recalculates the checksum from the current record, so it fails if the counter was advanced
  // without renewing the checksum.
  EXPECT_EQ(GC_mainEds()->LogCksm, GC_INTERNL_op_CalcMainLogCksm());
  EXPECT_EQ(GC_amEds(1)->NumberOfInjections, 2);
  // The checksum is an XOR over the log values: 1000 is 0x03E8 and gives the bytes 0xE8 and 0x03,
  // 45.5 rounds to 46 or 0x2E, the pressure adds 0, and the two advances leave 2 injections.
  // Together that makes 0xC7.
  EXPECT_EQ(GC_amEds(1)->LogCksm, 0xE8 ^ 0x03 ^ 0x2E ^ 2);
  EXPECT_EQ(GC_amEds(2)->NumberOfInjections, 5) << "a disabled channel injects nothing";
}

// Follows the count down from 4. Marking injector 1 and the sample line as ready takes off two,
// and disabling channel 2 takes off its column, which leaves column 1.
TEST_F(StartupTest, PoweredZonesCountHeatersNotYetReady) {
  fakeeds::boards().module[1].InjHeatingConfig = true;
  fakeeds::boards().main.HeatedSampleLineInstalled = true;
  detect({1, 2});
  GC_INSTR_op_Initialize();
  EXPECT_EQ(GC_INTERNL_op_CalcNumberPoweredZones(), 4) << "sample line, injector 1, columns 1 and 2";
  GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  EXPECT_EQ(GC_INTERNL_op_CalcNumberPoweredZones(), 2);
  GC_channel(2)->IsDisabled = true;
  EXPECT_EQ(GC_INTERNL_op_CalcNumberPoweredZones(), 1);
}

TEST_F(StartupTest, SoftwareReadyHandShake) {
  EXPECT_FALSE(GC_INTERNL_op_WriteExternalSoftwareReady(true)) << "no instrument yet";
  EXPECT_FALSE(GC_INTERNL_op_ReadExternalSoftwareReady());
  // From here on an instrument exists; the two checks above need to run before this line.
  GC_INSTR* instr = instrument();
  // One step of the hand-shake: the action, the two flags it must leave, and the ready-out calls
  // it must cause, where an empty list means none.
  struct Step {
    std::function<void()> action;
    bool waitEnabled;
    bool ready;
    Strings readyOut;
  };
  // The steps build on each other, so their order matters. The ready output follows the external
  // flag while the wait is enabled; once it is disabled, clearing the flag causes no output.
  // Disabling the wait again in the last step sets the flag back to true.
  const Step steps[] = {
      {[] { GC_INTERNL_op_WriteSoftwareReadyWaitEnabled(true); }, true, true, {}},
      {[instr] { instr->InstrumentStatus = SYS_INSTRUMENT_STATUS_READY_e; }, true, true, {}},
      {[] { GC_INTERNL_op_WriteExternalSoftwareReady(false); }, true, false, {"HDW_BRIDGE_SetReadyOut(0)"}},
      {[] { GC_INTERNL_op_WriteExternalSoftwareReady(true); }, true, true, {"HDW_BRIDGE_SetReadyOut(1)"}},
      {[] { GC_INTERNL_op_WriteSoftwareReadyWaitEnabled(false); }, false, true, {}},
      {[] { GC_INTERNL_op_WriteExternalSoftwareReady(false); }, false, false, {}},
      {[] { GC_INTERNL_op_WriteSoftwareReadyWaitEnabled(false); }, false, true, {}},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    // Clears the log before each action, so readyOut lists the calls of that step and not those of
    // earlier ones.
    doubles::reset();
    s.action();
    EXPECT_EQ(GC_INTERNL_op_ReadSoftwareReadyWaitEnabled(), s.waitEnabled);
    EXPECT_EQ(GC_INTERNL_op_ReadExternalSoftwareReady(), s.ready);
    EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetReadyOut"), s.readyOut);
  }
}

}  // namespace
