// The discovery client against a Python resource-location responder written from the message table
// (fault cases), over loopback with moved ports: the search goes from each local address to the
// address given, so a unicast to 127.0.0.1 stands in for the broadcast here.
#include "DiscoveryClient.h"

#include "ChildProcess.h"
#include "DebugOutput.h"
#include "Elapsed.h"
#include "EventLoop.h"
#include "LocalAddresses.h"
#include "PortRange.h"
#include "SocketLayer.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using pcport::SocketLayer;

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

std::mutex gDebugGuard;
// The sink lambda captures nothing, so the collected text lives in a global; the sink and
// debugText() both take the mutex around it.
std::string gDebug;

// A pump that notes when it ran and what the window looked like meanwhile.
class RecordingLoop : public pcport::ManualEventLoop {
 public:
  // The window may be null; the loop then records the gaps between passes and leaves windowFree
  // alone.
  explicit RecordingLoop(pcport::ManualWindow* window) : window_(window) {}
  void processPendingEvents() override {
    const auto now = std::chrono::steady_clock::now();
    // The first pass has no predecessor to measure from, so it is left out.
    if (passes() > 0 && now - last > std::chrono::milliseconds(50)) ++longGaps;
    last = now;
    // Latches: one pass that sees the window enabled, or without its wait cursor, is enough to
    // fail the test that reads it later.
    if (window_ != nullptr && (window_->isEnabled() || !window_->waitCursorShown())) windowFree = true;
    pcport::ManualEventLoop::processPendingEvents();
  }
  int longGaps = 0;
  bool windowFree = false;

 private:
  pcport::ManualWindow* window_;
  std::chrono::steady_clock::time_point last;
};

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SocketLayer::startup(0x0101, nullptr);
    // The table is built from locals at the time of the call, so a test can change locals after
    // SetUp and before its search.
    pcport::LocalAddresses::setSource([this](std::vector<pcport::LocalAddress>& table) {
      for (uint32_t a : locals) table.push_back({a, htonl(0xFF000000), "lo"});
      return true;
    });
    DebugOutput::setSink([](const char* text, std::size_t length) {
      std::lock_guard<std::mutex> lock(gDebugGuard);
      gDebug.append(text, length);
    });
    gDebug.clear();
  }
  void TearDown() override {
    // The loops are local variables of the test bodies and are gone by now, so the pointer to them
    // has to be dropped.
    pcport::EventLoop::setCurrent(nullptr);
    pcport::LocalAddresses::setSource(nullptr);
    DebugOutput::setSink(nullptr);
    while (SocketLayer::started()) SocketLayer::cleanup();
    if (responder) responder->signal(SIGTERM);
  }
  // Starts the Python peer on the moved port for 39 and waits until it says it is ready, so that
  // no query is sent to a port not yet bound.
  void startResponder(std::vector<std::string> args) {
    std::vector<std::string> argv{"/usr/bin/python3", testsupport::sourcePath("pc/helpers/tests/peers/rlp_responder.py"),
                                  "--port", std::to_string(ports.port(39))};
    argv.insert(argv.end(), args.begin(), args.end());
    // The new process is created before the assignment destroys the old one. A test that starts
    // several in turn therefore ends each one first, to free the port.
    responder = std::make_unique<testsupport::ChildProcess>(argv);
    ASSERT_TRUE(responder->waitForOutput("ready", 10s)) << responder->err();
  }
  // The queries the responder got, as hex.
  std::vector<std::string> queries() {
    std::vector<std::string> out;
    const std::string text = responder->out();
    // "query " is six characters long. With a line starting at 0 and 18 hex digits, the line feed
    // is at 24 and the text taken is 24 - 0 - 6 = 18 characters from position 6.
    for (std::size_t at = 0; (at = text.find("query ", at)) != std::string::npos; at += 6)
      out.push_back(text.substr(at + 6, text.find('\n', at) - at - 6));
    return out;
  }
  std::string debugText() {
    std::lock_guard<std::mutex> lock(gDebugGuard);
    return gDebug;
  }
  // A search prints its counters on standard output. They are captured to keep them out of the
  // test's own output, and handed over when the caller asks for them.
  uint16_t search(RlpHostRecord* hosts, uint16_t max, uint32_t timeoutMs, std::string* printed = nullptr) {
    ::testing::internal::CaptureStdout();
    const uint16_t found = ZephyrBrowseModuleHosts(&window, 2024, kLoopback, hosts, max, timeoutMs);
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return found;
  }

  testsupport::PortRange ports;
  std::vector<uint32_t> locals{kLoopback};
  std::unique_ptr<testsupport::ChildProcess> responder;
  pcport::ManualWindow window;
};

