// The spreadsheet run file and the records that announce it, over the library's real objects, with
// the recording parameter-store library in place of the shared store.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ParamStoreBridge.h"
#include "ParamStoreLibrary.h"
#include "QuillsheetRunFile.h"
#include "ResultsExportJson.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <sys/stat.h>

namespace {

// Runs described in JSON are loaded into a real instrument object, exported, and compared line by
// line with the tab-separated text in inst1.txt. The usual path is put, ExportRunToQuillsheet,
// then runFile for the text and stores for the records the export sent to the parameter store. A
// recording library takes those records, and the tests reach its helper functions through a second
// handle on the same library. Reading the records also empties the list, so a test calls stores
// beforehand to drop older ones. A last test, compiled when a real store library is configured,
// reads the records back from another process.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return out;
}

// Tabs plus one, so empty fields count too: "a\t\tb" gives 3 and an empty line gives 1.
int fields(const std::string& line) { return static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1; }

class QuillsheetRunFileTest : public ::testing::Test {
 protected:
  QuillsheetRunFileTest() {
    ::mkdir(folder.c_str(), 0755);
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
    // The analysis date and time in the header come from this clock, while the injection date and
    // time come from the sample, so the two differ on purpose: 07-03-2024 against 05-03-2024.
    clock.now = {2024, 3, 7, 9, 5, 3};
    CConfig& config = *root->DConfig();
    config.InstrInfo()->InstSerialNumber(1001);
    config.InstNrParamStore(2);
    // These counts set how many values the header lists: two analog inputs, three digital inputs
    // and one analog output, whether or not a test fills them.
    config.MaxAnalogInputs(2);
    config.MaxDigitalInputs(3);
    config.Max420mASignals(1);
    // Opening a library that is already loaded gives the same copy, so the helpers looked up here
    // see the records that go through ParamStoreLibrary.
    handle_ = ::dlopen(PARAMSTORE_RECORDER, RTLD_NOW);
    take_ = reinterpret_cast<const char* (*)()>(::dlsym(handle_, "TakeRecordedStores"));
    answer_ = reinterpret_cast<void (*)(std::int32_t, double)>(::dlsym(handle_, "SetAnsweredValue"));
  }
  ~QuillsheetRunFileTest() override { ::dlclose(handle_); }

  // A failed ASSERT leaves this helper but not the test that called it.
  void put(const std::string& json) {
    std::string error;
    ASSERT_TRUE(dataiotest::PutRun(*root, json, &error)) << error;
  }
  std::string runFile() const { return testsupport::readFile(folder + "/inst1.txt"); }
  // "address value name" per record, in order.
  std::vector<std::string> stores() {
    std::vector<std::string> out;
    std::string all = take_ ? take_() : "";
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = all.substr(at, end - at);
      // The first field of the recorded line is cut off, which leaves the address in front.
      out.push_back(line.substr(line.find(' ') + 1));
    }
    return out;
  }

  // Members are made in this order and the later ones use the earlier: the folder needs tmp, the
  // store needs root and recorder, and the run file needs root, store and clock. Keep the order
  // when adding one.
  testsupport::TempRoot tmp;
  std::string folder = tmp.dir() + "/Export";
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeDateTimeClock clock;
  ParamStoreLibrary recorder{PARAMSTORE_RECORDER};
  IParamStore paramStore{root->DConfig(), root->DStatus(), {}, recorder};
  // The name appears on the WorkStation line, and the 4 comes back as the value of record 503.
  workbench::dataio::QuillsheetRunFile runFile_{*root, paramStore, clock, [] { return workbench::vocabulary::NumberStyle{}; },
                                     {"Lumbrel", 4}};
  void* handle_ = nullptr;
  const char* (*take_)() = nullptr;
  void (*answer_)(std::int32_t, double) = nullptr;
};

