// Module Osprey's method helpers through the IOsprey front: pressure conversions (checked whole
// ranges by pressure_check.py), display texts, the default method, the longest run time and the
// final-pressure hold time, and the module's shared objects.
#include "IInstrument.h"
#include "OspreyModule.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <fstream>
#include <functional>

namespace {

// Gives the tests a root with the objects behind it. The helpers called through osprey_ read and
// write the same configuration and method that config_ and method_ refer to, so a test sets its
// inputs there, calls the helper and reads the outcome from there or from the return value.
class Helpers : public ::testing::Test {
 protected:
  void SetUp() override {
    osprey_ = root_->IOsprey();
    config_ = root_->DConfig();
    method_ = root_->DMethod();
  }
  // From the user's unit to Pa, taking a number or a text; the unit is whatever PressUnit holds at
  // the moment of the call.
  std::int32_t ui(const PressureArgument& v) { return osprey_->GetUIEgcPressureValue(v); }
  std::int32_t met(std::int32_t pa) { return osprey_->GetMetPressureValue(pa); }

  // Created by its initializer, so it exists before SetUp asks it for the other three. Being
  // declared first, it is also released last.
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<IOsprey> osprey_;
  ComRef<CConfig> config_;
  ComRef<CMethod> method_;
};

TEST_F(Helpers, PressuresBetweenTheUsersUnitAndPa) {
  struct Case {
    std::int16_t unit;
    double user;
    std::int32_t pa;
    std::int32_t back;
  };
  // Unit 0 multiplies by 1000 (50 gives 50000), unit 1 is psi at about 6894.757 Pa (7 gives
  // 48263.3, rounded to 48263), and unit 2 leaves the number as it is. The way back from 48263 Pa
  // is about 6.99996 psi and must round to 7, not be cut to 6.
  for (const Case& c : {Case{0, 50, 50000, 50}, Case{1, 7, 48263, 7}, Case{2, 1234, 1234, 1234}}) {
    SCOPED_TRACE(c.unit);
    config_->PressUnit(c.unit);
    EXPECT_EQ(ui(c.user), c.pa);
    EXPECT_EQ(met(c.pa), c.back);
  }
  config_->PressUnit(1);
  EXPECT_EQ(ui(std::string(" 7 ")), 48263) << "a numeric text";
  // Whole ranges against Python's round() (halves to even): psi 0-50, Pa 0-400000.
  testsupport::TempRoot tmp;
  const std::string path = tmp.dir() + "/pressures.txt";
  {
    // The inner block ends the stream's life, which writes out and closes the file before the
    // script opens it.
    std::ofstream out(path);
    for (std::int16_t unit : {0, 1, 2}) {
      config_->PressUnit(unit);
      for (int v = 0; v <= 50; ++v) out << "ui " << unit << ' ' << v << ' ' << ui(static_cast<double>(v)) << '\n';
      // Values on a half, where rounding methods differ: in unit 2, halves to even turns 0.5 into
      // 0 and both 1.5 and 2.5 into 2. The small ones reach the same halves in unit 0, 0.0025 kPa
      // being 2.5 Pa.
      for (double v : {0.5, 1.5, 2.5, -2.5, 0.0005, 0.0015, 0.0025}) out << "ui " << unit << ' ' << v << ' ' << ui(v) << '\n';
      // Unit 2 passes values unchanged: a sample of the range is enough.
      for (int pa = 0; pa <= 400000; pa += unit == 2 ? 1000 : 1) out << "met " << unit << ' ' << pa << ' ' << met(pa) << '\n';
    }
  }
  // The quotes keep the script's path and the file's path one argument each if they contain
  // spaces.
  const std::string command = std::string(PYTHON) + " '" + PRESSURE_SCRIPT + "' '" + path + "'";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // Zeroed so that the failure message below prints an empty text if the script wrote nothing.
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, p) != nullptr;
  // Closing waits for the script and returns its exit status, so the output has to be read before
  // this.
  EXPECT_EQ(::pclose(p), 0) << line;
  EXPECT_TRUE(read);
  // The count proves that no line was skipped: 3 units with 51 + 7 user values make 174, units 0
  // and 1 with 400001 Pa values each make 800002, and unit 2 in steps of 1000 makes 401. Changing
  // a range above changes this number.
  EXPECT_STREQ(line, "checked 800577\n");
}

