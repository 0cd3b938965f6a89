// The normalisation cycle over synthetic integration results. Expected compositions are computed here
// from the inputs with the normalisation formula: norm_i = raw_i * (100 - estimates) / sum(raw).
#include <functional>
#include <numeric>

#include "AnyAppFixture.h"

namespace anyapptest {
namespace {

// Runs the normalisation cycle on made-up peaks and checks the concentrations, the stored results
// and the calls to the outside. A test describes the components with method(), supplies peaks with
// integration() or switches to the test sample, and then calls runCycle(). Where the steps in
// between matter, it calls analyse() and takes the events in portions with drain(). Results are
// read by peak number through ANYAPP_PKRSLT, by component number through ANYAPP_COMPRSLT and for
// the whole sample through ANYAPP_SAMPRSLT. Calls to other parts are recorded by the doubles, so a
// test that repeats a run resets them first.
class NormalisationCycleTest : public AnyAppTest {};

// No peaks are supplied: with the test sample accepted, the test concentrations of the method act
// as raw values and result p belongs to component p. They add up to 98, so methane becomes 80 *
// 100 / 98, about 81.63.
TEST_F(NormalisationCycleTest, TestSampleOfFourComponentsNormalisesTo100) {
  const std::vector<double> test = {80.0, 12.5, 4.0, 1.5};
  method({{1, "Methane", test[0]}, {1, "Ethane", test[1]}, {2, "Propane", test[2]}, {2, "CO2", test[3]}});
  ANYAPP_COMMAND_ANYAPP_op_AcceptTestSample(true);
  runCycle();
  const double sum = std::accumulate(test.begin(), test.end(), 0.0);
  ASSERT_EQ(ANYAPP_SAMPRSLT_op_ReadTotalPeaks(), 4);
  double total = 0.0;
  for (i_t p = 1; p <= 4; ++p) {
    EXPECT_EQ(ANYAPP_PKRSLT_op_ReadCompIndexMet(p), p);
    EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadRawConc(p), test[p - 1]);
    EXPECT_NEAR(ANYAPP_PKRSLT_op_ReadNormConc(p), test[p - 1] * 100.0 / sum, 1e-9);
    total += ANYAPP_PKRSLT_op_ReadNormConc(p);
  }
  EXPECT_NEAR(total, 100.0, 1e-9);
  // The sum is that of the raw values, 98, and not the normalised 100.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumUnnormConc(), sum);
}

// The ignored 5.0 must stay out of the sum: 90 + 10 gives 100 and methane stays at 90. Counted in,
// it would press methane down to 90 * 100 / 105, about 85.7.
TEST_F(NormalisationCycleTest, IgnoredComponentKeepsRawValueAndTakesNoShare) {
  method({{1, "Methane", 90.0}, {1, "Helium", 5.0, /*ignore*/ true}, {1, "Ethane", 10.0}});
  ANYAPP_COMMAND_ANYAPP_op_AcceptTestSample(true);
  runCycle();
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumUnnormConc(), 100.0);
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadRawConc(2), 5.0);
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadNormConc(2), 0.0);
  EXPECT_EQ(ANYAPP_PKRSLT_op_ReadCompIgnored(2), 1);
  EXPECT_NEAR(ANYAPP_PKRSLT_op_ReadNormConc(1), 90.0, 1e-9);
}

// Names match without case, but only on the component's own channel.
TEST_F(NormalisationCycleTest, NamesMatchWithoutCaseOnTheSameChannelOnly) {
  struct Case {
    const char* peak;
    int peakChannel;
    i_t expectedIndex;
  } cases[] = {{"mEtHaNe", 1, 1}, {"METHANE", 2, -1}, {"Methane2", 1, -1}, {"Methan", 1, -1}, {"n-butane", 2, 2}};
  // "METHANE" fails only because it sits on channel 2. "Methane2" and "Methan" show that the whole
  // name has to match, not just a common beginning.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.peak) + " on channel " + std::to_string(c.peakChannel));
    doubles::reset();
    doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
    method({{1, "Methane"}, {2, "N-Butane"}});
    integration({{c.peakChannel, c.peak, 1.0, 10.0}});
    runCycle();
    // A named peak that matches no component is still stored as a result; it only gets -1 as its
    // component index.
    ASSERT_EQ(ANYAPP_SAMPRSLT_op_ReadTotalPeaks(), 1);
    EXPECT_EQ(ANYAPP_PKRSLT_op_ReadCompIndexMet(1), c.expectedIndex);
  }
}

