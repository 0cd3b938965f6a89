// The instrument-model front: its constants and the published enumerations as one table, and the
// forwarding of every other member to the method services (a recording double until they exist).
#include "IOsprey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for the services behind the front. Each method first logs its name and the arguments
// as they arrived, then changes any out argument and returns a fixed value. A test can therefore
// check the order of calls, what was passed in and what came back, each on its own.
class RecordingServices : public OspreyMethodServices {
 public:
  // One text per call, in call order. The forwarding test compares the whole list, so a missing,
  // repeated or reordered call fails it.
  std::vector<std::string> calls;

  std::int32_t GetUIEgcPressureValue(const PressureArgument& v) override {
    // A double is logged through std::to_string, which writes six decimals, so 29.0 becomes
    // "29.000000". Otherwise the string alternative is read and logged untouched, so "150" stays
    // "150" and the log shows which alternative reached the services.
    calls.push_back("GetUIEgcPressureValue " +
                    (std::holds_alternative<double>(v) ? std::to_string(std::get<double>(v)) : std::get<std::string>(v)));
    return 199948;
  }
  std::int32_t GetMetPressureValue(std::int32_t& pa) override {
    calls.push_back("GetMetPressureValue " + std::to_string(pa));
    return 29;
  }
  bool ValidateEgcProgram(std::int32_t& ch, float& finalTime, float& rampTime) override {
    // Both times are floats and get six decimals, so 1.5 is logged as "1.500000". The expected
    // text has to be built with std::to_string as well, not typed as "1.5".
    calls.push_back("ValidateEgcProgram " + std::to_string(ch) + " " + std::to_string(finalTime) + " " +
                    std::to_string(rampTime));
    return true;
  }
  void MethodDefaultSettings() override { calls.push_back("MethodDefaultSettings"); }
  std::string GetCarrierGas(std::int16_t& n) override {
    calls.push_back("GetCarrierGas " + std::to_string(n));
    return "Argon";
  }
  std::string GetSensitivity(std::int16_t& n) override {
    calls.push_back("GetSensitivity " + std::to_string(n));
    return "Extra high";
  }
  std::string GetPressureDim() override {
    calls.push_back("GetPressureDim");
    return "PSI";
  }
  std::int32_t GetMaxChannelRunTime(std::int16_t& ch) override {
    // The argument is logged before it is overwritten. With a caller's 0 the log reads
    // "GetMaxChannelRunTime 0" while the caller ends up with 3; swapping the two steps would lose
    // the incoming value.
    calls.push_back("GetMaxChannelRunTime " + std::to_string(ch));
    ch = 3;  // the out argument comes back to the caller
    return 240;
  }
  float GetCalcPressureFinalTime(std::int32_t& ch) override {
    calls.push_back("GetCalcPressureFinalTime " + std::to_string(ch));
    return -13;
  }
  std::int16_t GetMethodValidation(std::int32_t& chanError) override {
    // The incoming value goes into the log before -1 replaces it, so the test can tell the value
    // passed in (77) from the value handed back.
    calls.push_back("GetMethodValidation " + std::to_string(chanError));
    chanError = -1;
    return mveERROR_INVALID_SAMPLETIME;
  }
  std::int16_t GetMethodChannelValidation(std::int32_t& ch, std::int32_t& chanError) override {
    calls.push_back("GetMethodChannelValidation " + std::to_string(ch) + " " + std::to_string(chanError));
    // Copying ch into chanError ties the result to the first argument. With 1 and 0 passed in, the
    // log reads "1 0" and chanError becomes 1; a front that swapped the two references would fail
    // on both.
    chanError = ch;
    return mveERROR_INVALID_STOPTIME;
  }
};

