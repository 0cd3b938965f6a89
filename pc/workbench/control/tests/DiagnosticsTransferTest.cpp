// The diagnostics fetch (event 43 before its work) through the frame's handler over the session's
// real file services: by FTP from a real FTP server (pyftpdlib) when UseRFile is missing, and through
// the remote-file service from AnalyzerEmulator when it is "1". The files arrive in the export folder
// byte for byte; a missing first file skips the second.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "EmulatorFolder.h"
#include "EventReactionsKit.h"
#include "GC.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "LinkReactions.h"
#include "SettingsStore.h"

#include "ChildProcess.h"
#include "PcTestEnv.h"
#include "PortRange.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Text with every byte value, CR LF line ends and a length that is no multiple of a block.
std::string diagnosticBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string b(n, '\0');
  for (auto& c : b) c = static_cast<char>(rng());
  return b + "\r\nend\r\n";
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class DiagnosticsOverFtp : public ::testing::Test {
 protected:
  void SetUp() override {
    // A library that logs into its working folder logs into the test's.
    ASSERT_EQ(cwd_, ::getcwd(cwd_, sizeof cwd_));
    ASSERT_EQ(0, ::chdir(env_.dir().c_str()));
    home_ = env_.dir() + "/ftphome";
    exportFolder_ = env_.dir() + "/pc/Export/";
    testsupport::makeDirs(home_);
    testsupport::makeDirs(exportFolder_);
    commandLog_ = env_.dir() + "/ftp-commands.log";
    pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
    std::string error;
    ASSERT_TRUE(store.write("Link", "FtpUser", "diag-user", &error)) << error;
    ASSERT_TRUE(store.write("Link", "FtpPassword", "Diag-pw-4k", &error)) << error;
    for (int i = 0; i < 4; ++i) root_->DConfig()->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
        std::to_string(ports_.port(21)), home_, "diag-user", "Diag-pw-4k", commandLog_});
    ASSERT_TRUE(server_->waitForOutput("READY", 10s)) << server_->err();
  }
  void TearDown() override { ASSERT_EQ(0, ::chdir(cwd_)); }
  std::size_t count(const std::string& prefix) const {
    const auto all = lines(testsupport::readFile(commandLog_));
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  testsupport::PortRange ports_;
  testsupport::PcTestEnv env_;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::string home_, exportFolder_, commandLog_;
  std::unique_ptr<testsupport::ChildProcess> server_;
  char cwd_[4096] = {};
};

TEST_F(DiagnosticsOverFtp, BothFilesByteForByteAndTheSecondOnlyAfterTheFirst) {
  workbench::control::LinkInstrumentFiles files(*root_);
  reactiontest::ReactionFrame f(&files);
  f.session.exportFolder = exportFolder_;
  f.open(FormKind::DiagReport);

  // Without the first file on the server nothing is fetched after it.
  std::int32_t result = 0;
  f.frame.InteractionRequestExecEvent(evtUploadDiagnostics, irBefore, result);
  EXPECT_EQ(0, result);
  // Asked for (libcurl's SIZE or RETR), found missing; the second never asked for.
  EXPECT_GE(count("SIZE SAMPRSLT.TXT") + count("RETR SAMPRSLT.TXT"), 1u) << testsupport::readFile(commandLog_);
  EXPECT_EQ(0u, count("SIZE ERRORLOG.TXT") + count("RETR ERRORLOG.TXT"));
  EXPECT_FALSE(testsupport::fileExists(exportFolder_ + "samprslt.txt"));
  EXPECT_FALSE(testsupport::fileExists(exportFolder_ + "errorlog.txt"));

  const std::string results = diagnosticBytes(70000, 1), errors = diagnosticBytes(3001, 2);
  writeBytes(home_ + "/SAMPRSLT.TXT", results);
  writeBytes(home_ + "/ERRORLOG.TXT", errors);
  f.log->clear();
  f.frame.InteractionRequestExecEvent(evtUploadDiagnostics, irBefore, result);
  EXPECT_EQ(0, result);
  EXPECT_EQ(results, testsupport::readFile(exportFolder_ + "samprslt.txt"));
  EXPECT_EQ(errors, testsupport::readFile(exportFolder_ + "errorlog.txt"));
  EXPECT_EQ(1u, count("RETR ERRORLOG.TXT"));
  EXPECT_EQ(reactiontest::Calls{"frmDiagReport.SetResults"}, *f.log);
  // No credential in anything the workbench shows or logs.
  for (const auto& line : *f.log) EXPECT_EQ(std::string::npos, line.find("Diag-pw-4k"));
  EXPECT_EQ("", f.lines.str());
}

// AnalyzerEmulator in its folder, the session connected over loopback: its remote-file service on
// 6123 (moved into the test's range) gives the files put in the emulator's folder.
TEST(DiagnosticsFromTheEmulator, BothFilesThroughTheRemoteFileService) {
  emutest::EmulatorFolder folder;
  const std::string results = diagnosticBytes(50000, 3), errors = diagnosticBytes(777, 4);
  // No run has written them: the test puts them where the emulator serves its files.
  writeBytes(folder.dir() + "/SAMPRSLT.TXT", results);
  writeBytes(folder.dir() + "/ERRORLOG.TXT", errors);
  auto emulator = folder.startServing();
  testsupport::TempRoot pcRoot;
  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
  const std::string exportFolder = pcRoot.dir() + "/Export/";
  testsupport::makeDirs(exportFolder);
  {
    const auto instrument = createObject<IInstrument>();
    coretest::overLoopback(instrument->DConfig());
    ASSERT_EQ(0, GC::StartAnalyzerCore());
    ASSERT_EQ(0, GC::MakeConnection(0));
    workbench::control::LinkInstrumentFiles files(*instrument);
    reactiontest::ReactionFrame f(&files);
    f.machine = frametest::EmulatorSettings();
    f.session.exportFolder = exportFolder;
    std::int32_t result = 0;
    f.frame.InteractionRequestExecEvent(evtUploadDiagnostics, irBefore, result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(results, testsupport::readFile(exportFolder + "samprslt.txt")) << emulator->err();
    EXPECT_EQ(errors, testsupport::readFile(exportFolder + "errorlog.txt"));
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  pc.leave();
  emulator->signal(SIGTERM);
  EXPECT_TRUE(emulator->wait(10s));
}

}  // namespace
