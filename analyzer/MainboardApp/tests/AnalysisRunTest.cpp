// One whole analysis in AnalyzerCore on the simulated IO controller and channel board: a single
// run started over 6120 runs through readiness, injection and the run, integrates, calculates,
// writes CHROM.DAT, SAMPRSLT.TXT and the archive's analysis record, and streams its points on 6121.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "OneAnalysis.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::OneAnalysis;

namespace {

class AnalysisRun : public ::testing::Test {
 protected:
  void SetUp() override {
    analysis.startSimulators();
  }

  testsupport::TempRoot root;
  testsupport::PortRange ports;
  OneAnalysis analysis{root, ports};
};

TEST_F(AnalysisRun, SingleRunOverTheParameterServiceReachesItsResults) {
  analysis.prepareMethod();
  if (HasFatalFailure()) return;
  const std::string report = root.path("/var/halvex/ANALYSIS.DAT");
  auto analyser = analysis.core();
  ASSERT_TRUE(analyser->waitForOutput("Started reactor task", 20s)) << analyser->err();
  const long analysisBefore = OneAnalysis::fileSize(report);
  const std::string out = analysis.runOnce(*analyser);
  // The stored five-second run: the run ends at its 501st frame, every point streamed once, in order.
  EXPECT_NE(std::string::npos, out.find("points 501 first 0 last 500\n")) << out;

  analysis.waitForResults(analysisBefore);
  EXPECT_GT(OneAnalysis::fileSize(root.path("/var/halvex/CHROM.DAT")), 0);
  EXPECT_GT(OneAnalysis::fileSize(root.path("/var/halvex/SAMPRSLT.TXT")), 0);
  EXPECT_GT(OneAnalysis::fileSize(report), analysisBefore) << "the archive's analysis record";
  analyser->signal(SIGTERM);
  EXPECT_TRUE(analyser->wait(20s));
}

}  // namespace