// The second application peak has normIndex 0 and so gets no line. The group arrays count from 0,
// so the 2.5 in second place becomes "Totals Group 2", and the 0 before it gives no line.
const char* kRun = R"({
  "sample": {"day": 5, "month": 3, "year": 2024, "hour": 14, "minute": 2, "second": 9, "counter": 42,
             "runType": 0, "calLevel": 2, "stream": 3, "sumTotalArea": 1234.5, "sumUnnorm": 99.5,
             "sumEstimated": 0.25, "alarm": true, "unknownPeaks": 1, "groupESTD": [0, 2.5], "groupNorm": [0, 2.25]},
  "calibAlarm": 1,
  "appPeaks": [{"normIndex": 1, "ret": 30.5, "area": 1000, "height": 12.5, "unnorm": 90, "norm": 91, "currentRF": 2.0},
               {"normIndex": 0, "ret": 75.25, "area": 12.5}],
  "energy": {"method": 1, "values": {"Compressibility": 0.9975, "MolarMass": 16.5, "MolarMassRatio": 0.57,
             "Wobbe": 50.25, "ISO.Hs_r": 39.5, "ISO.Hi_r": 35.5, "ISO.AbsDens_r": 0.7, "ISO.RelDens_r": 0.575,
             "ISO.WobbeInferior": 45.125}},
  "status": {"pressure": 101.6, "temperature": 35},
  "channels": [{"installed": true, "peaks": [{"identified": true}, {"identified": false}]}, {"installed": true}, {}, {}]
})";

TEST_F(QuillsheetRunFileTest, HeaderBlockWithItsSideTexts) {
  put(kRun);
  // The setters count from 0: input 0 fills the first analog field, and digital input 1 the second
  // of three, giving "0 1 0".
  root->DAppRslt()->AnalogInputAtSampling(0, 4.5f);
  root->DAppRslt()->DigitalInput(1, true);
  // As a float this lies slightly above 12.345, so two decimals give 12.35.
  root->DAppRslt()->ComputedAnalogOutputs(0, 12.345f);
  root->DAppRslt()->TotalAlarmParms(2);
  root->DAppRslt()->AlarmParams(0, true);
  // Unformatted numbers carry a sign position in front, a blank after and no zero before the
  // point: 0.5 becomes " .5 " and -1 becomes "-1 ".
  root->DAppRslt()->FactorBridgeComp1(0.5f);
  root->DAppRslt()->FactorBridgeComp2(-1.0f);
  runFile_.ExportRunToQuillsheet();
  const std::vector<std::string> l = lines(runFile());
  // Stops here if the header is short, since the loop below indexes all 28 lines.
  ASSERT_GE(l.size(), 28u);
  const std::vector<std::string> expected = {
      "Number of Runs:\t 1 ",
      "",
      "Instrument:\t 1001 \t\t\tENVIRONMENT",
      "WorkStation:\tLumbrel\t\t\tCabinet Temperature:\t35",
      "Data System:\t-\t\t\tCabinet Pressure:\t102",
      "Injection Date:\t05-03-2024\t\t\tComp.Analog Input\t4.5000\t0.0000",
      "Injection Time:\t14-02-09\t\t\tDigital Inputs\t0\t1\t0",
      "Analysis Date:\t07-03-2024\t\t\tAnalog Out\t12.35",
      "Analysis Time:\t09:05:03\t\t\tAlarm On Index\t1\t0",
      "UserName:\t" + root->IKeldaData()->GetPCUserName(),
      "Run ID\t 42 ",
      "Sample Type:\tAnalysis",
      "Integr.Peaks:\t 2 \t\t\tENERGY METER",
      "Calib.Level:\t 2 \t\t\tEM Method:\tISO 6976-1995",
      "Unknown Peaks:\t 1 \t\t\tCompressib.\tMolas Mass\tMol Ratio\tWobbe Sup.\tHs\tHi\tAbs.Dens.\tRel.Dens.\tWobbe inf. (ideal)",
      "Appl.Alarm\tTrue\t\t\t0.9975\t16.5\t0.57\t50.25\t39.5\t35.5\t0.7\t0.575\t45.125",
      "Appl.Verif Alarm\tFalse",
      "Startup Run:\tFalse",
      "Sum Area\t 1234.5 ",
      "Sum ESTD:\t 99.5 ",
      "Sum Estimates \t .25 ",
      "ValvePosition:\t 3 ",
      "Known Peaks:\t 2 ",
      "PEKR Cal Alarm:\t 1 ",
      "BridgeFactor1:\t .5 ",
      "BridgeFactor2:\t-1 ",
      "Channels:\t 2 ",
      "",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], l[i]) << "line " << i + 1;
  // The application layout: one line for the identified peak (11 fields under 13 labels), then group 2.
  ASSERT_EQ(31u, l.size());
  EXPECT_EQ(13, fields(l[28]));
  // Formats differ by column: retention has two decimals, area and height four, and the
  // concentrations six. The empty third field is the component name, which the run does not give.
  EXPECT_EQ(" 0 \t 1 \t\t30.50\t1000.0000\t 0 \t90.000000\t91.000000\t 0 \t12.5000\t 2 ", l[29]);
  // A totals row fills all 13 columns, with "-" where a group has no value.
  EXPECT_EQ("-\t-\tTotals Group 2\t-\t-\t-\t2.500000\t2.250000\t-\t-\t-\t-\t-", l[30]);
}

