// The normalisation method's readers and writers, the result readers, and the bridge forms.
#include "AnyAppFixture.h"

namespace anyapptest {
namespace {

// Checks the readers and writers one by one: what they return for existing rows, what they answer
// when a row or the whole domain is missing, and which writes they refuse. SettingsTest works on
// the settings of the method without a run. ResultReadersTest runs one cycle in SetUp and reads
// its results, so the expected numbers in its tests come from the peaks given there. The tests
// placed directly on AnyAppTest look at the state before or just after a request. Missing data is
// answered with fixed values, often -1 or 0, and the tests pin these down for each reader.
class SettingsTest : public AnyAppTest {};

// The four split ratios start at 25 and so add up to 100. Positions 0 and 5 lie outside 1 to 4 and
// read 0.0.
TEST_F(SettingsTest, InitialisedMethodDefaults) {
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 0);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadC6PlusSplit(), SYS_ON_OFF_OFF_e);
  for (i_t k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(k), 25.0);
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(5), 0.0);
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(0), 0.0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadCalibLevel(), -1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadStreamPosition(), -1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadStreamOK(), 1);
}

// Appending follows the client's row order: only the row after the last one is created.
TEST_F(SettingsTest, PerComponentWritersAppendOnlyTheNextRow) {
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(5));
  struct Case {
    i_t comp;
    bool stored;
    i_t totalAfter;
  } cases[] = {{7, false, 5}, {0, false, 5}, {-1, false, 5}, {6, true, 6}, {3, true, 6}, {7, true, 7}, {9, false, 7}};
  // The cases build on one another, so their order matters. Row 7 is refused while there are 5
  // rows, row 6 is appended, and then row 7 is accepted. Row 9 is refused because row 8 does not
  // exist. Row 3 is simply overwritten and the count stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comp);
    EXPECT_EQ(ANYAPP_NRM_MET_op_WriteNormChannel(c.comp, 3), c.stored);
    EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), c.totalAfter);
    // A stored row returns the written 3 and a refused one reads -1, the answer for a missing row.
    EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormChannel(c.comp), c.stored ? 3 : -1);
  }
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(ANYAPP_MAX_COMPONENTS));
  // This row would be next in order, but the table is full. A different writer is used here than
  // above, and the same limit applies to it.
  EXPECT_FALSE(ANYAPP_NRM_MET_op_WriteNormTestConc(ANYAPP_MAX_COMPONENTS + 1, 1.0));
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), ANYAPP_MAX_COMPONENTS);
}

// Lowering the count deletes the rows above it for good, and raising it again creates empty rows.
TEST_F(SettingsTest, TotalComponentsKeepsLowerRowsAndRecreatesHigherOnesEmpty) {
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(5));
  for (i_t c = 1; c <= 5; ++c) ANYAPP_NRM_MET_op_WriteNormTestConc(c, c * 1.5);
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(3));
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadNormTestConc(3), 4.5);
  // Row 4 no longer exists, so the reader answers -1.0 and not 0.0.
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadNormTestConc(4), -1.0);
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(5));
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadNormTestConc(2), 3.0);
  // The row is there again with the value of a new row; its earlier 6.0 is not brought back.
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadNormTestConc(4), 0.0);
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadNormTestConc(5), 0.0);
}

// A refused count must leave the table as it was, while both ends of the range, 0 and 100, are
// accepted.
TEST_F(SettingsTest, TotalComponentsOutsideZeroToHundredIsRefused) {
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(4));
  for (i_t bad : {-1, 101, 1000000}) {
    EXPECT_FALSE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(bad)) << bad;
    EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 4);
    // 0 is the channel of an existing row that was never written. A missing row would read -1, so
    // this shows that row 4 survived the refused call.
    EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormChannel(4), 0);
  }
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(100));
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(0));
  // A count of 0 is valid and empties the table, so even row 1 is gone.
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormChannel(1), -1);
}

