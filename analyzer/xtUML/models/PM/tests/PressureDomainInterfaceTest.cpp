// The pressure domain's provided operations on local channels: initial instances, missing
// channels, channel creation, the method's edge cases, and changes of mode and type.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "CapturedLog.h"
#include "FeedForwardPressureController.h"
#include "PressureDomainFixture.h"

namespace {

using Reader = std::function<double()>;

// No set-up call is made here, so the fixture must already have initialised the domain. The table
// pairs a reader with the value expected right after that, and the loop below compares them one by
// one.
TEST_F(PressureDomainTest, InitialisationCreatesLimitsCommonSettingsAndFiveSpecifications) {
  const struct {
    const char* what;
    // Reader returns double, so integers, enum values and flags convert on the way out and can
    // share one table with real numbers. A true flag reads as 1, which is why the large lock band
    // row expects 1.
    Reader read;
    double value;
  } cases[] = {
      {"min initial set point", [] { return PM_BRIDGE_ReadMinInitialSetpoint(); }, 45000},
      {"max initial set point", [] { return PM_BRIDGE_ReadMaxInitialSetpoint(); }, 350000},
      {"min final set point", [] { return PM_BRIDGE_ReadMinFinalSetpoint(); }, 50000},
      {"max final set point", [] { return PM_BRIDGE_ReadMaxFinalSetpoint(); }, 350000},
      {"min initial time", [] { return PM_BRIDGE_ReadMinInitialTime(); }, 0},
      {"max initial time", [] { return PM_BRIDGE_ReadMaxInitialTime(); }, 600},
      {"min ramp rate", [] { return PM_BRIDGE_ReadMinRampRate(); }, 0},
      {"max ramp rate", [] { return PM_BRIDGE_ReadMaxRampRate(); }, 300000},
      {"small lock band", [] { return PM_BRIDGE_ReadSmallLockBand(); }, 250},
      {"large lock band", [] { return PM_BRIDGE_ReadLargeLockBand(); }, 10000},
      {"use large lock band", [] { return PM_BRIDGE_ReadUseLargeLockBand(); }, 1},
      {"minimum pressure", [] { return PM_common()->MinimumPressure; }, 35000},
      {"maximum pressure", [] { return PM_common()->MaximumPressure; }, 450000},
      {"stability readings", [] { return PM_common()->SmallLockbandStabTime; }, 8},
      {"start mode", [] { return PM_common()->StartRunMode; }, SYS_START_RUN_MODE_NORMAL_START_e},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, c.read()) << c.what;
  EXPECT_EQ(5u, population(PM_SPEC_CLASS_NUMBER));
  // Setups exist for channels 0 to 4, which makes the five counted above. Channel 5 is the first
  // without one, and looking it up must give null. The ASSERT stops the test before the next line
  // would dereference a null setup.
  for (i_t channel = 0; channel <= 4; ++channel) {
    ASSERT_NE(nullptr, PM_findSPEC(channel)) << channel;
    EXPECT_EQ(50000, PM_findSPEC(channel)->DefaultPressure);
  }
  EXPECT_EQ(nullptr, PM_findSPEC(5));
  EXPECT_EQ(0.9, ffc::pidRow(1)->Kp) << "controller tables initialised";
}

// Every provided operation on a channel that was never created: its fixed value, nothing changed.
TEST_F(PressureDomainTest, MissingChannelGivesTheNothingThereColumn) {
  create(2, kLocalFF, kProgram);  // another channel, so that a wrong lookup would find something
  // Channel 3 has a setup from initialisation but no loop, so the operations below must notice the
  // missing loop and not just a missing setup.
  const i_t ch = 3;
  const struct {
    const char* what;
    Reader read;
    double value;
  } readers[] = {
      {"control mode", [&] { return PM_BRIDGE_ReadControlMode(ch); }, kIsobaric},
      {"control type", [&] { return PM_BRIDGE_ReadPressureControlType(ch); }, kLocalFuzzy},
      {"initial set point", [&] { return PM_BRIDGE_ReadInitialSetpoint(ch); }, -1.0},
      {"final set point", [&] { return PM_BRIDGE_ReadFinalSetpoint(ch); }, -1.0},
      {"initial time", [&] { return PM_BRIDGE_ReadInitialTime(ch); }, -1},
      {"ramp rate", [&] { return PM_BRIDGE_ReadRampRate(ch); }, -1},
      {"rise time", [&] { return PM_BRIDGE_ReadCalculatedRiseTime(ch); }, -1.0},
      {"final time", [&] { return PM_BRIDGE_ReadCalculatedFinalTime(ch); }, -1.0},
      {"current set point", [&] { return PM_BRIDGE_ReadCurrentSetpoint(ch); }, -1},
      {"actual pressure", [&] { return PM_BRIDGE_ReadActualPressure(ch); }, 0.0},
      {"lock-band state", [&] { return PM_BRIDGE_DebugReadLBState(ch); }, -1},
  };
  for (const auto& r : readers) EXPECT_EQ(r.value, r.read()) << r.what;
  // The array is left unset on purpose of the comparison below: the reader has to write all seven
  // outputs even when it finds no channel.
  r_t ff[7];
  PM_BRIDGE_ReadFeedForwardControlParams(ch, &ff[0], &ff[1], &ff[2], &ff[3], &ff[4], &ff[5], &ff[6]);
  // The order is FFlimit, Ilimit, Kd_ff, Ki, Kp, Kp_ff, Plimit, so the three limits fall back to
  // 0.0 and the four gains to -1.0. The extra parentheses keep the preprocessor from splitting the
  // braced list at its commas.
  EXPECT_EQ((std::vector<r_t>{0.0, 0.0, -1.0, -1.0, -1.0, -1.0, 0.0}), std::vector<r_t>(ff, ff + 7));
  r_t lin[6];
  PM_BRIDGE_ReadLinearizationCoefficientsFFC(ch, &lin[0], &lin[1], &lin[2], &lin[3], &lin[4], &lin[5]);
  EXPECT_EQ(std::vector<r_t>(6, -1.0), std::vector<r_t>(lin, lin + 6));

  // Operations with a result report the missing channel as false. The ones after them return
  // nothing, so their lack of effect is checked through the event queue, the recorded calls and
  // the setup.
  EXPECT_FALSE(PM_BRIDGE_ChangeControlMode(ch, kProgram));
  EXPECT_FALSE(PM_BRIDGE_ChangeControlType(ch, kLocalFF));
  EXPECT_FALSE(PM_BRIDGE_WriteFeedForwardControlParams(ch, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_FALSE(PM_BRIDGE_WriteLinearizationCoefficientsFFC(ch, 1, 1, 1, 1, 1, 1));
  PM_BRIDGE_WriteInitialSetpoint(ch, 70000);
  PM_BRIDGE_WriteFinalSetpoint(ch, 70000);
  PM_BRIDGE_WriteInitialTime(ch, 7);
  PM_BRIDGE_WriteRampRate(ch, 7000);
  PM_BRIDGE_WriteRunTime(ch, 70);
  PM_BRIDGE_ReadPersistentData(ch);
  PM_BRIDGE_SetChannelPressureType(ch, SYS_CHANNEL_PRESSURE_TYPE_DGC_e);
  PM_RUN_EnableControl(ch, true);
  PM_RUN_PrepareForRun(ch);
  PM_RUN_EndRun(ch);
  EXPECT_TRUE(takeEvents().empty());
  // Googletest evaluates the streamed message only when the check fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(doubles::calls().empty()) << doubles::calls().front();
  // DGC was requested above for this channel. The setup exists and could have taken it, but
  // without a loop it must keep EGC.
  EXPECT_EQ(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, PM_findSPEC(ch)->CCB_Type);
  // Channel 2 untouched.
  EXPECT_EQ(50000.0, PM_BRIDGE_ReadInitialSetpoint(2));
  // Reading channel 2 again shows that none of the writes aimed at channel 3 landed on the one
  // loop that does exist.
  EXPECT_EQ(60.0, PM_BRIDGE_ReadCalculatedFinalTime(2));
}

TEST_F(PressureDomainTest, SingleInstancesMissingBeforeInitialisation) {
  // The fixture has already initialised the domain, so destroying it is how the test gets back to
  // the state without instances.
  PM_BRIDGE_DestroyDomain();
  // PM_MAX_CLASS_NUMBERS is one past the last class number, so this loop covers the whole range.
  // Other tests use the same value to mean that no class applies.
  for (Escher_ClassNumber_t c = 0; c < PM_MAX_CLASS_NUMBERS; ++c) EXPECT_EQ(0u, population(c)) << c;
  const Reader readers[] = {[] { return PM_BRIDGE_ReadMinInitialSetpoint(); }, [] { return PM_BRIDGE_ReadMaxRampRate(); },
                            [] { return PM_BRIDGE_ReadSmallLockBand(); }, [] { return PM_BRIDGE_ReadUseLargeLockBand(); }};
  // Without the limits and common settings these readers return 0 and not -1, the value several
  // channel readers use for a missing channel.
  for (const Reader& r : readers) EXPECT_EQ(0.0, r());
  // Creation depends on the channel's setup from initialisation. With none there, the call must
  // return without leaving a half-built loop behind.
  PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, 1, kLocalFuzzy, kIsobaric);
  EXPECT_EQ(0u, population(PM_PLE_CLASS_NUMBER)) << "nothing created without setup";
  // The common settings still reach every board.
  PM_BRIDGE_WritePressureSmallLockband(300);
  // Passing a common setting to the boards must not depend on finding the local common instance,
  // since that instance is gone here.
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{"HDW_PROXY_PM_WritePressureSmallLockband(300)"});
}

TEST_F(PressureDomainTest, DestroyRemovesEveryInstance) {
  create(1, kLocalFF, kProgram);
  create(2, kChannelFuzzy, kManual);
  // Enabling queues an event that is still waiting when the domain is destroyed. It is taken off
  // the queue before the new domain is built, so it cannot reach the new loop on the same channel.
  PM_RUN_EnableControl(1, true);
  PM_BRIDGE_DestroyDomain();
  for (Escher_ClassNumber_t c = 0; c < PM_MAX_CLASS_NUMBERS; ++c) EXPECT_EQ(0u, population(c)) << c;
  takeEvents();  // the enable event finds no instance
  PM_BRIDGE_InitDomain();
  create(1, kLocalFuzzy, kIsobaric);
  // A count of 1 shows that the channel number is free again after destruction. Had the old loop
  // survived, the second creation would have been refused.
  EXPECT_EQ(1u, population(PM_PLE_CLASS_NUMBER));
}

// One row stands for one type and mode pair. The last two rows use a type and a mode outside the
// known values: the loop is still built, but without the controller or the mode part that the
// value would have selected.
TEST_F(PressureDomainTest, CreationBuildsTheLoopForEachTypeAndMode) {
  const struct {
    SYS_PRESSURE_CONTROL_TYPE_t type;
    SYS_PCTL_MODE_t mode;
    Escher_ClassNumber_t controller;  // PM_MAX_CLASS_NUMBERS: none
    Escher_ClassNumber_t modeClass;
    // In the board's call the third argument is 0 for fuzzy and 1 for feed-forward, and the last
    // is the mode: 0 manual, 1 isobaric, 2 programmed. So channel 4 with feed-forward and isobaric
    // gives (0,4,1,1). Local types make no such call.
    const char* board;  // the board's create call, or ""
  } cases[] = {
      {kLocalFuzzy, kIsobaric, PM_FUZZYPCA_CLASS_NUMBER, PM_ISOCTL_CLASS_NUMBER, ""},
      {kLocalFF, kProgram, PM_FFWDPCA_CLASS_NUMBER, PM_PROGCTL_CLASS_NUMBER, ""},
      {kChannelFuzzy, kManual, PM_FUZZYPCA_CLASS_NUMBER, PM_MANCTL_CLASS_NUMBER,
       "HDW_PROXY_PM_CreatePressureChannel(0,4,0,0)"},
      {kChannelFF, kIsobaric, PM_FFWDPCA_CLASS_NUMBER, PM_ISOCTL_CLASS_NUMBER,
       "HDW_PROXY_PM_CreatePressureChannel(0,4,1,1)"},
      {static_cast<SYS_PRESSURE_CONTROL_TYPE_t>(9), kIsobaric, PM_MAX_CLASS_NUMBERS, PM_ISOCTL_CLASS_NUMBER, ""},
      {kLocalFuzzy, static_cast<SYS_PCTL_MODE_t>(5), PM_FUZZYPCA_CLASS_NUMBER, PM_MAX_CLASS_NUMBERS, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.mode));
    // A channel can be created only once, so each row needs a fresh domain to use channel 4 again.
    // The recorded calls are reset last, which leaves just this row's creation in the record.
    PM_BRIDGE_DestroyDomain();
    PM_BRIDGE_InitDomain();
    doubles::reset();
    PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_DGC_e, 4, c.type, c.mode);
    EXPECT_TRUE(takeEvents().empty()) << "a new loop reports nothing until enabled";
    PM_PLE* ple = PM_findPLE(4);
    ASSERT_NE(nullptr, ple);
    PM_PCA* pca = PM_findPCA(4);
    // Loop element and controller must point at each other, and the controller at the channel's
    // setup. Code that follows one link expects the way back to exist.
    ASSERT_EQ(pca, ple->PM_PCA_R8);
    EXPECT_EQ(ple, pca->PM_PLE_R8);
    EXPECT_EQ(PM_findSPEC(4), pca->PM_SPEC_R9);
    // The requested type and mode read back as given, even the unknown 9 and 5. They are stored as
    // values and not worked out from the parts that were built.
    EXPECT_EQ(c.type, PM_BRIDGE_ReadPressureControlType(4));
    EXPECT_EQ(SYS_CHANNEL_PRESSURE_TYPE_DGC_e, PM_findSPEC(4)->CCB_Type);
    EXPECT_EQ(c.mode, PM_BRIDGE_ReadControlMode(4));
    // Adding both controller populations also catches a controller of the wrong kind left beside
    // the right one: the sum would be 2.
    EXPECT_EQ(c.controller == PM_MAX_CLASS_NUMBERS ? 0u : 1u, population(PM_FUZZYPCA_CLASS_NUMBER) +
                                                                   population(PM_FFWDPCA_CLASS_NUMBER));
    if (c.controller != PM_MAX_CLASS_NUMBERS) {
      // The subtype link is an untyped pointer, so the class number stored next to it is what
      // tells which kind of object it points to. The two must change together.
      EXPECT_EQ(c.controller, pca->R10_object_id);
    }
    EXPECT_EQ(c.modeClass == PM_MAX_CLASS_NUMBERS ? nullptr : ple->R1_subtype, ple->R1_subtype);
    if (c.modeClass != PM_MAX_CLASS_NUMBERS) {
      EXPECT_EQ(c.modeClass, ple->R1_object_id);
    } else {
      EXPECT_EQ(nullptr, ple->R1_subtype);
    }
    EXPECT_EQ(-1000, pca->StatusEGCInValveModulate);
    EXPECT_EQ(400, pca->FrequencyReducer);
    EXPECT_EQ(1, pca->StatusReactionTime);
    EXPECT_EQ(5, ple->StabilizationTime);
    // A new loop starts with the disabled part linked, in line with the check above that it
    // reports nothing until it is enabled.
    EXPECT_EQ(PM_DISABLEDLE_CLASS_NUMBER, ple->R6_object_id);
    ASSERT_NE(nullptr, ple->PM_HPTIMER_R7);
    EXPECT_EQ(1, ple->PM_HPTIMER_R7->current_state);
    EXPECT_TRUE(Escher_SetContains(&PM_common()->PM_PLE_R11, ple));
    // A manual loop is ready at once. The other modes start as not ready, and so does the unknown
    // mode 5.
    EXPECT_EQ(c.mode == kManual ? SYS_RUN_READY_RUN_READY_e : SYS_RUN_READY_NOT_READY_e, ple->ReadyStatus);
    EXPECT_EQ(std::string(c.board).empty() ? 0u : 1u, doubles::count("HDW_PROXY_PM_CreatePressureChannel"));
    if (*c.board) {
      EXPECT_EQ(c.board, doubles::lastCall());
    }
  }
}

