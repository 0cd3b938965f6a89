// One export of the three run files (a 1.92 MB chromatogram) to a loopback pyftpdlib server, over one
// connection and with a connection per file; the same copied to a folder; an error-log entry with and
// without fsync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ErrorReport.h"
#include "FileExport.h"
#include "HostEnv.h"
#include "PortRange.h"
#include "TempRoot.h"

using namespace fileexport;

namespace {

// Times the exports and the error-log entry against real files. One Setup, shared by the
// benchmarks, owns the temporary root, the source files and the FTP server process. The loops send
// its sources to the fixed names f0 to f2, so later rounds overwrite the targets of the first.
struct Setup {
  testsupport::TempRoot root;
  std::unique_ptr<testsupport::ChildProcess> server;
  int port = 0;
  std::vector<std::string> sources;
  Setup() {
    root.writeFile("/var/halvex/CHROM.DAT", std::string(1920000, 'c'));
    root.writeFile("/var/halvex/SAMPRSLT.TXT", std::string(6000, 's'));
    root.writeFile("/var/halvex/ERRORLOG.TXT", std::string(3000, 'e'));
    for (const SourceTargetFile& row : xSTFiles) sources.push_back(root.path(row.pcSourceFile));
    testsupport::makeDirs(root.dir() + "/home/results");
    testsupport::makeDirs(root.dir() + "/stick/results");
    port = testsupport::freeTcpPort();
    server = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"), std::to_string(port),
        root.dir() + "/home", "gc", "benchpw", root.dir() + "/commands.log"});
    // Waits for the server's own word that it is ready, so that the first upload does not meet a
    // closed port.
    server->waitForOutput("READY", std::chrono::seconds(10));
  }
  std::string url(std::size_t i) const {
    return ftpUrl("127.0.0.1", static_cast<unsigned>(port), "results", "f" + std::to_string(i));
  }
};

// The benchmarks call this before their timed loops, so creating the files and starting the server
// is not measured.
Setup& setup() {
  static Setup s;
  return s;
}

void upload(Uploader& up, const std::string& url, const std::string& source, benchmark::State& state) {
  std::string reason;
  // Marks the benchmark as failed, so that a broken upload does not show up as a fast one.
  if (!up.upload(url, source, reason)) state.SkipWithError(reason.c_str());
}

void BM_FtpThreeFilesOneConnection(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    // Created inside the loop, so each round pays for one connection and login across three files.
    Uploader up(Protocol::Ftp);
    up.setLogin("gc", "benchpw");
    for (std::size_t i = 0; i < s.sources.size(); ++i) upload(up, s.url(i), s.sources[i], state);
  }
}
BENCHMARK(BM_FtpThreeFilesOneConnection)->Unit(benchmark::kMillisecond);

void BM_FtpThreeFilesConnectionEach(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    for (std::size_t i = 0; i < s.sources.size(); ++i) {
      // A new handle per file means three connections and logins a round; the difference from the
      // benchmark above is the price of the two extra ones.
      Uploader up(Protocol::Ftp);
      up.setLogin("gc", "benchpw");
      upload(up, s.url(i), s.sources[i], state);
    }
  }
}
BENCHMARK(BM_FtpThreeFilesConnectionEach)->Unit(benchmark::kMillisecond);

void BM_UsbThreeFiles(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    Uploader up(Protocol::File);
    for (std::size_t i = 0; i < s.sources.size(); ++i) {
      // The same upload path as for FTP, but without server or network, so mostly file copying is
      // measured.
      upload(up, fileUrl(s.root.dir() + "/stick/results/f" + std::to_string(i)), s.sources[i], state);
    }
  }
}
BENCHMARK(BM_UsbThreeFiles)->Unit(benchmark::kMillisecond);

void BM_ErrorLogEntry(benchmark::State& state) {
  Setup& s = setup();
  const bool sync = state.range(0) != 0;
  const std::string log = s.root.path(kErrorLogFile);
  for (auto _ : state) {
    // Queues and writes on this thread, so no task wake-up enters the time.
    ERRORLogError(30990);
    ERRORReportWriteFile();
    if (sync) {
      // fsync works on the file, not on one descriptor, so a fresh descriptor also flushes what
      // the log writer wrote through its own. Opening and closing it count in the measured time.
      const int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC);
      ::fsync(fd);
      ::close(fd);
    }
    // Emptying the log is left out of the time, and each round then appends to an empty file.
    state.PauseTiming();
    ::truncate(log.c_str(), 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ErrorLogEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