// The writers return true when the component exists, even if the value itself is not taken over.
TEST_F(SettingsTest, ComponentReadersAndWriters) {
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(1));
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormIgnoreComp(1, 2));  // only 1 means true
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormIgnoreComp(1), 0);
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormIgnoreComp(1, 1));
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormIgnoreComp(1), 1);
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormPeakName('X', 21, 1));  // position outside the name stores nothing
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormPeakName('C', 1, 1));
  // The reader takes position and component, the writer letter, position and component.
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormPeakName(1, 1), 'C');
  // Positions outside the name read 0, so the 'X' above was not stored anywhere the reader can
  // reach.
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormPeakName(21, 1), 0);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormPeakName(0, 1), 0);
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormRefPeakNr(1, 4));
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteNormRefPeakConcPerc(1, 12.5));
  EXPECT_TRUE(ANYAPP_NRM_MET_op_WriteExcludeFromC6Summation(1, true));
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormRefPeakNr(1), 4);
  EXPECT_DOUBLE_EQ(ANYAPP_NRM_MET_op_ReadNormRefPeakConcPerc(1), 12.5);
  EXPECT_TRUE(ANYAPP_NRM_MET_op_ReadExcludeFromC6Summation(1));
  // The bridge form gives the same answer as the operation.
  EXPECT_TRUE(ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation(1));
}

// Every reader's answer for a component that does not exist.
TEST_F(SettingsTest, MissingComponentAndMethodAnswers) {
  // The lambdas capture nothing, so they convert to plain function pointers, and the cast to
  // double lets one table hold readers of different types. No components were created, so number 9
  // is missing in each row.
  struct Case {
    const char* name;
    double (*read)();
    double missingComponent;
  } cases[] = {
      {"Channel", [] { return double(ANYAPP_NRM_MET_op_ReadNormChannel(9)); }, -1},
      {"PkTableNr", [] { return double(ANYAPP_NRM_MET_op_ReadNormPEKRPkTableNr(9)); }, -1},
      {"PeakName", [] { return double(ANYAPP_NRM_MET_op_ReadNormPeakName(1, 9)); }, 0},
      {"BridgeCompNr", [] { return double(ANYAPP_NRM_MET_op_ReadNormBridgeCompNr(9)); }, -1},
      {"IgnoreComp", [] { return double(ANYAPP_NRM_MET_op_ReadNormIgnoreComp(9)); }, -1},
      {"UseEstimateConc", [] { return double(ANYAPP_NRM_MET_op_ReadNormUseEstimateConc(9)); }, -1},
      {"EstimateConc", [] { return ANYAPP_NRM_MET_op_ReadNormEstimateConc(9); }, -1.0},
      {"TestConc", [] { return ANYAPP_NRM_MET_op_ReadNormTestConc(9); }, -1.0},
      {"RefPeakNr", [] { return double(ANYAPP_NRM_MET_op_ReadNormRefPeakNr(9)); }, -1},
      {"RefPeakConcPerc", [] { return ANYAPP_NRM_MET_op_ReadNormRefPeakConcPerc(9); }, -1.0},
      {"GroupNr", [] { return double(ANYAPP_NRM_MET_op_ReadGroupNr(9)); }, 0},
      {"Exclude", [] { return double(ANYAPP_NRM_MET_op_ReadExcludeFromC6Summation(9)); }, 0},
  };
  // First pass: the domain exists but has no component 9.
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.missingComponent) << c.name;
  // Without the domain the method readers give their own fixed values too.
  Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
  // Second pass: the domain itself is no longer registered, and the answers must be the same, so
  // callers need not tell the two situations apart.
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.missingComponent) << c.name;
  // An empty method reads 0 and a missing domain -1, so here the two can be distinguished.
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), -1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadNormTotalComponents(), -1);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormUseBridgeComp(), -1);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadChannelC6(), -1);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadPeakNrC6(), -1);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadDCSSyncTime(), -1);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadC6PlusSplit(), SYS_ON_OFF_OFF_e);
  EXPECT_FALSE(ANYAPP_NRM_MET_op_WriteNormChannel(1, 2));  // nothing to append to
  // Without a domain the reader answers as it does before the first calculation.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadIsStartupRun(), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSampleType(), SYS_RUN_TYPE_ANALYSIS_e);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadYearOfInjection(), -1);
  // The registration was replaced by a null pointer above and outlasts the test body, so it is put
  // back before the fixture is torn down.
  ANYAPP_RegisterDomain();
}