TEST(IOsprey, ConstantsAndEnumerations) {
  IOsprey front(std::make_shared<RecordingServices>());
  // All values are held as double so that whole numbers, enumerators and the conversion factor
  // share one table. The integers here are small enough to be exact in a double, so comparing with
  // == is sound.
  struct Row {
    const char* name;
    double value;
    double expected;
  };
  // The integer members of the front need the explicit double(), because brace initialisation
  // rejects narrowing from a value not known at compile time. The enumerators are constants that
  // fit exactly and need no cast. KpaPsiConversion has none either, and since 14.5038 is compared
  // exactly, a value rounded to float would fail.
  const Row rows[] = {
      {"ManualConfiguredInstrument", double(front.ManualConfiguredInstrument()), 1},
      {"PressureUnitKPA", double(front.PressureUnitKPA()), 0},
      {"PressureUnitPSI", double(front.PressureUnitPSI()), 1},
      {"KpaPsiConversion", front.KpaPsiConversion(), 14.5038},
      {"IntegrationMinPointsInPeak", double(front.IntegrationMinPointsInPeak()), 20},
      {"USBDevicesMaxCount", double(front.USBDevicesMaxCount()), 15},
      {"mvMAX_CHANNELS", mvMAX_CHANNELS, 4},
      {"mvMAX_IP_ADDRESS", mvMAX_IP_ADDRESS, 4},
      {"mvMAX_ETHER_ADDRESS", mvMAX_ETHER_ADDRESS, 6},
      {"mvMAX_COMM_PORT", mvMAX_COMM_PORT, 20},
      {"mvMAX_CARRIER_GAS", mvMAX_CARRIER_GAS, 4},
      {"mvMAX_TCD_SENSITIVITY_ITEMS", mvMAX_TCD_SENSITIVITY_ITEMS, 5},
      {"mvMAX_FLUSHCYCLES", mvMAX_FLUSHCYCLES, 3},
      {"mvMAX_AUTO_SAMPLER_POSITIONS_SERIAL", mvMAX_AUTO_SAMPLER_POSITIONS_SERIAL, 46},
      {"mvMAX_AUTO_SAMPLER_POSITIONS_RELAYS", mvMAX_AUTO_SAMPLER_POSITIONS_RELAYS, 64},
      {"mvMAX_EXTERNAL_RELAYS", mvMAX_EXTERNAL_RELAYS, 2},
      {"mvMAX_ANALOG_INPUTS", mvMAX_ANALOG_INPUTS, 6},
      {"mvMAX_MAIN_TABLE_ITEMS", mvMAX_MAIN_TABLE_ITEMS, 100},
      {"mvMAX_CALIB_TABLE_ITEMS", mvMAX_CALIB_TABLE_ITEMS, 10},
      {"mvMAX_VFY_TABLE_ITEMS", mvMAX_VFY_TABLE_ITEMS, 10},
      {"mvMAX_USB_DEVICES", mvMAX_USB_DEVICES, 15},
      {"mplLIMIT_RUNTIME_MIN", mplLIMIT_RUNTIME_MIN, 1},
      {"mplLIMIT_RUNTIME_MAX", mplLIMIT_RUNTIME_MAX, 600},
      {"mplLIMIT_COLTEMP_MIN", mplLIMIT_COLTEMP_MIN, 30},
      {"mplLIMIT_COLTEMP_MAX", mplLIMIT_COLTEMP_MAX, 180},
      {"mplLIMIT_INJTEMP_MIN", mplLIMIT_INJTEMP_MIN, 30},
      {"mplLIMIT_INJTEMP_MAX", mplLIMIT_INJTEMP_MAX, 110},
      {"mplLIMIT_SAMPLEINLETTEMP_MIN", mplLIMIT_SAMPLEINLETTEMP_MIN, 30},
      {"mplLIMIT_SAMPLEINLETTEMP_MAX", mplLIMIT_SAMPLEINLETTEMP_MAX, 110},
      {"mplLIMIT_STABILIZING_TIME_MIN", mplLIMIT_STABILIZING_TIME_MIN, 0},
      {"mplLIMIT_STABILIZING_TIME_MAX", mplLIMIT_STABILIZING_TIME_MAX, 60},
      {"mplLIMIT_INJTIME_MIN", mplLIMIT_INJTIME_MIN, 0},
      {"mplLIMIT_INJTIME_MAX", mplLIMIT_INJTIME_MAX, 1000},
      {"mplLIMIT_BFTIME_MIN", mplLIMIT_BFTIME_MIN, 0},
      {"mplLIMIT_BFTIME_MAX", mplLIMIT_BFTIME_MAX, 600},
      {"mplLIMIT_INITP_KPA_MIN", mplLIMIT_INITP_KPA_MIN, 50},
      {"mplLIMIT_INITP_KPA_MAX", mplLIMIT_INITP_KPA_MAX, 350},
      {"mplLIMIT_INITP_PSI_MIN", mplLIMIT_INITP_PSI_MIN, 7},
      {"mplLIMIT_INITP_PSI_MAX", mplLIMIT_INITP_PSI_MAX, 50},
      {"mplLIMIT_FINALP_KPA_MIN", mplLIMIT_FINALP_KPA_MIN, 50},
      {"mplLIMIT_FINALP_KPA_MAX", mplLIMIT_FINALP_KPA_MAX, 350},
      {"mplLIMIT_FINALP_PSI_MIN", mplLIMIT_FINALP_PSI_MIN, 7},
      {"mplLIMIT_FINALP_PSI_MAX", mplLIMIT_FINALP_PSI_MAX, 50},
      {"mplLIMIT_INITPTIME_MIN", mplLIMIT_INITPTIME_MIN, 0},
      {"mplLIMIT_INITPTIME_MAX", mplLIMIT_INITPTIME_MAX, 600},
      {"mplLIMIT_RISEP_KPA_MIN", mplLIMIT_RISEP_KPA_MIN, 0},
      {"mplLIMIT_RISEP_KPA_MAX", mplLIMIT_RISEP_KPA_MAX, 300},
      {"mplLIMIT_RISEP_KPA_STEP", mplLIMIT_RISEP_KPA_STEP, 50},
      {"mplLIMIT_RISEP_PSI_STEP", mplLIMIT_RISEP_PSI_STEP, 5},
      {"mplLIMIT_RISEP_PSI_MIN", mplLIMIT_RISEP_PSI_MIN, 0},
      {"mplLIMIT_RISEP_PSI_MAX", mplLIMIT_RISEP_PSI_MAX, 40},
      {"mplLIMIT_SAMPLETIME_MIN", mplLIMIT_SAMPLETIME_MIN, 0},
      {"mplLIMIT_SAMPLETIME_MAX", mplLIMIT_SAMPLETIME_MAX, 255},
      {"mplLIMIT_ACQDELAY_MIN", mplLIMIT_ACQDELAY_MIN, 0},
      {"mplLIMIT_ACQDELAY_MAX", mplLIMIT_ACQDELAY_MAX, 600},
      {"mplTCD_TEMP_LIMIT_ON_TEMP", mplTCD_TEMP_LIMIT_ON_TEMP, 350},
      {"mplTCD_TEMP_LIMIT_OFF_TEMP", mplTCD_TEMP_LIMIT_OFF_TEMP, 700},
      {"mveERROR_NONE", mveERROR_NONE, 0},
      {"mveERROR_INVALID_RUNTIME", mveERROR_INVALID_RUNTIME, 1},
      {"mveERROR_INVALID_INJTIME", mveERROR_INVALID_INJTIME, 2},
      {"mveERROR_INVALID_BFTIME", mveERROR_INVALID_BFTIME, 3},
      {"mveERROR_INVALID_COLTEMP", mveERROR_INVALID_COLTEMP, 4},
      {"mveERROR_INVALID_INJTEMP", mveERROR_INVALID_INJTEMP, 5},
      {"mveERROR_INVALID_SAMPLEINLETTEMP", mveERROR_INVALID_SAMPLEINLETTEMP, 6},
      {"mveERROR_INVALID_INITP", mveERROR_INVALID_INITP, 7},
      {"mveERROR_INVALID_FINALP", mveERROR_INVALID_FINALP, 8},
      {"mveERROR_INVALID_INITPTIME", mveERROR_INVALID_INITPTIME, 9},
      {"mveERROR_INVALID_RISEP", mveERROR_INVALID_RISEP, 10},
      {"mveERROR_INVALID_RISEP_STEP", mveERROR_INVALID_RISEP_STEP, 11},
      {"mveERROR_INVALID_SAMPLETIME", mveERROR_INVALID_SAMPLETIME, 12},
      {"mveERROR_EGC_FINAL_HIGHER_THAN_INITIAL", mveERROR_EGC_FINAL_HIGHER_THAN_INITIAL, 13},
      {"mveERROR_EGC_INITIAL_AND_RISE_HIGHER_THAN_RUNTIME", mveERROR_EGC_INITIAL_AND_RISE_HIGHER_THAN_RUNTIME, 14},
      {"mveERROR_INVALID_STABILIZING_TIME", mveERROR_INVALID_STABILIZING_TIME, 15},
      {"mveERROR_INVALID_STARTTIME", mveERROR_INVALID_STARTTIME, 16},
      {"mveERROR_INVALID_STOPTIME", mveERROR_INVALID_STOPTIME, 17},
      {"tsTCD_SENSITIVITY_AUTO", tsTCD_SENSITIVITY_AUTO, 0},
      {"tsTCD_SENSITIVITY_LOW", tsTCD_SENSITIVITY_LOW, 1},
      {"tsTCD_SENSITIVITY_MEDIUM", tsTCD_SENSITIVITY_MEDIUM, 2},
      {"tsTCD_SENSITIVITY_HIGH", tsTCD_SENSITIVITY_HIGH, 3},
      {"tsTCD_SENSITIVITY_EXTRAHIGH", tsTCD_SENSITIVITY_EXTRAHIGH, 4},
  };
  // EXPECT_EQ goes on after a failure, so one run reports every wrong row, each with its name.
  for (const auto& r : rows) EXPECT_EQ(r.value, r.expected) << r.name;
  // Text does not fit the table of doubles, so this member is checked on its own.
  EXPECT_EQ(front.DefaultIPAddress(), "");
}

