// The application's results after one analysis on AnalyzerCore (simulated IO controller and channel
// board), through the real client library: the data-available test turns True once, the results,
// energy-metering and status uploads answer 0 with the run's values, the same values single reads
// give; then the analyser side's replays of the same uploads read that run as readers.
#include "AnalyzerCoreTestSupport.h"
#include "AnyAppModule.h"
#include "AppResultsUpload.h"
#include "Automation.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "OneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The test gas the replays configure (energy_results.py): normalisation components 1-13 with their
// test concentrations in mol %, which a run marked as a test sample reports.
const std::vector<std::pair<std::string, double>> kTestGas = {
    {"C1", 90.0}, {"C2", 5.0}, {"C3", 2.0}, {"iC4", 0.5}, {"nC4", 0.5}, {"iC5", 0.2}, {"nC5", 0.2},
    {"nC6", 0.1}, {"nC7", 0.0}, {"nC8", 0.0}, {"nC9", 0.0}, {"N2", 1.0}, {"CO2", 0.5}};

std::string transfersDir() { return testsupport::sourcePath("analyzer/ISRV/tests/transfers"); }

// The analyser's value of one parameter, read singly.
struct Single {
  std::int32_t status = -1;
  double real = 0;
  std::int32_t integer = 0;
};
Single single(std::int32_t parm, std::int32_t channel = 0, std::int32_t step = 0) {
  Single s;
  s.status = ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, channel, step, parm, s.real, s.integer);
  return s;
}

TEST(AppResultsAfterOneAnalysis, UploadsCarryTheRunAsTheReplaysReadIt) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  ASSERT_NO_FATAL_FAILURE(analysis.startSimulators());
  ASSERT_NO_FATAL_FAILURE(analysis.prepareMethod());
  auto core = analysis.core();
  ASSERT_TRUE(core->waitForOutput("DataStreamStopRun.", 30s)) << core->out() << core->err();
  // The test gas as the replays' controller configures it, before the run.
  {
    const std::string script =
        "import sys; sys.argv = ['configure_test_gas', '" + std::to_string(ports.port(6120)) + "', '" +
        testsupport::sourcePath("analyzer/Inst/tests") + "', '0']; sys.path.insert(0, '" + transfersDir() +
        "'); import transfer, energy_results; energy_results.configure_test_gas(transfer.Session()); print('configured')";
    testsupport::ChildProcess configure({"/usr/bin/python3", "-B", "-c", script});
    ASSERT_TRUE(configure.wait(30s)) << configure.out() << configure.err();
    ASSERT_EQ(configure.exitCode(), 0) << configure.out() << configure.err();
  }
  const long before = testsupport::OneAnalysis::fileSize(root.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);

  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(root));
  {
    auto instrument = createObject<IInstrument>();
    auto recorder = std::make_shared<linktest::MessageRecorder>();
    instrument->Events().advise(recorder);
    coretest::overLoopback(instrument->DConfig());
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(1), 0);
    // The firmware, which opens the gates.
    ASSERT_EQ(GC::UploadConfig(true, true), 0);
    ASSERT_GE(instrument->DConfig()->InstrInfo()->MPUFirmware(), 4.03312 - 1e-9);

    bool fresh = false;
    EXPECT_EQ(AnyApp::CheckNewResultsAvailable(fresh), 0);
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(instrument->DAutomStatus()->PEKROff());
    EXPECT_EQ(AnyApp::CheckNewResultsAvailable(fresh), 0);
    EXPECT_FALSE(fresh);

    ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
    EXPECT_TRUE(recorder->messages.empty()) << recorder->messages[0].first;
    const auto sr = AnyApp::GetSampleResults();
    const auto em = AnyApp::GetEMResults();
    const auto app = AnyApp::GetAnyApp();
    const Single counter = single(2202);
    ASSERT_EQ(counter.status, 0);
    EXPECT_GE(counter.integer, 1);
    EXPECT_EQ(sr->AnalysisCounter(), counter.integer);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    ::localtime_r(&now, &today);
    EXPECT_EQ(sr->YearOfInjection(), today.tm_year + 1900);
    EXPECT_EQ(sr->MonthOfInjection(), today.tm_mon + 1);
    EXPECT_EQ(sr->DayOfInjection(), today.tm_mday);
    EXPECT_EQ(sr->RunType(), 0);
    ASSERT_EQ(sr->TotalPeaks(), static_cast<std::int16_t>(kTestGas.size()));
    for (int p = 1; p <= sr->TotalPeaks(); ++p) {
      SCOPED_TRACE(p);
      const auto peak = sr->Peak(p - 1);
      const int c = peak->PeakIndexInNormMethod();
      ASSERT_GE(c, 1);
      ASSERT_LE(c, static_cast<int>(kTestGas.size()));
      EXPECT_EQ(peak->PeakName(), kTestGas[static_cast<std::size_t>(c - 1)].first);
      EXPECT_NEAR(peak->NormConc(), kTestGas[static_cast<std::size_t>(c - 1)].second, 1e-9);
      EXPECT_EQ(app->NormComp(c)->IndexUnnorm(), p);
      const Single norm = single(2246, 0, p), area = single(2243, 0, p);
      EXPECT_EQ(norm.status, 0);
      EXPECT_EQ(peak->NormConc(), norm.real);
      EXPECT_EQ(peak->Area(), area.real);
    }
    // The run's energy metering: ISO, every result finite, each as its single read.
    EXPECT_EQ(em->CalcMethod(), 1);
    const std::vector<std::pair<std::int32_t, double>> stored = {
        {2262, em->Compressibility()},    {2263, em->MolarMass()},         {2265, em->Wobbe()},
        {2102, app->EM()->WaterAmount()}, {2319, em->MolarMass_dry()},     {2266, em->ISO()->Hs_r()},
        {2267, em->ISO()->Hi_r()},        {2269, em->ISO()->RelDens_r()},  {2333, em->ISO()->Hs_mass()},
        {2337, em->ISO()->Hs_mol()},      {2344, em->ISO()->Hi_i_satu()},  {2378, em->Wobbe_dry_ideal()},
        {2381, em->Wobbe_satu_inf_ideal()}};
    for (const auto& [parm, value] : stored) {
      SCOPED_TRACE(parm);
      const Single s = single(parm);
      EXPECT_EQ(s.status, 0);
      EXPECT_TRUE(std::isfinite(value));
      EXPECT_EQ(value, s.real);
    }
    EXPECT_GT(em->ISO()->Hs_r(), 30.0);  // natural gas: tens of MJ/m3

    ASSERT_EQ(AnyApp::UploadApplicationStatus(), 0);
    EXPECT_EQ(AnyApp::GetAnyAppStatus()->AnalysisCounter(), counter.integer);
    EXPECT_TRUE(recorder->messages.empty()) << recorder->messages[0].first;
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  pc.leave();

  // The analyser side's replays of the same uploads, as readers of this run.
  for (const char* script : {"application_results.py", "energy_results.py"}) {
    testsupport::ChildProcess replay({"/usr/bin/python3", "-B", transfersDir() + "/" + script,
                                      std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"), "1"},
                                     {"TRANSFER_SHARED_RUN=1", "EMCALC=" + testsupport::builtProgram("emcalc")});
    ASSERT_TRUE(replay.wait(30s)) << replay.out() << replay.err();
    EXPECT_EQ(replay.exitCode(), 0) << script << "\n" << replay.out() << replay.err();
  }
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
}

}  // namespace