TEST_F(PressureDomainTest, CreationDefaultsReachTheControllerAndTheMethod) {
  create(2, kLocalFF, kProgram);
  const ffc::PidControlParams* pid = ffc::pidRow(2);
  const ffc::LinModelParams* lin = ffc::linRow(2);
  // These are the defaults for creation. A later change of type to feed-forward uses others, for
  // example Kp 1.5 instead of 0.5 and an outlet valve exponent of 1.384 instead of 0.95, so the
  // two sets must stay separate.
  EXPECT_EQ(0.5, pid->Kp);
  EXPECT_EQ(50.0, pid->PLimit);
  EXPECT_EQ(0.0, pid->Ki + pid->ILimit + pid->Kp_ff + pid->Kd_ff + pid->FFLimit);
  EXPECT_EQ(67.0, lin->InValveCoeffA);
  EXPECT_EQ(480.0, lin->InValvePref);
  EXPECT_EQ(180.0, lin->InValvePsat);
  EXPECT_EQ(0.25, lin->OutValveCoeffA);
  EXPECT_EQ(0.95, lin->OutValveN);
  EXPECT_EQ(0.0, lin->OutValvePref);
  EXPECT_EQ(0.9, ffc::pidRow(1)->Kp) << "other rows keep the built-in values";

  EXPECT_EQ(50000.0, PM_BRIDGE_ReadInitialSetpoint(2));
  EXPECT_EQ(50000, PM_BRIDGE_ReadCurrentSetpoint(2));
  EXPECT_EQ(50000.0, PM_BRIDGE_ReadFinalSetpoint(2));
  EXPECT_EQ(0, PM_BRIDGE_ReadInitialTime(2));
  EXPECT_EQ(0, PM_BRIDGE_ReadRampRate(2));
  // Hold and ramp are both 0 here, so the final time is the whole default run of 60 s.
  EXPECT_EQ(60.0, PM_BRIDGE_ReadCalculatedFinalTime(2));

  create(3, kLocalFuzzy, kIsobaric);
  EXPECT_EQ(50000.0, PM_BRIDGE_ReadInitialSetpoint(3));
  EXPECT_EQ(50000, PM_BRIDGE_ReadCurrentSetpoint(3));
}