// The calls are made one after another and their log is compared once at the end. Each argument or
// result therefore has to be a value that a default or a mix-up would not produce, such as 199948,
// -13 or 77. A new member needs its call here and its line in the expected list, at the same
// position.
TEST(IOsprey, EveryOtherMemberForwardsItsArgumentsAndResultUnchanged) {
  // The test keeps its own shared pointer to the object it hands to the front, so it can read the
  // log that the front's calls filled.
  const auto services = std::make_shared<RecordingServices>();
  IOsprey front(services);
  // The double and string forms are both passed because the argument is a variant; the front must
  // not convert one into the other on the way.
  EXPECT_EQ(front.GetUIEgcPressureValue(29.0), 199948);
  EXPECT_EQ(front.GetUIEgcPressureValue(std::string("150")), 199948);
  std::int32_t pa = 199948;
  EXPECT_EQ(front.GetMetPressureValue(pa), 29);
  std::int32_t ch = 2;
  // 1.5 and 2.5 are exact in binary, so no rounding can creep in between the float passed and the
  // text logged.
  float finalTime = 1.5f, rampTime = 2.5f;
  EXPECT_TRUE(front.ValidateEgcProgram(ch, finalTime, rampTime));
  front.MethodDefaultSettings();
  std::int16_t gas = 3, sens = 4;
  EXPECT_EQ(front.GetCarrierGas(gas), "Argon");
  EXPECT_EQ(front.GetSensitivity(sens), "Extra high");
  EXPECT_EQ(front.GetPressureDim(), "PSI");
  // Starts at 0 so that the 3 written by the services is visibly a change made through the
  // reference. A front that passed on a copy would leave 0 here.
  std::int16_t maxChan = 0;
  EXPECT_EQ(front.GetMaxChannelRunTime(maxChan), 240);
  EXPECT_EQ(maxChan, 3);
  std::int32_t finalCh = 4;
  EXPECT_EQ(front.GetCalcPressureFinalTime(finalCh), -13.0f);
  // 77 is neither the starting 0 used elsewhere nor the -1 that comes back, so the log and the
  // check below can only match if the same variable travels both ways.
  std::int32_t chanError = 77;
  EXPECT_EQ(front.GetMethodValidation(chanError), mveERROR_INVALID_SAMPLETIME);
  EXPECT_EQ(chanError, -1);
  std::int32_t one = 1, oneError = 0;
  EXPECT_EQ(front.GetMethodChannelValidation(one, oneError), mveERROR_INVALID_STOPTIME);
  EXPECT_EQ(oneError, 1);
  // The argument texts show the values at the time of the call, not after it: GetMaxChannelRunTime
  // has 0 although maxChan is 3 by now, and GetMethodValidation has 77 although chanError is -1.
  const std::vector<std::string> expected{
      "GetUIEgcPressureValue " + std::to_string(29.0), "GetUIEgcPressureValue 150", "GetMetPressureValue 199948",
      "ValidateEgcProgram 2 " + std::to_string(1.5f) + " " + std::to_string(2.5f), "MethodDefaultSettings",
      "GetCarrierGas 3", "GetSensitivity 4", "GetPressureDim", "GetMaxChannelRunTime 0",
      "GetCalcPressureFinalTime 4", "GetMethodValidation 77", "GetMethodChannelValidation 1 0"};
  EXPECT_EQ(services->calls, expected);
  EXPECT_EQ(front.memberTable().interfaceName(), "_IOsprey");
  EXPECT_EQ(front.memberTable().sourceName(), "");
}

}  // namespace
