// The export settings through the real libAnalyzerClientDll.so against AnalyzerCore after one finished
// analysis: the FTP and USB settings written and read back, the FTP password never read back, and an
// export started by the trigger, followed by its state and result, landing on a loopback FTP server
// (ftp_server.py) and in the folder standing for the USB stick.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ExportClients.h"
#include "GC.h"
#include "IInstrument.h"
#include "OneAnalysis.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Keeps the text of each message event and drops the second argument, so the test can end by
// asserting that the run raised none.
struct ExportCoreMessages : IInstrumentEvents {
  std::vector<std::string> messages;
  void Message(const std::string& text, std::int32_t) override { messages.push_back(text); }
};

// A folder that can't be opened, for instance one not made yet, gives an empty list rather than a
// failure. Names starting with a dot are skipped, which also drops the "." and ".." entries.
std::vector<std::string> exportedFiles(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') out.emplace_back(e->d_name);
    ::closedir(d);
  }
  return out;
}

// Polls the state (at most 30 s) until the export has run: the trigger is taken up by the export's
// task a moment later, so an idle state counts only once the export was seen busy or its files are
// there. The states seen, in order, without repeats.
std::vector<std::int32_t> waitForTheExport(const std::function<std::int32_t(std::int32_t&)>& getState,
                                           const std::string& folder) {
  std::vector<std::int32_t> seen;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::int32_t state = -1;
    // A failed call ends the polling at once and returns what was seen so far. If the very first
    // call fails the list is empty, so callers must check for that before taking its last element.
    if (getState(state) != 0) break;
    if (seen.empty() || seen.back() != state) seen.push_back(state);
    const bool wasBusy = std::find(seen.begin(), seen.end(), 1) != seen.end();
    // With readings 0, 1, 0 the first 0 is passed over while the folder is empty, the 1 marks the
    // export busy, and the second 0 ends the loop with {0, 1, 0}. An export that runs entirely
    // between two polls is never seen as 1; its files in the folder end the wait instead.
    if (state == 0 && (wasBusy || !exportedFiles(folder).empty())) break;
    std::this_thread::sleep_for(20ms);
  }
  return seen;
}

