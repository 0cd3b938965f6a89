// One whole analysis in AnalyzerCore on the simulated IO controller and channel board: a single
// run started over 6120 runs through readiness, injection and the run, integrates, calculates,
// writes CHROM.DAT, SAMPRSLT.TXT and the archive's analysis record, and streams its points on 6121.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PortRange.h"
#include "ShortMethod.h"
#include "SimulatedIoc.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

constexpr int kCanChannel = 3;
constexpr int kRunSeconds = 3;

// The lines of a program log in which the IO controller refused a command.
std::string ioControllerErrors(const std::string& log) {
  std::istringstream in(log);
  std::string refused;
  for (std::string line; std::getline(in, line);) {
    if (line.find("error from the IOC") != std::string::npos || line.find("error message from IOC") != std::string::npos) {
      refused += line + "\n";
    }
  }
  return refused;
}

long fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class AnalysisRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    ioc.start({"--fitted", "3", "--board", "0:3"});
    can = std::make_unique<ChildProcess>(std::vector<std::string>{
        testsupport::builtProgram("CanBoardSimulator"), "--channels", std::to_string(kCanChannel), "--link",
        root.path("/dev/can")});
    ASSERT_TRUE(can->waitForOutput("linked as", 10s)) << can->out() << can->err();
  }

  std::unique_ptr<ChildProcess> core() {
    return std::make_unique<ChildProcess>(std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr",
                                                                   "-NoWatchDog", "-UseCANserial", root.path("/dev/can")});
  }

  ChildProcess client(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/python3", testsupport::sourcePath("analyzer/MainboardApp/tests/analysis_client.py"),
                                  std::to_string(ports.port(6120))};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv);
  }

  // The stored method made short: three-second runs (ShortMethod.h).
  void prepareMethod() {
    auto first = core();
    shortmethod::store(*first, ports.port(6120), kCanChannel, kRunSeconds);
    EXPECT_EQ("", ioControllerErrors(first->err())) << "first start";
  }

  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<ChildProcess> can;
};

TEST_F(AnalysisRun, SingleRunOverTheParameterServiceReachesItsResults) {
  prepareMethod();
  if (HasFatalFailure()) return;
  const std::string analysis = root.path("/var/halvex/ANALYSIS.DAT");
  auto analyser = core();
  ASSERT_TRUE(analyser->waitForOutput("Started reactor task", 20s)) << analyser->err();
  const long analysisBefore = fileSize(analysis);
  // A request made before the instrument is operational is dropped; becoming operational it stops the
  // data stream. The request then waits until the zones have reached their set points.
  ASSERT_TRUE(analyser->waitForOutput("DataStreamStopRun.", 20s)) << analyser->err();
  ASSERT_NO_FATAL_FAILURE(shortmethod::noBackflushSampling(ports.port(6120)));
  // The host also waits for the run's archive record (within 2 s of the run's last point) and compares
  // it with the readers.
  ChildProcess host = client({"run", "40", root.path("/var/halvex")});
  ASSERT_TRUE(host.wait(45s)) << host.out() << analyser->err();
  EXPECT_EQ(0, host.exitCode()) << host.out() << host.err() << analyser->err();
  // The stored three-second run: the run ends at its 301st frame, every point streamed once, in order.
  EXPECT_NE(std::string::npos, host.out().find("points 301 first 0 last 300\n")) << host.out();
  EXPECT_NE(std::string::npos, host.out().find(" compared ")) << host.out();

  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (fileSize(root.path("/var/halvex/SAMPRSLT.TXT")) <= 0 || fileSize(analysis) <= analysisBefore) {
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(100ms);
  }
  // The chromatogram file keeps run time x 100 points of the channel: the stream's last frame (the one
  // that ends the run) is not a point of the chromatogram, as the PC's reader drops it too.
  const std::string chrom = testsupport::readFile(root.path("/var/halvex/CHROM.DAT"));
  ASSERT_GE(chrom.size(), 432u);
  std::int32_t points[4] = {};
  std::memcpy(points, chrom.data() + 272, sizeof points);  // little-endian, as the host
  EXPECT_EQ(kRunSeconds * 100, points[kCanChannel - 1]);
  EXPECT_EQ(432u + 4u * static_cast<std::size_t>(points[0] + points[1] + points[2] + points[3]), chrom.size());
  EXPECT_GT(fileSize(root.path("/var/halvex/SAMPRSLT.TXT")), 0);
  EXPECT_GT(fileSize(analysis), analysisBefore) << "the archive's analysis record";
  // The integrator's read-outs of the run answer over 6120 and agree with each other (this short run on
  // the simulators finds no peak; the stored peaks' values are read in process in ParameterRoutesTest).
  ChildProcess results = client({"results", std::to_string(kCanChannel)});
  ASSERT_TRUE(results.wait(30s)) << results.out();
  EXPECT_EQ(0, results.exitCode()) << results.out() << results.err();
  EXPECT_NE(std::string::npos, results.out().find("channel 3 peaks ")) << results.out();
  analyser->signal(SIGTERM);
  EXPECT_TRUE(analyser->wait(20s));
  // The IO controller refused nothing, from the start-up through the run: the channel board's channel
  // (3) is not driven through it.
  EXPECT_EQ("", ioControllerErrors(analyser->err()));
}