TEST_F(PressureDomainTest, BoardIsAskedEvenWhenTheLocalPartFails) {
  // Channel 7 is beyond the setups 0 to 4, so no local loop can be built, yet the board call still
  // goes out. This differs from a duplicate channel, where the board is not asked either.
  PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, 7, kChannelFF, kProgram);
  EXPECT_EQ(nullptr, PM_findPLE(7));
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{"HDW_PROXY_PM_CreatePressureChannel(0,7,1,2)"});
}

// A channel is created once: a second creation, local or for a board, is refused and logged, and the
// first loop with its controller and mode stays the only one.
TEST_F(PressureDomainTest, SecondCreationOfAChannelIsRefused) {
  // The local type would show up as a feed-forward controller, the channel type as a board call or
  // a second fuzzy controller. Together they cover both ways a second creation could leak through.
  for (SYS_PRESSURE_CONTROL_TYPE_t second : {kLocalFF, kChannelFuzzy}) {
    SCOPED_TRACE(second);
    PM_BRIDGE_DestroyDomain();
    PM_BRIDGE_InitDomain();
    create(2, kLocalFuzzy, kIsobaric);
    // The address is kept so that the check further down can tell the first loop from a
    // replacement that merely looks the same.
    PM_PLE* first = PM_findPLE(2);
    // The capture has to exist before the refused call, or the message it is meant to catch would
    // already be gone.
    testsupport::ThreadLogCapture log;
    PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_DGC_e, 2, second, kProgram);
    EXPECT_TRUE(log.contains("channel 2")) << log.text();
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(doubles::calls().empty()) << doubles::calls().front();
    for (Escher_ClassNumber_t c : {PM_PLE_CLASS_NUMBER, PM_PCA_CLASS_NUMBER, PM_HPTIMER_CLASS_NUMBER,
                                   PM_DISABLEDLE_CLASS_NUMBER, PM_FUZZYPCA_CLASS_NUMBER}) {
      EXPECT_EQ(1u, population(c)) << c;
    }
    EXPECT_EQ(0u, population(PM_FFWDPCA_CLASS_NUMBER) + population(PM_PROGCTL_CLASS_NUMBER));
    EXPECT_EQ(first, PM_findPLE(2));
    // The common settings keep a set of the loops they serve. One entry shows that the refused
    // creation did not link anything into it.
    EXPECT_EQ(1u, Escher_SetCardinality(&PM_common()->PM_PLE_R11));
    EXPECT_EQ(kLocalFuzzy, PM_BRIDGE_ReadPressureControlType(2));
    EXPECT_EQ(kIsobaric, PM_BRIDGE_ReadControlMode(2));
    // The second call asked for DGC. The setup still says EGC, so the refusal comes before the
    // setup is touched.
    EXPECT_EQ(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, PM_findSPEC(2)->CCB_Type);
  }
}