TEST_F(SettingsTest, BridgeFormsTraceWhenBridgeTracingIsOn) {
  // Comes before tracing is switched on, so this name must not turn up in the file.
  ASSERT_TRUE(ANYAPP_BRIDGE_WriteNormTotalComponents(2));
  XtUmlEnableBridgeTrace(ANYAPP_DOMAIN_ID);
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteNormChannel(2, 4));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadNormChannel(2), 4);
  // The file is closed before it is read, so that everything traced has been written out.
  XtUmlTraceCloseFile();
  const std::string trace = testsupport::readFile(root_.path("/var/halvex/trace.txt"));
  EXPECT_NE(trace.find("ANYAPP_BRIDGE_WriteNormChannel"), std::string::npos);
  EXPECT_NE(trace.find("ANYAPP_BRIDGE_ReadNormChannel"), std::string::npos);
  // Shows that the bridge forms leave no trace by themselves and that tracing works only from the
  // moment it is enabled.
  EXPECT_EQ(trace.find("ANYAPP_BRIDGE_WriteNormTotalComponents"), std::string::npos);
}

class ResultReadersTest : public AnyAppTest {
 protected:
  // Prepares one calculated sample: two known components on different channels, both in group 3,
  // and one unnamed peak. The raw values 60 and 40 add up to 100, so the normalised values are the
  // same numbers.
  void SetUp() override {
    AnyAppTest::SetUp();
    method({{1, "CH4", 0, false, false, 0, 0, /*group*/ 3}, {2, "CO2", 0, false, false, 0, 0, 3}});
    integration({{1, "CH4", 1.5, 60.0, 1200.0}, {2, "CO2", 2.0, 40.0, 800.0}, {2, "", 2.5, 0.5, 10.0}});
    // These answers apply only to the first peak on channel 2, which becomes result 2. They have
    // to be set before runCycle(), because the cycle fetches them.
    doubles::setResult("PEKRSH_BRIDGE_GetPeakUsedRF(2,1)", 0.25);
    doubles::setResult("PEKRSH_BRIDGE_GetPeakNewRF(2,1)", 0.3);
    doubles::setResult("PEKRSH_BRIDGE_GetFieldCalibrationFactor(2,1)", 1.1);
    runCycle();
  }
};

// Every reader for a peak (component) that exists and for one that does not.
TEST_F(ResultReadersTest, PeakAndComponentReadersPresentAndMissing) {
  // Each row reads one existing key and then key 50, which has no result. Retention times are
  // given as 1.5 and 2.0 and read back times 60, as 90 and 120. The letter checked in the name is
  // the second one of "CO2".
  struct Case {
    const char* name;
    double (*read)(i_t);
    i_t key;
    double present;
    // The answer for a missing key is 0 for most readers, but -1 for the group number, the weight
    // percentage and GPM. The last two read -1 here even for an existing component.
    double missing;
  } cases[] = {
      {"Area", [](i_t p) { return ANYAPP_PKRSLT_op_ReadArea(p); }, 2, 800.0, 0.0},
      {"Height", [](i_t p) { return ANYAPP_PKRSLT_op_ReadHeight(p); }, 2, 80.0, 0.0},
      {"Channel", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadChannel(p)); }, 2, 2, 0},
      {"CompIndexMet", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadCompIndexMet(p)); }, 2, 2, 0},
      {"GroupNumber", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadGroupNumber(p)); }, 2, 3, -1},
      {"PkTableNr", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadPEKRPkTableNr(p)); }, 2, 1, 0},
      {"CurrentRF", [](i_t p) { return ANYAPP_PKRSLT_op_ReadCurrentRF(p); }, 2, 0.25, 0.0},
      {"NewRF", [](i_t p) { return ANYAPP_PKRSLT_op_ReadNewRF(p); }, 2, 0.3, 0.0},
      {"FieldCalibFactor", [](i_t p) { return ANYAPP_PKRSLT_op_ReadFieldCalibFactor(p); }, 2, 1.1, 0.0},
      {"Retention", [](i_t p) { return ANYAPP_PKRSLT_op_ReadRetention(p); }, 2, 120.0, 0.0},
      {"RawConc", [](i_t p) { return ANYAPP_PKRSLT_op_ReadRawConc(p); }, 2, 40.0, 0.0},
      {"NormConc", [](i_t p) { return ANYAPP_PKRSLT_op_ReadNormConc(p); }, 2, 40.0, 0.0},
      {"PeakName", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadPeakName(p, 2)); }, 2, 'O', 0},
      {"BridgeCompNr", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadBridgeCompNr(p)); }, 2, 0, 0},
      {"IsEstimate", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadIsEstimateConc(p)); }, 2, 0, 0},
      {"InitialRF", [](i_t p) { return ANYAPP_PKRSLT_op_ReadInitialRF(p); }, 2, 0.0, 0.0},
      {"CompIgnored", [](i_t p) { return double(ANYAPP_PKRSLT_op_ReadCompIgnored(p)); }, 2, 0, 0},
      {"CompHeight", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompHeight(c); }, 1, 120.0, 0.0},
      {"CompNewRF", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompNewRF(c); }, 2, 0.3, 0.0},
      {"CompInitialRF", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompInitialRF(c); }, 2, 0.0, 0.0},
      {"CompFieldCalibFactor", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompFieldCalibFactor(c); }, 2, 1.1, 0.0},
      {"CompRawConc", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompRawConc(c); }, 1, 60.0, 0.0},
      {"CompNormConc", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompNormConc(c); }, 1, 60.0, 0.0},
      {"CompArea", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompArea(c); }, 1, 1200.0, 0.0},
      {"CompPeakNr", [](i_t c) { return double(ANYAPP_COMPRSLT_op_ReadCompPeakNr(c)); }, 2, 2, 0},
      {"CompRetention", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompRetention(c); }, 1, 90.0, 0.0},
      {"CompCurrentRF", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompCurrentRF(c); }, 2, 0.25, 0.0},
      {"ChanCompRaw", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadChanCompRawConc(2, c); }, 2, 40.0, 0.0},
      {"ChanCompNorm", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadChanCompNormConc(1, c); }, 1, 60.0,
       0.0},
      {"WeightPercentage", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(c); }, 1, -1.0, -1.0},
      {"GPM", [](i_t c) { return ANYAPP_COMPRSLT_op_ReadCompGPM(c); }, 1, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.read(c.key), c.present) << c.name;
    EXPECT_DOUBLE_EQ(c.read(50), c.missing) << c.name;
  }
  EXPECT_DOUBLE_EQ(ANYAPP_COMPRSLT_op_ReadChanCompNormConc(2, 1), 0.0);  // component 1 is on channel 1
}