// Splitting needs the name "C6+" in exactly this case, unlike the matching of components, and room
// behind the peak. With 93 earlier results the peak is number 94 and its parts end at 98, which is
// accepted. With 94 earlier results the parts would end at 99, and no split is made.
TEST_F(NormalisationCycleTest, C6PlusSplitNeedsTheExactNameAndRoomForFourMore) {
  struct Case {
    int earlier;
    const char* name;
    bool split;
  } cases[] = {{90, "C6+", true}, {93, "C6+", true}, {94, "C6+", false}, {90, "c6+", false}, {0, "C6+x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.earlier) + " earlier results, " + c.name);
    doubles::reset();
    doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
    method({{2, c.name}});
    ANYAPP_NRM_MET_op_WriteC6PlusSplit(SYS_ON_OFF_ON_e);
    // The ratios add up to 100 and are all different, so parts in the wrong order would be
    // noticed.
    ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(1, 40.0);
    ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(2, 30.0);
    ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(3, 20.0);
    ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(4, 10.0);
    std::vector<SynthPeak> peaks;
    // The fillers have a name the method does not know and lie on channel 1, so they take the
    // numbers in front of the C6+ peak on channel 2.
    for (int i = 0; i < c.earlier; ++i) peaks.push_back({1, "X", 0.1 + i * 0.01, 0.01});
    peaks.push_back({2, c.name, 12.0, 2.0});
    integration(peaks);
    runCycle();
    const i_t c6plus = c.earlier + 1;
    EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadTotalPeaks(), c.split ? c6plus + 4 : c6plus);
    // The C6+ peak keeps its full raw value whether it is split or not; the parts are added behind
    // it.
    EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadRawConc(c6plus), 2.0);
    if (c.split) {
      const char* names[] = {"n-Hexane", "n-Heptane", "n-Octane", "n-Nonane"};
      const double ratios[] = {40.0, 30.0, 20.0, 10.0};
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(peakName(c6plus + 1 + k), names[k]);
        // Each part takes its percentage of the raw value 2.0: 0.8, 0.6, 0.4 and 0.2.
        EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadRawConc(c6plus + 1 + k), ratios[k] / 100.0 * 2.0);
        EXPECT_EQ(ANYAPP_PKRSLT_op_ReadChannel(c6plus + 1 + k), 2);
      }
    }
  }
}

// N2 and N2b are the same bridge component measured on both channels. Their ratio scales channel 2
// to the level of channel 1.
TEST_F(NormalisationCycleTest, BridgeComponentsJoinTheChannels) {
  method({{1, "N2", 0, false, false, 0, /*bridge*/ 1}, {2, "N2b", 0, false, false, 0, 1}, {2, "CO2"}, {1, "CH4"}});
  integration({{1, "N2", 1.0, 2.0}, {1, "CH4", 2.0, 50.0}, {2, "N2b", 1.0, 4.0}, {2, "CO2", 3.0, 6.0}});
  runCycle();
  // Raw value on channel 1 over raw value on channel 2: 2.0 / 4.0.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadBridge1Factor(), 0.5);
  // No component carries bridge number 2, so the second factor is 0.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadBridge2Factor(), 0.0);
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadCompRawConc(2), 2.0);  // the second bridge peak takes Conc1
  // CO2 lies on channel 2 and is scaled: 6.0 * 0.5.
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadCompRawConc(3), 3.0);
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadCompRawConc(4), 50.0);  // channel 1 unchanged
}

