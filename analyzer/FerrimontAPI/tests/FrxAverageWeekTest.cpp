// A scripted week of analyses on four streams through the analysis and average tasks' work; the
// Python reader recomputes every period from ANALYSIS.DAT alone and compares the average files.
#include <gtest/gtest.h>

#include "ApplicationServices.h"
#include "ChildProcess.h"
#include "DataLock.h"
#include "DateHelpers.h"
#include "FrxAverages.h"
#include "FrxTestFiles.h"
#include "IpParams.h"
#include "NeighbourDoubles.h"
#include "ScopedTimeZone.h"
#include "TempRoot.h"

using namespace std::chrono_literals;

namespace {

// The test steps a fake clock through the week, feeds each analysis in through the bridge doubles,
// runs both handlers for it, and leaves the verdict to the exit code and output of the Python
// reader.
TEST(FrxAverageWeek, PythonRecomputesEveryPeriodFromTheAnalysisRecords) {
  testsupport::ScopedTimeZone utc("UTC");
  testsupport::TempRoot root;
  root.prepare("/var/halvex/x");
  InitDataLock();
  doubles::reset();
  IpParamsContractTimeHoursSet(6);
  IpParamsContractTimeMinutesSet(15);
  SetEnabledWritingFilesToFlash(false);
  // From 29 May 05:00 across the contract time of 1 June: hours, days and a month close.
  const std::uint32_t begin = create_date(0, 0, 5, 29, 5, 2026);
  std::uint32_t now = begin;
  // The lambda holds now by reference, so assigning now in the loop moves the clock. It is
  // installed before the initialisers because InitializeAverageMinMax picks its running periods by
  // the clock.
  frx::setClock([&now](xDateTime& dt) {
    int s, mi, h, d, mo, y;
    convert_date(now, &s, &mi, &h, &d, &mo, &y);
    dt._Date = {static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d)};
    dt._Time = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s)};
    return true;
  });
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 3);
  doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 11);
  ASSERT_EQ(InitializeAlarmData(), 0u);
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  const auto names = frxtest::energyReaders();
  int counter = 0;
  // The step is worked out after counter has been raised, so it varies from 1500 s to 1500 + 6 *
  // 190 = 2640 s and the injections drift against the full hours and the contract time.
  for (std::uint32_t t = begin + 120; t < begin + 7 * 86400; t += 1500 + (counter % 7) * 190) {
    ++counter;
    now = t;
    int s, mi, h, d, mo, y;
    convert_date(t, &s, &mi, &h, &d, &mo, &y);
    const int date[6] = {y, mo, d, h, mi, s};
    const char* parts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int k = 0; k < 6; ++k) doubles::setResult(std::string("ANYAPP_BRIDGE_Read") + parts[k] + "OfInjection", date[k]);
    doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", counter);
    // Stream 1 most often, so that its hours take more than one analysis; now and then stream 0.
    const int stream = counter % 23 == 0 ? 0 : counter % 5 < 3 ? 1 : counter % 5 == 3 ? 2 : 3 + (counter / 5) % 2;
    // With the rule above, counter 4 goes to stream 3, 9 to stream 4, 14 to stream 3 again, and 23
    // to stream 0.
    doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", stream);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex(2)", counter % 9 == 0 ? 1 : 0);
    // The last term swings between 1/15 and 1/3 in a cycle of 13, so minimum, maximum and mean of
    // a period can differ.
    for (std::size_t i = 0; i < names.size(); ++i)
      doubles::setResult("ANYAPP_BRIDGE_Read" + names[i], 30.0 + 0.37 * static_cast<double>(i) + 1.0 / (counter % 13 + 3));
    doubles::setResult("ANYAPP_BRIDGE_ReadCompNormConc", 90.0 / (counter % 7 + 1.3));
    // The record has to be produced before the average side can consume it. The results are not
    // compared, since the runs with stream 0 are meant to be refused with FRX_ERR_STREAM.
    HandleNewAnalysisData();
    HandleNewAnalysisDataRecord();
  }
  ASSERT_GT(counter, 200);
  // The contract time and the start passed here must agree with the IpParams settings and begin
  // above, or the reader would cut the periods elsewhere.
  testsupport::ChildProcess py({FRX_PYTHON, testsupport::sourcePath("analyzer/FerrimontAPI/tests/frx_reader.py"), "--averages",
                                frx::dataFolder(), "06:15", "2026-05-29 05:00:00"});
  ASSERT_TRUE(py.wait(60s));
  EXPECT_EQ(py.exitCode(), 0) << py.out() << py.err();
  EXPECT_NE(py.out().find("averages match"), std::string::npos) << py.out();
  // The installed lambda refers to the local now, so it must be gone before the test returns.
  frx::setClock(nullptr);
  SetEnabledWritingFilesToFlash(true);
  doubles::reset();
}

}  // namespace