TEST_F(PressureDomainTest, SetPointsAreTruncatedOrRounded) {
  create(1, kLocalFuzzy, kIsobaric);
  create(2, kLocalFuzzy, kProgram);
  const struct {
    const char* what;
    // The write runs just before the read of the same row. Rows with an empty write check a side
    // effect of the row above, so the order of the rows matters.
    std::function<void()> write;
    Reader read;
    double value;
  } cases[] = {
      {"isobaric initial truncated", [] { PM_BRIDGE_WriteInitialSetpoint(1, 50000.7); },
       [] { return PM_BRIDGE_ReadInitialSetpoint(1); }, 50000},
      {"isobaric current follows", [] {}, [] { return PM_BRIDGE_ReadCurrentSetpoint(1); }, 50000},
      {"programmed initial truncated", [] { PM_BRIDGE_WriteInitialSetpoint(2, 50000.7); },
       [] { return PM_BRIDGE_ReadInitialSetpoint(2); }, 50000},
      {"programmed final rounded", [] { PM_BRIDGE_WriteFinalSetpoint(2, 50000.7); },
       [] { return PM_BRIDGE_ReadFinalSetpoint(2); }, 50001},
      {"final below half rounds down", [] { PM_BRIDGE_WriteFinalSetpoint(2, 80000.4); },
       [] { return PM_BRIDGE_ReadFinalSetpoint(2); }, 80000},
      {"hold time in seconds", [] { PM_BRIDGE_WriteInitialTime(2, 12); }, [] { return PM_BRIDGE_ReadInitialTime(2); },
       12},
      {"hold time kept in ms", [] {}, [] { return PM_findProgCTL(2)->InitialTime; }, 12000},
      {"ramp rate", [] { PM_BRIDGE_WriteRampRate(2, 6000); }, [] { return PM_BRIDGE_ReadRampRate(2); }, 6000},
      {"run time", [] { PM_BRIDGE_WriteRunTime(2, 600); }, [] { return PM_findProgCTL(2)->RunTime; }, 600},
  };
  for (const auto& c : cases) {
    c.write();
    EXPECT_EQ(c.value, c.read()) << c.what;
  }
}

TEST_F(PressureDomainTest, RiseAndFinalTimesReadInWholeSeconds) {
  create(1, kLocalFuzzy, kProgram);
  PM_BRIDGE_WriteInitialSetpoint(1, 100000);
  PM_BRIDGE_WriteFinalSetpoint(1, 101999);
  PM_BRIDGE_WriteRampRate(1, 60000);  // 1000 Pa/s: 1999 ms
  PM_BRIDGE_WriteRunTime(1, 10);
  // The ramp rate is in Pa/min: 60000 / 60 is 1000 Pa/s, so 1999 Pa take 1999 ms. The final time
  // is what the run has left after hold and ramp: 10000 - 0 - 1999 = 8001 ms. The readers cut both
  // to whole seconds, 1 and 8.
  EXPECT_EQ(1999, PM_findProgCTL(1)->CalculatedRiseTime);
  EXPECT_EQ(1.0, PM_BRIDGE_ReadCalculatedRiseTime(1));
  EXPECT_EQ(8001, PM_findProgCTL(1)->CalculatedFinalTime);
  EXPECT_EQ(8.0, PM_BRIDGE_ReadCalculatedFinalTime(1));
  // A ramp down takes as long; a run shorter than hold and ramp leaves no final time.
  PM_BRIDGE_WriteFinalSetpoint(1, 98001);
  EXPECT_EQ(1999, PM_findProgCTL(1)->CalculatedRiseTime);
  // Hold and ramp now need 9000 + 1999 = 10999 ms, more than the 10000 ms run. The remainder is
  // held at 0 and never goes negative.
  PM_BRIDGE_WriteInitialTime(1, 9);
  EXPECT_EQ(0.0, PM_BRIDGE_ReadCalculatedFinalTime(1));
  // A rate of 0 steps after the hold: no rise time is left over from the rate before.
  PM_BRIDGE_WriteRampRate(1, 0);
  EXPECT_EQ(0, PM_findProgCTL(1)->CalculatedRiseTime);
  // Rates in Pa/min that are not whole Pa/s keep their fraction: 90 Pa/min over 3 Pa is 2 s.
  PM_BRIDGE_WriteInitialTime(1, 0);
  PM_BRIDGE_WriteInitialSetpoint(1, 100000);
  PM_BRIDGE_WriteFinalSetpoint(1, 100003);
  // 90 Pa/min is 1.5 Pa/s, so 3 Pa take 2000 ms. Cut to a whole 1 Pa/s it would come out as 3000
  // ms.
  PM_BRIDGE_WriteRampRate(1, 90);
  EXPECT_EQ(2000, PM_findProgCTL(1)->CalculatedRiseTime);
  // 30 Pa/min is 0.5 Pa/s and gives 6000 ms. Whole-number division would turn this rate into 0,
  // which means a step and not a ramp.
  PM_BRIDGE_WriteRampRate(1, 30);  // below 1 Pa/s
  EXPECT_EQ(6000, PM_findProgCTL(1)->CalculatedRiseTime);
  // 1 Pa/min over 300 kPa is 1.8e10 ms: saturated, not wrapped or left stale.
  PM_BRIDGE_WriteInitialSetpoint(1, 50000);
  PM_BRIDGE_WriteFinalSetpoint(1, 350000);
  PM_BRIDGE_WriteRampRate(1, 1);
  // 300000 Pa at 1 Pa/min is 300000 x 60000 ms, far above the 32-bit limit of 2147483647, so the
  // rise time stops at that limit. The 10 s run then has nothing left for the final time.
  EXPECT_EQ(INT32_MAX, PM_findProgCTL(1)->CalculatedRiseTime);
  EXPECT_EQ(0, PM_findProgCTL(1)->CalculatedFinalTime);
}

