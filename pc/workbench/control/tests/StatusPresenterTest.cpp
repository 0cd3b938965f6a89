// The status window's labels from one poll: the failed-poll count, the preparation once per
// connection, the value rules and colours, and bad values shown as "n/a".
#include "StatusPresenter.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace workbench::control;
using namespace frametest;

namespace {

using C = LabelColour;

// A setup with the options on and all four channels installed, enabled and with heated injectors.
// Tests start here and switch off the one thing they are about. The run mode is left alone, so the
// research frame stays hidden, and 8 digital inputs make the input label eight digits long.
StatusSetup fourChannels() {
  StatusSetup s;
  s.heatedSampleInlet = true;
  s.autoSamplerIndex = 1;
  s.scanTraces = true;
  s.startWhenExternalReadyIn = true;
  s.maxDigitalInputs = 8;
  s.methodSampleInletTemp = 60;
  for (ChannelSetup& c : s.channels) c = ChannelSetup{true, false, true, 0};
  return s;
}

// A reading that raises no warning: state 4 shows as "Ready", the temperature and pressure states
// of 1 mean the value is at its set point, and the supply of 24 and batteries of 12 lie well above
// their limits. A test that spoils one field can then blame a changed label on that field.
StatusReading healthy() {
  StatusReading r;
  r.instrumentState = 4;
  r.sampleLineTemp = 60;
  r.sampleLineTempState = 1;
  r.sampleLineSetTemp = 60;
  r.powerSupply = 24;
  r.battery1 = r.battery2 = 12;
  r.cabinetTemp = 25;
  r.cabinetPress = 101.3;
  for (ChannelReading& c : r.channels) {
    c.columnTemp = 80;
    c.columnTempState = c.injectorTempState = c.columnPressState = 1;
    c.injectorTemp = 90;
    c.columnPressure = 150;
    c.columnSetTemp = 80;
    c.injectorSetTemp = 90;
    c.columnSetPressure = 150;
    c.detectorOn = true;
    c.autoZero = 12;
  }
  r.runModeName = "Idle";
  r.runTypeName = "Analysis";
  return r;
}

// The log is declared before the view because the view is built with its address. SetUp loads the
// setup once; each poll then passes the setup and reading as they stand, so a test changes a field
// and polls again to see the effect.
struct StatusFixture : ::testing::Test {
  std::ostringstream log;
  StatusPresenter view{&log};
  StatusSetup setup = fourChannels();
  StatusReading reading = healthy();