TEST_F(QuillsheetRunFileTest, LayoutAndSideTextsFollowModeMethodAndRunType) {
  struct Case {
    const char* what;
    std::string run;
    bool calibCheck;
    std::function<void(const std::vector<std::string>&)> check;
  } cases[] = {
      {"application disabled", R"({"integrationOnly": true, "energy": {"method": 1},
          "channels": [{"installed": true}, {"installed": false, "peaks": [{"identified": false, "ret": 1.5, "area": 2}]}, {}, {}]})",
       false,
       [](const std::vector<std::string>& l) {
         // The numbers are file lines counted from 1. Ending in three tabs means the left part was
         // written and the side text is empty.
         for (int i : {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16}) EXPECT_EQ("\t\t\t", l[i - 1].substr(l[i - 1].size() - 3)) << i;
         EXPECT_EQ(0u, l[28].find("#Channel\t#Peak\tComponent"));
         ASSERT_EQ(30u, l.size());  // a channel without peaks gives no line; one not installed with a peak does
         // The leading 2 is the channel's position, so the line belongs to the channel marked as
         // not installed.
         EXPECT_EQ(" 2 \t 1 \t\t 1.5 \t 2 \t 0 \t 0 \t 0 \t 0 \t 0 \t-\t 0 \t 0 \t 0 \t 0 \t 0 ", l[29]);
       }},
      {"GPA", R"({"energy": {"method": 2}})", false,
       [](const std::vector<std::string>& l) {
         // Cutting at the first three tabs leaves the side text, whatever the left part holds.
         EXPECT_EQ("\t\t\tEM Method:\tGPA 2172", l[13].substr(l[13].find("\t\t\t")));
         EXPECT_EQ("\t\t\t", l[14].substr(l[14].size() - 3));
         EXPECT_EQ("\t\t\t", l[15].substr(l[15].size() - 3));
       }},
      {"no method", R"({"energy": {"method": 9}})", false,
       [](const std::vector<std::string>& l) { EXPECT_EQ("EM Method:\t", l[13].substr(l[13].size() - 11)); }},
      {"ASTM: ten values under eight labels", R"({"energy": {"method": 3}})", false,
       [](const std::vector<std::string>& l) {
         EXPECT_EQ(4 + 8, fields(l[14]));  // label, value, the two empty fields of the three tabs, side text
         EXPECT_EQ(4 + 10, fields(l[15]));
       }},
      {"ISO 2016", R"({"energy": {"method": 7}})", false,
       [](const std::vector<std::string>& l) { EXPECT_EQ(fields(l[14]), fields(l[15])); EXPECT_EQ(4 + 10, fields(l[14])); }},
      {"calibration without check",
       R"({"sample": {"runType": 1}, "appPeaks": [{"normIndex": 1, "newRF": 2.5, "currentRF": 2}]})", false,
       [](const std::vector<std::string>& l) {
         EXPECT_EQ("#Channel\t#Pk_Appl\tComponent\tRetention\tArea\t#Pk_Integ\tESTD\tESTD%\t#Group\tHeight\tNew RF\tInitRF-ERR\tCurrRF-ERR", l[28]);
         // Without the calibration check both deviation columns hold "-", and the new factor is
         // still written.
         EXPECT_EQ("\t 2.5 \t-\t-", l[29].substr(l[29].find("\t 2.5 ")));
       }},
      {"calibration with check, current RF 0 and an initial-RF alarm",
       R"({"sample": {"runType": 1}, "appPeaks": [{"normIndex": 1, "newRF": 2.5, "currentRF": -3}],
           "channels": [{"peaks": [{"identified": true}]}]})",
       true,
       [](const std::vector<std::string>& l) {
         // Against the initial factor 5, the new 2.5 deviates by (2.5 - 5) / 5 = -50 %. ERR stands
         // with the figure whose alarm was set on the linked peak.
         EXPECT_EQ("\t 2.5 \t2.500%  (0)\t-50.000% ERR (5)", l[29].substr(l[29].find("\t 2.5 ")));
       }},
      {"no group above 0", R"({"sample": {"groupESTD": [0, -1]}, "appPeaks": [{"normIndex": 1}]})", false,
       [](const std::vector<std::string>& l) { EXPECT_EQ(30u, l.size()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new instrument keeps values of one case out of the next. The fixture's store and run file
    // were built on the old one, so the loop makes its own pair further down.
    root = createObject<IInstrument>();
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
    put(c.run);
    root->DMethCalib()->CalibCheck(c.calibCheck);
    if (c.calibCheck) {
      // The application peak counts from 0, while its channel and peak numbers point to PEKR
      // channel 1, peak 1. That link is how the alarm set below reaches the line.
      root->DAppRslt()->Peak(0)->InitialRF(5);
      root->DAppRslt()->Peak(0)->Channel(1);
      root->DAppRslt()->Peak(0)->PeakIndexInPEKRPeakTable(1);
      root->DPEKRrslt()->Channel(1)->Peak(1)->InitialRFAlarm(true);
    }
    IParamStore store(root->DConfig(), root->DStatus(), {}, recorder);
    workbench::dataio::QuillsheetRunFile file(*root, store, clock, [] { return workbench::vocabulary::NumberStyle{}; }, {"Lumbrel", 4});
    file.ExportRunToQuillsheet();
    const std::vector<std::string> l = lines(runFile());
    ASSERT_GE(l.size(), 29u);
    c.check(l);
  }
}

TEST_F(QuillsheetRunFileTest, RecordsFollowTheFileWithTheTriggerLast) {
  ASSERT_NE(nullptr, take_);
  ASSERT_NE(nullptr, answer_);
  put(kRun);
  // The records take the valve position and sequence level from the automation status, so these
  // are set apart from the sample's stream.
  root->DAutomStatus()->ValvePos(3);
  root->DAutomStatus()->SeqLevel(2);
  for (double detecting : {0.0, 1.0}) {
    SCOPED_TRACE(detecting);
    stores();
    // The recorder now answers a read of address 510 with this value. At 1 the export adds record
    // 508, and at 0 it leaves it out.
    answer_(510, detecting);
    runFile_.ExportRunToQuillsheet();
    // The order matters, not just the content: the serial number travels as the name of record
    // 502, and 500 closes the list so that a reader woken by it finds the others in place.
    std::vector<std::string> expected = {"502 0.000000 1001", "512 99.500000 Total ESTD", "511 3.000000 ValvePosition",
                                         "503 4.000000 TallisExportDll Rev."};
    if (detecting == 1.0) expected.push_back("508 0.000000 Trigger detecting");
    // The value is the sequence level and the name is empty, hence the blank at the end.
    expected.push_back("501 2.000000 ");
    expected.push_back("500 1.000000 Quillsheet trigger");
    EXPECT_EQ(expected, stores());
  }
  // Takes the answer off address 510, so record 508 drops out and six records are left to count
  // below.
  answer_(-1, 0);
  // The recorder refuses instrument 7: every record is still tried.
  root->DConfig()->InstNrParamStore(7);
  runFile_.ExportRunToQuillsheet();
  EXPECT_EQ(6u, stores().size());
}

TEST_F(QuillsheetRunFileTest, NoFolderNoFileNoRecordsAndAFailureKeepsTheOldFile) {
  put(kRun);
  // Drops earlier records, so the empty list checked below speaks for these exports alone.
  stores();
  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(tmp.dir() + "/gone/");
  runFile_.ExportRunToQuillsheet();
  EXPECT_FALSE(testsupport::fileExists(tmp.dir() + "/gone/inst1.txt"));
  EXPECT_TRUE(stores().empty());

  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
  std::ofstream(folder + "/inst1.txt", std::ios::binary) << "previous run\r\n";
  // Makes the export fail while an older file is in place, which shows that the old text is not
  // touched before the new one is complete.
  root->DAppRslt()->TotalPeaks(101);  // past the hundred peaks the results hold
  try {
    runFile_.ExportRunToQuillsheet();
    ADD_FAILURE() << "no failure";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(RuntimeError::ObjectVariableNotSet, e.number());
  }
  EXPECT_EQ("previous run\r\n", runFile());
  // The records announce a finished file, so a failed export must send none.
  EXPECT_TRUE(stores().empty());
}

}  // namespace