TEST_F(PressureDomainTest, ManualChannelHasNoSetPointButIsToldOfANewOne) {
  create(2, kLocalFuzzy, kManual);
  EXPECT_EQ(-1.0, PM_BRIDGE_ReadInitialSetpoint(2));
  PM_BRIDGE_WriteInitialSetpoint(2, 120000);
  EXPECT_EQ(-1.0, PM_BRIDGE_ReadInitialSetpoint(2));
  EXPECT_EQ(-1, PM_BRIDGE_ReadCurrentSetpoint(2));
  // An event is recorded as class, channel and event number, so this is event 4 for the loop on
  // channel 2. It is sent although a manual channel has nowhere to store the set point.
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"PLE#2:4"});
}

TEST_F(PressureDomainTest, NewSetPointEventOnEveryInitialSetPointWrite) {
  create(1, kLocalFuzzy, kIsobaric);
  create(3, kLocalFuzzy, kProgram);
  PM_BRIDGE_WriteInitialSetpoint(1, 120000);
  PM_BRIDGE_WriteInitialSetpoint(3, 120000);
  PM_BRIDGE_WriteFinalSetpoint(3, 150000);
  // Event 4 follows the initial set point in isobaric and programmed mode alike. The write of the
  // final set point on channel 3 adds no event.
  EXPECT_EQ(takeEvents(), (std::vector<std::string>{"PLE#1:4", "PLE#3:4"}));
  EXPECT_EQ(120000, PM_BRIDGE_ReadCurrentSetpoint(3)) << "the ramp starts from the new initial set point";
}

TEST_F(PressureDomainTest, IsobaricChannelIgnoresTheProgrammedMethod) {
  create(1, kLocalFuzzy, kIsobaric);
  PM_BRIDGE_WriteFinalSetpoint(1, 90000);
  PM_BRIDGE_WriteInitialTime(1, 30);
  PM_BRIDGE_WriteRampRate(1, 5000);
  PM_BRIDGE_WriteRunTime(1, 100);
  // The programmed values read as -1 on an isobaric channel, the same answer as for a missing
  // channel. The writes are dropped without an event, and the isobaric set point keeps its value.
  EXPECT_EQ(-1.0, PM_BRIDGE_ReadFinalSetpoint(1));
  EXPECT_EQ(-1, PM_BRIDGE_ReadInitialTime(1));
  EXPECT_EQ(-1, PM_BRIDGE_ReadRampRate(1));
  EXPECT_EQ(-1.0, PM_BRIDGE_ReadCalculatedRiseTime(1));
  EXPECT_EQ(50000.0, PM_BRIDGE_ReadInitialSetpoint(1));
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(PressureDomainTest, ValuesBeyondIntegersChangeNothing) {
  create(1, kLocalFuzzy, kProgram);
  PM_BRIDGE_WriteInitialSetpoint(1, 70000);
  PM_BRIDGE_WriteFinalSetpoint(1, 90000);
  PM_BRIDGE_WriteInitialTime(1, 20);
  // The valid initial set point has queued its own event. It is taken here so that the later check
  // sees only what the refused values might add.
  takeEvents();
  // 2147483648.0 is the first whole number above the 32-bit range. Converting any of these to an
  // integer would be undefined in C++, so they must be turned away before the conversion.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 3e9, -3e9, 2147483648.0};
  for (double v : bad) {
    PM_BRIDGE_WriteInitialSetpoint(1, v);
    PM_BRIDGE_WriteFinalSetpoint(1, v);
  }
  // 2147484 s would be 2147484000 ms, above 2147483647, while 2147483 s gives 2147483000 ms and
  // fits. The hold time is kept in ms, so the limit applies after the multiplication.
  PM_BRIDGE_WriteInitialTime(1, 2147484);  // x 1000 is beyond 32 bits
  PM_BRIDGE_WriteInitialTime(1, -2147484);
  EXPECT_EQ(70000.0, PM_BRIDGE_ReadInitialSetpoint(1));
  EXPECT_EQ(90000.0, PM_BRIDGE_ReadFinalSetpoint(1));
  EXPECT_EQ(20, PM_BRIDGE_ReadInitialTime(1));
  EXPECT_TRUE(takeEvents().empty()) << "a refused value sends no new-set-point event";
  // The largest values that fit are taken.
  PM_BRIDGE_WriteInitialSetpoint(1, 2147483647.2);
  EXPECT_EQ(2147483647.0, PM_BRIDGE_ReadInitialSetpoint(1));
  PM_BRIDGE_WriteInitialTime(1, 2147483);
  EXPECT_EQ(2147483, PM_BRIDGE_ReadInitialTime(1));
}

TEST_F(PressureDomainTest, UseLargeLockBandChangeIsEventedOnlyWhenItChanges) {
  create(1, kLocalFuzzy, kIsobaric);
  create(2, kChannelFF, kProgram);
  // Initialisation leaves the flag at true, so writing true again is no change and queues nothing.
  PM_BRIDGE_WriteUseLargeLockband(true);
  EXPECT_TRUE(takeEvents().empty());
  PM_BRIDGE_WriteUseLargeLockband(false);
  // Loops of local and of channel type are both told. The expected order has channel 2 first, so
  // the events do not follow the channel numbers.
  EXPECT_EQ(takeEvents(), (std::vector<std::string>{"PLE#2:6", "PLE#1:6"}));
  EXPECT_FALSE(PM_BRIDGE_ReadUseLargeLockBand());
  PM_BRIDGE_WriteUseLargeLockband(false);
  EXPECT_TRUE(takeEvents().empty());
  // The boards get all three writes, including the two that changed nothing locally. Only the
  // local events depend on a change.
  EXPECT_EQ(3u, doubles::count("HDW_PROXY_PM_WriteUseLargeLockband"));
}

TEST_F(PressureDomainTest, CommonSettingsAreStoredAndReachAllBoards) {
  create(1, kLocalFuzzy, kIsobaric);
  create(2, kLocalFF, kIsobaric);
  PM_BRIDGE_WritePressureSmallLockband(300);
  PM_BRIDGE_WritePressureLargeLockband(12000);
  PM_BRIDGE_WriteStabilizationTime(9);
  PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_FAST_START_e);
  EXPECT_EQ(300, PM_BRIDGE_ReadSmallLockBand());
  EXPECT_EQ(12000, PM_BRIDGE_ReadLargeLockBand());
  // The stabilisation time is copied into the loops and not just kept in the common settings, so a
  // write must reach all of them.
  EXPECT_EQ(9, PM_findPLE(1)->StabilizationTime);
  EXPECT_EQ(9, PM_findPLE(2)->StabilizationTime);
  EXPECT_EQ(SYS_START_RUN_MODE_FAST_START_e, PM_common()->StartRunMode);
  // One write makes one board call without a channel number, and it is made even though both
  // channels here are local.
  EXPECT_EQ(doubles::calls(),
            (std::vector<std::string>{"HDW_PROXY_PM_WritePressureSmallLockband(300)",
                                      "HDW_PROXY_PM_WritePressureLargeLockband(12000)",
                                      "HDW_PROXY_PM_WriteStabilizationTime(9)", "HDW_PROXY_PM_WriteStartRunMode(1)"}));
}

