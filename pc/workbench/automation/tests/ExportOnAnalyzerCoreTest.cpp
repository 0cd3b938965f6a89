// The FTP and USB windows' logic against AnalyzerCore after one analysis, through the real client
// library: the window's values go down, "Test ... Service" makes the analyser export at once, and the
// 50 ms polling shows its result in words; a wrong password (the analyser's general failure), a disk without "gcroot" and the good
// cases, with the files on a loopback FTP server (ftp_server.py) and in the folder of the USB disk.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ExportClients.h"
#include "ExportServices.h"
#include "FrameTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "OneAnalysis.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using workbench::automation::ExportKind;
using workbench::automation::ExportServicePresenter;

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') out.emplace_back(e->d_name);
    ::closedir(d);
  }
  return out;
}

// Presses the test button and lets the window's 50 ms timer run in real time until the polling ends.
std::string pressAndPoll(ExportServicePresenter& form, frametest::FakeTimerClock& clock) {
  form.PressTest();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (form.Polling() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    clock.advanceTo(clock.now() + 50);
  }
  EXPECT_FALSE(form.Polling());
  EXPECT_TRUE(form.Controls().triggerEnabled);
  return form.Controls().result;
}

TEST(ExportWindowsOnAnalyzerCore, TestButtonsExportAndShowTheResult) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  std::unique_ptr<testsupport::ChildProcess> core;
  ASSERT_NO_FATAL_FAILURE(analysis.startCore(core));
  const long before = testsupport::OneAnalysis::fileSize(root.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);

  const std::string password = "Win-Secret_9";
  const std::string home = root.dir() + "/ftphome";
  testsupport::makeDirs(home + "/results");
  const int ftpPort = testsupport::freeTcpPort();
  testsupport::ChildProcess server({"/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
                                    std::to_string(ftpPort), home, "gc", password, root.dir() + "/ftp-commands.log"});
  ASSERT_TRUE(server.waitForOutput("READY", 10s)) << server.err();

  ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
  char cwd[4096];
  ASSERT_EQ(::getcwd(cwd, sizeof cwd), cwd);
  std::string work = root.prepare("/pc/x");
  work.resize(work.size() - 2);
  ASSERT_EQ(::chdir(work.c_str()), 0);
  coretest::pingOff(work);
  ClientLibrary::Unbind();
  {
    auto instrument = createObject<IInstrument>();
    const auto config = instrument->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    config->InstrInfo()->MPUFirmware(5.0);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    instrument->DAppStatus()->GCConnected(true);
    frametest::RecordingMessages messages;
    frametest::FakeTimerClock clock;

    ExportServicePresenter ftp(ExportKind::FTP, {*instrument, messages, workbench::automation::InstrumentExportLink(*instrument, ExportKind::FTP),
                                            clock.factory()});
    ftp.SetLUI();
    ASSERT_TRUE(ftp.Controls().controlEnabled);
    auto& c = ftp.Controls();
    c.serviceEnabled = true;
    c.server = "127.0.0.1";
    c.port = std::to_string(ftpPort);
    c.login = "gc";
    c.password = "wrong_one";
    c.directory = "results";
    c.chromFile = c.resultsFile = c.logFile = true;
    c.fileFormat = 1;
    c.keepFiles = "3";
    ASSERT_EQ(ftp.GetLUI(), 0);
    ASSERT_EQ(FTPClient::WriteFTPClient(), 0);
    // The analyser reports every failed transfer, a refused login included, as its general failure.
    EXPECT_EQ(pressAndPoll(ftp, clock), "Error: General failure");
    EXPECT_TRUE(filesIn(home + "/results").empty());

    c.password = password;
    ASSERT_EQ(ftp.GetLUI(), 0);
    ASSERT_EQ(FTPClient::WriteFTPClient(), 0);
    EXPECT_EQ(pressAndPoll(ftp, clock), "Success");
    const auto sent = filesIn(home + "/results");
    // The chromatogram and the results under a four-digit number (the failed attempt may have used
    // one); the error log keeps its name.
    std::vector<std::string> sorted = sent;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_TRUE(std::regex_match(sorted[0], std::regex("Chrom_000[1-3]\\.dat"))) << sorted[0];
    EXPECT_EQ(sorted[1], "ErrorLog.txt");
    EXPECT_TRUE(std::regex_match(sorted[2], std::regex("SampRslt_000[1-3]\\.txt"))) << sorted[2];
    EXPECT_TRUE(messages.shown.empty());

    ExportServicePresenter usb(ExportKind::USB, {*instrument, messages, workbench::automation::InstrumentExportLink(*instrument, ExportKind::USB),
                                            clock.factory()});
    usb.SetLUI();
    auto& u = usb.Controls();
    u.serviceEnabled = true;
    u.directory = "export/gc";
    u.chromFile = u.resultsFile = u.logFile = true;
    u.fileFormat = 0;
    u.keepFiles = "10";
    ASSERT_EQ(usb.GetLUI(), 0);
    ASSERT_EQ(USBClient::WriteUSBClient(), 0);
    EXPECT_EQ(pressAndPoll(usb, clock), "Error: No 'gcroot' directory found");
    const std::string stick = root.path("/mnt/usbdisk/gcroot");
    testsupport::makeDirs(stick);
    EXPECT_EQ(pressAndPoll(usb, clock), "Success");
    EXPECT_FALSE(filesIn(stick + "/export/gc").empty());

    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  if (::chdir(cwd) != 0) ADD_FAILURE() << "chdir back";
  ::unsetenv("XDG_CONFIG_HOME");
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
  EXPECT_EQ(std::string::npos, core->err().find(password)) << "no trace carries the password";
  EXPECT_EQ(std::string::npos, testsupport::readFile(root.path("/var/halvex/trace.txt")).find(password));
}

}  // namespace