#ifdef PARAM_STORE_LIBRARY
#include "ChildProcess.h"
#include "PcTestEnv.h"
#include "RuntimeNames.h"

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The records on the real shared store, read back by an outside process from the store's memory.
TEST(QuillsheetRunFileOnTheStore, AnOutsideReaderFindsTheAnnouncement) {
  testsupport::PcTestEnv env;
  // The process id keeps parallel test runs from sharing one segment.
  const std::string segment = "qsrunfile." + std::to_string(::getpid());
  ::setenv("PARAMSTORE_SEGMENT", segment.c_str(), 1);
  // Must match the name the library builds for its shared memory, since both the reader and the
  // last check look for it.
  const std::string shm = segment + "-" + std::to_string(::geteuid()) + "." + pcport::runtimeScope();
  testsupport::TempRoot tmp;
  ::mkdir((tmp.dir() + "/Export").c_str(), 0755);
  {
    std::shared_ptr<IInstrument> root = createObject<IInstrument>();
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(tmp.dir() + "/Export/");
    root->DConfig()->InstNrParamStore(1);
    root->DConfig()->InstrInfo()->InstSerialNumber(1001);
    root->DAppRslt()->SumUnnormConc(99.5);
    root->DAutomStatus()->ValvePos(3);
    root->DAutomStatus()->SeqLevel(2);
    ParamStoreLibrary store(PARAM_STORE_LIBRARY);
    IParamStore paramStore(root->DConfig(), root->DStatus(), {}, store);
    std::int32_t inst = 1, address = 510;
    std::string name = "Detecting";
    double one = 1.0;
    // Written before the export, which reads it back from the store and therefore adds record 508.
    paramStore.StoreParam(inst, address, name, one);
    frametest::FakeDateTimeClock clock;
    workbench::dataio::QuillsheetRunFile runFile(*root, paramStore, clock, [] { return workbench::vocabulary::NumberStyle{}; }, {"Lumbrel", 4});
    runFile.ExportRunToQuillsheet();
    const std::pair<int, const char*> expected[] = {
        {500, "255 Quillsheet trigger 1.0"}, {501, "255  2.0"},           {502, "255 1001 0.0"},
        {503, "255 TallisExportDll Rev. 4.0"}, {508, "255 Trigger detecting 0.0"}, {511, "255 ValvePosition 3.0"},
        {512, "255 Total ESTD 99.5"}};
    for (const auto& e : expected) {
      testsupport::ChildProcess reader({"/usr/bin/python3", PARAMSTORE_READER, shm, "1", std::to_string(e.first)});
      ASSERT_TRUE(reader.wait(20s));
      const std::string out = reader.out();
      // Leaves out the reader's first field and the closing line break. Record 501 shows two
      // blanks in a row because its name is empty.
      EXPECT_EQ(e.second, out.substr(out.find(' ') + 1, out.size() - out.find(' ') - 2)) << e.first << " " << reader.err();
    }
    // Unloads while the segment name is still set, so that the check after the block can expect
    // the shared memory file to be gone.
    store.Unload();
  }
  ::unsetenv("PARAMSTORE_SEGMENT");
  EXPECT_FALSE(testsupport::fileExists("/dev/shm/" + shm)) << "the unloaded library left its store mapped";
}

}  // namespace
#endif