TEST_F(Helpers, PressureArgumentsThatAreNoNumberOrTooLarge) {
  struct Case {
    const char* name;
    std::int16_t unit;
    PressureArgument value;
    std::int32_t error;
  };
  // Error 13 stands for a text that is no number, 6 for a result outside 32 bits. 2147484 kPa
  // would be 2147484000 Pa, above 2147483647; "1e9" is read as a number and then fails on its
  // size; NaN counts as out of range.
  const std::vector<Case> cases = {
      {"text", 0, std::string("abc"), 13},
      {"empty text", 0, std::string(""), 13},
      {"trailing letters", 0, std::string("12kPa"), 13},
      {"beyond 32 bits in kPa", 0, 2147484.0, 6},
      {"beyond 32 bits as text", 1, std::string("1e9"), 6},
      {"negative beyond", 2, -2147483649.0, 6},
      {"not a number", 2, std::nan(""), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_->PressUnit(c.unit);
    try {
      ui(c.value);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
  config_->PressUnit(0);
  // 2147483 kPa is 2147483000 Pa, 647 below the limit; one kPa more is the failing case in the
  // table.
  EXPECT_EQ(ui(2147483.0), 2147483000) << "the largest that fits";
}

TEST_F(Helpers, DisplayTexts) {
  const std::vector<std::pair<std::int16_t, std::string>> units = {{0, "kPa"}, {1, "PSI"}, {2, ""}, {-1, ""}};
  for (const auto& [unit, text] : units) {
    config_->PressUnit(unit);
    EXPECT_EQ(osprey_->GetPressureDim(), text) << unit;
  }
  const std::vector<std::pair<std::int16_t, std::string>> gases = {
      {0, "Helium"}, {1, "Hydrogen"}, {2, "Nitrogen"}, {3, "Argon"}, {4, ""}, {-1, ""}};
  for (auto [code, text] : gases) EXPECT_EQ(osprey_->GetCarrierGas(code), text) << code;
  // Unknown codes behave differently here: units and gases give an empty text, a sensitivity falls
  // back to "Auto".
  const std::vector<std::pair<std::int16_t, std::string>> sensitivities = {
      {0, "Auto"}, {1, "Low"}, {2, "Medium"}, {3, "High"}, {4, "Extra high"}, {5, "Auto"}, {9, "Auto"}, {-1, "Auto"}};
  for (auto [code, text] : sensitivities) EXPECT_EQ(osprey_->GetSensitivity(code), text) << code;
}

TEST_F(Helpers, DefaultMethodPerUnit) {
  struct Case {
    std::int16_t unit;
    std::int32_t init, rise, final;
  };
  // The default pressure is a round figure in the user's unit, 50 for unit 0 and 7 for unit 1.
  // Unit 5 matches neither, so the pressures keep the 11, 12 and 13 set below.
  for (const Case& c : {Case{0, 50, 0, 50}, Case{1, 7, 0, 7}, Case{5, 11, 12, 13}}) {
    SCOPED_TRACE(c.unit);
    config_->PressUnit(c.unit);
    // The channels are first filled with values that differ from the defaults, so that the checks
    // can tell a field that was reset from one left alone. They are set again for each unit
    // because the previous round has overwritten them.
    for (int ch = 1; ch <= 4; ++ch) {
      const auto m = method_->Channel(ch);
      m->EgcInitP(11);
      m->EgcRiseP(12);
      m->EgcFinalP(13);
      // Differs per channel (1.5, 3, 4.5, 6), so a start time that moved to another channel would
      // show.
      m->StartTime(1.5 * ch);
      m->StopTime(99.0);
      m->DetectorOn(false);
      m->Sensitivity(3);
    }
    method_->AUX(6)->ScaleFac(7.0);
    osprey_->MethodDefaultSettings();
    EXPECT_EQ(method_->SamplingTime(), 10);
    EXPECT_EQ(method_->SampleInletTemp(), 30);
    EXPECT_EQ(method_->StabilizingTime(), 5);
    EXPECT_EQ(method_->PressurizingTime(), 120);
    EXPECT_EQ(method_->EquilibrationTime(), 40);
    EXPECT_EQ(method_->PostPumpDelayTime(), 40);
    for (int ch = 1; ch <= 4; ++ch) {
      const auto m = method_->Channel(ch);
      EXPECT_EQ(std::make_tuple(m->EgcInitP(), m->EgcRiseP(), m->EgcFinalP()), std::make_tuple(c.init, c.rise, c.final));
      // Start and stop time are not part of the defaults and must survive the call.
      EXPECT_EQ(m->StartTime(), 1.5 * ch);
      EXPECT_EQ(m->StopTime(), 99.0);
      EXPECT_EQ(std::make_tuple(m->ColTemp(), m->InjTemp(), m->InjTime(), m->Runtime(), m->PostSwitchValveDelayTime()),
                std::make_tuple(std::int16_t{30}, std::int16_t{30}, 100, 60, 40));
      EXPECT_TRUE(m->DetectorOn());
      EXPECT_TRUE(m->LimitCheckON());
      EXPECT_FALSE(m->InvertSignal());
      EXPECT_FALSE(m->EgcProgrammed());
      EXPECT_EQ(m->Sensitivity(), 0);
      EXPECT_EQ(m->EgcInitTime(), 0);
      EXPECT_EQ(m->BFTime(), 0.0);
    }
    for (int a = 1; a <= 6; ++a) {
      EXPECT_EQ(method_->AUX(a)->Offset(), 0.0);
      EXPECT_EQ(method_->AUX(a)->ScaleFac(), 1.0);
    }
  }
}

TEST_F(Helpers, LongestRunTimeOverTheChannelsInUse) {
  struct Case {
    const char* name;
    std::array<bool, 4> used;
    std::array<std::int32_t, 4> runtime;
    std::int32_t longest;
    std::int16_t channel;
  };
  // With 60, 90, 90, 30 the tie goes to channel 2. The 500 of channel 2 is passed over when it is
  // not installed, leaving 90 on channel 3. Times of 0 and -5 do not count, and the answer is then
  // 0 on channel 0.
  const std::vector<Case> cases = {
      {"equal times: the lower channel", {true, true, true, true}, {60, 90, 90, 30}, 90, 2},
      {"a longer channel not in use", {true, false, true, false}, {60, 500, 90, 30}, 90, 3},
      {"none in use", {false, false, false, false}, {60, 90, 90, 30}, 0, 0},
      {"no time above 0", {true, true, false, false}, {0, -5, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int ch = 1; ch <= 4; ++ch) {
      config_->Channel(ch)->ChanInstalled(c.used[ch - 1]);
      config_->Channel(ch)->ChanDisabled(false);
      method_->Channel(ch)->Runtime(c.runtime[ch - 1]);
    }
    // A value no case expects, so the 0 for "no channel" has to be written by the call.
    std::int16_t channel = 77;
    EXPECT_EQ(osprey_->GetMaxChannelRunTime(channel), c.longest);
    EXPECT_EQ(channel, c.channel);
  }
  // Installed but switched off by the user counts as not in use.
  config_->Channel(2)->ChanInstalled(true);
  config_->Channel(2)->ChanDisabled(true);
  // 1000 is far above the times left from the last case, so channel 2 would win if the switch were
  // ignored.
  method_->Channel(2)->Runtime(1000);
  std::int16_t channel = 0;
  osprey_->GetMaxChannelRunTime(channel);
  EXPECT_NE(channel, 2);
}

TEST_F(Helpers, FinalPressureHoldTime) {
  struct Case {
    const char* name;
    std::int32_t init, rise, final, runtime, initTime;
    float expected;
  };
  // The hold time is run time minus initial time minus the ramp, with the rise per minute and
  // times in seconds: from 50 to 60 at 20 takes 30, and 100 - 10 - 30 leaves 60. Negative results
  // are codes: -13 when final is not above initial, -10 for rise 0, -14 when the time is too
  // short. The first row meets both -13 and -10, so the final pressure is tested first. Exactly 0
  // is a valid time.
  const std::vector<Case> cases = {
      {"final equal to initial, rise 0", 50, 0, 50, 60, 0, -13.0f},
      {"final below initial", 50, 10, 40, 60, 0, -13.0f},
      {"rise 0 with final above", 50, 0, 60, 60, 0, -10.0f},
      {"exactly no time left", 50, 10, 60, 70, 10, 0.0f},
      {"time left", 50, 20, 60, 100, 10, 60.0f},
      {"too little time", 50, 10, 60, 69, 10, -14.0f},
      {"a fractional ramp", 0, 7, 1, 10, 0, 10.0f - static_cast<float>(60.0 / 7.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = method_->Channel(3);
    m->EgcInitP(c.init);
    m->EgcRiseP(c.rise);
    m->EgcFinalP(c.final);
    m->Runtime(c.runtime);
    m->EgcInitTime(c.initTime);
    std::int32_t channel = 3;
    EXPECT_FLOAT_EQ(osprey_->GetCalcPressureFinalTime(channel), c.expected);
  }
  const auto m = method_->Channel(1);
  // The difference, 1 + 2147483648, no longer fits in 32 bits and must end in error 6 instead of
  // wrapping round.
  m->EgcInitP(std::numeric_limits<std::int32_t>::min());
  m->EgcFinalP(1);
  std::int32_t channel = 1;
  try {
    osprey_->GetCalcPressureFinalTime(channel);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

// Follows the count of users: the root is one, two InitModule calls make three, the two
// TerminateModule calls bring it back to one, and releasing the root ends the last.
TEST(OspreyModule, UsersShareTheObjectsUntilTheLastEnds) {
  auto root = createObject<IInstrument>();  // the first user
  const auto config = Osprey::GetConfig();
  Osprey::InitModule();
  Osprey::InitModule();
  Osprey::TerminateModule();
  EXPECT_EQ(Osprey::GetConfig(), config);
  EXPECT_EQ(Osprey::GetStatus(), root->DStatus());
  EXPECT_EQ(Osprey::GetMethod(), root->DMethod());
  Osprey::TerminateModule();
  EXPECT_EQ(Osprey::GetConfig(), config) << "the root still holds them";
  root.reset();
  EXPECT_EQ(Osprey::GetConfig(), nullptr);
}

// With the module's objects gone, each helper stops on run-time error 91 naming module Osprey, never
// on a null object.
TEST(OspreyModule, HelpersWithoutTheModulesObjectsRaiseError91) {
  auto root = createObject<IInstrument>();
  const ComRef<IOsprey> osprey = root->IOsprey();
  // The helper object is still held by osprey, so the calls below reach it although the root has
  // let the module's objects go.
  root.reset();
  // Stops the test here if another user still keeps the module alive, since the cases below would
  // then not meet the missing objects.
  ASSERT_EQ(Osprey::GetConfig(), nullptr);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  std::int32_t pa = 1000, channel = 1, error = 0;
  std::int16_t runTime = 0;
  // Wrapped in functions so that the calls run inside the try block of the loop, one case at a
  // time.
  const Case cases[] = {
      {"GetMetPressureValue", [&] { osprey->GetMetPressureValue(pa); }},
      {"GetUIEgcPressureValue", [&] { osprey->GetUIEgcPressureValue(5.0); }},
      {"GetMaxChannelRunTime", [&] { osprey->GetMaxChannelRunTime(runTime); }},
      {"MethodDefaultSettings", [&] { osprey->MethodDefaultSettings(); }},
      {"GetCalcPressureFinalTime", [&] { osprey->GetCalcPressureFinalTime(channel); }},
      {"GetMethodValidation", [&] { osprey->GetMethodValidation(error); }},
      {"GetMethodChannelValidation", [&] { osprey->GetMethodChannelValidation(channel, error); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), RuntimeError::ObjectVariableNotSet);
      EXPECT_EQ(e.context(), "Osprey");
    }
  }
}

}  // namespace
