// The binding through the real libAnalyzerClientDll.so against AnalyzerCore with its parameter
// server on the simulated IO controller, in a temporary root and port range.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MainServer.h"

#include "ChildProcess.h"
#include "Forked.h"
#include "LinkRelay.h"
#include "NetNamespace.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;
using linktest::Messages;

class LinkOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    root_.writeFile("/fixture.json", R"({"values":[{"parameter":204,"channel":1,"integer":240},)"
                                     R"({"parameter":204,"channel":2,"integer":300},)"
                                     R"({"parameter":204,"channel":3,"integer":360},)"
                                     R"({"parameter":204,"channel":4,"integer":420}]})");
    // The settings store and the library's working folder (its settings and debug files) are ours;
    // the start pings as it does with no settings file.
    ping_ = coretest::Ping::on;
    ASSERT_NO_FATAL_FAILURE(startCore({}, {"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")}));
    ClientLibrary::DataStreamHandle() = 0;
  }
  void TearDown() override {
    ClientLibrary::Unbind();
    stopCore();
  }
  // Every file the library left in its working folder, as one text.
  std::string workFiles() const {
    std::string all;
    const std::string& work = pc_.work();
    if (DIR* d = ::opendir(work.c_str())) {
      while (dirent* e = ::readdir(d)) all += testsupport::readFile(work + "/" + e->d_name);
      ::closedir(d);
    }
    return all;
  }

};

TEST_F(LinkOnAnalyzerCore, ConnectionsListsAndTheDisconnect) {
  auto root = createObject<IInstrument>();
  auto recorder = std::make_shared<linktest::MessageRecorder>();
  root->Events().advise(recorder);
  const auto config = root->DConfig();
  config->EthernetSelected(true);
  for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
  ASSERT_EQ(GC::StartAnalyzerCore(), 0) << "the library built here, ping on";

  // Readers may be many. A connection made over a held handle leaves the old one to its caller.
  std::vector<std::int32_t> replaced;
  EXPECT_EQ(GC::MakeConnection(1), 0);
  replaced.push_back(ClientLibrary::ConnectionHandle());
  EXPECT_EQ(GC::MakeConnection(1), 0);
  replaced.push_back(ClientLibrary::ConnectionHandle());
  // A controller from 127.0.0.2 holds the analyser: ours from another address gets 5.
  {
    testsupport::ChildProcess other(std::vector<std::string>{
        "/usr/bin/python3", "-c",
        "import sys; sys.path.insert(0, sys.argv[1]); import isrv_client; isrv_client.PORT = int(sys.argv[2]); "
        "c = isrv_client.Client('127.0.0.2'); print('login', c.login(0, b'Mekoru'), flush=True); "
        "sys.stdin.read(); c.close()",
        testsupport::sourcePath("analyzer/Inst/tests"), std::to_string(ports_.port(6120))});
    ASSERT_TRUE(other.waitForOutput("login 0", 20s)) << other.out() << other.err();
    EXPECT_EQ(GC::MakeConnection(0), 5);
    other.writeStdin("end\n");
    other.closeStdin();
    EXPECT_TRUE(other.wait(20s));
  }
  ASSERT_EQ(GC::MakeConnection(0), 0);
  EXPECT_NE(ClientLibrary::ConnectionHandle(), 0);
  EXPECT_EQ(config->ClientName(), "Lumbrel");
  // A second controller from the same address replaces the first.
  replaced.push_back(ClientLibrary::ConnectionHandle());
  ASSERT_EQ(GC::MakeConnection(0), 0);
  ASSERT_EQ(GC::MakeDataStreamConnection(), 0);
  EXPECT_NE(ClientLibrary::DataStreamHandle(), 0);
  EXPECT_EQ(config->ClientName(), "LKDLL");

  // The longest list a call may carry, each value where the list put it.
  GC::WorkingList list;
  list.Begin();
  for (int i = 0; i < 199; ++i) list.Add(204, 1 + i % 4);
  std::vector<std::int32_t> seen;
  const auto keep = [&](const ParamList& item, GC::Staging& s) {
    const std::int32_t v = item.intvalue;
    s.Store([&seen, v] { seen.push_back(v); });
  };
  ASSERT_EQ(GC::ReadList(list, keep, "Upload"), 0);
  ASSERT_EQ(seen.size(), 199u);
  for (int i = 0; i < 199; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], 240 + 60 * (i % 4)) << i;

  // IOspreyAPI.BreakConnection keeps the handle; a list on it is refused and stores nothing.
  const std::int32_t handle = ClientLibrary::ConnectionHandle();
  EXPECT_EQ(root->IOspreyAPI()->BreakConnection(), 0);
  EXPECT_EQ(ClientLibrary::ConnectionHandle(), handle);
  seen.clear();
  const std::int32_t result = GC::ReadList(list, keep, "Upload");
  EXPECT_EQ(result, 6);
  MainServer::ReportReadParamListError(result, -1, list, "Upload");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(recorder->messages, (Messages{{"Upload; ReadParamList error=6", 0}}));

  EXPECT_EQ(ClientLibrary::DataStreamDisconnect(ClientLibrary::DataStreamHandle()), 0);
  // The replaced sessions are gone on the analyser; breaking their handles frees them here.
  for (const std::int32_t h : replaced) ClientLibrary::BreakConnection(h);
  ClientLibrary::shutdownGC();
  // The credentials went to the analyser and nowhere else.
  const std::string files = workFiles() + core_->out() + core_->err();
  EXPECT_EQ(files.find("Mekoru"), std::string::npos);
  EXPECT_EQ(files.find("quisbelt"), std::string::npos);
}

}  // namespace

