/*
 * Checks the recording doubles that take the place of the neighbouring domains: a call to a
 * service is written as one text line to a shared log and then answered with a preset, queued or
 * default result. A test arranges the answers, calls the services as ordinary callers do, then
 * compares the log or the results. Log, presets and report records are global, so the fixture
 * resets them before each test.
 */
#include "NeighbourDoubles.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "ParameterServerServices.h"
#include "ResultsArchiveServices.h"

namespace {

class NeighbourDoublesTest : public ::testing::Test {
 protected:
  void SetUp() override { doubles::reset(); }
};

TEST_F(NeighbourDoublesTest, LogsCallsInOrderWithArguments) {
  HDW_BRIDGE_SetContactorState(static_cast<SYS_ON_OFF_t>(1));
  iocDiscreteWrite(10, 15, 7);
  OverrideIocLocation("/dev/ioc");
  PM_BRIDGE_ReadInitialSetpoint(2);
  // The whole log is compared, so an extra or misplaced call fails as well. An enum argument is
  // logged as its number and a text argument without quotes.
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{"HDW_BRIDGE_SetContactorState(1)", "iocDiscreteWrite(10,15,7)",
                                                        "OverrideIocLocation(/dev/ioc)",
                                                        "PM_BRIDGE_ReadInitialSetpoint(2)"}));
  EXPECT_EQ(doubles::count("iocDiscreteWrite"), 1u);
  EXPECT_EQ(doubles::callsTo("OverrideIocLocation"), std::vector<std::string>{"OverrideIocLocation(/dev/ioc)"});
}

// Unset results are the services' own answers for "nothing there".
TEST_F(NeighbourDoublesTest, DefaultsAreTheNothingThereAnswers) {
  EXPECT_EQ(GC_BRIDGE_ReadInstrumentStatus(), SYS_INSTRUMENT_STATUS_BROKEN_e);
  EXPECT_EQ(GC_BRIDGE_ReadErrorCodeStatus(), 0);
  EXPECT_EQ(GC_BRIDGE_ReadAnalyticalModuleAMPartNumber(1), -1);
  // Defaults are chosen per function, not one common zero: control mode 1 and gain 7 here, -1 for
  // a setpoint.
  EXPECT_EQ(PM_BRIDGE_ReadControlMode(1), 1);
  EXPECT_EQ(PM_BRIDGE_ReadInitialSetpoint(1), -1.0);
  EXPECT_EQ(TCD_BRIDGE_ReadGainSetting(1), 7);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadNormTotalComponents(), -1);
  EXPECT_FALSE(GC_BRIDGE_StartRun());
  EXPECT_TRUE(GC_BRIDGE_AbortRun());
}

TEST_F(NeighbourDoublesTest, SetAndQueuedResults) {
  doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", 31234);
  doubles::queueResults("HDW_BRIDGE_ReadContactorActivated", {1, 0});
  EXPECT_EQ(GC_BRIDGE_ReadErrorCodeStatus(), 31234);
  EXPECT_TRUE(HDW_BRIDGE_ReadContactorActivated());
  EXPECT_FALSE(HDW_BRIDGE_ReadContactorActivated());
  EXPECT_FALSE(HDW_BRIDGE_ReadContactorActivated());  // queue used up: default
  doubles::reset();
  EXPECT_TRUE(doubles::calls().empty());
  EXPECT_EQ(GC_BRIDGE_ReadErrorCodeStatus(), 0);
}

TEST_F(NeighbourDoublesTest, ThrowsWhenAskedAfterLoggingTheCall) {
  doubles::throwFrom("GC_BRIDGE_ReadErrorCodeStatus", "lost");
  EXPECT_THROW(GC_BRIDGE_ReadErrorCodeStatus(), std::runtime_error);
  // The log entry exists although the call threw, so a test can still see which call failed.
  EXPECT_EQ(doubles::lastCall(), "GC_BRIDGE_ReadErrorCodeStatus()");
  doubles::reset();
  EXPECT_NO_THROW(GC_BRIDGE_ReadErrorCodeStatus());
}

TEST_F(NeighbourDoublesTest, ReadParamPresetsOutputsAndReportsStatus) {
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam_i(2, 0, 1, 0, 5, &real, &integer), 0u);
  EXPECT_EQ(real, -1.0);
  EXPECT_EQ(integer, -1);
  // The name with .real presets the output argument, the bare name the returned status; status 3
  // therefore still delivers 2.5.
  doubles::setResult("ReadParam_i.real", 2.5);
  doubles::setResult("ReadParam_i", 3);
  EXPECT_EQ(ReadParam_i(2, 0, 1, 0, 5, &real, &integer), 3u);
  EXPECT_EQ(real, 2.5);
}

TEST_F(NeighbourDoublesTest, ReportRecordsStoreAndResetAndNeverWritePastArrays) {
  WriteArea(99, 5.5);
  WriteArea(100, 6.5);  // logged, not stored
  // With ten groups the last index is 9, so 10 is the first one past the end.
  WriteGroupNorm(10, 1.0);
  EXPECT_EQ(Component[99].dArea, 5.5);
  EXPECT_EQ(doubles::count("WriteArea"), 2u);
  doubles::reset();
  EXPECT_EQ(Component[99].dArea, 0.0);
}

}  // namespace