TEST_F(ResultReadersTest, SampleReaders) {
  // The peak without a name is not among the total; it is counted separately as unknown.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadTotalPeaks(), 2);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadUnknownPeaks(), 1);
  // All three areas count, the unknown peak's included: 1200 + 800 + 10.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumAreas(), 2010.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSumUnnormConc(), 100.0);
  // Both components are in group 3, so its sum is 60 + 40. Group 1 has no members and reads 0.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadGroupESTD(3), 100.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadGroupNorm(3), 100.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadGroupESTD(1), 0.0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadStreamPosition(), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadCalibLevel(), 0);
  // No alarm, input or converter with number 1 has been created in this test, so the readers
  // answer 0.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDIStatus(1), 0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadRawAnalogInput(1), 0.0);
}

// Sample-wide values kept by the application interface's classes, read by their numbers.
TEST_F(ResultReadersTest, InterfaceValuesByNumber) {
  // The instances are created by hand with numbers that differ from class to class, so a reader
  // has to search by number and cannot simply take the first position.
  auto* alarm = ANYAPP_Create<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS);
  alarm->ParamNumber = 4;
  alarm->AlarmStatus = true;
  auto* verf = ANYAPP_Create<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS);
  verf->ParamNumber = 2;
  verf->VerfFailedStatus = true;
  auto* di = ANYAPP_Create<ANYAPP_DI>(ANYAPP_DI_CLASS);
  di->DigitalInput = 3;
  di->DIstatus = 1;
  auto* out = ANYAPP_Create<ANYAPP_PARANAL>(ANYAPP_PARANAL_CLASS);
  out->ParamNumber = 1;
  out->ComputedAnalogSignal = 12.5;
  auto* in = ANYAPP_Create<ANYAPP_ANINCONV>(ANYAPP_ANINCONV_CLASS);
  in->SignalID = 5;
  in->Factor = 2.0;
  in->Offset = -1.0;
  // This value was fixed at sampling time. The reader must return it as it is and not calculate it
  // again from the present input.
  in->ComputedSignalAtSampling = 7.25;
  // This instance already exists and is only looked up. The verification's overall status is left
  // alone and must still read 0 below.
  static_cast<ANYAPP_ALARM*>(ANYAPP_First(ANYAPP_ALARM_CLASS))->OverallAlarmStatus = true;
  doubles::setResult("GC_BRIDGE_ReadExternalAnalogInput", 3.0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(4), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(3), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus(), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus(), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadVerfIndex(2), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDIStatus(3), 1);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(1), 12.5);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(2), 0.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadRawAnalogInput(5), 3.0);
  // The external value 3.0 is converted with factor and offset: 2 * 3 - 1 = 5.
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogInput(5), 2.0 * 3.0 - 1.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogInput(6), 0.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(5), 7.25);
  // Two calls only, one for the raw and one for the computed value of input 5. Input 6 has no
  // converter and the sampling value is stored, so neither of them reads the input.
  EXPECT_EQ(doubles::callsTo("GC_BRIDGE_ReadExternalAnalogInput"),
            (std::vector<std::string>{"GC_BRIDGE_ReadExternalAnalogInput(5)", "GC_BRIDGE_ReadExternalAnalogInput(5)"}));
}