namespace {

// The scripted parameter-and-command server logs every request it receives.
TEST(LinkOnScriptedServer, TwoHundredItemsAreRefusedWithoutARequest) {
  testsupport::PortRange ports;
  testsupport::TempRoot tmp;
  testsupport::ChildProcess server(std::vector<std::string>{
      "/usr/bin/python3", testsupport::sourcePath("client/tests/isrv_server.py"), std::to_string(ports.port(6120))});
  ASSERT_TRUE(server.waitForOutput("ready", 20s)) << server.err();
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string oldConfig = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", (tmp.dir() + "/config").c_str(), 1);
  // The library's settings and debug files live in the working folder.
  char cwd[4096];
  ASSERT_EQ(::getcwd(cwd, sizeof cwd), cwd);
  ASSERT_EQ(::chdir(tmp.dir().c_str()), 0);
  coretest::pingOff(tmp.dir());
  ClientLibrary::Unbind();
  {
    auto root = createObject<IInstrument>();
    auto recorder = std::make_shared<linktest::MessageRecorder>();
    root->Events().advise(recorder);
    const auto config = root->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(1), 0);
    EXPECT_TRUE(server.waitForOutput("login class=1 name=Lumbrel credential=Mekoru", 10s)) << server.out();
    GC::WorkingList list;
    list.Begin();
    for (int i = 0; i < 200; ++i) list.Add(204, 1);
    const std::int32_t result = GC::ReadList(list, [](const ParamList&, GC::Staging&) { FAIL(); }, "Upload");
    EXPECT_EQ(result, 27);
    MainServer::ReportReadParamListError(result, -1, list, "Upload");
    EXPECT_EQ(recorder->messages, (Messages{{"Upload; ReadParamList error=27", 0}}));
    EXPECT_EQ(GC::WriteList(list, "Download"), 27);
    // A list that may go out shows up in the log; the refused ones before it did not.
    list.Begin();
    list.Add(204, 1);
    GC::ReadList(list, [](const ParamList&, GC::Staging&) {}, "Upload");
    EXPECT_TRUE(server.waitForOutput("request service=400", 10s)) << server.out();
    const std::string log = server.out();
    const auto login = log.find("request service=1\n");
    ASSERT_NE(login, std::string::npos) << log;
    EXPECT_EQ(log.find("request service=", login + 1), log.find("request service=400")) << log;
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  if (::chdir(cwd) != 0) ADD_FAILURE() << "chdir back";
  if (oldConfig.empty()) ::unsetenv("XDG_CONFIG_HOME");
  else ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
  server.signal(SIGTERM);
  server.wait(10s);
}

}  // namespace