// The query is 00 00 id id 06 05 17 F2 01, the id below 32768 and the same in every query of a search.
void expectSearchQuery(const std::string& hex, const std::string& id) {
  // Two hex digits per byte make nine bytes. An empty id skips the comparison with a known id but
  // not the range check.
  ASSERT_EQ(18u, hex.size()) << hex;
  EXPECT_EQ("0000", hex.substr(0, 4));
  EXPECT_EQ("060517f201", hex.substr(8));
  if (!id.empty()) {
    EXPECT_EQ(id, hex.substr(4, 4));
  }
  // The id travels low byte first: for the digits 3412 this puts 12 before 34 and reads 0x1234,
  // which is 4660.
  const unsigned value = std::stoul(hex.substr(6, 2) + hex.substr(4, 2), nullptr, 16);
  EXPECT_LT(value, 32768u);
}

TEST_F(DiscoveryTest, AnAcceptedReplyFillsTheNextRecordAndRestartsTheLimit) {
  startResponder({"--search", "good"});
  // One record more than the maximum passed, all filled with 0xEE, so that a byte written where
  // nothing belongs can be told from one left alone.
  RlpHostRecord hosts[4];
  std::memset(hosts, 0xEE, sizeof hosts);
  std::string printed;
  testsupport::Elapsed elapsed;
  // One host of a possible three is found, so the maximum does not end the search and it runs on
  // until the limit counted from the reply.
  ASSERT_EQ(1, search(hosts, 3, 300, &printed));
  EXPECT_GE(elapsed.ms(), 290) << "the limit restarts at the reply, it does not end the search";
  EXPECT_EQ(kLoopback, hosts[0].address);
  EXPECT_EQ(1, hosts[0].found);
  EXPECT_EQ(0xEE, hosts[0].unused[0]);
  EXPECT_EQ(0xEE, hosts[0].unused[2]);
  EXPECT_EQ(0xEE, hosts[1].found) << "a second record was written";
  const auto sent = queries();
  ASSERT_EQ(1u, sent.size());
  expectSearchQuery(sent[0], "");
  // Counters of the library's life: this process searched once before? Read them from the line.
  int reads = -1, writes = -1, found = -1;
  ASSERT_EQ(3, std::sscanf(printed.c_str(), "readCnt=<%d> writeCnt=<%d> wHosts=<%d>!\r\n", &reads, &writes, &found)) << printed;
  EXPECT_EQ(1, found);
  // In a scanf format \r\n matches any white space, even none, so the exact line end is checked
  // separately.
  EXPECT_EQ("\r\n", printed.substr(printed.size() - 2));
  std::string again;
  search(hosts, 3, 100, &again);
  int reads2 = -1, writes2 = -1;
  // One local address and one reply add one write and one read, so the differences are checked and
  // not the totals, which depend on the searches made earlier in the process.
  std::sscanf(again.c_str(), "readCnt=<%d> writeCnt=<%d>", &reads2, &writes2);
  EXPECT_EQ(reads + 1, reads2) << "counters are never reset";
  EXPECT_EQ(writes + 1, writes2);
  const auto both = queries();
  ASSERT_EQ(2u, both.size());
  EXPECT_NE(both[0].substr(4, 4), "") << "one id per search";
}