// The two sync flags are independent: reading one clears only that one, so two clients can each
// learn once that new data is there. Reading the general flag first leaves both of them set.
TEST_F(ResultReadersTest, DataAvailableIsReadAndClearedOnce) {
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDataAvailable(), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable(), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable(), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2(), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2(), 0);
}

// The first calculation was made in SetUp and still counts as start-up. The second one ends that
// state, and the third shows that it does not return.
TEST_F(ResultReadersTest, StartupFlagOverTheFirstTwoCalculations) {
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadIsStartupRun(), 1);  // after the first calculation
  runCycle();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadIsStartupRun(), 0);
  runCycle();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadIsStartupRun(), 0);
}

// Before any calculation the answer is also 1, so the flag drops only with the second calculation.
TEST_F(AnyAppTest, StartupFlagBeforeAnyCalculation) { EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadIsStartupRun(), 1); }

// Nothing is drained here, so the values read back were stored by the call itself, before any
// event was handled.
TEST_F(AnyAppTest, AnalyzeStoresTheSampleAndMarksCalibrationLevelsOfHundredAndMore) {
  ANYAPP_COMMAND_ANYAPP_op_Analyze(103, SYS_CALIBRATION_METHOD_DEFAULT_e, SYS_CALIBRATION_STATUS_FAILED_e,
                                   SYS_RUN_TYPE_CALIBRATION_e, false, 4);
  // A level of 100 or more carries a mark: 103 is stored as level 3 together with the flag that
  // the run is to be ignored.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadCalibLevel(), 3);
  EXPECT_TRUE(ANYAPP_SAMPRSLT_op_ReadCalibIgnoreRun());
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSampleType(), SYS_RUN_TYPE_CALIBRATION_e);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadStreamOK(), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadStreamPosition(), 4);
  // The year comes from the clock, so the test asks only for a plausible one; without a stored
  // time the reader would not exceed 2000.
  EXPECT_GT(ANYAPP_SAMPRSLT_op_ReadYearOfInjection(), 2000);
  EXPECT_EQ(ANYAPP_Samp()->AnalyzeState, SYS_ANALYSIS_STATE_ANALYZING_e);
}

// With the application disabled, the request itself raises the counter and reports completion.
TEST_F(AnyAppTest, DisabledApplicationCountsAndCompletesWithoutACycle) {
  static_cast<ANYAPP_CFG*>(ANYAPP_First(ANYAPP_CFG_CLASS))->AnyAppDisabled = true;
  analyse();
  // Checked before any event is dispatched, so the count cannot come from a cycle.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAnalysisCounter(), 1);
  EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted"), std::vector<std::string>{"RUNMODE_BRIDGE_AnalysisCompleted(1)"});
  // Takes whatever might be waiting, to prove that no cycle was queued and no results are written
  // later.
  drain();
  EXPECT_EQ(doubles::count("AnyAppResultsWrite"), 0u);
}

// '`' and '{' are the direct neighbours of 'a' and 'z' in ASCII and catch a range that is one too
// wide. 0, -5 and 225 show that values outside the ASCII letters pass through unchanged.
TEST_F(AnyAppTest, UCaseRaisesOnlyLowerCaseLetters) {
  struct Case {
    i_t in, out;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'`', '`'}, {'{', '{'}, {0, 0}, {-5, -5}, {225, 225}};
  for (const Case& c : cases) EXPECT_EQ(ANYAPP_INTBRG_op_UCase(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace anyapptest