namespace {

// An analyser that does not answer the library's ping: the start fails with -1 after the ping's two
// tries. In a network namespace of a child's own, where echo requests are ignored.
TEST(LinkStart, NoEchoReplyFailsTheStartAfterAboutASecond) {
  testsupport::TempRoot tmp;
  const pid_t child = testsupport::forkChild([&]() -> int {
    std::string why;
    if (!testsupport::enterNetNamespace({}, &why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return testsupport::kNoNamespace;
    }
    {
      std::ofstream ignore("/proc/sys/net/ipv4/icmp_echo_ignore_all");
      ignore << "1\n";
      if (!ignore.flush()) return testsupport::kNoNamespace;
    }
    ::setenv("XDG_CONFIG_HOME", (tmp.dir() + "/config").c_str(), 1);
    if (::chdir(tmp.dir().c_str()) != 0) return 3;
    auto instrument = createObject<IInstrument>();
    const auto config = instrument->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t status = GC::StartAnalyzerCore();
    const auto took = std::chrono::steady_clock::now() - start;
    if (status != -1) return 1;
    if (took < 800ms || took > 5s) return 2;
    return 0;
  });
  const int result = testsupport::waitChild(child, 30s);
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no network namespace here";
  EXPECT_EQ(result, 0) << "1: not -1; 2: not after about a second";
}

}  // namespace

namespace {

// The PC on its COM3 and AnalyzerCore on its primary serial line (COM1 of its root), joined by a relayed
// cable: the relay answers the ping the analyser's line sends on opening, before the PC's line exists.
class LinkOverSerial : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    cable_ = std::make_unique<testsupport::RelayedCable>(root_.path("/pc-com3"), root_.path("/dev/com1"),
                                                          root_.path("/relay"));
    ASSERT_TRUE(cable_->ready()) << cable_->err();
    ::setenv("ANALYZER_COM3", root_.path("/pc-com3").c_str(), 1);
    root_.writeFile("/fixture.json", R"({"values":[{"parameter":204,"channel":3,"integer":360}]})");
    ASSERT_NO_FATAL_FAILURE(startCore({}, {"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")}));
    ASSERT_TRUE(cable_->answerFirstPingThenRelay(10s)) << core_->err();
  }
  void TearDown() override {
    ClientLibrary::Unbind();
    ::unsetenv("ANALYZER_COM3");
    stopCore();
    cable_.reset();
  }
  std::unique_ptr<testsupport::RelayedCable> cable_;
};

// A serial line is anyone's: the controlling login carries the credential of the settings, and the
// analyser refuses one that is not its own with 1.
TEST_F(LinkOverSerial, TheDefaultCredentialLogsInAndAWrongOneGetsOne) {
  auto root = createObject<IInstrument>();
  const auto config = root->DConfig();
  config->EthernetSelected(false);
  config->Serialport(3);
  ASSERT_EQ(GC::StartAnalyzerCore(), 0);
  ASSERT_EQ(GC::MakeConnection(0), 0) << core_->err();
  const std::int32_t control = ClientLibrary::ConnectionHandle();
  EXPECT_NE(control, 0);
  EXPECT_EQ(config->ClientName(), "Lumbrel");
  // The line carries the session's lists.
  GC::WorkingList list;
  list.Begin();
  list.Add(204, 3);
  std::int32_t seen = 0;
  ASSERT_EQ(GC::ReadList(list, [&](const ParamList& item, GC::Staging&) { seen = item.intvalue; }, "Upload"), 0);
  EXPECT_EQ(seen, 360);
  EXPECT_EQ(ClientLibrary::BreakConnection(control), 0);

  pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
  ASSERT_TRUE(store.write("Link", "ControlPassword", "Mekoru2"));
  ClientLibrary::ConnectionHandle() = 0;
  EXPECT_EQ(GC::MakeConnection(0), 1);
  EXPECT_EQ(ClientLibrary::ConnectionHandle(), 0);
  // A reader needs no credential, on the same line.
  EXPECT_EQ(GC::MakeConnection(1), 0);
  EXPECT_NE(ClientLibrary::ConnectionHandle(), 0);
  EXPECT_EQ(ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle()), 0);
  ClientLibrary::shutdownGC();
}

}  // namespace