TEST_F(PressureDomainTest, ChangesAreRefusedBetweenPrepareAndEndOfRun) {
  create(1, kLocalFuzzy, kIsobaric);
  // In the normal start mode, the default after initialisation, preparing marks the run as in
  // progress. Changes of mode and type are refused from then on.
  PM_RUN_PrepareForRun(1);
  EXPECT_FALSE(PM_BRIDGE_ChangeControlMode(1, kProgram));
  EXPECT_FALSE(PM_BRIDGE_ChangeControlType(1, kLocalFF));
  EXPECT_EQ(kIsobaric, PM_BRIDGE_ReadControlMode(1));
  EXPECT_EQ(kLocalFuzzy, PM_BRIDGE_ReadPressureControlType(1));
  // The controller is still the fuzzy one, so the refusal comes before any part of the old
  // controller is taken down.
  EXPECT_EQ(PM_FUZZYPCA_CLASS_NUMBER, PM_findPCA(1)->R10_object_id);
  PM_RUN_StartInjection();
  EXPECT_FALSE(PM_BRIDGE_ChangeControlMode(1, kProgram));
  // Starting the injection does not lift the block. Ending the run does, and the same two changes
  // then succeed.
  PM_RUN_EndRun(1);
  EXPECT_TRUE(PM_BRIDGE_ChangeControlMode(1, kProgram));
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kLocalFF));
}

TEST_F(PressureDomainTest, PrepareOutsideNormalStartModeDoesNothing) {
  create(1, kLocalFuzzy, kIsobaric);
  const SYS_START_RUN_MODE_t modes[] = {SYS_START_RUN_MODE_FAST_START_e, SYS_START_RUN_MODE_ULTRA_FAST_START_e,
                                        SYS_START_RUN_MODE_IMMEDIATE_START_e};
  for (SYS_START_RUN_MODE_t m : modes) {
    PM_BRIDGE_WriteStartRunMode(m);
    PM_RUN_PrepareForRun(1);
    // With these start modes the run is not marked as in progress at preparation, so the block on
    // changes shown in the previous test does not begin there.
    EXPECT_FALSE(PM_findPLE(1)->RunInProgress) << m;
  }
}

TEST_F(PressureDomainTest, RunStopsReachTheEnabledPartByStartMode) {
  create(1, kLocalFuzzy, kProgram);
  // Stand in for the loop's own enabling: an enabled part linked to the loop element.
  PM_PLE* ple = PM_findPLE(1);
  // The disabled part is deleted before its link is overwritten, while the pointer to it is still
  // at hand.
  PM_delete(ple->R6_subtype, PM_DISABLEDLE_CLASS_NUMBER);
  auto* enabled = PM_create<PM_EnabledLE>(PM_ENABLEDLE_CLASS_NUMBER);
  enabled->Channel = 1;
  enabled->PM_PLE_R6 = ple;
  enabled->ActiveState = 7;
  ple->R6_subtype = enabled;
  // Pointer and class number are set as a pair, along with the link back from the enabled part. A
  // stale number would make the enabled part be taken for a disabled one.
  ple->R6_object_id = PM_ENABLEDLE_CLASS_NUMBER;
  EXPECT_EQ(7, PM_BRIDGE_DebugReadLBState(1));
  const struct {
    SYS_START_RUN_MODE_t mode;
    std::vector<std::string> events;
  } cases[] = {
      {SYS_START_RUN_MODE_NORMAL_START_e, {"EnabledLE#1:7", "EnabledLE#1:3", "EnabledLE#1:2"}},
      {SYS_START_RUN_MODE_FAST_START_e, {"EnabledLE#1:3", "EnabledLE#1:2"}},
      {SYS_START_RUN_MODE_ULTRA_FAST_START_e, {"EnabledLE#1:3", "EnabledLE#1:8"}},
      {SYS_START_RUN_MODE_IMMEDIATE_START_e, {"EnabledLE#1:3", "EnabledLE#1:8"}},
  };
  for (const auto& c : cases) {
    PM_BRIDGE_WriteStartRunMode(c.mode);
    PM_RUN_PrepareForRun(1);
    PM_RUN_StartInjection();
    PM_RUN_Abort(1);
    EXPECT_EQ(c.events, takeEvents()) << c.mode;
    // Aborting must also clear the mark set by preparing, just as the end of a run does.
    EXPECT_FALSE(ple->RunInProgress);
  }
}

