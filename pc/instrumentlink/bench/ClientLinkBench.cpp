// The client-library binding: a 199-item list read through GC::ReadList and the real library against
// AnalyzerCore (compare ClientDllBench's BM_ReadParamList199 for the library alone), and a single-value
// read with its message-pump pass on the scripted fake client library. The method transfers with four
// channels (72 items each way), the nine slot-name lists and the method validation. A command's round
// trip against AnalyzerCore, and module FTPServer's login test and 1 MiB transfers against pyftpdlib.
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
#include "BenchSession.h"
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "EventLoop.h"
#include "FTPServer.h"
#include "GC.h"
#include "GCCommands.h"
#include "IInstrument.h"
#include "MethodTransfers.h"
#include "MethodModule.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"
#include "OspreyModule.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "StatusTransfers.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

using linkbench::Session;

Session& session() {
  static Session s;
  return s;
}

// The integrator's program tables for the transfers' benchmark: 30 timed events per channel.
std::string integratorPrograms() {
  std::string programs;
  for (int n = 1; n <= 4; ++n)
    programs += std::string(n > 1 ? "," : "") + "{\"channel\":" + std::to_string(n) + ",\"program\":0,\"steps\":30}";
  return "\"programs\":[" + programs + "]";
}

struct Core : linkbench::Core {
  bool ready = false;
  Core() {
    std::string fixture = R"({"values":[)";
    for (int n = 1; n <= 4; ++n)
      fixture += std::string(n > 1 ? "," : "") + R"({"parameter":)" + std::to_string(501 + n) + R"(,"integer":1})";
    session().root.writeFile("/fixture.json", fixture + "]," + integratorPrograms() + "}");
    // Four channels fitted and reported installed, an extension board: the configuration upload's six
    // lists at their longest. The controller's connection: the downloads write.
    ready = connect(session(), {"--fitted", "15", "--board", "0:3"},
                    {"ANALYZER_PS_FIXTURE=" + session().root.path("/fixture.json")});
  }
};

// The integration results of four channels of 99 identified peaks with baselines (1 + 4 + 396 lists,
// at most 45 items each) through the real library on loopback. AnalyzerCore's integrator answers its
// results itself, and a run on the simulators finds no peaks, so the scripted server isrv_server.py
// stands in for it here; it runs first and leaves the session's ports to AnalyzerCore.
void BM_UploadIntegrationResultsFourChannelsOf99Peaks(benchmark::State& state) {
  std::string values;
  const auto value = [&](int parameter, int channel, int step, int integer) {
    values += std::string(values.empty() ? "" : ",") + "\"" + std::to_string(parameter) + "/" +
              std::to_string(channel) + "/" + std::to_string(step) + "\": [0, " + std::to_string(integer) + ", 0]";
  };
  for (int n = 1; n <= 4; ++n) {
    for (int p : {1202, 1214, 1249}) value(p, n, 0, 99);
    for (int i = 1; i <= 99; ++i) {
      value(1209, n, i, 1);
      value(1218, n, i, 1 + i % 29);
    }
  }
  session().root.writeFile("/results.json", "{\"values\": {" + values + "}}");
  testsupport::ChildProcess server(std::vector<std::string>{"/usr/bin/python3", ISRV_SERVER,
                                                            std::to_string(session().ports.port(6120)),
                                                            session().root.path("/results.json")});
  session().use(CLIENT_DLL);
  const auto config = (*session().instrument)->DConfig();
  config->EthernetSelected(true);
  for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
  for (int n = 1; n <= 4; ++n) config->Channel(n)->ChanInstalled(true);
  config->InstrInfo()->MPUFirmware(4.03312);
  if (!server.waitForOutput("ready", 20s) || GC::StartAnalyzerCore() != 0 || GC::MakeConnection(1) != 0) {
    state.SkipWithError("scripted server not reached");
    return;
  }
  const auto results = PEKR::GetPEKRResults();
  for (auto _ : state) {
    if (PEKR::UploadIntegrationResults() != 0) state.SkipWithError("upload failed");
  }
  if (results->Channel(4)->PeaksDetected() != 99 || results->Channel(4)->Peak(99)->PeakID() != 396)
    state.SkipWithError("the script's peaks were not read");
  state.counters["lists"] = 1 + 4 + 4 * 99;
  ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
  ClientLibrary::shutdownGC();
  ClientLibrary::Unbind();
  server.signal(SIGTERM);
  server.wait(10s);
}
BENCHMARK(BM_UploadIntegrationResultsFourChannelsOf99Peaks)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(20, 1));