// Helium and argon are not measured but have fixed estimates of 1 and 2. The measured components
// share the remaining 97: methane gets 30 * 97 / 50 = 58.2 and ethane 38.8.
TEST_F(NormalisationCycleTest, FixedEstimatesTakeTheirShareOfTheHundred) {
  method({{1, "CH4"}, {1, "C2H6"}, {2, "He", 0, false, true, 1.0}, {2, "Ar", 0, false, true, 2.0}});
  integration({{1, "CH4", 1.0, 30.0}, {1, "C2H6", 2.0, 20.0}});
  runCycle();
  const double estimates = 3.0, measured = 50.0;
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumEstimates(), estimates);
  const double ch4 = ANYAPP_COMPRSLT_op_ReadCompNormConc(1), c2h6 = ANYAPP_COMPRSLT_op_ReadCompNormConc(2);
  EXPECT_NEAR(ch4, 30.0 * (100.0 - estimates) / measured, 1e-9);
  EXPECT_NEAR(ch4 + c2h6, 97.0, 1e-9);
  // The four add up to 100 only if the estimates keep their 1 and 2 and are not normalised
  // themselves.
  EXPECT_NEAR(ch4 + c2h6 + ANYAPP_COMPRSLT_op_ReadCompNormConc(3) + ANYAPP_COMPRSLT_op_ReadCompNormConc(4), 100.0,
              1e-9);
  // An estimated component gets a peak result of its own, although integration supplied no peak
  // for it. Its number is found through the component.
  EXPECT_EQ(ANYAPP_PKRSLT_op_ReadIsEstimateConc(ANYAPP_COMPRSLT_op_ReadCompPeakNr(4)), 1);
}

// Estimates are added in calibration and verification runs only when the method says so; estimates
// above 100 % leave every concentration unnormalised.
TEST_F(NormalisationCycleTest, WhenEstimatesAreAddedAndWhenNormalisationIsSkipped) {
  // Methane is the only measured component, so it is normalised to 100 minus the estimates that
  // were added: 96 with the estimate of 4 and 100 without. A blank run adds estimates as an
  // analysis does. In the last row the sum still reports 100.5, but the normalised value stays 0.
  struct Case {
    SYS_RUN_TYPE_t runType;
    bool inVerfCal;
    double estimate;
    double expectedEstimates;
    double expectedCh4Norm;
  } cases[] = {
      {SYS_RUN_TYPE_ANALYSIS_e, false, 4.0, 4.0, 96.0},
      {SYS_RUN_TYPE_CALIBRATION_e, false, 4.0, 0.0, 100.0},
      {SYS_RUN_TYPE_VERIFICATION_e, false, 4.0, 0.0, 100.0},
      {SYS_RUN_TYPE_VERIFICATION_e, true, 4.0, 4.0, 96.0},
      {SYS_RUN_TYPE_BLANK_BASELINE_e, false, 4.0, 4.0, 96.0},
      {SYS_RUN_TYPE_ANALYSIS_e, false, 100.5, 100.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runType) + (c.inVerfCal ? " with" : " without") + " estimates in cal/verf");
    method({{1, "CH4"}, {2, "He", 0, false, true, c.estimate}});
    // Set in each case, whether true or false, so that the true of one case does not carry over
    // into the next.
    ANYAPP_NormMet()->UseEstimateConcentrationsVerfCal = c.inVerfCal;
    integration({{1, "CH4", 1.0, 50.0}});
    runCycle(c.runType);
    EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumEstimates(), c.expectedEstimates);
    EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompNormConc(1), c.expectedCh4Norm, 1e-9);
  }
}

// An estimate that follows a reference component takes a share of its raw value and is normalised
// with the measured components.
TEST_F(NormalisationCycleTest, EstimateFromAReferenceComponentIsNormalisedWithTheOthers) {
  method({{1, "CH4"}, {1, "C2H6"}, {2, "Ar", 0, false, true, 9.0}});
  // Component 3 now follows component 1. Its fixed estimate of 9.0 is then not used; the
  // percentage below decides.
  ANYAPP_NRM_MET_op_WriteNormRefPeakNr(3, 1);
  ANYAPP_NRM_MET_op_WriteNormRefPeakConcPerc(3, 10.0);
  integration({{1, "CH4", 1.0, 80.0}, {1, "C2H6", 2.0, 12.0}});
  runCycle();
  // Argon gets 10 % of methane's 80, which is 8. The raw sum is then exactly 100, so the
  // normalised values equal the raw ones.
  const double ar = 80.0 * 10.0 / 100.0, sum = 80.0 + 12.0 + ar;
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadCompRawConc(3), ar);
  // Only fixed estimates count here. An estimate taken from a reference is part of the raw sum
  // instead, and counting it in both places would reduce the others twice.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumEstimates(), 0.0);
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompNormConc(3), ar * 100.0 / sum, 1e-9);
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompNormConc(1), 80.0 * 100.0 / sum, 1e-9);
}