TEST_F(PressureDomainTest, ModeChangeKeepsOrReplacesTheController) {
  create(1, kLocalFuzzy, kIsobaric);
  PM_BRIDGE_WriteInitialSetpoint(1, 80000);
  takeEvents();
  // The address of the mode part is compared after a change to the same mode. A rebuilt part would
  // lose the 80000 written above.
  void* iso = PM_findPLE(1)->R1_subtype;
  EXPECT_TRUE(PM_BRIDGE_ChangeControlMode(1, kIsobaric));
  EXPECT_EQ(iso, PM_findPLE(1)->R1_subtype) << "same mode changes nothing";
  EXPECT_EQ(80000.0, PM_BRIDGE_ReadInitialSetpoint(1));

  EXPECT_TRUE(PM_BRIDGE_ChangeControlMode(1, kProgram));
  EXPECT_EQ(kProgram, PM_BRIDGE_ReadControlMode(1));
  EXPECT_EQ(0u, population(PM_ISOCTL_CLASS_NUMBER));
  // A mode change starts from 0, unlike creation, which starts from 50000. After a change the
  // caller has to write new set points.
  EXPECT_EQ(0.0, PM_BRIDGE_ReadInitialSetpoint(1)) << "a new mode's set points are 0";
  EXPECT_EQ(0.0, PM_BRIDGE_ReadFinalSetpoint(1));
  EXPECT_EQ(0, PM_BRIDGE_ReadCurrentSetpoint(1));
  EXPECT_EQ(0, PM_findProgCTL(1)->RunTime);

  EXPECT_TRUE(PM_BRIDGE_ChangeControlMode(1, kManual));
  EXPECT_EQ(0u, population(PM_PROGCTL_CLASS_NUMBER));
  EXPECT_EQ(1u, population(PM_MANCTL_CLASS_NUMBER));
  EXPECT_EQ(0, PM_findManCTL(1)->DummyAttribute);
  EXPECT_EQ(-1.0, PM_BRIDGE_ReadInitialSetpoint(1));
  EXPECT_TRUE(takeEvents().empty()) << "the loop element is not told";
  EXPECT_TRUE(doubles::calls().empty()) << "a local channel does not ask a board";
}

TEST_F(PressureDomainTest, TypeChangeReplacesTheControllerWithChangeDefaults) {
  create(1, kLocalFuzzy, kIsobaric);
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kLocalFF));
  EXPECT_EQ(0u, population(PM_FUZZYPCA_CLASS_NUMBER));
  EXPECT_EQ(0u, population(PM_FUZZYCONTROLSPEC_CLASS_NUMBER));
  EXPECT_EQ(PM_FFWDPCA_CLASS_NUMBER, PM_findPCA(1)->R10_object_id);
  r_t ff[7];
  PM_BRIDGE_ReadFeedForwardControlParams(1, &ff[0], &ff[1], &ff[2], &ff[3], &ff[4], &ff[5], &ff[6]);
  // In this order Kp is the fifth value and Plimit the last, so a change of type gives Kp 1.5 and
  // a proportional limit of 50 with the rest at 0.
  EXPECT_EQ((std::vector<r_t>{0, 0, 0, 0, 1.5, 0, 50}), std::vector<r_t>(ff, ff + 7));
  r_t lin[6];
  PM_BRIDGE_ReadLinearizationCoefficientsFFC(1, &lin[0], &lin[1], &lin[2], &lin[3], &lin[4], &lin[5]);
  EXPECT_EQ((std::vector<r_t>{67, 480, 180, 0.0062, 1.384, 0}), std::vector<r_t>(lin, lin + 6));
  // The values must be in the controller's own row as well as in the specification. Row 1 held a
  // built-in Kp of 0.9 before, so 1.5 shows that the change reached it.
  EXPECT_EQ(1.5, ffc::pidRow(1)->Kp);
  EXPECT_EQ(1.384, ffc::linRow(1)->OutValveN);
  EXPECT_EQ(0.0062, ffc::linRow(1)->OutValveCoeffA);
  EXPECT_TRUE(takeEvents().empty()) << "a local-to-local change leaves the loop enabled";

  // Same kind of controller: nothing replaced.
  void* sub = PM_findPCA(1)->R10_subtype;
  // Values unlike the defaults are written first. Had the next change rebuilt the specification,
  // Kp would be back at 1.5 and not 5.
  EXPECT_TRUE(PM_BRIDGE_WriteFeedForwardControlParams(1, 1, 2, 3, 4, 5, 6, 7));
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kChannelFF));
  EXPECT_EQ(sub, PM_findPCA(1)->R10_subtype);
  EXPECT_EQ(5.0, PM_feedFwSpecOf(PM_findSPEC(1))->Kp);

  // Going from feed-forward to fuzzy replaces the controller again, and its specification goes
  // with it, so neither kind is left over.
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kChannelFuzzy));
  EXPECT_EQ(0u, population(PM_FFWDPCA_CLASS_NUMBER));
  EXPECT_EQ(0u, population(PM_FEEDFWCONTROLSPEC_CLASS_NUMBER));
  EXPECT_EQ(1u, population(PM_FUZZYCONTROLSPEC_CLASS_NUMBER));
}

TEST_F(PressureDomainTest, LocalToChannelTypeDisablesTheLocalLoopButNotBack) {
  create(1, kLocalFF, kIsobaric);
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kChannelFuzzy));
  // Moving control to the board makes the loop element send itself event 1, which the recorder
  // marks with "self".
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"self PLE#1:1"});
  EXPECT_FALSE(PM_findPLE(1)->Enabled);
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{"HDW_PROXY_PM_ChangeControlType(1,0)"});
  // From channel fuzzy to channel feed-forward the board is told the new type, but the loop gets
  // no further event.
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kChannelFF));
  EXPECT_TRUE(PM_BRIDGE_ChangeControlType(1, kLocalFuzzy));
  EXPECT_TRUE(takeEvents().empty()) << "channel to channel, and channel back to local, leave the loop alone";
  EXPECT_EQ(doubles::callsTo("HDW_PROXY_PM_ChangeControlType"),
            (std::vector<std::string>{"HDW_PROXY_PM_ChangeControlType(1,0)", "HDW_PROXY_PM_ChangeControlType(1,1)"}));
}