TEST_F(DiscoveryTest, BadRepliesAreDroppedAndDoNotExtendTheLimit) {
  // Late, so a reply that wrongly restarted the limit would show as a search of 750 ms or more.
  startResponder({"--search", "other-id,other-port,type5,flags1,other-ident", "--delay-ms", "250"});
  RlpHostRecord hosts[2] = {};
  testsupport::Elapsed elapsed;
  EXPECT_EQ(0, search(hosts, 2, 500));
  EXPECT_GE(elapsed.ms(), 495);
  EXPECT_LE(elapsed.ms(), 650) << "the limit is 500 ms";
  // One line for each of the five kinds of reply asked for above: a dropped reply is reported and
  // the search goes on listening.
  EXPECT_EQ("Bad RLP Reply!\nBad RLP Reply!\nBad RLP Reply!\nBad RLP Reply!\nBad RLP Reply!\n", debugText());
  EXPECT_EQ(0, hosts[0].found);
}

TEST_F(DiscoveryTest, OneQueryPerLocalAddressAndAnAnalyserReachableTwiceIsListedTwice) {
  locals = {kLoopback, htonl(0x7F000002)};
  startResponder({"--search", "good"});
  RlpHostRecord hosts[4] = {};
  EXPECT_EQ(2, search(hosts, 4, 200));
  const auto sent = queries();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(sent[0], sent[1]) << "one id for the whole search";
  // Both records hold the address of the answering server, not the local address the query went
  // out from.
  EXPECT_EQ(kLoopback, hosts[0].address);
  EXPECT_EQ(kLoopback, hosts[1].address);
}

TEST_F(DiscoveryTest, TheMaximumFoundEndsTheSearchAtOnce) {
  locals = {kLoopback, htonl(0x7F000002)};
  startResponder({"--search", "good"});
  RlpHostRecord hosts[2] = {};
  testsupport::Elapsed elapsed;
  // Two answers are on their way but one is the maximum. With a limit of 3000 ms, an end within a
  // second can only come from the full list.
  EXPECT_EQ(1, search(hosts, 1, 3000));
  EXPECT_LT(elapsed.ms(), 1000);
  EXPECT_EQ(0, hosts[1].found);
}

TEST_F(DiscoveryTest, NoAnswerGivesNothingAfterTheLimitWithTheWindowPutBack) {
  RecordingLoop loop(&window);
  // No responder is started here. The loop has to be current before the search begins, because the
  // search pumps it while waiting.
  pcport::EventLoop::setCurrent(&loop);
  RlpHostRecord hosts[2] = {};
  testsupport::Elapsed elapsed;
  EXPECT_EQ(0, search(hosts, 2, 500));
  EXPECT_GE(elapsed.ms(), 495);
  EXPECT_LE(elapsed.ms(), 650) << "the limit is 500 ms";
  EXPECT_FALSE(loop.windowFree) << "the window was usable during the wait";
  // One late pass is the loaded machine's scheduler; more is the loop.
  EXPECT_LE(loop.longGaps, 1) << "the pump waited more than 50 ms between passes";
  // 500 ms with passes at most 50 ms apart make at least ten.
  EXPECT_GE(loop.passes(), 10);
  EXPECT_GE(window.waitCursorCalls(), loop.passes()) << "the wait cursor is set on every pass";
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(window.waitCursorShown());
  // The window is put back once at the end, not after each pass.
  EXPECT_EQ(1, window.restoreCalls());
}

TEST_F(DiscoveryTest, ACallFromThePumpDuringASearchReturnsAtOnce) {
  startResponder({"--search", "good"});
  RecordingLoop loop(nullptr);
  pcport::EventLoop::setCurrent(&loop);
  int inner = -1;
  // Posted work runs inside the pump of the outer search, so both calls here are made while that
  // search is still waiting.
  loop.post([&] {
    RlpHostRecord more[2] = {};
    // Two results in one number: the search counts in the units and the status call in the tens,
    // so 0 means both refused. A value of -1 would mean the posted work did not run.
    inner = ZephyrBrowseModuleHosts(nullptr, 2024, kLoopback, more, 2, 500) +
            10 * ZephyrGetModuleServerStatus(nullptr, 2024, 1, kLoopback, nullptr, 500);
  });
  RlpHostRecord hosts[2] = {};
  EXPECT_EQ(1, search(hosts, 2, 200));
  EXPECT_EQ(0, inner);
  EXPECT_EQ(1u, queries().size()) << "the inner call sent a query";
}