// One analyser for every benchmark that needs it.
Core& analyser() {
  static Core core;
  return core;
}

void BM_ReadList199ThroughTheBinding(benchmark::State& state) {
  Core& core = analyser();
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


// The method benchmarks run before the fake client library is bound.
bool methodLink() { return analyser().ready; }

// Four used channels with every option, a programmed pressure and the inversion window: 72 records.
void fourChannelMethod() {
  const auto instrument = *session().instrument;
  const auto config = instrument->DConfig();
  config->HeatedSampleInlet(true);
  config->PressUnit(0);
  config->InstrInfo()->MPUFirmware(4.03312);
  instrument->IOsprey()->MethodDefaultSettings();
  for (int n = 1; n <= 4; ++n) {
    const auto cc = config->Channel(n);
    cc->ChanInstalled(true);
    cc->InjHeatEnabled(true);
    cc->BackflushEnabled(true);
    cc->Egc(true);
    const auto cm = instrument->DMethod()->Channel(n);
    cm->Sensitivity(2);
    cm->EgcProgrammed(true);
    cm->EgcInitP(100);
    cm->EgcRiseP(50);
    cm->EgcFinalP(200);
  }
}

void BM_ChannelMethodDownload72(benchmark::State& state) {
  if (!methodLink()) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  fourChannelMethod();
  for (auto _ : state)
    if (GC::DownloadChanMethod() != 0) state.SkipWithError("download failed");
  state.SetItemsProcessed(72 * state.iterations());
}
BENCHMARK(BM_ChannelMethodDownload72)->UseRealTime()->Iterations(testsupport::fullOrSmoke(1000, 3));

void BM_ChannelMethodUpload72(benchmark::State& state) {
  if (!methodLink()) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  fourChannelMethod();
  for (auto _ : state)
    if (GC::UploadChanMethod() != 0) state.SkipWithError("upload failed");
  state.SetItemsProcessed(72 * state.iterations());
}
BENCHMARK(BM_ChannelMethodUpload72)->UseRealTime()->Iterations(testsupport::fullOrSmoke(1000, 3));

void BM_SystemMethodDownloadAndUpload(benchmark::State& state) {
  if (!methodLink()) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  fourChannelMethod();
  for (auto _ : state)
    if (GC::DownloadSystemMethod() != 0 || GC::UploadSystemMethod() != 0) state.SkipWithError("transfer failed");
}
BENCHMARK(BM_SystemMethodDownloadAndUpload)->UseRealTime()->Iterations(testsupport::fullOrSmoke(1000, 3));

void BM_UploadSlotNameList(benchmark::State& state) {
  if (!methodLink()) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  for (auto _ : state) GC::UploadSlotNameList();
  if (GC::ReadSlotMethodName(1).empty()) state.SkipWithError("no slot name read");
}
BENCHMARK(BM_UploadSlotNameList)->UseRealTime()->Iterations(testsupport::fullOrSmoke(300, 2));

void BM_GetMethodValidation(benchmark::State& state) {
  fourChannelMethod();
  const auto osprey = (*session().instrument)->IOsprey();
  std::int32_t chanError = 0;
  for (auto _ : state) benchmark::DoNotOptimize(osprey->GetMethodValidation(chanError));
}
BENCHMARK(BM_GetMethodValidation)->Iterations(testsupport::fullOrSmoke(100000, 10));

// The configuration and status transfers on the same analyser, as a controller in service mode.
Core* controller(benchmark::State& state) {
  Core& core = analyser();
  static bool inService = false;
  if (core.ready && !inService) {
    inService = GC::MakeConnection(0) == 0 &&
                ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 8) == 0 &&
                GC::UploadConfig(true, true) == 0;
  }
  if (!core.ready || !inService) {
    state.SkipWithError("AnalyzerCore not reached, or no controller in service mode");
    return nullptr;
  }
  return &core;
}

