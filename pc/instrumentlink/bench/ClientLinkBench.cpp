// The client-library binding: a 199-item list read through GC::ReadList and the real library against
// AnalyzerCore (compare ClientDllBench's BM_ReadParamList199 for the library alone), a single-value
// read with its message-pump pass on the scripted stand-in library, a command's round trip against
// AnalyzerCore, and module FTPServer's login test and 1 MiB transfers against pyftpdlib on loopback.
#include <dlfcn.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "FTPServer.h"
#include "GC.h"
#include "GCCommands.h"
#include "IInstrument.h"
#include "OspreyModule.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// A root, a settings folder and a working folder of the benchmark's own.
struct Session {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  // Kept to the end of the process: the modules it holds are per thread and go first at exit.
  ComRef<IInstrument>* instrument;
  Session() {
    root.prepare("/var/halvex/trace.txt");
    root.writeFile("/work/AnalyzerClientDll.ini", "[connect] ping=off\n");
    ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
    if (::chdir(root.path("/work").c_str()) != 0) std::abort();
    instrument = new ComRef<IInstrument>(createObject<IInstrument>());
  }
  void use(const std::string& library) {
    ClientLibrary::Unbind();
    pcport::SettingsStore(pcport::SettingsStore::Scope::User).write("Link", "ClientLibrary", library);
  }
};

Session& session() {
  static Session s;
  return s;
}

struct Core {
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<testsupport::ChildProcess> core;
  bool ready = false;
  Core() {
    session().use(CLIENT_DLL);
    ioc.start();
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    if (!core->waitForOutput("Started reactor task", 20s)) return;
    const auto config = (*session().instrument)->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    ready = GC::StartAnalyzerCore() == 0 && GC::MakeConnection(1) == 0;
  }
  ~Core() {
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

void BM_ReadList199ThroughTheBinding(benchmark::State& state) {
  static Core core;
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  GC::WorkingList list;
  double sum = 0;
  for (auto _ : state) {
    list.Begin();
    for (int i = 0; i < 199; ++i) list.Add(104);
    if (GC::ReadList(list, [&](const ParamList& item, GC::Staging& s) { s.Store([&sum, v = item.realvalue] { sum += v; }); },
                     "Bench") != 0)
      state.SkipWithError("list read failed");
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadList199ThroughTheBinding)->UseRealTime()->Iterations(testsupport::fullOrSmoke(2000, 5));

// A run started and stopped again on a controller's connection: two commands, each a round trip.
void BM_CommandStartAndStopRun(benchmark::State& state) {
  static Core core;
  if (!core.ready || GC::MakeConnection(0) != 0) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  for (auto _ : state) {
    if (GC::CommandStartRun() != 0 || GC::CommandStopRun() != 0) state.SkipWithError("command refused");
  }
  state.SetItemsProcessed(2 * state.iterations());
  GC::MakeConnection(1);
}
BENCHMARK(BM_CommandStartAndStopRun)->UseRealTime()->Iterations(testsupport::fullOrSmoke(500, 2));

// pyftpdlib on the analyser's FTP port moved into the session's range, the login in the settings.
struct FtpPeer {
  std::unique_ptr<testsupport::ChildProcess> server;
  std::string home, local;
  bool ready = false;
  FtpPeer() {
    home = session().root.prepare("/ftphome/x");
    home.resize(home.size() - 2);
    local = session().root.path("/work/CHROM.DAT");
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(local, std::ios::binary) << bytes;
    pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
    store.write("Link", "FtpUser", "bench");
    store.write("Link", "FtpPassword", "bench-pw");
    server = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
        std::to_string(session().ports.port(21)), home, "bench", "bench-pw", session().root.path("/ftp.log")});
    if (!server->waitForOutput("READY", 10s)) return;
    const auto config = (*session().instrument)->DConfig();
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    ready = FTPServer::PutFile(local, "CHROM.DAT") == 0;
  }
  ~FtpPeer() {
    server->signal(SIGTERM);
    server->wait(10s);
  }
};
FtpPeer& ftpPeer() {
  static FtpPeer peer;
  return peer;
}

void BM_FtpCheckLogin(benchmark::State& state) {
  if (!ftpPeer().ready) {
    state.SkipWithError("FTP server not reached");
    return;
  }
  for (auto _ : state) {
    if (FTPServer::CheckLogin("127.0.0.1") != 0) state.SkipWithError("login failed");
  }
}
BENCHMARK(BM_FtpCheckLogin)->UseRealTime()->Iterations(testsupport::fullOrSmoke(200, 2));

// Each transfer logs in twice: the login test, then its own session.
void BM_FtpPutFile1MiB(benchmark::State& state) {
  FtpPeer& peer = ftpPeer();
  if (!peer.ready) {
    state.SkipWithError("FTP server not reached");
    return;
  }
  for (auto _ : state) {
    if (FTPServer::PutFile(peer.local, "CHROM.DAT") != 0) state.SkipWithError("put failed");
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_FtpPutFile1MiB)->UseRealTime()->Iterations(testsupport::fullOrSmoke(100, 1));

void BM_FtpGetFile1MiB(benchmark::State& state) {
  FtpPeer& peer = ftpPeer();
  if (!peer.ready) {
    state.SkipWithError("FTP server not reached");
    return;
  }
  const std::string target = session().root.path("/work/fetched.dat");
  for (auto _ : state) {
    if (FTPServer::GetFile("CHROM.DAT", target) != 0) state.SkipWithError("get failed");
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_FtpGetFile1MiB)->UseRealTime()->Iterations(testsupport::fullOrSmoke(100, 1));

#ifdef FAKE_CLIENT
void BM_SingleValueReadWithPumpOnTheFake(benchmark::State& state) {
  session().use(FAKE_CLIENT);
  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  if (GC::MakeConnection(1) != 0) state.SkipWithError("no connection");
  double real = 0;
  std::int32_t integer = 0;
  for (auto _ : state) {
    loop.post([] {});
    if (Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 1, 0, 204, real, integer) != 0)
      state.SkipWithError("read failed");
  }
  pcport::EventLoop::setCurrent(nullptr);
  ClientLibrary::Unbind();
}
BENCHMARK(BM_SingleValueReadWithPumpOnTheFake)->Iterations(testsupport::fullOrSmoke(100000, 10));
#endif

}  // namespace
