// The FTP export against a real FTP server (pyftpdlib) on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "Elapsed.h"
#include "ExportFixture.h"
#include "FTPClient.h"
#include "IpParams.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "RecordingSystemActions.h"
#include "ChildProcess.h"
#include "WakeUps.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kPassword = "Pw-7f3a!secret";
constexpr long kPlain = 99;  // a plain trigger in the tables

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Every regular file below dir, its content appended.
void collect(const std::string& dir, std::string& all) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      collect(path, all);
    } else {
      all += testsupport::readFile(path);
    }
  }
  ::closedir(d);
}

class FtpExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTPClientReset();
    home_ = files_.root.dir() + "/ftphome";
    testsupport::makeDirs(home_ + "/results");
    commandLog_ = files_.root.dir() + "/ftp-commands.log";
    IpParamsFTPCServerSet("127.0.0.1");
    IpParamsFTPCLoginSet("gc");
    IpParamsFTPCPasswordSet(kPassword);
    IpParamsFTPCServerDirSet("results");
    IpParamsFTPCClientOnSet(0xF);
    IpParamsFTPCMaxSeqNrSet(100);
  }
  void TearDown() override { FTPClientReset(); }

  void startServer(std::vector<std::string> refused = {}) {
    port_ = testsupport::freeTcpPort();
    std::vector<std::string> argv{"/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
                                  std::to_string(port_), home_, "gc", kPassword, commandLog_};
    argv.insert(argv.end(), refused.begin(), refused.end());
    server_ = std::make_unique<testsupport::ChildProcess>(argv);
    ASSERT_TRUE(server_->waitForOutput("READY", 10s)) << server_->err();
    IpParamsFTPCTCPPortNrSet(static_cast<std::uint32_t>(port_));
  }
  // The STOR lines the server received, as sent.
  std::vector<std::string> stored() const {
    std::vector<std::string> out;
    for (const std::string& l : lines(testsupport::readFile(commandLog_))) {
      if (l.rfind("STOR ", 0) == 0) out.push_back(l.substr(5));
    }
    return out;
  }

  exportfixture::RunFiles files_;
  std::string home_, commandLog_;
  int port_ = 0;
  std::unique_ptr<testsupport::ChildProcess> server_;
  std::vector<std::string> refused_;
};

struct ExportCase {
  const char* name;
  std::uint32_t mask;
  std::uint32_t maxSeq;
  std::vector<long> triggers;  // kPlain or the forced selection
  std::vector<std::string> refused;
  int unwritten;  // run file whose latest write failed (0 none)
  std::vector<std::string> stored;
  unsigned long result;  // of the last transfer
};

TEST_F(FtpExportTest, TriggersSelectionAndNames) {
  const ExportCase cases[] = {
      {"MaskOnWithoutFilesSendsNothing", 0x1, 100, {kPlain}, {}, 0, {}, 0},
      {"MaskOffForcedZeroSendsNothing", 0x0, 100, {0}, {}, 0, {}, 0},
      {"SequenceWrapsAtTheHighest", 0x5, 3, {kPlain, kPlain, kPlain, kPlain, kPlain}, {}, 0,
       {"results/SampRslt_0001.txt", "results/SampRslt_0002.txt", "results/SampRslt_0003.txt",
        "results/SampRslt_0001.txt", "results/SampRslt_0002.txt"}, 0},
      {"TimeStampedNamesErrorLogPlain", 0xF, 0, {kPlain}, {}, 0,
       {"results/Chrom_20270305_070409.dat", "results/SampRslt_20270305_070409.txt", "results/ErrorLog.txt"}, 0},
      {"ForcedReportOnlyWhateverTheMask", 0x0, 100, {2}, {}, 0, {"results/SampRslt_0001.txt"}, 0},
      {"ForcedAll", 0x0, 100, {-1}, {}, 0,
       {"results/Chrom_0001.dat", "results/SampRslt_0001.txt", "results/ErrorLog.txt"}, 0},
      {"FirstFileRefusedTheOthersStillSent", 0xF, 100, {kPlain}, {"Chrom"}, 0,
       {"results/Chrom_0001.dat", "results/SampRslt_0001.txt", "results/ErrorLog.txt"}, kFtpTransferFailed},
      {"UnwrittenChromatogramLeftOut", 0xF, 100, {kPlain}, {}, 1,
       {"results/SampRslt_0001.txt", "results/ErrorLog.txt"}, kFtpTransferFailed},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    FTPClientReset();
    // A new server only where the refusals change; the command log starts empty for each case.
    if (!server_ || c.refused != refused_) {
      server_.reset();
      refused_ = c.refused;
      startServer(c.refused);
    }
    std::ofstream(commandLog_, std::ios::trunc).flush();
    IpParamsFTPCClientOnSet(c.mask);
    IpParamsFTPCMaxSeqNrSet(c.maxSeq);
    exportfixture::written(1) = c.unwritten != 1;
    exportfixture::written(2) = c.unwritten != 2;
    for (long t : c.triggers) {
      if (t == kPlain) {
        ActivateFTPClientTrigger();
      } else {
        ActivateFTPClientTriggerForced(t);
      }
      if (FTPClientTriggerSet()) FTPHandleTriggerAction();
    }
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(GetFTPClientResult(), c.result);
  }
}

