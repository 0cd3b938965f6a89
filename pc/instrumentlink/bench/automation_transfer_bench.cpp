// The automation module's transfers: a sequence of 100 lines with both blocks full (20 lines each),
// in stream-selector mode with every firmware gate, downloaded (about 285 requests) and uploaded
// (about 10 lists), and one status poll's reads (processing state, automation status). CPU time on
// the recording fake client library; wall time against AnalyzerCore on loopback with a relay stream
// selector of four streams in its database. The same for the FTP export settings: four texts written
// (a clear and a list per 20 characters each, the password's included) and three read back (a list
// per ten characters; the password is never read), with the port, the switches and the file count;
// texts of 256 characters on the fake library, of 41 (the analyser's longest server name) on AnalyzerCore.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AutomationLink.h"
#include "BenchRun.h"
#include "BenchSession.h"
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "ExportClients.h"
#include "GC.h"
#include "IInstrument.h"
#include "MainServer.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "StreamSelectorFixture.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Messages of a failed transfer go to standard error.
struct Printer : IInstrumentEvents {
  void Message(const std::string& text, std::int32_t) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

struct Session : linkbench::Session {
  Session() {
    (*instrument)->Events().advise(std::make_shared<Printer>());
    const auto config = (*instrument)->DConfig();
    config->AutoSamplerIndex(1);
    config->ExternalStreamControl(false);
    config->InstrInfo()->MPUFirmware(4.0030570);
    MainServer::GetAppStatus()->EmuMode(false);
    fill();
  }
  // The FTP export's four texts, each of `length` characters.
  void ftpTexts(int length) {
    const auto ftp = (*instrument)->DFTPClient();
    const auto text = [length](char first) {
      std::string t;
      for (int i = 0; i < length; ++i) t += static_cast<char>(first + i % 26);
      return t;
    };
    ftp->FTPServer(text('a'));
    ftp->LoginName(text('A'));
    ftp->Password(text('b'));
    ftp->ServerDir(text('B'));
  }
  // Every line used; streams 1-4, as the analyser's selector has them.
  void fill() {
    Automation::EmptySequence();
    const auto main = (*instrument)->DAutomMain();
    for (int i = 0; i < 100; ++i) {
      const auto l = main->Table(i);
      l->RunType(static_cast<std::int16_t>(1 + i % 2));
      l->CalLevel(static_cast<std::int16_t>(i % 2));
      l->Replicates(1 + i % 3);
      l->Stream(static_cast<std::int16_t>(1 + i % 4));
      l->FlushTime(30.0);
      l->Slot(static_cast<std::int16_t>(i % 4));
    }
    for (const auto& b : {(*instrument)->DAutomCalib(), (*instrument)->DAutomVerf()}) {
      for (int i = 0; i < 20; ++i) {
        const auto l = b->Table(i);
        l->Replicates(1 + i % 3);
        l->CalLevel(static_cast<std::int16_t>(1 + i % 3));
        l->RFCalcType(static_cast<std::int16_t>(i % 2));
        l->Stream(static_cast<std::int16_t>(1 + i % 4));
        l->FlushTime(60.0);
        l->Slot(static_cast<std::int16_t>(i % 4));
      }
      b->Prop()->BlockCriteria(2);
      b->Prop()->OnRunsPerformed(50);
    }
    (*instrument)->DAutomMain()->Prop()->Repeats(2);
    ftpTexts(256);
    const auto ftp = (*instrument)->DFTPClient();
    ftp->FTPEnabled(true);
    ftp->SendResultsFile(true);
    ftp->FileNameFormat(1);
    ftp->MaxFiles(250);
    ftp->TCPPort(2121);
  }
};

Session& session() {
  static Session s;
  return s;
}

#ifdef FAKE_CLIENT
// The fake client library, its store mode on: an upload reads back what a download sent.
bool onTheFake() {
  static const bool ready = [] {
    return linkbench::storeModeOn(session(), FAKE_CLIENT) && Automation::DownloadSequence() == 0;
  }();
  return ready;
}

void BM_DownloadSequenceOnTheFake(benchmark::State& state) {
  linkbench::timeCalls(state, onTheFake(), "fake library not reached",
                       Automation::DownloadSequence, "download failed");
}
BENCHMARK(BM_DownloadSequenceOnTheFake)->Unit(benchmark::kMillisecond)->Iterations(testsupport::fullOrSmoke(200, 2));

void BM_UploadSequenceOnTheFake(benchmark::State& state) {
  linkbench::timeCalls(state, onTheFake(), "fake library not reached", Automation::UploadSequence, "upload failed");
}
BENCHMARK(BM_UploadSequenceOnTheFake)->Unit(benchmark::kMillisecond)->Iterations(testsupport::fullOrSmoke(200, 2));

void BM_StatusPollOnTheFake(benchmark::State& state) {
  if (!onTheFake()) {
    state.SkipWithError("fake library not reached");
    return;
  }
  for (auto _ : state) {
    if (Automation::UploadProcessingState() != 0 || Automation::UploadAutomationStatus() != 0)
      state.SkipWithError("status read failed");
  }
}
BENCHMARK(BM_StatusPollOnTheFake)->Unit(benchmark::kMicrosecond)->Iterations(testsupport::fullOrSmoke(5000, 5));

void BM_WriteFTPSettingsOnTheFake(benchmark::State& state) {
  if (!onTheFake()) {
    state.SkipWithError("fake library not reached");
    return;
  }
  session().ftpTexts(256);
  for (auto _ : state) {
    if (FTPClient::WriteFTPClient() != 0) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteFTPSettingsOnTheFake)->Unit(benchmark::kMicrosecond)->Iterations(testsupport::fullOrSmoke(500, 2));

void BM_ReadFTPSettingsOnTheFake(benchmark::State& state) {
  session().ftpTexts(256);
  if (!onTheFake() || FTPClient::WriteFTPClient() != 0) {
    state.SkipWithError("fake library not reached");
    return;
  }
  for (auto _ : state) {
    if (FTPClient::ReadFTPClient() != 0) state.SkipWithError("read failed");
  }
}
BENCHMARK(BM_ReadFTPSettingsOnTheFake)->Unit(benchmark::kMicrosecond)->Iterations(testsupport::fullOrSmoke(500, 2));
#endif

// AnalyzerCore with a relay stream selector of four streams, reached through the real library.
struct Core : linkbench::Core {
  bool ready = false;
  Core() {
    configureSelector(session().root, SYS_STREAMER_TYPE_RELAYS_e);
    if (!launch(session(), {"--fitted", "1", "--board", "0:3"})) return;
    ClientLibrary::ConnectionHandle() = 0;
    const std::int32_t start = GC::StartAnalyzerCore();
    const std::int32_t connect = start == 0 ? GC::MakeConnection(0) : -1;
    const std::int32_t download = connect == 0 ? Automation::DownloadSequence() : -1;
    ready = download == 0;
    if (!ready) std::fprintf(stderr, "AnalyzerCore: start %d, connection %d, download %d\n", start, connect, download);
  }
};
Core& core() {
  static Core c;
  return c;
}

void BM_DownloadSequenceOnAnalyzerCore(benchmark::State& state) {
  linkbench::timeCalls(state, core().ready, "AnalyzerCore not reached",
                       Automation::DownloadSequence, "download failed");
}
BENCHMARK(BM_DownloadSequenceOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(30, 1));

void BM_UploadSequenceOnAnalyzerCore(benchmark::State& state) {
  linkbench::timeCalls(state, core().ready, "AnalyzerCore not reached", Automation::UploadSequence, "upload failed");
}
BENCHMARK(BM_UploadSequenceOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(100, 1));

void BM_StatusPollOnAnalyzerCore(benchmark::State& state) {
  if (!core().ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  for (auto _ : state) {
    if (Automation::UploadProcessingState() != 0 || Automation::UploadAutomationStatus() != 0)
      state.SkipWithError("status read failed");
  }
}
BENCHMARK(BM_StatusPollOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(200, 1));

// The analyser keeps a server name of at most 41 characters; every text takes that length there.
constexpr int kAnalyserTextLength = 41;

void BM_WriteFTPSettingsOnAnalyzerCore(benchmark::State& state) {
  if (!core().ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  session().ftpTexts(kAnalyserTextLength);
  for (auto _ : state) {
    if (FTPClient::WriteFTPClient() != 0) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteFTPSettingsOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(50, 1));

void BM_ReadFTPSettingsOnAnalyzerCore(benchmark::State& state) {
  session().ftpTexts(kAnalyserTextLength);
  if (!core().ready || FTPClient::WriteFTPClient() != 0) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  for (auto _ : state) {
    if (FTPClient::ReadFTPClient() != 0) state.SkipWithError("read failed");
  }
}
BENCHMARK(BM_ReadFTPSettingsOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(50, 1));

}  // namespace