TEST(ExportSettingsOnAnalyzerCore, SettingsTriggerStateResultAndTheExportedFiles) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  std::unique_ptr<testsupport::ChildProcess> core;
  ASSERT_NO_FATAL_FAILURE(analysis.startCore(core));
  // The size has to be taken before the run, because waitForResults is handed it as the starting
  // point.
  const long before = testsupport::OneAnalysis::fileSize(root.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  // A failure recorded inside a helper doesn't end this test by itself, so it is checked here
  // before waiting for results.
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);

  const std::string password = "Exp0rt-Secret";
  const std::string home = root.dir() + "/ftphome";
  testsupport::makeDirs(home + "/results");
  const int ftpPort = testsupport::freeTcpPort();
  testsupport::ChildProcess server({"/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
                                    std::to_string(ftpPort), home, "gc", password, root.dir() + "/ftp-commands.log"});
  // The server must have printed READY before an export is triggered, or the transfer could meet a
  // port nobody listens on yet.
  ASSERT_TRUE(server.waitForOutput("READY", 10s)) << server.err();
  const std::string stick = root.path("/mnt/usbdisk/gcroot");
  testsupport::makeDirs(stick);

  ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
  char cwd[4096];
  // getcwd returns the buffer it was given on success and null on failure, so comparing with cwd
  // is the check. The path is needed to change back at the end.
  ASSERT_EQ(::getcwd(cwd, sizeof cwd), cwd);
  std::string work = root.prepare("/pc/x");
  // Cuts the "/x" off the prepared path, leaving the folder itself as the working directory.
  work.resize(work.size() - 2);
  ASSERT_EQ(::chdir(work.c_str()), 0);
  coretest::pingOff(work);
  ClientLibrary::Unbind();
  {
    auto instrument = createObject<IInstrument>();
    auto log = std::make_shared<ExportCoreMessages>();
    instrument->Events().advise(log);
    const auto config = instrument->DConfig();
    config->EthernetSelected(true);
    // Sets the four address parts one at a time: 127, 0, 0, 1.
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    config->InstrInfo()->MPUFirmware(5.0);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    instrument->DAppStatus()->GCConnected(true);

    const auto ftp = instrument->DFTPClient();
    ftp->FTPServer("127.0.0.1");
    ftp->LoginName("gc");
    ftp->Password(password);
    ftp->ServerDir("results");
    ftp->FTPEnabled(true);
    ftp->SendChromFile(true);
    ftp->SendResultsFile(true);
    ftp->SendLogFile(true);
    ftp->FileNameFormat(0);
    ftp->MaxFiles(50);
    ftp->TCPPort(ftpPort);
    ASSERT_EQ(0, FTPClient::WriteFTPClient());
    // Changed here, so the read must bring the analyser's values back.
    ftp->FTPServer("x");
    ftp->LoginName("y");
    ftp->ServerDir("z");
    ftp->SendLogFile(false);
    ftp->TCPPort(1);
    ASSERT_EQ(0, FTPClient::ReadFTPClient());
    EXPECT_EQ("127.0.0.1", ftp->FTPServer());
    EXPECT_EQ("gc", ftp->LoginName());
    EXPECT_EQ("results", ftp->ServerDir());
    EXPECT_TRUE(ftp->SendLogFile());
    EXPECT_EQ(ftpPort, ftp->TCPPort());
    EXPECT_EQ(0, ftp->FileNameFormat());
    EXPECT_EQ(50, ftp->MaxFiles());
    EXPECT_EQ(password, ftp->Password()) << "the object keeps what the user entered";
    // Starts as a non-empty text, so the empty text expected below can only come from the call.
    std::string analyserPassword = "unread";
    EXPECT_EQ(0, FTPClient::ReadTextParameter(analyserPassword, FTPClient::kPassword));
    EXPECT_EQ("", analyserPassword) << "the analyser never gives the password back";

    const auto usb = instrument->DUSBClient();
    usb->Password("never-sent");
    usb->ServerDir("export/gc");
    usb->USBEnabled(true);
    usb->SendChromFile(true);
    usb->SendResultsFile(true);
    usb->SendLogFile(true);
    usb->FileNameFormat(1);
    usb->MaxFiles(12);
    ASSERT_EQ(0, USBClient::WriteUSBClient());
    // As with FTP, the object is changed after the write, so the old values can only return
    // through the read.
    usb->ServerDir("elsewhere");
    usb->MaxFiles(1);
    ASSERT_EQ(0, USBClient::ReadUSBClient());
    EXPECT_EQ("export/gc", usb->ServerDir());
    EXPECT_EQ(1, usb->FileNameFormat());
    EXPECT_EQ(12, usb->MaxFiles());

    // Both exports expose the same three calls, so one loop can drive them. The folder is the
    // server's or stick's root followed by the ServerDir set above.
    struct Export {
      const char* name;
      std::function<std::int32_t()> trigger;
      std::function<std::int32_t(std::int32_t&)> state, result;
      std::string folder;
    } const exports[] = {
        {"FTP", FTPClient::ActivateTrigger, FTPClient::GetState, FTPClient::GetResult, home + "/results"},
        {"USB", USBClient::ActivateTrigger, USBClient::GetState, USBClient::GetResult, stick + "/export/gc"},
    };
    for (const Export& e : exports) {
      ASSERT_EQ(0, e.trigger()) << e.name;
      const std::vector<std::int32_t> states = waitForTheExport(e.state, e.folder);
      // Guards the back() below, which is undefined on an empty vector.
      ASSERT_FALSE(states.empty()) << e.name;
      EXPECT_EQ(0, states.back()) << e.name;
      // Starts at -1 so that a result of 0 must have been stored by the call.
      std::int32_t result = -1;
      EXPECT_EQ(0, e.result(result)) << e.name;
      EXPECT_EQ(0, result) << e.name;
      EXPECT_FALSE(exportedFiles(e.folder).empty()) << e.name << ": nothing in " << e.folder << "\n" << core->err();
    }
    // The streamed front() is evaluated only when the expectation fails, and then the list holds
    // at least one message.
    EXPECT_TRUE(log->messages.empty()) << log->messages.front();
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  // The block has closed by now, so its references to the instrument, the settings objects and the
  // log are released before the library is unbound.
  ClientLibrary::Unbind();
  // Records a failure without leaving the test, so the analyser process below is still stopped and
  // its output still searched.
  if (::chdir(cwd) != 0) ADD_FAILURE() << "chdir back";
  ::unsetenv("XDG_CONFIG_HOME");
  // The process has to end before its output is searched, so that lines written while shutting
  // down are covered too.
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
  EXPECT_EQ(std::string::npos, core->err().find(password)) << "no trace carries the password";
  EXPECT_EQ(std::string::npos, core->out().find(password));
  EXPECT_EQ(std::string::npos, testsupport::readFile(root.path("/var/halvex/trace.txt")).find(password));
}

}  // namespace
