// The status and clock windows' inputs read from a real InstrumentLink root, member by member: each
// member carries a value of its own, so a field filled from its neighbour's member fails.
#include "StatusObjects.h"

#include "DistinctBindings.h"

#include "IAutomation.h"
#include "IInstrument.h"

#include <gtest/gtest.h>

namespace {

using namespace workbench::control;
using frametest::Binding;

// GoogleTest builds the fixture anew for each test, so values written to one root cannot reach the
// next test.
struct StatusObjects : ::testing::Test {
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
};

TEST_F(StatusObjects, EverySetupFieldComesFromItsOwnMember) {
  const auto config = root->DConfig();
  const auto r = root;
  // Each call reads the whole setup again from the root, so a row's getter sees what was written
  // after the row was built. The shared pointer is captured by value and keeps the root alive as
  // long as the getter exists.
  auto setup = [r] { return StatusSetupOf(*r); };
  std::vector<Binding> rows = {
      BIND_FLAG(config, HeatedSampleInlet, setup().heatedSampleInlet),
      BIND_FLAG(config, ExternalStreamControl, setup().externalStreamControl),
      BIND_NUMBER(config, AutoSamplerIndex, setup().autoSamplerIndex),
      BIND_FLAG(config, ScanTraces, setup().scanTraces),
      BIND_FLAG(config, StartWhenExternalReadyIn, setup().startWhenExternalReadyIn),
      BIND_FLAG(config, PeakSimulation, setup().peakSimulation),
      BIND_NUMBER(config, MaxDigitalInputs, setup().maxDigitalInputs),
  };
  const auto appStatus = root->DAppStatus();
  const auto method = root->DMethod();
  // The setup's run mode comes from the application status and not from the automation status,
  // which supplies the run mode's name in the reading. The sample inlet temperature likewise comes
  // from the method, not from the configuration.
  rows.push_back(BIND_NUMBER(appStatus, RunMode, setup().runMode));
  rows.push_back(BIND_NUMBER(method, SampleInletTemp, setup().methodSampleInletTemp));
  for (int n = 1; n <= 4; ++n) {
    const auto c = config->Channel(n);
    // The instrument counts channels from 1 and the setup's array from 0, so channel 4 is read at
    // index 3.
    const std::size_t k = static_cast<std::size_t>(n - 1);
    rows.push_back(BIND_FLAG(c, ChanInstalled, setup().channels[k].installed));
    rows.push_back(BIND_FLAG(c, ChanDisabled, setup().channels[k].disabled));
    rows.push_back(BIND_FLAG(c, InjHeatEnabled, setup().channels[k].injHeatEnabled));
    rows.push_back(BIND_NUMBER(c, DetectorType, setup().channels[k].detectorType));
    rows.back().name += " " + std::to_string(n);
  }
  frametest::ExpectDistinctBindings(rows);
}

TEST_F(StatusObjects, EveryReadingComesFromItsOwnMember) {
  const auto st = root->DStatus();
  const auto a = root->DAutomStatus();
  const auto any = root->DAnyAppStatus();
  const auto r = root;
  auto reading = [r] { return StatusReadingOf(*r); };
  // One reading gathers members of three objects: the instrument status, the automation status and
  // the application's status. SolutionName is a text, so its row is written by hand: the number is
  // stored as digits and parsed back. std::stod throws when a text holds no number, so that getter
  // needs a value written first.
  std::vector<Binding> rows = {
      BIND_NUMBER(st, SampleLineTemp, reading().sampleLineTemp),
      BIND_NUMBER(st, SampleLineTempState, reading().sampleLineTempState),
      BIND_NUMBER(st, SampleLineSetTemp, reading().sampleLineSetTemp),
      BIND_NUMBER(st, InstrumentState, reading().instrumentState),
      BIND_NUMBER(st, GeneralErrorState, reading().generalError),
      BIND_NUMBER(st, CabinetTemp, reading().cabinetTemp),
      BIND_NUMBER(st, CabinetPress, reading().cabinetPress),
      BIND_NUMBER(st, PowerSupplyVolt, reading().powerSupply),
      BIND_FLAG(st, ExternalReadyIn, reading().externalReadyIn),
      BIND_FLAG(st, ExternalStart, reading().externalStart),
      BIND_NUMBER(st, Battery1Supply, reading().battery1),
      BIND_NUMBER(st, Battery2Supply, reading().battery2),
      BIND_NUMBER(st, CurrentRunTime, reading().currentRunTime),
      BIND_NUMBER(st, CleaningTimeLeft, reading().cleaningTimeLeft),
      BIND_NUMBER(a, ValvePos, reading().valvePos),
      BIND_NUMBER(a, EquilibrationTimeStatus, reading().equilibrationTime),
      BIND_NUMBER(a, ExecutionNumber, reading().executionNumber),
      BIND_NUMBER(a, LineNumber, reading().lineNumber),
      BIND_NUMBER(a, ReplicateStatus, reading().replicate),
      BIND_NUMBER(a, SeqLevel, reading().seqLevel),
      BIND_NUMBER(a, SeqValvePos, reading().seqValvePos),
      BIND_NUMBER(a, ServiceModeLock, reading().serviceModeLock),
      BIND_NUMBER(a, TimeBetweenRunsStatus, reading().timeBetweenRuns),
      BIND_NUMBER(any, AnalysisCounter, reading().analysisCounter),
      {"DAutomStatus.SolutionName", Binding::kNumber, [a](double v) { a->SolutionName(std::to_string(int(v))); },
       [reading] { return std::stod(reading().solutionName); }},
  };
  // Analog inputs are numbered 1 to 6 in the status and 0 to 5 in the reading. The functions run
  // after the loop has ended, so k has to be captured by value.
  for (int k = 1; k <= 6; ++k)
    rows.push_back({"DStatus.AnalogInput " + std::to_string(k), Binding::kNumber,
                    [st, k](double v) { st->AnalogInput(k, v); },
                    [reading, k] { return reading().analogIn[static_cast<std::size_t>(k - 1)]; }});
  // Digital inputs count from 0 on both sides, so no shift is made here, unlike for the analog
  // inputs. The flag is turned into 1.0 or 0.0 because a row's getter returns a number.
  for (int k = 0; k < 16; ++k)
    rows.push_back({"DAnyAppStatus.DigitalInput " + std::to_string(k), Binding::kFlag,
                    [any, k](double v) { any->DigitalInput(k, v != 0); },
                    [reading, k] { return reading().digitalInputs[static_cast<std::size_t>(k)] ? 1.0 : 0.0; }});
  for (int n = 1; n <= 4; ++n) {
    const auto c = st->Channel(n);
    const std::size_t k = static_cast<std::size_t>(n - 1);
    // Kept as an index and not as an iterator, since the insert below may move the vector's
    // storage and leave iterators dangling.
    const std::size_t first = rows.size();
    rows.insert(rows.end(), {
        BIND_NUMBER(c, ColumnTemp, reading().channels[k].columnTemp),
        BIND_NUMBER(c, InjectorTemp, reading().channels[k].injectorTemp),
        BIND_NUMBER(c, ColumnPressure, reading().channels[k].columnPressure),
        BIND_NUMBER(c, AutoZero, reading().channels[k].autoZero),
        BIND_NUMBER(c, ColumnTempState, reading().channels[k].columnTempState),
        BIND_NUMBER(c, ColumnPressState, reading().channels[k].columnPressState),
        BIND_NUMBER(c, InjectorTempState, reading().channels[k].injectorTempState),
        BIND_NUMBER(c, AmbientTemp, reading().channels[k].ambientTemp),
        BIND_NUMBER(c, TCDBridgeVoltPlus, reading().channels[k].voltPlus),
        BIND_NUMBER(c, TCDBridgeVoltMin, reading().channels[k].voltMin),
        BIND_NUMBER(c, TCDBridgeCurrent, reading().channels[k].current),
        BIND_NUMBER(c, RawTCDsignal, reading().channels[k].rawSignal),
        BIND_NUMBER(c, TCDSensitivity, reading().channels[k].sensitivity),
        BIND_NUMBER(c, ColumnSetTemp, reading().channels[k].columnSetTemp),
        BIND_NUMBER(c, InjectorSetTemp, reading().channels[k].injectorSetTemp),
        BIND_NUMBER(c, ColumnSetPressure, reading().channels[k].columnSetPressure),
        BIND_FLAG(c, DetectorOn, reading().channels[k].detectorOn),
    });
    // The rows of the four channels are built from the same words, so the channel number is added
    // to each name to tell in a failure which channel was wrong.
    for (std::size_t i = first; i < rows.size(); ++i) rows[i].name += " " + std::to_string(n);
  }
  frametest::ExpectDistinctBindings(rows);
}

// The run mode and the run type are named by IAutomation, each from its own code.
TEST_F(StatusObjects, RunModeAndRunTypeAreNamedFromTheirOwnCodes) {
  // Both codes lie in the automation status, side by side. They are set to different numbers, so
  // that a name looked up from the other code can show.
  root->DAutomStatus()->RunMode(6);
  root->DAutomStatus()->RunType(3);
  // The reading carries the names as finished texts, so the status window can show them without
  // looking up a code.
  const StatusReading r = StatusReadingOf(*root);
  EXPECT_EQ(r.runModeName, "Flushing sample");
  EXPECT_EQ(r.runTypeName, "Verification");
}

TEST_F(StatusObjects, ClockFieldsReadAndStoreTheirOwnMembers) {
  const auto a = root->DAutomStatus();
  const auto r = root;
  auto clock = [r] { return ClockFieldsOf(*r); };
  // The getter calls ClockFieldsOf afresh each time. This covers only the way from the instrument
  // to the fields; the store below covers the way back.
  frametest::ExpectDistinctBindings({
      BIND_NUMBER(a, RTCYear, clock().year),
      BIND_NUMBER(a, RTCMonth, clock().month),
      BIND_NUMBER(a, RTCDay, clock().day),
      BIND_NUMBER(a, RTCHour, clock().hour),
      BIND_NUMBER(a, RTCMinute, clock().minute),
      BIND_NUMBER(a, RTCSecond, clock().second),
  });
  // And back: each field into its own member.
  StoreClockFields(*root, {2031, 11, 27, 19, 48, 36});
  // The braces fill the fields in the order year, month, day, hour, minute, second. The six values
  // all differ, so two fields stored in each other's member would be seen.
  EXPECT_EQ(a->RTCYear(), 2031);
  EXPECT_EQ(a->RTCMonth(), 11);
  EXPECT_EQ(a->RTCDay(), 27);
  EXPECT_EQ(a->RTCHour(), 19);
  EXPECT_EQ(a->RTCMinute(), 48);
  EXPECT_EQ(a->RTCSecond(), 36);
}

}  // namespace