  void SetUp() override { view.Load(setup); }
  // Error 0 is a poll that succeeded and any other number one that failed. A failed poll is handed
  // the same reading, so a label that turns to "n/a" does so because of the error and not for lack
  // of data.
  void poll(std::int32_t error = 0, bool minimised = false) { view.SetDeviceStatus(error, setup, reading, minimised); }
  const LabelState& l(const std::string& name) const { return view.Label(name); }
};

TEST_F(StatusFixture, FailedPollsCountTriesAndSuccessPreparesAgainAndResets) {
  poll(5);
  EXPECT_EQ(l("lblErrorState").text, "Communication Error 5. Reconnecting, try 1");
  poll(5);
  EXPECT_EQ(l("lblErrorState").text, "Communication Error 5. Reconnecting, try 2");
  EXPECT_EQ(l("lblErrorState").colour, C::DarkRed);
  // Failed polls alone never prepare the fields. The first good poll does so, and it also sets the
  // try counter back to 0, which is why the later error 7 starts again at try 1.
  EXPECT_FALSE(view.Prepared());
  poll(0);
  EXPECT_TRUE(view.Prepared());
  EXPECT_EQ(view.Tries(), 0);
  EXPECT_EQ(l("LblState").colour, C::Blue);
  poll(7);
  EXPECT_EQ(l("lblErrorState").text, "Communication Error 7. Reconnecting, try 1");
}

TEST_F(StatusFixture, TryCounterGoesBackTo99990AfterReaching100000) {
  // Starting one below the limit saves a hundred thousand polls. The next failure reaches 100000,
  // and the one after it goes back to 99990 instead of 100001, so the number stays bounded while
  // the text keeps changing.
  view.Tries(99999);
  poll(5);
  EXPECT_EQ(view.Tries(), 100000);
  poll(5);
  EXPECT_EQ(l("lblErrorState").text, "Communication Error 5. Reconnecting, try 99990");
}

TEST_F(StatusFixture, FailedPollBlanksValuesButKeepsSetPointsAutomationAndCounter) {
  reading.analysisCounter = 17;
  reading.digitalInputs[0] = true;
  poll(0);
  // Makes sure the label held a value before the failure. Otherwise the "n/a" expected below could
  // simply be the text it started with.
  ASSERT_EQ(l("LblColTemp(0)").text, "80.0");
  poll(5);
  for (const char* name : {"LblState", "lblPowerSupply", "lblCabPres", "lblAnalogIn(0)", "LblColTemp(0)",
                           "LblInjTemp(1)", "LblColP(2)", "LblAutoZero(3)"}) {
    EXPECT_EQ(l(name).text, "n/a") << name;
    EXPECT_EQ(l(name).colour, C::ButtonText) << name;
  }
  // Being greyed and being blanked are separate. The set point is in this list as well, yet it
  // keeps its text "80", as the next check shows.
  for (const char* name : {"LblColTemp(0)", "LblColP(2)", "LblSetColTemp(0)", "lblAnalogIn(0)"})
    EXPECT_FALSE(l(name).enabled) << name;
  EXPECT_EQ(l("LblSetColTemp(0)").text, "80");
  EXPECT_EQ(l("lblRunMode").text, "Idle");
  // One digit for each of the 8 configured inputs, the first input leftmost. Like the run mode and
  // the analysis counter, it keeps the last good value through the failure.
  EXPECT_EQ(l("lblAnyAppDI").text, "10000000");
  EXPECT_EQ(l("lblAnalysisCounts").text, "17");
}

TEST_F(StatusFixture, MinimisedWindowWritesNoValueButIsPrepared) {
  // Preparation still runs while the window is minimised and gives the label its blue colour, but
  // the value is skipped, so the text stays "n/a".
  view.SetDeviceStatus(0, setup, reading, true);
  EXPECT_TRUE(view.Prepared());
  EXPECT_EQ(l("LblColTemp(0)").text, "n/a");
  EXPECT_EQ(l("LblColTemp(0)").colour, C::Blue);
}

TEST_F(StatusFixture, FieldsArePreparedOncePerConnection) {
  poll(0);
  // A channel disabled after the preparation keeps its prepared enabled state until the next one.
  setup.channels[1].disabled = true;
  // The connection is already prepared, so this poll does not look again at whether the channel is
  // disabled. The failed poll below ends the preparation, and the next good one greys the channel.
  poll(0);
  EXPECT_TRUE(l("LblColTemp(1)").enabled);
  poll(5);
  poll(0);
  EXPECT_FALSE(l("LblColTemp(1)").enabled);
}

TEST_F(StatusFixture, InstrumentStateTexts) {
  // The run time is added in seconds only in state 2, and the cleaning time in minutes only in
  // state 10. The last row gives state 4 a run time of 42 and still expects plain "Ready".
  struct Case {
    std::int32_t state, runTime;
    std::int16_t cleaning;
    std::string text;
    C colour;
  } cases[] = {{2, 42, 0, "Running 42 s", C::Blue},
               {10, 0, 12, "Column reconditioning 12 min", C::DarkRed},
               {4, 42, 0, "Ready", C::Blue}};
  for (const Case& c : cases) {
    reading.instrumentState = c.state;
    reading.currentRunTime = c.runTime;
    reading.cleaningTimeLeft = c.cleaning;
    poll(0);
    EXPECT_EQ(l("LblState").text, c.text);
    EXPECT_EQ(l("LblState").colour, c.colour) << c.text;
  }
  reading.instrumentState = 2;
  // A run time of 0 leaves the seconds out altogether, so the label does not say "Running 0 s".
  reading.currentRunTime = 0;
  poll(0);
  EXPECT_EQ(l("LblState").text, "Running");
}

TEST_F(StatusFixture, SuppliesAtTheirLimits) {
  // The limits belong to the bad side: a supply of exactly 9.0 is dark red and 9.1 is blue. A
  // battery of exactly 4.0 is not coloured but shown as "n/a", and 4.1 is shown as a value.
  struct Case {
    double supply, battery;
    std::string supplyText;
    C supplyColour;
    std::string batteryText;
  } cases[] = {{9.0, 4.0, "9.0", C::DarkRed, "n/a"}, {9.1, 4.1, "9.1", C::Blue, "4.1"}};
  for (const Case& c : cases) {
    reading.powerSupply = c.supply;
    reading.battery1 = c.battery;
    poll(0);
    EXPECT_EQ(l("lblPowerSupply").text, c.supplyText);
    EXPECT_EQ(l("lblPowerSupply").colour, c.supplyColour) << c.supplyText;
    EXPECT_EQ(l("lblBatteryV(0)").text, c.batteryText);
  }
}

TEST_F(StatusFixture, NumbersTakeTheUserDecimalSeparator) {
  // Set before the poll, so that the label texts are made under it. The separator goes with the
  // number of decimals of each label: four for an analog input, one for the supply, where 23.96
  // rounds to "24,0", and none for the cabinet temperature.
  UserLocale german("de_DE");
  reading.analogIn[0] = 1.5;
  reading.powerSupply = 23.96;
  poll(0);
  EXPECT_EQ(l("lblAnalogIn(0)").text, "1,5000");
  EXPECT_EQ(l("lblPowerSupply").text, "24,0");
  EXPECT_EQ(l("lblCabTemp").text, "25");
}

TEST_F(StatusFixture, ChannelKinds) {
  // Each channel gets a kind of its own, so one poll covers them all: 0 has no injector heating, 1
  // is a DMD, 2 is disabled and 3 is not installed. All this is set before the first poll because
  // a later change to a channel's enabled state would wait for the next preparation.
  setup.channels[1].detectorType = kDetectorDMD;
  setup.channels[2].disabled = true;
  setup.channels[3].installed = false;
  setup.channels[0].injHeatEnabled = false;
  poll(0);
  // DMD: pressure set point hidden, pressure never filled, autozero "n/a", shared caption.
  EXPECT_FALSE(l("LblSetColP(1)").visible);
  EXPECT_EQ(l("LblColP(1)").text, "n/a");
  EXPECT_EQ(l("LblAutoZero(1)").text, "n/a");
  // One caption serves all four channels, so a single DMD among them is enough to change it. The
  // literal is split before the C because C is a hexadecimal digit and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(l("lblhColTemp").text, "Column/Transf. temp. [\xC2\xB0" "C]:");
  EXPECT_EQ(l("LblColTemp(1)").colour, C::Blue);
  // Disabled: values in button text, greyed; set points keep their text, greyed.
  EXPECT_EQ(l("LblColTemp(2)").text, "80.0");
  EXPECT_EQ(l("LblColTemp(2)").colour, C::ButtonText);
  EXPECT_FALSE(l("LblColTemp(2)").enabled);
  // A disabled channel's set points are not written, so the label still has its first text "n/a",
  // although the reading holds a set point of 80.
  EXPECT_EQ(l("LblSetColTemp(2)").text, "n/a");
  EXPECT_FALSE(l("LblSetColTemp(2)").enabled);
  // Not installed: every actual value "n/a", greyed.
  for (const char* n : {"LblColTemp(3)", "LblInjTemp(3)", "LblColP(3)", "LblAutoZero(3)"}) {
    EXPECT_EQ(l(n).text, "n/a") << n;
    EXPECT_FALSE(l(n).enabled) << n;
  }
  // Besides its labels, the frame around the missing channel is greyed too.
  EXPECT_FALSE(l("frmChan(3)").enabled);
  // No injector heating: both injector fields "n/a", greyed.
  EXPECT_EQ(l("LblInjTemp(0)").text, "n/a");
  EXPECT_EQ(l("LblSetInjTemp(0)").text, "n/a");
  EXPECT_FALSE(l("LblSetInjTemp(0)").enabled);
  // Active TCD.
  EXPECT_EQ(l("LblColP(0)").text, "150.0");
  EXPECT_EQ(l("LblAutoZero(0)").text, "12");
}

TEST_F(StatusFixture, OnlyDmdChannelsChangeTheTemperatureCaption) {
  poll(0);
  EXPECT_EQ(l("lblhColTemp").text, "Column temp. [\xC2\xB0" "C]:");
}

TEST_F(StatusFixture, ValueOffItsSetPointTurnsDarkRedUnlessRunning) {
  // State 0 means the temperature is not at its set point. During a run, instrument state 2, the
  // same state no longer colours the label, so it goes back to blue.
  reading.channels[0].columnTempState = 0;
  poll(0);
  EXPECT_EQ(l("LblColTemp(0)").colour, C::DarkRed);
  reading.instrumentState = 2;
  poll(0);
  EXPECT_EQ(l("LblColTemp(0)").colour, C::Blue);
}

TEST_F(StatusFixture, AutozeroWords) {
  // The setup's simulation flag is read at each poll and needs no new preparation, unlike a
  // channel's disabled flag. While it is on, its words take the place of the autozero value of 12.
  setup.peakSimulation = true;
  poll(0);
  EXPECT_EQ(l("LblAutoZero(0)").text, "PkSim On");
  EXPECT_EQ(l("LblAutoZero(0)").colour, C::DarkRed);
  setup.peakSimulation = false;
  poll(0);
  EXPECT_EQ(l("LblAutoZero(0)").text, "12");
  EXPECT_EQ(l("LblAutoZero(0)").colour, C::Blue);
  reading.channels[0].detectorOn = false;
  poll(0);
  EXPECT_EQ(l("LblAutoZero(0)").text, "Det.off");
  EXPECT_EQ(l("LblAutoZero(0)").colour, C::DarkRed);
}

TEST_F(StatusFixture, ErrorLineBySeverity) {
  // The colour follows the kind of error: 21003 is shown dark red and 503 in the plain button
  // colour. The texts are only checked for not being empty; error 0 clears the line.
  reading.generalError = 21003;
  poll(0);
  EXPECT_FALSE(l("lblErrorState").text.empty());
  EXPECT_EQ(l("lblErrorState").colour, C::DarkRed);
  reading.generalError = 503;
  poll(0);
  EXPECT_FALSE(l("lblErrorState").text.empty());
  EXPECT_EQ(l("lblErrorState").colour, C::ButtonText);
  reading.generalError = 0;
  poll(0);
  EXPECT_EQ(l("lblErrorState").text, "");
}

TEST_F(StatusFixture, AutomationAndDigitalInputs) {
  // One label pair shows two different times. A delay between runs above 0 takes the pair and its
  // caption; with both times at 0 the caption goes back to the flushing time and the value to "-".
  // The seconds are cut and not rounded, so 30.7 gives "30 s".
  reading.timeBetweenRuns = 30.7;
  reading.digitalInputs[0] = reading.digitalInputs[2] = true;
  reading.serviceModeLock = 1;
  poll(0);
  EXPECT_EQ(l("lblhFlushingTime").text, "Run cycle delay:");
  EXPECT_EQ(l("lblFlushingTime").text, "30 s");
  EXPECT_EQ(l("lblAnyAppDI").text, "10100000");
  EXPECT_EQ(l("lblOperationMode").text, "Off (unlocked)");
  reading.timeBetweenRuns = 0;
  reading.equilibrationTime = 0;
  poll(0);
  EXPECT_EQ(l("lblhFlushingTime").text, "Flushing time:");
  EXPECT_EQ(l("lblFlushingTime").text, "-");
}

TEST_F(StatusFixture, SetPointZeroHidesItAndAPositiveOneShowsItAgain) {
  // A set point of 0 hides the label. Visibility is decided at each poll, so the 70 below brings
  // it back within the same connection.
  reading.channels[0].columnSetTemp = 0;
  poll(0);
  EXPECT_FALSE(l("LblSetColTemp(0)").visible);
  reading.channels[0].columnSetTemp = 70;
  poll(0);
  EXPECT_TRUE(l("LblSetColTemp(0)").visible);
  EXPECT_EQ(l("LblSetColTemp(0)").text, "70");
}

TEST_F(StatusFixture, OptionalInputsStayGreyWhenNotConfigured) {
  setup.scanTraces = false;
  setup.startWhenExternalReadyIn = false;
  // SetUp has already loaded the setup with both options on, so the changed one has to be loaded
  // again before the poll. Label index 5 is the sixth analog input, as labels count from 0.
  view.Load(setup);
  poll(0);
  EXPECT_EQ(l("lblAnalogIn(5)").text, "n/a");
  EXPECT_FALSE(l("lblAnalogIn(5)").enabled);
  EXPECT_EQ(l("lblExtReadyIn").text, "n/a");
  EXPECT_FALSE(l("lblExtReadyIn").enabled);
}

TEST_F(StatusFixture, ResearchFrameOnlyInResearchMode) {
  reading.channels[0].voltPlus = 1.234;
  poll(0);
  EXPECT_FALSE(view.ResearchVisible());
  // The reading holds 1.234 from the start, but the label stays "n/a" until the setup asks for
  // research mode and is loaded again. Then the voltage is shown with two decimals, "1.23".
  EXPECT_EQ(l("lblVoltPlus(0)").text, "n/a");
  setup.runMode = kRunModeResearch;
  view.Load(setup);
  poll(0);
  EXPECT_TRUE(view.ResearchVisible());
  EXPECT_EQ(l("lblVoltPlus(0)").text, "1.23");
}

TEST_F(StatusFixture, BadValuesShowNotAvailableGreyedWithOneLogLine) {
  struct Case {
    const char* label;
    // A plain function pointer is enough, since the lambdas below capture nothing and work only on
    // the reading they are given.
    void (*spoil)(StatusReading&);
  } cases[] = {
      {"LblState", [](StatusReading& r) { r.instrumentState = 11; }},
      {"lblAnalysisCounts", [](StatusReading& r) { r.analysisCounter = -1; }},
      {"lblPowerSupply", [](StatusReading& r) { r.powerSupply = std::nan(""); }},
      {"LblColTemp(0)", [](StatusReading& r) { r.channels[0].columnTemp = INFINITY; }},
  };
  for (const Case& c : cases) {
    // Starts each case from a good reading, so that exactly one value is bad and the single log
    // line can only come from it. The log is emptied for the same reason.
    reading = healthy();
    c.spoil(reading);
    log.str("");
    poll(0);
    EXPECT_EQ(l(c.label).text, "n/a") << c.label;
    EXPECT_FALSE(l(c.label).enabled) << c.label;
    const std::string lines = log.str();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    // The next good value brings the label back.
    reading = healthy();
    // This poll belongs to the same connection, so a label greyed for a bad value is enabled again
    // by the next good one and does not wait for a new preparation.
    poll(0);
    EXPECT_NE(l(c.label).text, "n/a") << c.label;
    EXPECT_TRUE(l(c.label).enabled) << c.label;
  }
}

}  // namespace