void BM_UploadConfigFourChannelsEveryGate(benchmark::State& state) {
  if (controller(state) == nullptr) return;
  for (auto _ : state) {
    if (GC::UploadConfig(true, true) != 0) state.SkipWithError("upload failed");
  }
  const auto config = (*session().instrument)->DConfig();
  state.counters["boards"] = config->TotalDetectedExtBoards();
  int channels = 0;
  for (int n = 1; n <= 4; ++n) channels += config->Channel(n)->ChanInstalled() ? 1 : 0;
  state.counters["channels"] = channels;
}
BENCHMARK(BM_UploadConfigFourChannelsEveryGate)->UseRealTime()->Iterations(testsupport::fullOrSmoke(500, 2));

void BM_UploadUSBConfiguration(benchmark::State& state) {
  if (controller(state) == nullptr) return;
  const auto config = (*session().instrument)->DConfig();
  for (auto _ : state) {
    if (GC::UploadUSBConfiguration() != 0) state.SkipWithError("USB upload failed");
  }
  // The analyser's own table size: one list per entry after the sizes' list.
  state.counters["devices"] = config->USBDeviceActualListSize();
  state.counters["entries"] = config->USBDeviceMaximumListSize();
}
BENCHMARK(BM_UploadUSBConfiguration)->UseRealTime()->Iterations(testsupport::fullOrSmoke(500, 2));

// One entry of the USB table as the upload reads it once devices are present (the analyser here reports
// none): 20 serial-number characters and the active flag.
void BM_UsbDeviceEntryList(benchmark::State& state) {
  if (controller(state) == nullptr) return;
  GC::WorkingList list;
  for (auto _ : state) {
    list.Begin(false);
    for (std::uint32_t step = 0; step < 20; ++step) list.Add(13002, 0, step);
    list.Add(13003, 0);
    if (GC::ReadList(list, [](const ParamList&, GC::Staging&) {}, "Bench") != 0) state.SkipWithError("entry failed");
  }
}
BENCHMARK(BM_UsbDeviceEntryList)->UseRealTime()->Iterations(testsupport::fullOrSmoke(1000, 2));

void BM_DownloadConfigUserAndAutomation16Inputs(benchmark::State& state) {
  if (controller(state) == nullptr) return;
  const auto config = (*session().instrument)->DConfig();
  config->MaxDigitalInputs(16);
  for (auto _ : state) {
    if (GC::DownloadConfigUser() != 0 || GC::DownloadConfigAutomation() != 0) state.SkipWithError("download failed");
  }
}
BENCHMARK(BM_DownloadConfigUserAndAutomation16Inputs)->UseRealTime()->Iterations(testsupport::fullOrSmoke(500, 2));

void BM_StatusPollThreeListsFourChannels(benchmark::State& state) {
  if (controller(state) == nullptr) return;
  for (auto _ : state) {
    const std::int32_t a = GC::UploadStatus();
    const std::int32_t b = GC::UploadStatusAdvanced();
    const std::int32_t c = GC::UploadStatusSetpoints();
    if (a != 0 || b != 0 || c != 0) state.SkipWithError("status poll failed");
  }
}
BENCHMARK(BM_StatusPollThreeListsFourChannels)->UseRealTime()->Iterations(testsupport::fullOrSmoke(1000, 2));

// The method upload's events and settings with 4 x 30 events on the fixture's program tables (the
// peak-table and calibration parts stand in as no-ops).
void BM_UploadPEKRMethodFourChannelsOf30Events(benchmark::State& state) {
  Core& core = analyser();
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  const auto config = (*session().instrument)->DConfig();
  for (int n = 1; n <= 4; ++n) config->Channel(n)->ChanInstalled(true);
  const auto none = [] { return 0; };
  PEKR::SetPeakTableCalibration({none, none, none, none, none});
  const auto events = Method::GetIntegrationEvents();
  for (auto _ : state) {
    if (PEKR::UploadPEKRMethod() != 0) state.SkipWithError("upload failed");
  }
  if (events->Channel(4)->TotalEvents() != 30) state.SkipWithError("the fixture's events were not read");
  PEKR::SetPeakTableCalibration({});
  // Per channel a size read and a list of 120 items; then the settings' list.
  state.counters["calls"] = 4 + 4 + 1;
}
BENCHMARK(BM_UploadPEKRMethodFourChannelsOf30Events)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(50, 1));