// The chosen component, N2, gets what the others leave of 100, and its measured 2.0 is not used
// for the normalised value.
TEST_F(NormalisationCycleTest, ByDifferenceTakesTheRemainder) {
  method({{1, "CH4"}, {1, "N2"}, {2, "He", 0, false, true, 1.0}});
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  met->EnableComponentByDiff = true;
  met->ChannelNrComponentByDiff = 1;
  met->PeakNrComponentByDiff = 2;
  // The peak without a name belongs to no component, yet its 0.2 is taken off the remainder too.
  integration({{1, "CH4", 1.0, 95.0}, {1, "", 1.5, 0.2}, {1, "N2", 2.0, 2.0}});
  runCycle();
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompNormConc(2), 100.0 - 0.2 - 95.0 - 1.0, 1e-9);  // 3.8
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadCompNormConc(1), 95.0);                     // keeps its raw value
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadCompNormConc(3), 1.0);                      // the estimate
}

TEST_F(NormalisationCycleTest, AnalysisCounterWrapsToOneBeforeTwoBillion) {
  // The next count would be 2000000000; the counter starts again at 1 instead, so 0 does not
  // appear as the number of a run.
  ANYAPP_NormRslt()->AnalysisCounter = 1999999999;
  runCycle();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAnalysisCounter(), 1);
  runCycle();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAnalysisCounter(), 2);
}

// A re-analysis calculates and writes results like a normal run, but does not report a completed
// analysis and asks for no transfer.
TEST_F(NormalisationCycleTest, ReAnalysisReportsButNeitherNotifiesNorTransfers) {
  // The normal run comes first as a comparison: it shows that the calls expected to be absent
  // later do happen otherwise.
  runCycle();
  EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted"), std::vector<std::string>{"RUNMODE_BRIDGE_AnalysisCompleted(1)"});
  EXPECT_EQ(doubles::count("SetFTPTriggerRequest"), 1u);
  doubles::reset();
  ANYAPP_TESTBRG_op_ReAnalyze();
  drain();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_AnalysisCompleted"), 0u);
  EXPECT_EQ(doubles::count("SetFTPTriggerRequest"), 0u);
  EXPECT_EQ(doubles::count("SetUSBTriggerRequest"), 0u);
  EXPECT_EQ(doubles::count("AnyAppResultsWrite"), 1u);
  // The re-analysis counts as a calculation, so the counter goes from 1 to 2.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAnalysisCounter(), 2);
  EXPECT_EQ(ANYAPP_Samp()->AnalyzeState, SYS_ANALYSIS_STATE_IDLE_e);
}

// Result storage ends at 99 peaks. With areas 1 to 120 the sum must be 1 + 2 + ... + 99 = 4950.
TEST_F(NormalisationCycleTest, OnlyTheStoredNinetyNinePeaksAddTheirAreas) {
  std::vector<SynthPeak> peaks;
  double expected = 0.0;
  for (int n = 1; n <= 120; ++n) {
    peaks.push_back({1, "", n * 0.05, 0.01, static_cast<double>(n)});
    if (n <= 99) expected += n;
  }
  integration(peaks);
  runCycle();
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumAreas(), expected);
  // The areas of the last 21 peaks are not even asked for.
  EXPECT_EQ(doubles::count("PEKRSH_BRIDGE_GetPeakArea"), 99u);
  // The number of unknown peaks is not limited by the storage and covers all 120.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadUnknownPeaks(), 120);
}

// The progress code seen after each dispatched event, without repeats.
std::vector<i_t> progressCodes(AnyAppTest& t, const std::function<int()>& step) {
  // Calls step() until it reports that nothing was dispatched and notes the code after each call.
  // Only repeats in a row are dropped, so a code that returns later is listed again. A code that
  // is set and replaced within a single step is not seen, which is why the callers dispatch one
  // event at a time.
  std::vector<i_t> codes;
  while (step() > 0) {
    const auto* cfg = static_cast<const ANYAPP_CFG*>(ANYAPP_First(ANYAPP_CFG_CLASS));
    if (codes.empty() || codes.back() != cfg->DebugAnyAppState) codes.push_back(cfg->DebugAnyAppState);
  }
  (void)t;
  return codes;
}