#include "IInstrument.h"
#include "StatusObjects.h"

#include <functional>

namespace {

// Every member the status window reads from the instrument's objects lands in its own field: each
// member carries a value no other member has (per channel as well).
TEST(StatusReadingOf, EveryMemberReadsItsOwnObjectMember) {
  using workbench::control::ChannelReading;
  using workbench::control::StatusReading;
  ComRef<IInstrument> root = createObject<IInstrument>();
  const auto st = root->DStatus();
  // Pairs the writer of one instrument member with the reader of the field it should fill. Both
  // use double so that members of different number types fit one table; the writers cast to the
  // member's own type.
  struct Row {
    const char* member;
    std::function<void(double)> set;
    std::function<double(const StatusReading&)> get;
  };
  std::vector<Row> rows{
      {"SampleLineTemp", [&](double v) { st->SampleLineTemp(v); }, [](const StatusReading& r) { return r.sampleLineTemp; }},
      {"SampleLineTempState", [&](double v) { st->SampleLineTempState(static_cast<std::int32_t>(v)); },
       [](const StatusReading& r) { return r.sampleLineTempState; }},
      {"SampleLineSetTemp", [&](double v) { st->SampleLineSetTemp(v); },
       [](const StatusReading& r) { return r.sampleLineSetTemp; }},
      {"InstrumentState", [&](double v) { st->InstrumentState(static_cast<std::int32_t>(v)); },
       [](const StatusReading& r) { return r.instrumentState; }},
      {"GeneralErrorState", [&](double v) { st->GeneralErrorState(static_cast<std::int32_t>(v)); },
       [](const StatusReading& r) { return r.generalError; }},
      {"CabinetTemp", [&](double v) { st->CabinetTemp(static_cast<std::int32_t>(v)); },
       [](const StatusReading& r) { return r.cabinetTemp; }},
      {"CabinetPress", [&](double v) { st->CabinetPress(v); }, [](const StatusReading& r) { return r.cabinetPress; }},
      {"PowerSupplyVolt", [&](double v) { st->PowerSupplyVolt(v); }, [](const StatusReading& r) { return r.powerSupply; }},
      {"Battery1Supply", [&](double v) { st->Battery1Supply(v); }, [](const StatusReading& r) { return r.battery1; }},
      {"Battery2Supply", [&](double v) { st->Battery2Supply(v); }, [](const StatusReading& r) { return r.battery2; }},
      {"CurrentRunTime", [&](double v) { st->CurrentRunTime(static_cast<std::int32_t>(v)); },
       [](const StatusReading& r) { return r.currentRunTime; }},
      {"CleaningTimeLeft", [&](double v) { st->CleaningTimeLeft(static_cast<std::int16_t>(v)); },
       [](const StatusReading& r) { return r.cleaningTimeLeft; }},
  };
  // The six rows share one name, so a failure message also prints the row's index. The loop
  // variable is captured by value because the functions run after the loop.
  for (int k = 1; k <= 6; ++k)
    rows.push_back({"AnalogInput", [&, k](double v) { st->AnalogInput(k, v); },
                    [k](const StatusReading& r) { return r.analogIn[static_cast<std::size_t>(k - 1)]; }});
  struct ChannelRow {
    const char* member;
    std::function<void(int channel, double)> set;
    std::function<double(const ChannelReading&)> get;
  };
  // The writers take the channel number as an argument, so one row serves all four channels and
  // fetches its channel object at the call.
  const std::vector<ChannelRow> channelRows{
      {"ColumnTemp", [&](int n, double v) { st->Channel(n)->ColumnTemp(v); }, [](const ChannelReading& c) { return c.columnTemp; }},
      {"InjectorTemp", [&](int n, double v) { st->Channel(n)->InjectorTemp(v); },
       [](const ChannelReading& c) { return c.injectorTemp; }},
      {"ColumnPressure", [&](int n, double v) { st->Channel(n)->ColumnPressure(v); },
       [](const ChannelReading& c) { return c.columnPressure; }},
      {"AutoZero", [&](int n, double v) { st->Channel(n)->AutoZero(v); }, [](const ChannelReading& c) { return c.autoZero; }},
      {"ColumnTempState", [&](int n, double v) { st->Channel(n)->ColumnTempState(static_cast<std::int32_t>(v)); },
       [](const ChannelReading& c) { return c.columnTempState; }},
      {"ColumnPressState", [&](int n, double v) { st->Channel(n)->ColumnPressState(static_cast<std::int32_t>(v)); },
       [](const ChannelReading& c) { return c.columnPressState; }},
      {"InjectorTempState", [&](int n, double v) { st->Channel(n)->InjectorTempState(static_cast<std::int32_t>(v)); },
       [](const ChannelReading& c) { return c.injectorTempState; }},
      {"AmbientTemp", [&](int n, double v) { st->Channel(n)->AmbientTemp(static_cast<std::int32_t>(v)); },
       [](const ChannelReading& c) { return c.ambientTemp; }},
      {"TCDBridgeVoltPlus", [&](int n, double v) { st->Channel(n)->TCDBridgeVoltPlus(v); },
       [](const ChannelReading& c) { return c.voltPlus; }},
      {"TCDBridgeVoltMin", [&](int n, double v) { st->Channel(n)->TCDBridgeVoltMin(v); },
       [](const ChannelReading& c) { return c.voltMin; }},
      {"TCDBridgeCurrent", [&](int n, double v) { st->Channel(n)->TCDBridgeCurrent(v); },
       [](const ChannelReading& c) { return c.current; }},
      {"RawTCDsignal", [&](int n, double v) { st->Channel(n)->RawTCDsignal(static_cast<std::int32_t>(v)); },
       [](const ChannelReading& c) { return c.rawSignal; }},
      {"TCDSensitivity", [&](int n, double v) { st->Channel(n)->TCDSensitivity(static_cast<std::int16_t>(v)); },
       [](const ChannelReading& c) { return c.sensitivity; }},
      {"ColumnSetTemp", [&](int n, double v) { st->Channel(n)->ColumnSetTemp(v); },
       [](const ChannelReading& c) { return c.columnSetTemp; }},
      {"InjectorSetTemp", [&](int n, double v) { st->Channel(n)->InjectorSetTemp(v); },
       [](const ChannelReading& c) { return c.injectorSetTemp; }},
      {"ColumnSetPressure", [&](int n, double v) { st->Channel(n)->ColumnSetPressure(v); },
       [](const ChannelReading& c) { return c.columnSetPressure; }},
  };
  // Distinct whole values fit every member's type.
  double next = 3;
  // Holds the value given to the row at the same index. The 18 rows get 3 to 20, and the count
  // then runs on through the channels, so ColumnTemp gets 21 to 24 for channels 1 to 4 and no
  // number is used twice.
  std::vector<double> values;
  for (const Row& r : rows) {
    values.push_back(next);
    r.set(next++);
  }
  std::vector<std::array<double, 4>> channelValues;
  for (const ChannelRow& r : channelRows) {
    std::array<double, 4> v{};
    for (int n = 1; n <= 4; ++n) {
      v[static_cast<std::size_t>(n - 1)] = next;
      r.set(n, next++);
    }
    channelValues.push_back(v);
  }
  // Read once, after all members are written. A field filled from a neighbour's member, or from
  // another channel, then holds a number that belongs elsewhere.
  const StatusReading reading = workbench::control::StatusReadingOf(*root);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].get(reading), values[i]) << rows[i].member << " " << i;
  for (std::size_t i = 0; i < channelRows.size(); ++i)
    for (std::size_t n = 0; n < 4; ++n)
      EXPECT_EQ(channelRows[i].get(reading.channels[n]), channelValues[i][n]) << channelRows[i].member << " channel " << n + 1;
}

}  // namespace

namespace {

// The clock's six fields go to and come from their own members of the automation status.
TEST(ClockFieldsOf, EachFieldIsItsOwnMember) {
  using workbench::control::ClockFields;
  ComRef<IInstrument> root = createObject<IInstrument>();
  const auto a = root->DAutomStatus();
  workbench::control::StoreClockFields(*root, ClockFields{2027, 11, 23, 17, 46, 58});
  EXPECT_EQ((std::vector<int>{a->RTCYear(), a->RTCMonth(), a->RTCDay(), a->RTCHour(), a->RTCMinute(), a->RTCSecond()}),
            (std::vector<int>{2027, 11, 23, 17, 46, 58}));
  // All six members get new values before they are read, so ClockFieldsOf has to fetch them from
  // the object and cannot pass by returning what was stored above.
  a->RTCYear(2031);
  a->RTCMonth(4);
  a->RTCDay(19);
  a->RTCHour(8);
  a->RTCMinute(12);
  a->RTCSecond(37);
  const ClockFields f = workbench::control::ClockFieldsOf(*root);
  EXPECT_EQ((std::vector<int>{f.year, f.month, f.day, f.hour, f.minute, f.second}),
            (std::vector<int>{2031, 4, 19, 8, 12, 37}));
}

}  // namespace