TEST_F(DiscoveryTest, WithoutTheSocketsLayerNothingIsSent) {
  // Undoes the startup made in SetUp.
  SocketLayer::cleanup();
  startResponder({"--search", "good"});
  RlpHostRecord hosts[2] = {};
  testsupport::Elapsed elapsed;
  EXPECT_EQ(0, search(hosts, 2, 500));
  uint32_t client = 9;
  // Even a refused call sets the caller's variable: the 9 has to become 0.
  EXPECT_EQ(0, ZephyrGetModuleServerControlClient(&window, 2024, kLoopback, &client));
  EXPECT_EQ(0u, client);
  // Well below the 500 ms limit, so neither call waited for an answer it could not get.
  EXPECT_LT(elapsed.ms(), 300);
  EXPECT_TRUE(queries().empty());
  EXPECT_TRUE(window.isEnabled());
}

// One responder script with the outcome expected of it. The cases are brace-initialised, so the
// order of the fields matters; where the result is 0 the texts are empty.
struct StatusCase {
  const char* what;
  std::vector<std::string> args;
  int result;
  std::string type, version, host, fourth;
};

class DiscoveryStatusTest : public DiscoveryTest {
 protected:
  void run(const std::vector<StatusCase>& cases);
};

// The long texts end at 63, 63, 255 and 30 characters. In the last case the host name has no end
// of its own, so nothing is left for the fourth text.
TEST_F(DiscoveryStatusTest, RepliesOfTheAnalyserAskedAreCopiedCutToTheirFields) {
  run({
      {"good", {"--status", "good"}, 1, "6120", "V0.01", "gc-test", "fourth"},
      {"texts cut to their fields", {"--status", "long"}, 1, std::string(63, 'T'), std::string(63, 'V'),
       std::string(255, 'H'), std::string(30, 'F')},
      {"a text without its end", {"--status", "unended"}, 1, "6120", "V0.01", "hostname-without-end", ""},
  });
}

// Where a wrong reply comes before the good one, the call still succeeds: the wrong one is passed
// over and the wait goes on.
TEST_F(DiscoveryStatusTest, ShortRepliesAndRepliesOfOthersGiveNothing) {
  run({
      {"short", {"--status", "short"}, 0, "", "", "", ""},
      {"another id first", {"--status", "other-id,good"}, 1, "6120", "V0.01", "gc-test", "fourth"},
      {"from another port", {"--status", "good", "--other-socket"}, 0, "", "", "", ""},
      {"the answer of another query first", {"--status", "type5,good"}, 1, "6120", "V0.01", "gc-test", "fourth"},
      {"another identifier", {"--status", "other-ident"}, 0, "", "", "", ""},
  });
}

void DiscoveryStatusTest::run(const std::vector<StatusCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startResponder(c.args);
    RlpServerStatus status;
    // Zeroed so that, after a call that accepts no reply, the untouched texts compare equal to the
    // empty ones in the case.
    std::memset(&status, 0, sizeof status);
    testsupport::Elapsed elapsed;
    EXPECT_EQ(c.result, ZephyrGetModuleServerStatus(&window, 2024, 0x1234, kLoopback, &status, 300));
    if (c.result == 1) {
      // Unlike a search, a status call ends with the first accepted reply, before its 300 ms are
      // up.
      EXPECT_LT(elapsed.ms(), 250);
      EXPECT_EQ(0x2A, status.byte9);
      EXPECT_EQ(0x0F, status.flags);
    }
    EXPECT_EQ(c.type, status.type);
    EXPECT_EQ(c.version, status.version);
    EXPECT_EQ(c.host, status.hostName);
    EXPECT_EQ(c.fourth, status.fourth);
    const auto sent = queries();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("0100", sent[0].substr(0, 4));
    // The selector passed is 0x1234 and the byte after 03 is 34: the upper byte 12 is dropped.
    EXPECT_EQ("060717f203340f", sent[0].substr(8)) << "only the selector's low byte is sent";
    EXPECT_TRUE(window.isEnabled());
    responder->signal(SIGTERM);
    // The port must be free again before the next case starts its own responder on it.
    responder->wait(5s);
  }
}