TEST_F(PressureDomainTest, FuzzyChannelHasNoFeedForwardParameters) {
  create(1, kLocalFuzzy, kIsobaric);
  r_t ff[7];
  PM_BRIDGE_ReadFeedForwardControlParams(1, &ff[0], &ff[1], &ff[2], &ff[3], &ff[4], &ff[5], &ff[6]);
  // FFlimit, Ilimit, Kd_ff, Ki, Kp, Kp_ff, Plimit
  EXPECT_EQ((std::vector<r_t>{0.0, 0.0, -1.0, -1.0, -1.0, -1.0, 0.0}), std::vector<r_t>(ff, ff + 7));
  EXPECT_FALSE(PM_BRIDGE_WriteFeedForwardControlParams(1, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_FALSE(PM_BRIDGE_WriteLinearizationCoefficientsFFC(1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(0.9, ffc::pidRow(1)->Kp) << "the controller's row is left alone";
}

TEST_F(PressureDomainTest, FeedForwardWritesReachSpecificationAndTable) {
  create(4, kLocalFF, kIsobaric);
  // Seven different numbers make a swapped pair of arguments visible, both in the specification
  // and in the controller's row.
  EXPECT_TRUE(PM_BRIDGE_WriteFeedForwardControlParams(4, 1, 2, 3, 4, 5, 6, 7));
  r_t ff[7];
  PM_BRIDGE_ReadFeedForwardControlParams(4, &ff[0], &ff[1], &ff[2], &ff[3], &ff[4], &ff[5], &ff[6]);
  EXPECT_EQ((std::vector<r_t>{1, 2, 3, 4, 5, 6, 7}), std::vector<r_t>(ff, ff + 7));
  const ffc::PidControlParams* pid = ffc::pidRow(4);
  EXPECT_EQ((std::vector<r_t>{1, 2, 3, 4, 5, 6, 7}),
            (std::vector<r_t>{pid->FFLimit, pid->ILimit, pid->Kd_ff, pid->Ki, pid->Kp, pid->Kp_ff, pid->PLimit}));
  EXPECT_TRUE(PM_BRIDGE_WriteLinearizationCoefficientsFFC(4, 1, 2, 3, 4, 5, 6));
  r_t lin[6];
  PM_BRIDGE_ReadLinearizationCoefficientsFFC(4, &lin[0], &lin[1], &lin[2], &lin[3], &lin[4], &lin[5]);
  EXPECT_EQ((std::vector<r_t>{1, 2, 3, 4, 5, 6}), std::vector<r_t>(lin, lin + 6));
  EXPECT_EQ(3.0, ffc::linRow(4)->InValvePsat);

  // Values that are not numbers: false, nothing changed.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The bad value comes fifth here and last in the next call, with good values of 9 before it. All
  // arguments must be checked before the first is stored, or some of the 9s would remain.
  EXPECT_FALSE(PM_BRIDGE_WriteFeedForwardControlParams(4, 9, 9, 9, 9, nan, 9, 9));
  EXPECT_FALSE(PM_BRIDGE_WriteFeedForwardControlParams(4, 9, 9, 9, 9, 9, 9, inf));
  EXPECT_FALSE(PM_BRIDGE_WriteLinearizationCoefficientsFFC(4, 9, 9, nan, 9, 9, 9));
  EXPECT_FALSE(PM_BRIDGE_WriteLinearizationCoefficientsFFC(4, 9, 9, 9, 9, 9, -inf));
  EXPECT_EQ(5.0, ffc::pidRow(4)->Kp);
  // The first argument was 9 in both refused calls, so a limit of 1 shows that nothing was stored
  // part way.
  EXPECT_EQ(1.0, PM_feedFwSpecOf(PM_findSPEC(4))->FeedForwardLimit);
  EXPECT_EQ(3.0, ffc::linRow(4)->InValvePsat);
}

TEST_F(PressureDomainTest, FeedForwardChannelZeroHasNoControllerRow) {
  // Setup 0 exists, but the controller keeps rows for channels 1-4 only.
  PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, 0, kLocalFuzzy, kIsobaric);
  EXPECT_FALSE(PM_BRIDGE_ChangeControlType(0, kLocalFF));
  EXPECT_FALSE(PM_BRIDGE_WriteFeedForwardControlParams(0, 1, 1, 1, 1, 1, 1, 1));
}

TEST_F(PressureDomainTest, ChannelPressureTypeAndActualPressure) {
  create(2, kLocalFuzzy, kIsobaric);
  PM_BRIDGE_SetChannelPressureType(2, SYS_CHANNEL_PRESSURE_TYPE_DGC_e);
  EXPECT_EQ(SYS_CHANNEL_PRESSURE_TYPE_DGC_e, PM_findSPEC(2)->CCB_Type);
  // The pressure is set directly on the controller, so the reader is shown to return that stored
  // value for the right channel.
  PM_findPCA(2)->ActualPressure = 81234;
  EXPECT_EQ(81234.0, PM_BRIDGE_ReadActualPressure(2));
}

TEST_F(PressureDomainTest, PortsPassTheirArgumentsOn) {
  create(1, kLocalFuzzy, kIsobaric);
  PM_BRIDGE_OpenEGCVentValve(1);
  PM_BRIDGE_CloseEGCVentValve(1);
  // Channels 2 to 4 were never created, yet their calls are passed on. These ports hand over the
  // arguments without needing a loop.
  PM_PRESSURE_HW_OpenEGCInValve(2);
  PM_PRESSURE_HW_CloseEGCInValve(2);
  PM_PRESSURE_HW_OpenEGCOutValve(3);
  PM_PRESSURE_HW_CloseEGCOutValve(3);
  PM_PRESSURE_HW_ModulateEGCInValve(4, 120);
  PM_PRESSURE_HW_ModulateEGCOutValve(4, 250);
  PM_PRESSURE_HW_SetPressureSetpoint(1, 150000, 2);
  // This call and the next add no entry to the expected list below, so they must end without
  // reaching the hardware or the run side.
  PM_PRESSURE_HW_ErrorReading(1, true);
  PM_PRESSURE_HW_AmbientTemperatureReading(1, 40);
  PM_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_NONE_e);
  PM_RUN_Error(2, SYS_MSG_PRESSURE_TOO_HIGH_e, SYS_TZONE_NONE_e);
  doubles::setResult("GC_PM_RUN_RunTimeMsecStatus", 4321);
  EXPECT_EQ(4321, PM_RUN_RunTimeMsecStatus());
  // The reading goes on with its fraction, as 101325.5, and is not cut to whole pascals like an
  // initial set point.
  PM_BRIDGE_PressureReading(3, 101325.5);
  EXPECT_EQ(doubles::calls(),
            (std::vector<std::string>{
                "HDW_PM_HW_OpenEGCVentValve(1)", "HDW_PM_HW_CloseEGCVentValve(1)", "HDW_PM_HW_OpenEGCInValve(2)",
                "HDW_PM_HW_CloseEGCInValve(2)", "HDW_PM_HW_OpenEGCOutValve(3)", "HDW_PM_HW_CloseEGCOutValve(3)",
                "HDW_PM_HW_ModulateEGCInValve(4,120)", "HDW_PM_HW_ModulateEGCOutValve(4,250)",
                "HDW_PM_HW_SetPressureSetpoint(1,150000,2)", "GC_PM_RUN_Ready(1,1,7)", "GC_PM_RUN_Error(2,22,7)",
                "GC_PM_RUN_RunTimeMsecStatus()", "GC_PM_PressureReading(3,101325.5)"}));
  EXPECT_TRUE(takeEvents().empty());
  EXPECT_EQ(PM_findPCA(1)->StateEGCVentValve, SYS_VALVE_STATE_NOT_INITIALIZED_e) << "the vent valve's record is kept";
}

}  // namespace