TEST_F(NormalisationCycleTest, ProgressCodesInOrder) {
  method({{1, "CH4"}});
  integration({{1, "CH4", 1.0, 90.0}, {1, "", 2.0, 1.0}});
  // Uses analyse() and not runCycle(), so that the events are still waiting and can be taken one
  // by one.
  analyse();
  EXPECT_EQ(progressCodes(*this, [this] { return drain(1); }),
            (std::vector<i_t>{1902, 1903, 1905, 1906, 1907, 1915, 1916, 1908, 1909, 20502, 20515, 20503, 20504, 20505,
                              20510, 20501, 1910, 1911, 1912, 1913, 1901}));
  // A test sample simulates instead of reading; by difference stores no code of its own.
  ANYAPP_COMMAND_ANYAPP_op_AcceptTestSample(true);
  ANYAPP_NormMet()->EnableComponentByDiff = true;
  analyse();
  // Compared with the first list, 1904 stands in the place of 1903 and 1908 is missing; the rest
  // of the order is the same.
  EXPECT_EQ(progressCodes(*this, [this] { return drain(1); }),
            (std::vector<i_t>{1902, 1904, 1905, 1906, 1907, 1915, 1916, 1909, 20502, 20515, 20503, 20504, 20505,
                              20510, 20501, 1910, 1911, 1912, 1913, 1901}));
}

// A calculation asked for while a cycle runs is started afterwards with its own description.
TEST_F(NormalisationCycleTest, RequestDuringACycleIsKeptAndRunsAfterIt) {
  method({{1, "CH4"}});
  integration({{1, "CH4", 1.0, 90.0}});
  // This run gives the re-analysis something to work on and brings the counter to 1.
  runCycle();
  doubles::reset();
  doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
  integration({{1, "CH4", 1.0, 90.0}});
  ANYAPP_TESTBRG_op_ReAnalyze();
  // Stops in the middle of the cycle. The number depends on how many events the cycle uses, so the
  // next line makes sure it is really still running.
  drain(5);  // the re-analysis is reading peaks
  ASSERT_NE(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
  analyse(SYS_RUN_TYPE_VERIFICATION_e, 7);
  drain();
  // The re-analysis completed quietly; the new run was calculated and reported once.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAnalysisCounter(), 3);
  // Only the verification run reports. Together with the counter of 3 this shows that both
  // calculations ran and that the request was neither lost nor carried out twice.
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_AnalysisCompleted"), 1u);
  EXPECT_EQ(doubles::count("ANYAPP_VERF_event"), 1u);  // the second cycle verified its run
  EXPECT_EQ(ANYAPP_Samp()->AnalyzeState, SYS_ANALYSIS_STATE_IDLE_e);
  EXPECT_EQ(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
}

// Pins down the order in which the finished sample reaches the other classes and the outside.
TEST_F(NormalisationCycleTest, CycleHandsTheSampleOnInOrder) {
  runCycle();
  std::vector<std::string> order;
  for (const std::string& c : doubles::calls()) {
    // rfind with position 0 tests for a beginning. Only the hand-over calls are kept, so the
    // reading of peaks and hardware does not affect the expected list.
    if (c.rfind("ANYAPP_", 0) == 0 || c.rfind("RUNMODE_", 0) == 0 || c.rfind("AnyAppResultsWrite", 0) == 0 ||
        c.rfind("SetFTP", 0) == 0) {
      order.push_back(c);
    }
  }
  // Analysis run: no verification; the window closes at the start and reopens at the end (its events
  // are taken after the completing action).
  EXPECT_EQ(order, (std::vector<std::string>{"ANYAPP_SYNCDCS_event(2)", "ANYAPP_ALARM_event(1)",
                                             "ANYAPP_ANALOUT_event(1)", "AnyAppResultsWrite(1,1)",
                                             "SetFTPTriggerRequest()", "RUNMODE_BRIDGE_AnalysisCompleted(1)",
                                             "ANYAPP_SYNCDCS_event(2)", "ANYAPP_SYNCDCS_event(1)"}));
}

TEST_F(NormalisationCycleTest, VerificationRunWaitsForTheVerificationAndReportsItsOutcome) {
  // The event to the verification is only recorded by a double, so no verification takes place.
  // The failed outcome is set by hand, and the cycle has to report it as 0.
  static_cast<ANYAPP_VERF*>(ANYAPP_First(ANYAPP_VERF_CLASS))->OverallVerfFailureStatus = true;
  runCycle(SYS_RUN_TYPE_VERIFICATION_e);
  EXPECT_EQ(doubles::count("ANYAPP_VERF_event"), 1u);
  EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted"),
            std::vector<std::string>{"RUNMODE_BRIDGE_AnalysisCompleted(0)"});
  // The failed verification stays readable, but every later run that is no verification reports its
  // own result: nothing of it failed.
  for (SYS_RUN_TYPE_t later : {SYS_RUN_TYPE_ANALYSIS_e, SYS_RUN_TYPE_CALIBRATION_e, SYS_RUN_TYPE_ANALYSIS_e}) {
    SCOPED_TRACE(later);
    // Clears the calls of the previous run, so that each pass checks only its own report.
    doubles::reset();
    runCycle(later);
    EXPECT_EQ(doubles::count("ANYAPP_VERF_event"), 0u);
    EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted"),
              std::vector<std::string>{"RUNMODE_BRIDGE_AnalysisCompleted(1)"});
    // The stored failure is still there after each later run, which shows that the good report
    // does not come from clearing it.
    EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus(), 1);
  }
}