// The peak table and calibration at their largest: four channels of 29 rows, 80 points each.
void FillPeakTablesAndPoints() {
  const auto config = (*session().instrument)->DConfig();
  for (int n = 1; n <= 4; ++n) config->Channel(n)->ChanInstalled(true);
  config->InstrInfo()->MPUFirmware(4.03312);
  const auto table = Method::GetPeakTable();
  const auto cal = Method::GetCalibration();
  for (int n = 1; n <= 4; ++n)
    for (int c = 1; c <= 29; ++c) {
      const auto row = table->Channel(n)->Tbl(c);
      row->Enabled(true);
      row->PeakID(static_cast<std::int16_t>(c));
      row->PkName("Peak " + std::to_string(c));
      row->RetTime(static_cast<float>(10 * c));
      const auto points = cal->Channel(n)->Tbl(c);
      points->TotalCalibPoints(80);
      for (int p = 0; p < 80; ++p) {
        points->Amount(p, 1 + p);
        points->Area(p, 100.0 * (1 + p));
        points->LevelNr(p, static_cast<std::int16_t>(1 + p % 7));
      }
    }
}

// Download and upload of 4 x 29 peak-table rows (116 entries, lists of 31 items).
void BM_PeakTableRoundTripFourChannelsOf29Rows(benchmark::State& state) {
  Core& core = analyser();
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  FillPeakTablesAndPoints();
  for (auto _ : state) {
    if (PEKR::DownloadPeakTable() != 0 || PEKR::UploadPeakTable() != 0) state.SkipWithError("transfer failed");
  }
  if (Method::GetPeakTable()->Channel(4)->TotalPeaks() != 29) state.SkipWithError("the rows were not read back");
}
BENCHMARK(BM_PeakTableRoundTripFourChannelsOf29Rows)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(20, 1));

// The worst point download: 4 x 29 rows x 80 points, one list per point, 116 totals, one command.
void BM_DownloadCalibrationPointsWorst(benchmark::State& state) {
  Core& core = analyser();
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  FillPeakTablesAndPoints();
  const auto cal = Method::GetCalibration();
  cal->DownloadCalPoints(0);
  if (PEKR::DownloadPeakTable() != 0 || PEKR::DownloadCalibration() != 0) {
    state.SkipWithError("the calibration entries were not made");
    return;
  }
  for (auto _ : state) {
    cal->DownloadCalPoints(4);
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 29; ++c) cal->Channel(n)->Tbl(c)->TotalCalibPoints(80);
    if (PEKR::DownloadCalibrationPoints() != 0) state.SkipWithError("download failed");
  }
  state.counters["lists"] = 4 * 29 * 80 + 4 * 29;
}
BENCHMARK(BM_DownloadCalibrationPointsWorst)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(3, 1));

// The calibration results at the same size: alarm, 4 factor lists, one count list, 4 x 29 x 8 point blocks.
void BM_UploadCalibrationResultsWorst(benchmark::State& state) {
  Core& core = analyser();
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  FillPeakTablesAndPoints();
  const auto cal = Method::GetCalibration();
  cal->DownloadCalPoints(4);
  if (PEKR::DownloadPeakTable() != 0 || PEKR::DownloadCalibration() != 0 || PEKR::UploadPeakTable() != 0) {
    state.SkipWithError("the calibration was not made");
    return;
  }
  for (auto _ : state) {
    if (PEKR::UploadCalibrationResults() != 0) state.SkipWithError("upload failed");
  }
  if (cal->Channel(4)->Tbl(29)->TotalCalibPoints() != 80 || cal->Channel(4)->Tbl(29)->Area(79) != 8000)
    state.SkipWithError("the points were not read back");
  state.counters["lists"] = 1 + 4 + 1 + 4 * 29 * 8;
}
BENCHMARK(BM_UploadCalibrationResultsWorst)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(10, 1));

// Last: it binds the fake client library for the rest of the run.
// A run started and stopped again on a controller's connection: two commands, each a round trip.
void BM_CommandStartAndStopRun(benchmark::State& state) {
  if (!analyser().ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  for (auto _ : state) {
    if (GC::CommandStartRun() != 0 || GC::CommandStopRun() != 0) state.SkipWithError("command refused");
  }
  state.SetItemsProcessed(2 * state.iterations());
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
