// The status page from request to last byte: through lighttpd (a webstatus process per request, one
// 77-item list, six object reads against the real 6120 server in this process), one at a time and 20
// at once; and the same page from the command line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Lighttpd.h"
#include "PageServer.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Member order matters: lighttpd is built from the root's path and the server's port offset, so
// both must come before it. Destruction runs in reverse, so lighttpd goes first and the root last.
struct Setting {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  webstatustest::PageServer server;
  webstatustest::Lighttpd lighttpd{root.path(""), server.portOffset()};
};

// Built on the first call and then shared by the three benchmarks, each of which calls it before
// its timed loop.
Setting& setting() {
  static Setting s;
  return s;
}

// Tests the status line at the start and the closing tags in the last 15 characters, so a page cut
// short fails. The size check comes first to keep the subtraction from wrapping.
bool complete(const std::string& response) {
  return response.rfind("HTTP/1.0 200", 0) == 0 && response.size() > 15 &&
         response.compare(response.size() - 15, 15, "</body></html>\n") == 0;
}

void PageThroughLighttpd(benchmark::State& state) {
  Setting& s = setting();
  if (!s.lighttpd.started()) {
    state.SkipWithError("lighttpd did not start");
    return;
  }
  for (auto _ : state) {
    if (!complete(webstatustest::httpGet(s.lighttpd.port(), "/cgi-bin/webstatus"))) {
      state.SkipWithError("incomplete page");
      return;
    }
  }
}
// Real time is used because much of the work happens outside the measuring thread, whose processor
// time would miss it.
BENCHMARK(PageThroughLighttpd)->Unit(benchmark::kMillisecond)->UseRealTime();

void TwentyPagesAtOnce(benchmark::State& state) {
  Setting& s = setting();
  if (!s.lighttpd.started()) {
    state.SkipWithError("lighttpd did not start");
    return;
  }
  for (auto _ : state) {
    // Sized before the threads start, so their references stay valid. Each thread writes its own
    // string, read only after the joins.
    std::vector<std::string> pages(20);
    std::vector<std::thread> threads;
    for (std::string& page : pages)
      threads.emplace_back([&page, &s] { page = webstatustest::httpGet(s.lighttpd.port(), "/cgi-bin/webstatus"); });
    for (std::thread& t : threads) t.join();
    for (const std::string& page : pages) {
      if (!complete(page)) {
        state.SkipWithError("incomplete page");
        return;
      }
    }
  }
}
BENCHMARK(TwentyPagesAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void PageFromCommandLine(benchmark::State& state) {
  // Called only to have the page server running for the child process.
  setting();
  for (auto _ : state) {
    testsupport::ChildProcess run({testsupport::builtProgram("webstatus")});
    if (!run.wait(20s) || run.exitCode() != 0) {
      state.SkipWithError("webstatus failed");
      return;
    }
  }
}
BENCHMARK(PageFromCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