TEST_F(FtpExportTest, StoredFilesAreByteIdenticalOverOneConnection) {
  startServer();
  ActivateFTPClientTriggerForced(-1);
  testsupport::RecordingSystemActions actions;
  FTPHandleTriggerAction();
  EXPECT_EQ(GetFTPClientResult(), 0u);
  EXPECT_TRUE(actions.actions().empty());
  EXPECT_EQ(testsupport::readFile(home_ + "/results/Chrom_0001.dat"), testsupport::readFile(files_.source(1)));
  EXPECT_EQ(testsupport::readFile(home_ + "/results/SampRslt_0001.txt"), testsupport::readFile(files_.source(2)));
  EXPECT_EQ(testsupport::readFile(home_ + "/results/ErrorLog.txt"), testsupport::readFile(files_.source(3)));
  int logins = 0;
  for (const std::string& l : lines(testsupport::readFile(commandLog_))) logins += l.rfind("USER ", 0) == 0;
  EXPECT_EQ(logins, 1);
}

TEST_F(FtpExportTest, AnAbsoluteFolderReachesTheServerAsWritten) {
  testsupport::makeDirs(home_ + "/up/load");
  IpParamsFTPCServerDirSet("/up/load");
  startServer();
  ActivateFTPClientTriggerForced(2);
  FTPHandleTriggerAction();
  EXPECT_EQ(stored(), std::vector<std::string>{"/up/load/SampRslt_0001.txt"});
  EXPECT_TRUE(testsupport::fileExists(home_ + "/up/load/SampRslt_0001.txt"));
}

