// The application's output and input test commands against the recording fake client library: the
// command or parameter write each sends, the analog output's packed argument, and the digital-input
// read after command 30.
#include "AppCommands.h"
#include "AppOnFakeFixture.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using AppCommands = apptest::AppOnFake;

// The analog argument packs output and value as output * 1000000 + value: 3000050 is output 3 with
// value 50, and 20999999.25 is output 20 with 999999.25. The quotient is cut towards zero, so -5
// stays on output 0 with value -5 rather than going to output -1.
TEST_F(AppCommands, EachOperationSendsItsCommandOrWrite) {
  const struct {
    const char* name;
    std::function<std::int32_t()> run;
    const char* call;
  } cases[] = {
      {"PresetTimedRelays", [] { return AnyApp::PresetTimedRelays(); }, "ExecuteCommand h=1 0 31"},
      {"PresetAlarmRelays", [] { return AnyApp::PresetAlarmRelays(); }, "ExecuteCommand h=1 0 32"},
      {"PresetAnalogOutputs", [] { return AnyApp::PresetAnalogOutputs(); }, "ExecuteCommand h=1 0 33"},
      {"PresetLatchedDigitalInputs", [] { return AnyApp::PresetLatchedDigitalInputs(); }, "ExecuteCommand h=1 0 34"},
      {"ResetAllAlarms", [] { return AnyApp::ResetAllAlarms(); }, "ExecuteCommand h=1 0 35"},
      {"SetDigitalChannel 4", [] { return AnyApp::SetDigitalChannel(4); }, "WriteParam h=1 0 4 0 41 0 1"},
      {"ResetDigitalChannel 4", [] { return AnyApp::ResetDigitalChannel(4); }, "WriteParam h=1 0 4 0 41 0 0"},
      {"SetAnalogChannel 3000050", [] { return AnyApp::SetAnalogChannel(3000050); }, "WriteParam h=1 0 3 0 40 50 0"},
      {"SetAnalogChannel 1000000", [] { return AnyApp::SetAnalogChannel(1000000); }, "WriteParam h=1 0 1 0 40 0 0"},
      {"SetAnalogChannel 2999999.5", [] { return AnyApp::SetAnalogChannel(2999999.5); },
       "WriteParam h=1 0 2 0 40 999999.5 0"},
      {"SetAnalogChannel 75", [] { return AnyApp::SetAnalogChannel(75); }, "WriteParam h=1 0 0 0 40 75 0"},
      {"SetAnalogChannel -5", [] { return AnyApp::SetAnalogChannel(-5); }, "WriteParam h=1 0 0 0 40 -5 0"},
      {"SetAnalogChannel 20999999.25", [] { return AnyApp::SetAnalogChannel(20999999.25); },
       "WriteParam h=1 0 20 0 40 999999.25 0"},
      {"SetAnalogChannel 999999.9", [] { return AnyApp::SetAnalogChannel(999999.9); },
       "WriteParam h=1 0 0 0 40 999999.90000000002 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    EXPECT_EQ(c.run(), 0);
    // One expected entry means the operation may send nothing besides its own call.
    const std::vector<std::string> want = {c.call};
    EXPECT_EQ(commands(), want);
  }
}

TEST_F(AppCommands, RefusalsComeBackUnchanged) {
  fake_.SetResult("ExecuteCommand", 7);
  EXPECT_EQ(AnyApp::ResetAllAlarms(), 7);
  fake_.SetResult("WriteParam", 1014);
  EXPECT_EQ(AnyApp::SetDigitalChannel(2), 1014);
  // The argument is valid, output 2 with value 12.5, so 1014 can come from the client call alone.
  EXPECT_EQ(AnyApp::SetAnalogChannel(2000012.5), 1014);
  EXPECT_TRUE(recorder_->messages.empty());
}

// A number that names no output fails with run-time error 6 and writes nothing.
TEST_F(AppCommands, AnalogArgumentWithoutAnOutputIsRefused) {
  // 21000000 is the first number past output 20, the highest accepted. NaN fails both sides of a
  // range comparison, and 1e300 does not fit an integer, so the refusal has to come before the
  // conversion to an output number.
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 21000000.0, 1e300}) {
    SCOPED_TRACE(bad);
    restart();
    try {
      AnyApp::SetAnalogChannel(bad);
      // Reached only when nothing was thrown; without it a call that returned normally would pass.
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 6);
    }
    EXPECT_TRUE(commands().empty());
  }
}

// Command 30 goes out first and its result is dropped: with 12 for the command and 0 for the read,
// the function returns 0. The status comes from the read.
TEST_F(AppCommands, DigitalInputsAfterCommand30) {
  config_->MaxDigitalInputs(3);
  struct Case {
    bool negated;
    long command30, read;
    std::uint32_t parm;
  } const cases[] = {
      {false, 0, 0, 53}, {true, 0, 0, 55}, {false, 12, 0, 53}, {true, 12, 1014, 55}, {false, 0, 1014, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.negated ? "negated" : "plain") + " command " + std::to_string(c.command30) + " read " +
                 std::to_string(c.read));
    restart();
    fake_.SetResult("ExecuteCommand", c.command30);
    if (c.read != 0) fake_.SetResult("ReadParamList", c.read);
    // The reader takes the first channel as its argument and MaxDigitalInputs as the count, so 5
    // with three inputs asks channels 5, 6 and 7.
    value(c.parm, 1, 5);
    const std::int32_t status = c.negated ? AnyApp::ReadDigitalNegInputs(5) : AnyApp::ReadDigitalInputs(5);
    EXPECT_EQ(status, c.read);
    const auto calls = fake_.calls();
    ASSERT_GE(calls.size(), 3u);  // the connection, command 30, the read
    EXPECT_EQ(calls[1], "ExecuteCommand h=1 0 30");
    EXPECT_EQ(calls[2], "ReadParamList h=1 n=3");
    const auto lists = listCalls();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].items[0].parm, c.parm);
    EXPECT_EQ(lists[0].items[0].channel, 5u);
    EXPECT_EQ(lists[0].items[2].channel, 7u);
    // The answer for channel 5 is stored by its place in the read, at index 1. After a failed read
    // the value is not looked at.
    if (c.read == 0) { EXPECT_EQ(root_->DAutomStatus()->DigitalInput(1), 1); }
  }
}

}  // namespace