// Blocking waits of one thread of process `pid` so far (voluntary context switches), -1 if gone.
long voluntarySwitches(pid_t pid, const std::string& tid) {
  std::istringstream in(testsupport::readFile("/proc/" + std::to_string(pid) + "/task/" + tid + "/status"));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

std::string threadNamed(pid_t pid, const std::string& name) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  std::string found;
  while (dir != nullptr && found.empty()) {
    const dirent* e = ::readdir(dir);
    if (e == nullptr) break;
    const std::string tid = e->d_name;
    if (tid[0] != '.' && testsupport::readFile(tasks + "/" + tid + "/comm").rfind(name, 0) == 0) found = tid;
  }
  if (dir != nullptr) ::closedir(dir);
  return found;
}

// Between runs neither the model thread nor the IO controller's receive thread wakes for each of the
// controller's records (one every 10 ms): the receive thread takes them from the line in batches
// and the model thread collects them itself. Both still wake for every command's reply (about 36 a
// second from the temperature loops). Woken per record, each would block more than once a record.
TEST_F(AnalysisRun, BetweenRunsNeitherThreadWakesForEachRecord) {
  auto analyser = core();
  ASSERT_TRUE(analyser->waitForOutput("Started reactor task", 20s)) << analyser->err();
  std::this_thread::sleep_for(2s);  // the start-up's own commands over
  const pid_t pid = analyser->pid();
  const std::string model = std::to_string(pid);
  const std::string receiver = threadNamed(pid, "IocReceive");
  ASSERT_FALSE(receiver.empty());
  const auto start = std::chrono::steady_clock::now();
  const long model0 = voluntarySwitches(pid, model), receiver0 = voluntarySwitches(pid, receiver);
  std::this_thread::sleep_for(2s);
  const long modelWaits = voluntarySwitches(pid, model) - model0;
  const long receiverWaits = voluntarySwitches(pid, receiver) - receiver0;
  const long records = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                           .count() / 10;
  // Between runs the line is read once per the model's 100-ms hold: about 20 times in the window.
  ASSERT_GT(receiverWaits, 10) << "the link is read";
  EXPECT_LT(receiverWaits * 100, records * 110) << "receive thread " << receiverWaits << ", records " << records;
  EXPECT_LT(modelWaits * 100, records * 80) << "model " << modelWaits << ", records " << records;
  analyser->signal(SIGTERM);
  EXPECT_TRUE(analyser->wait(20s));
}

}  // namespace