TEST_F(FtpExportTest, AWrongPasswordFailsAndNoPasswordIsWrittenAnywhere) {
  startServer();
  IpParamsFTPCPasswordSet("Wrong-9k2m!pw");
  testsupport::ProcessLogCapture capture;
  ActivateFTPClientTriggerForced(-1);
  FTPHandleTriggerAction();
  EXPECT_EQ(GetFTPClientResult(), kFtpTransferFailed);
  EXPECT_FALSE(testsupport::readFile(files_.root.dir() + "/ftp.error").empty());
  // A good transfer too, then look everywhere.
  IpParamsFTPCPasswordSet(kPassword);
  ActivateFTPClientTriggerForced(-1);
  FTPHandleTriggerAction();
  EXPECT_EQ(GetFTPClientResult(), 0u);
  std::string everything = capture.text();
  collect(files_.root.dir(), everything);
  for (const char* secret : {"Wrong-9k2m!pw", kPassword}) EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

TEST_F(FtpExportTest, RefusedSettingsAreNamedAndNothingIsSent) {
  startServer();
  struct Refusal {
    const char* server;
    const char* folder;
    const char* logged;
  } cases[] = {
      {"gc:pw@127.0.0.1", "results", "FTPC_SERVER"},
      {"127.0.0.1/x", "results", "FTPC_SERVER"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.server);
    testsupport::ProcessLogCapture capture;
    IpParamsFTPCServerSet(c.server);
    IpParamsFTPCServerDirSet(c.folder);
    ActivateFTPClientTriggerForced(-1);
    FTPHandleTriggerAction();
    EXPECT_EQ(GetFTPClientResult(), kFtpTransferFailed);
    EXPECT_EQ(capture.count(c.logged), 1u);
    EXPECT_FALSE(capture.contains(kPassword));
  }
  EXPECT_TRUE(stored().empty());
}

TEST_F(FtpExportTest, AClosedPortFailsAtOnce) {
  IpParamsFTPCTCPPortNrSet(static_cast<std::uint32_t>(testsupport::freeTcpPort()));
  ActivateFTPClientTriggerForced(-1);
  const auto start = std::chrono::steady_clock::now();
  FTPHandleTriggerAction();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(GetFTPClientResult(), kFtpTransferFailed);
}

// The voluntary context switches (one per sleep) of this process's thread named `name`; -1 when
// there is none.
long sleepsOfThread(const std::string& name) { return testsupport::wakeUps(::getpid(), name); }

TEST_F(FtpExportTest, AnIdleTaskSleepsUntilItsTriggerThenSendsAtOnce) {
  InitDataLock();
  startServer();
  FTPClientInit();
  long before = -1;
  const auto found = std::chrono::steady_clock::now() + 5s;
  while ((before = sleepsOfThread("task_FTPClient")) < 0 && std::chrono::steady_clock::now() < found) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_GE(before, 0) << "no thread named task_FTPClient";
  std::this_thread::sleep_for(50ms);  // past its start-up
  before = sleepsOfThread("task_FTPClient");
  std::this_thread::sleep_for(1100ms);  // longer than the 1-s check it once made
  EXPECT_EQ(sleepsOfThread("task_FTPClient"), before) << "the idle task woke up";
  testsupport::Elapsed t;
  ActivateFTPClientTriggerForced(2);  // the report alone
  while (stored().empty() && t.ms() < 5000) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(stored(), std::vector<std::string>{"results/SampRslt_0001.txt"});
  EXPECT_LT(t.ms(), 1000) << "the trigger was not served at once";
}

// A server that accepts and never says a word.
class MuteServer {
 public:
  MuteServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~MuteServer() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(FtpExportTest, AStallingServerIsGivenUpAndTheTaskIsFreeAgain) {
  InitDataLock();
  psstandin::reset();
  MuteServer mute;
  IpParamsFTPCTCPPortNrSet(static_cast<std::uint32_t>(mute.port()));
  FTPClientSetLimits(1, 1);
  FTPClientInit();
  unsigned long handle = 0;
  char name[] = "t", pw[] = "";
  ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, name, pw, &handle), 0u);
  ASSERT_EQ(ExecuteCommand(handle, 0, 9003), 0u);
  auto stateParam = [handle] {
    double r = 0;
    long i = -1;
    ReadParam(handle, 0, 0, 0, 9001, &r, &i);
    return i;
  };
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (stateParam() != 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(stateParam(), 1);
  ExecuteCommand(handle, 0, 9003);  // absorbed by the running transfer
  while (stateParam() != 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(stateParam(), 0);
  EXPECT_FALSE(FTPClientTriggerSet());
  double r = 0;
  long result = 0;
  ReadParam(handle, 0, 0, 0, 9002, &r, &result);
  EXPECT_EQ(result, static_cast<long>(kFtpTransferFailed));
  // Free again: the next trigger reaches a real server.
  startServer();
  ExecuteCommand(handle, 0, 9005);
  const auto again = std::chrono::steady_clock::now() + 5s;
  while (stored().empty() && std::chrono::steady_clock::now() < again) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(stored(), std::vector<std::string>{"results/SampRslt_0002.txt"});
  BreakConnection(handle);
}

}  // namespace