// A calibration run shows the previous factor as the current one and also fills the initial
// factor. An analysis run shows the factor in use and leaves the initial one at 0.
TEST_F(NormalisationCycleTest, CalibrationRunTakesThePreviousAndInitialResponseFactors) {
  method({{1, "CH4"}});
  integration({{1, "CH4", 1.0, 90.0}});
  // The key contains the arguments, so the answer holds only for this channel and peak. Three
  // different values make it clear which call supplied a result.
  doubles::setResult("PEKRSH_BRIDGE_GetPeakPreviousRF(1,1)", 0.5);
  doubles::setResult("PEKRSH_BRIDGE_GetPeakUsedRF(1,1)", 0.7);
  doubles::setResult("PEKRSH_BRIDGE_GetPeakInitialRF(1,1)", 0.9);
  runCycle(SYS_RUN_TYPE_CALIBRATION_e);
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadCurrentRF(1), 0.5);
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadInitialRF(1), 0.9);
  runCycle(SYS_RUN_TYPE_ANALYSIS_e);
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadCurrentRF(1), 0.7);
  // The double still answers 0.9, so the 0 shows that an analysis run does not take over the
  // initial factor.
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadInitialRF(1), 0.0);
}

// The sample-calculation relays are re-armed after every cycle; when automation stops, every relay
// is reset instead and the flag cleared.
TEST_F(NormalisationCycleTest, TimedRelaysAfterTheCycle) {
  // Two relays are needed: one bound to the sample calculation and one bound to another event, to
  // show which of them the cycle touches.
  auto* calc = ANYAPP_Create<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS);
  calc->EventID = SYS_TX_EVENTID_SAMPLE_CALCULATION_e;
  auto* other = ANYAPP_Create<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS);
  other->EventID = static_cast<SYS_TX_EVENTID_t>(SYS_TX_EVENTID_SAMPLE_CALCULATION_e + 1);
  runCycle();
  // Only the sample-calculation relay is addressed: first event 2, the reset, then event 1, which
  // arms it again.
  EXPECT_EQ(doubles::callsTo("ANYAPP_TXEVENT_event"),
            (std::vector<std::string>{"ANYAPP_TXEVENT_event(2)", "ANYAPP_TXEVENT_event(1)"}));
  doubles::reset();
  ANYAPP_Samp()->AutomationStopping = true;
  runCycle();
  // Both relays now get event 2, one each, and event 1 does not follow, so nothing is armed while
  // automation stops.
  EXPECT_EQ(doubles::callsTo("ANYAPP_TXEVENT_event"),
            (std::vector<std::string>{"ANYAPP_TXEVENT_event(2)", "ANYAPP_TXEVENT_event(2)"}));
  // The cycle clears the flag itself; if it stayed set, the next cycle would again reset the
  // relays and not re-arm them.
  EXPECT_FALSE(ANYAPP_Samp()->AutomationStopping);
}

}  // namespace
}  // namespace anyapptest