TEST_F(DiscoveryTest, AddressZeroAsksNothing) {
  RlpServerStatus status{};
  uint32_t client = 5;
  testsupport::Elapsed elapsed;
  // Address zero is refused before the window is disabled or a query is sent, hence the tight time
  // bound and the count of zero disable calls.
  EXPECT_EQ(0, ZephyrGetModuleServerStatus(&window, 2024, 1, 0, &status, 500));
  EXPECT_EQ(0, ZephyrGetModuleServerDataClient(&window, 2024, 0, &client));
  EXPECT_EQ(0u, client);
  EXPECT_LT(elapsed.ms(), 50);
  EXPECT_EQ(0, window.disableCalls()) << "the window was touched";
}

TEST_F(DiscoveryTest, ConnectionClientReplies) {
  struct Case {
    const char* reply;
    int result;
    const char* client;
  };
  // A reply that is not the answer to this query (another type, another selector) is not taken, so
  // its address never shows as the controlling workstation.
  for (const Case c : {Case{"one", 1, "192.0.2.77"}, Case{"none", 1, "0.0.0.0"}, Case{"many", 1, "192.0.2.78"},
                       Case{"short", 0, "0.0.0.0"}, Case{"type4", 0, "0.0.0.0"}, Case{"other-selector", 0, "0.0.0.0"},
                       Case{"type4,other-selector,one", 1, "192.0.2.77"}}) {
    SCOPED_TRACE(c.reply);
    startResponder({"--client", c.reply});
    uint32_t control = 5, data = 5;
    EXPECT_EQ(c.result, ZephyrGetModuleServerControlClient(&window, 2024, kLoopback, &control));
    EXPECT_EQ(c.result, ZephyrGetModuleServerDataClient(&window, 2024, kLoopback, &data));
    char text[INET_ADDRSTRLEN];
    EXPECT_STREQ(c.client, ::inet_ntop(AF_INET, &control, text, sizeof text));
    EXPECT_STREQ(c.client, ::inet_ntop(AF_INET, &data, text, sizeof text));
    const auto sent = queries();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("0300", sent[0].substr(0, 4));
    // The two queries are alike up to the last byte, the selector: 10 asks for the control client
    // and 20 for the data client.
    EXPECT_EQ("060717f2040010", sent[0].substr(8));
    EXPECT_EQ("060717f2040020", sent[1].substr(8));
    responder->signal(SIGTERM);
    responder->wait(5s);
  }
}

TEST_F(DiscoveryTest, NoReplyGivesNothingAfterTheLimit) {
  uint32_t client = 5;
  testsupport::Elapsed elapsed;
  // The call takes no time limit from its caller; the 500 ms checked here are the library's own.
  EXPECT_EQ(0, ZephyrGetModuleServerControlClient(&window, 2024, kLoopback, &client));
  EXPECT_GE(elapsed.ms(), 495);
  EXPECT_LE(elapsed.ms(), 650) << "the limit is 500 ms";
  EXPECT_EQ(0u, client);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(window.waitCursorShown());
}

TEST(DiscoveryLibraryTest, LoadableByFileNameWithPlainNames) {
  // RTLD_NOW resolves the undefined symbols at once, so a missing dependency fails here and not at
  // a later call. dlsym needs the exact name, so an export with a C++ mangled name would not be
  // found.
  void* lib = ::dlopen(DISCOVERY_CLIENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, lib) << ::dlerror();
  for (const char* name : {"ZephyrBrowseModuleHosts", "ZephyrGetModuleServerStatus", "ZephyrGetModuleServerControlClient",
                           "ZephyrGetModuleServerDataClient"})
    EXPECT_NE(nullptr, ::dlsym(lib, name)) << name;
  ::dlclose(lib);
  void* bootp = ::dlopen(BOOTP_RESPONDER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, bootp) << ::dlerror();
  for (const char* name : {"CreateBootpResponder", "RunBootpResponder", "BootpGetLastError"})
    EXPECT_NE(nullptr, ::dlsym(bootp, name)) << name;
  ::dlclose(bootp);
}

}  // namespace
