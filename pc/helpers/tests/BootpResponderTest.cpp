// The BOOTP responder against a Python BOOTP client written from RFC 951. Requests and replies are
// broadcasts, so those cases run in network namespaces of the test's own (veth pair 192.0.2.0/24)
// on the real ports 67 and 68; the rest runs on loopback with moved ports.
#include "BootpResponder.h"

#include "ChildProcess.h"
#include "Elapsed.h"
#include "Forked.h"
#include "NetNamespace.h"
#include "PortRange.h"
#include "SocketLayer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using pcport::SocketLayer;

// Fetches the library's last error text. The optional length is the call's return value, which
// counts the end mark: "BOOTP_TIMEOUT" has 13 characters and gives 14.
std::string lastError(int32_t* length = nullptr) {
  char text[256] = {};
  const int32_t n = BootpGetLastError(text);
  if (length != nullptr) *length = n;
  return text;
}

// F_GETFD fails on a closed number. It shows that the number is in use, not by what, so a number
// reused by another file also counts as open.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Builds a record with one client in entry 0; addresses are in network byte order. The fill
// pattern also gives any padding a known value, so whole records can be compared byte by byte.
BootpAssignment assignment(const std::string& host, const std::string& domain) {
  BootpAssignment a;
  std::memset(&a, 0x5A, sizeof a);  // fields the library must leave alone
  a.notRead0 = -1;
  a.router = htonl(0xC0000201);    // 192.0.2.1
  a.netmask = htonl(0xFFFFFF00);   // 255.255.255.0
  std::memset(a.domainName, 0, sizeof a.domainName);
  // Copies no end mark; the cleared field supplies it, so a name must be shorter than its field.
  std::memcpy(a.domainName, domain.c_str(), domain.size());
  a.clients[0].address = htonl(0xC0000232);  // 192.0.2.50
  std::memset(a.clients[0].hostName, 0, sizeof a.clients[0].hostName);
  std::memcpy(a.clients[0].hostName, host.c_str(), host.size());
  return a;
}

// Two lower-case digits per byte, high half first: 0x5A becomes "5a". Byte n of the data is
// therefore found at character 2n, which the record comparison further down relies on.
std::string hex(const void* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<const unsigned char*>(data)[i];
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Holds the sockets layer started for the length of one test, since CreateBootpResponder gives no
// socket without it. The ports member supplies the moved port numbers that tests ask for with
// ports.port(67).
class LayerStarted : public ::testing::Test {
 protected:
  void SetUp() override { SocketLayer::startup(0x0101, nullptr); }
  void TearDown() override { SocketLayer::cleanup(); }
  testsupport::PortRange ports;
};

// Does not use the fixture, because the layer must be stopped here. The assertion catches a start
// left over from another test, which would make the rest meaningless.
TEST(BootpResponderTest, WithoutTheSocketsLayerNoSocket) {
  ASSERT_FALSE(SocketLayer::started());
  EXPECT_EQ(-1, CreateBootpResponder());
  int32_t length = 0;
  EXPECT_EQ("Cannot create datagram socket", lastError(&length));
  // 29 characters and the end mark.
  EXPECT_EQ(30, length);
}

using BootpLoopbackTest = LayerStarted;

// The holder binds the moved port 67 on all addresses first, without SO_REUSEADDR, so the
// responder's own bind has to fail.
TEST_F(BootpLoopbackTest, APortInUseIsRefused) {
  const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(ports.port(67)));
  ASSERT_EQ(0, ::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local));
  EXPECT_EQ(-1, CreateBootpResponder());
  EXPECT_EQ("Cannot bind datagram port", lastError());
  ::close(holder);
}

TEST_F(BootpLoopbackTest, AnInvalidSocketIsNotRunNorClosed) {
  BootpAssignment a = assignment("FACTORY_DEFAULT", "");
  // 0 is a real descriptor number, standard input, so it needs its own check besides -1.
  for (int bad : {0, -1}) {
    // 7 is neither result, so a 0 afterwards proves that the run wrote it. The other tests start
    // from 7 for the same reason.
    int32_t ok = 7;
    RunBootpResponder(bad, &a, 100, &ok);
    EXPECT_EQ(0, ok);
    EXPECT_EQ("No valid socket.", lastError());
  }
  EXPECT_TRUE(isOpen(0)) << "standard input was closed";
}

// A descriptor that is no socket of the responder's is neither waited on nor closed: the run would
// otherwise spin for its whole time-out and then close a number its caller still uses.
TEST_F(BootpLoopbackTest, ADescriptorItDidNotOpenIsRefusedAtOnceAndLeftOpen) {
  int pipeFds[2];
  ASSERT_EQ(0, ::pipe(pipeFds));
  const int file = ::open("/dev/null", O_RDONLY);
  const int callers = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int closedLater = CreateBootpResponder();
  ASSERT_GE(closedLater, 0);
  BootpAssignment first = assignment("FACTORY_DEFAULT", "");
  int32_t ok = 7;
  // A time-out of 0 ends the run without waiting for a request, and the run closes the socket it
  // was given.
  RunBootpResponder(closedLater, &first, 0, &ok);  // closes it; the number is free again
  ASSERT_FALSE(isOpen(closedLater));
  // open takes the lowest free number, so this usually gets the one just released. The case then
  // shows that a number once owned by the responder is not remembered as its own.
  const int reused = ::open("/dev/null", O_RDONLY);  // likely the same number
  struct Case {
    const char* what;
    int fd;
  };
  for (const Case c : {Case{"a pipe", pipeFds[0]}, Case{"a file", file}, Case{"the caller's own socket", callers},
                       Case{"a number run before, now the caller's", reused}}) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.fd, 0);
    BootpAssignment a = assignment("FACTORY_DEFAULT", "");
    ok = 7;
    testsupport::Elapsed elapsed;
    RunBootpResponder(c.fd, &a, 5000, &ok);
    // The time-out is 5000 ms, so a run that waited at all would go well beyond this limit.
    EXPECT_LT(elapsed.ms(), 500) << "waited on a descriptor that is no socket of its own";
    EXPECT_EQ(0, ok);
    EXPECT_EQ("No valid socket.", lastError());
    EXPECT_TRUE(isOpen(c.fd)) << "closed a descriptor it did not open";
  }
  // closedLater is left out: the run closed it, and its number may now be that of reused, which
  // would then be closed twice.
  for (int fd : {pipeFds[0], pipeFds[1], file, callers, reused}) ::close(fd);
}

// Its socket closed behind its back, the run ends at the next wait slice, not at its time-out, and
// leaves alone the number the caller reuses meanwhile.
TEST_F(BootpLoopbackTest, ASocketClosedDuringTheWaitEndsTheRun) {
  const int fd = CreateBootpResponder();
  ASSERT_GE(fd, 0);
  int reused = -1;
  // Closes the socket 100 ms into the wait and at once opens a file, which likely gets the same
  // number. A run that closed its descriptor at the end would then close this file.
  std::thread closer([&] {
    std::this_thread::sleep_for(100ms);
    ::close(fd);
    reused = ::open("/dev/null", O_RDONLY);
  });
  BootpAssignment a = assignment("FACTORY_DEFAULT", "");
  int32_t ok = 7;
  testsupport::Elapsed elapsed;
  RunBootpResponder(fd, &a, 5000, &ok);
  // The join comes before reused is read, as the other thread writes it.
  closer.join();
  // Half the time-out: it leaves room for the wait slice to finish, yet fails a run that lasts the
  // full 5000 ms.
  EXPECT_LT(elapsed.ms(), 2500) << "spun on the closed socket until its time-out";
  EXPECT_EQ(0, ok);
  EXPECT_EQ("Socket closed during the wait", lastError());
  ASSERT_GE(reused, 0);
  EXPECT_TRUE(isOpen(reused)) << "closed the number the caller reused";
  ::close(reused);
}

TEST_F(BootpLoopbackTest, NamesThatWouldRunPastTheReplyAreRefused) {
  struct Case {
    std::size_t host, domain;
  };
  // The first three pairs miss by one byte. The mask and router options end at 252, and a name
  // takes its length plus 3 bytes. For 20 and 22 that is 252 + 23 + 25 = 300, so the end option
  // would fall just outside a 300-byte reply. A single name of 45 gives 252 + 48 = 300 as well.
  for (const Case c : {Case{20, 22}, Case{45, 0}, Case{0, 45}, Case{63, 63}}) {
    BootpAssignment a = assignment(std::string(c.host, 'h'), std::string(c.domain, 'd'));
    const int fd = CreateBootpResponder();
    ASSERT_GE(fd, 0);
    int32_t ok = 7;
    testsupport::Elapsed elapsed;
    RunBootpResponder(fd, &a, 2000, &ok);
    EXPECT_LT(elapsed.ms(), 500) << "waited for a request it could not answer";
    EXPECT_EQ(0, ok);
    EXPECT_EQ("Host/domain name too long", lastError()) << c.host << "+" << c.domain;
    // Unlike a foreign descriptor, the responder's own socket is closed even when the run is
    // refused.
    EXPECT_FALSE(isOpen(fd));
  }
}

TEST_F(BootpLoopbackTest, NoRequestTimesOutAndAnEmptyDatagramDoesNotEndTheWait) {
  BootpAssignment a = assignment("FACTORY_DEFAULT", "");
  const BootpAssignment before = a;
  const int fd = CreateBootpResponder();
  ASSERT_GE(fd, 0);
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(ports.port(67)));
  // Sent before the run starts, so the empty datagram is already queued when the wait begins and
  // must be passed over.
  ASSERT_EQ(0, ::sendto(sender, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof to));
  int32_t ok = 7;
  testsupport::Elapsed elapsed;
  RunBootpResponder(fd, &a, 300, &ok);
  // 5 ms below the time-out, to allow for timer rounding; the upper limit shows that the empty
  // datagram did not start the wait afresh many times over.
  EXPECT_GE(elapsed.ms(), 295);
  EXPECT_LT(elapsed.ms(), 600);
  EXPECT_EQ(0, ok);
  int32_t length = 0;
  EXPECT_EQ("BOOTP_TIMEOUT", lastError(&length));
  EXPECT_EQ(14, length);
  EXPECT_FALSE(isOpen(fd));
  // A run without a request leaves the whole record as it was, filled bytes included.
  EXPECT_EQ(0, std::memcmp(&before, &a, sizeof a));
  ::close(sender);
}

// One run in the namespace: the record given to the responder, the options for the Python client's
// request, and the responder's time-out.
struct NamespaceCase {
  BootpAssignment record;
  std::vector<std::string> clientArgs;
  uint32_t timeoutMs;
};
using Report = std::map<std::string, std::string>;

// Puts each argument in single quotes after a space, so "Halvex Gannet GC" stays one argument on
// the client's input line. A quote inside an argument is not escaped.
std::string quoted(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) line += " '" + a + "'";
  return line;
}

// The cases one after another in a namespace of the test's own: the responder in a forked child,
// the Python client beside it. The reports, or one entry "why" when there is no namespace.
std::vector<Report> runInNamespace(const std::vector<NamespaceCase>& cases, std::string* skipped) {
  // The child changes its namespace and its own copy of memory only, so its results come back to
  // the parent as text through this pipe.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = testsupport::forkChild([&] {
    ::close(pipeFds[0]);
    std::string report;
    auto commands = testsupport::vethPairCommands();
    commands.push_back({"route", "add", "default", "dev", "vpc0"});
    std::string why;
    int status = 0;
    // Without a namespace the text is the reason alone, and the exit status tells the parent to
    // read it as such.
    if (!testsupport::enterNetNamespace(commands, &why)) {
      report = why;
      status = testsupport::kNoNamespace;
    } else {
      ::unsetenv("ANALYZER_PORT_OFFSET");  // the namespace has the real ports to itself
      SocketLayer::startup(0x0101, nullptr);
      // Started after the namespace is entered, so the client inherits it and shares its network
      // with the responder.
      testsupport::ChildProcess client(
          {"/usr/bin/python3", testsupport::sourcePath("testsupport/pc/peers/bootp_client.py")});
      for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string tag = std::to_string(i);
        // A copy, so that the untouched c.record can be reported as "before" beside the record
        // after the run.
        BootpAssignment a = c.record;
        int32_t ok = 7;
        RunBootpResponder(-1, &a, 0, &ok);  // leaves an earlier error text behind
        const int fd = CreateBootpResponder();
        // The client waits 50 ms longer than the responder, so a late reply is still seen. The tag
        // ties its "sent" and "result" lines to this case, since its output piles up over all
        // cases.
        client.writeStdin(tag + " --wait-ms " + std::to_string(c.timeoutMs + 50) + quoted(c.clientArgs) + "\n");
        // The request waits in the bound socket; the responder's time starts once it was sent.
        client.waitForOutput("sent " + tag + "\n", 10s);
        if (fd >= 0) RunBootpResponder(fd, &a, c.timeoutMs, &ok);
        const std::string resultMark = "result " + tag + " ";
        client.waitForOutput(resultMark, 10s);
        const std::string out = client.out();
        // Takes the text after the mark up to the end of that line; a missing mark gives an empty
        // peer entry, which the tests then fail on.
        const std::size_t at = out.find(resultMark);
        const std::string peer =
            at == std::string::npos ? "" : out.substr(at + resultMark.size(), out.find('\n', at) - at - resultMark.size());
        int32_t length = 0;
        const std::string error = lastError(&length);
        // One key=value line per fact, with "case" first because the parent starts a new report at
        // that key. Records travel as hex, so no byte of theirs can break a line.
        report += "case=" + tag + "\nfd=" + std::to_string(fd) + "\nok=" + std::to_string(ok) + "\nerror=" + error +
                  "\nerrlen=" + std::to_string(length) + "\nclosed=" + (fd >= 0 && !isOpen(fd) ? "1" : "0") +
                  "\nbefore=" + hex(&c.record, sizeof c.record) + "\nafter=" + hex(&a, sizeof a) + "\npeer=" + peer +
                  "\n";
      }
      client.writeStdin("\n");
      client.wait(5s);
      report += "peererr=" + client.err() + "\n";
    }
    (void)!::write(pipeFds[1], report.data(), report.size());
    return status;
  });
  ::close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  // Reads to the end of the pipe, which comes only because the parent has closed its own write
  // end. Reading comes before waiting for the child, as a report larger than the pipe holds would
  // otherwise block both.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeFds[0]);
  const int status = testsupport::waitChild(child, 50s);
  if (status == testsupport::kNoNamespace) {
    *skipped = text;
    return {};
  }
  std::vector<Report> reports;
  std::string peerErr;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    // Splits at the first '=', so later ones stay in the value. Lines without one are skipped.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "case") reports.emplace_back();
    // Belongs to the whole run, not to the last case, so it is held back and added to every report
    // below, along with the child's status.
    if (key == "peererr") peerErr = line.substr(eq + 1);
    else if (!reports.empty()) reports.back()[key] = line.substr(eq + 1);
  }
  for (auto& r : reports) r["status"] = std::to_string(status), r["peererr"] = peerErr;
  // The child writes its report only at the end, so one that dies early leaves too few entries;
  // the text that did arrive goes into the failure.
  if (reports.size() != cases.size()) ADD_FAILURE() << "child status " << status << ": " << text;
  return reports;
}

// A request that must be answered and the reply expected for it. endAt is the offset of the end
// option in the reply, counted from the start of the packet.
struct AnsweredCase {
  const char* what;
  std::string host, domain;
  std::vector<std::string> client;
  std::string options;  // hex from offset 240 to the end option
  int endAt;
  std::string to = "";  // where a captured reply went
};

TEST(BootpNamespaceTest, AcceptedRequestsAreAnsweredInPlace) {
  const std::string head = "0104ffffff000304c0000201";  // options 1 and 3
  // Option 12 with length 0x10: the 15 characters and the end mark. It takes 18 bytes, so the end
  // option lands at 252 + 18 = 270. An empty name has no option at all, which puts the end at 252.
  const std::string factory = "0c10" + hex("FACTORY_DEFAULT", 16);
  const std::vector<AnsweredCase> cases = {
      {"file identity, FACTORY_DEFAULT", "FACTORY_DEFAULT", "", {"--file", "Halvex Gannet GC"}, head + factory + "ff", 270},
      {"both names empty", "", "", {"--file", "Halvex Gannet GC"}, head + "ff", 252},
      {"sname identity", "gc7", "plant.example", {"--sname", "HalvexLannerdesk"},
       head + "0c04" + hex("gc7", 4) + "0f0e" + hex("plant.example", 14) + "ff", 274},
      {"identity at 251", "FACTORY_DEFAULT", "", {"--at251", "Halvex Osprey"}, head + factory + "ff", 270},
      {"longer request", "FACTORY_DEFAULT", "", {"--file", "Halvex Gannet GC", "--size", "420"}, head + factory + "ff", 270},
      {"names of 41 in all", std::string(20, 'h'), std::string(21, 'd'), {"--file", "Halvex Gannet GC"},
       head + "0c15" + hex(std::string(20, 'h').c_str(), 21) + "0f16" + hex(std::string(21, 'd').c_str(), 22) + "ff", 299},
      {"after an empty datagram", "FACTORY_DEFAULT", "", {"--file", "Halvex Gannet GC", "--empty-first"},
       head + factory + "ff", 270},
      {"relayed", "FACTORY_DEFAULT", "", {"--file", "Halvex Gannet GC", "--giaddr", "192.0.2.2", "--capture"},
       head + factory + "ff", 270, "192.0.2.2:67"},
  };
  std::vector<NamespaceCase> runs;
  for (const auto& c : cases) runs.push_back({assignment(c.host, c.domain), c.client, 2000});
  std::string skipped;
  auto reports = runInNamespace(runs, &skipped);
  // No namespace, usually for lack of rights, skips the test instead of failing it.
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_EQ(cases.size(), reports.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    auto& r = reports[i];
    SCOPED_TRACE(c.what);
    ASSERT_EQ("0", r["status"]);
    EXPECT_EQ("1", r["ok"]);
    // The text comes from the run with -1 that precedes each case, so finding it here shows that a
    // successful run leaves the error text alone.
    EXPECT_EQ("No valid socket.", r["error"]) << "success replaced the earlier error text";
    EXPECT_EQ("1", r["closed"]);
    const std::string& peer = r["peer"];
    ASSERT_NE(std::string::npos, peer.find("\"replied\": true")) << peer << r["peererr"] << " fd " << r["fd"];
    // Each fragment must appear in the client's result line. The options string includes its
    // closing quote, so surplus bytes after the expected options fail too.
    for (const std::string& expected :
         {std::string("\"length\": 300"), std::string("\"op\": 2"), std::string("\"htype\": 1"),
          std::string("\"yiaddr\": \"192.0.2.50\""), std::string("\"siaddr\": \"255.255.255.255\""),
          std::string("\"ciaddr\": \"0.0.0.0\""), std::string("\"xid\": 305419896"), std::string("\"file0\": 0"),
          std::string("\"file_rest_kept\": true"), std::string("\"cookie\": \"99.130.83.99\""),
          std::string("\"chaddr\": \"02:00:5e:10:20:30\""), std::string("\"rest_kept\": true"),
          "\"options\": \"" + c.options + "\"", "\"end_at\": " + std::to_string(c.endAt)})
      EXPECT_NE(std::string::npos, peer.find(expected)) << expected << " in " << peer;
    // Only the relayed case names a destination: its reply is captured on the way to the relay
    // address, port 67, and must still carry that address in giaddr.
    if (!c.to.empty()) {
      EXPECT_NE(std::string::npos, peer.find("\"to\": \"" + c.to + "\"")) << peer;
      EXPECT_NE(std::string::npos, peer.find("\"giaddr\": \"" + c.to.substr(0, c.to.find(':')) + "\"")) << peer;
    }
    // Only the hardware address of entry 0 (record offset 280) changed.
    std::string expected = r["before"];
    // Byte 280 starts at character 560, and 12 characters are the 6 address bytes
    // 02:00:5e:10:20:30 taken from the request. Every other byte must match the record before the
    // run.
    expected.replace(280 * 2, 12, "02005e102030");
    EXPECT_EQ(expected, r["after"]);
  }
}

// Each case spoils one condition of a request that is otherwise accepted. The identity case adds a
// letter to one name and drops one from the other, so near matches must not count.
TEST(BootpNamespaceTest, RefusedRequestsGetNoReply) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"299 bytes", {"--file", "Halvex Gannet GC", "--size", "299"}},
      {"op 2", {"--file", "Halvex Gannet GC", "--op", "2"}},
      {"htype 2", {"--file", "Halvex Gannet GC", "--htype", "2"}},
      {"hlen 7", {"--file", "Halvex Gannet GC", "--hlen", "7"}},
      {"wrong cookie", {"--file", "Halvex Gannet GC", "--cookie", "99.130.83.98"}},
      {"no identity", {"--file", "Halvex Gannet GCX", "--sname", "HalvexLannerdes"}},
      {"ciaddr set", {"--file", "Halvex Gannet GC", "--ciaddr", "192.0.2.9"}},
  };
  std::vector<NamespaceCase> runs;
  // A refused request does not end the wait, so each case lasts its full time-out; 150 ms keeps
  // the test short.
  for (const auto& c : cases) runs.push_back({assignment("FACTORY_DEFAULT", ""), c.second, 150});
  std::string skipped;
  auto reports = runInNamespace(runs, &skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_EQ(cases.size(), reports.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto& r = reports[i];
    SCOPED_TRACE(cases[i].first);
    ASSERT_EQ("0", r["status"]);
    EXPECT_EQ("0", r["ok"]);
    EXPECT_EQ("BOOTP_TIMEOUT", r["error"]);
    EXPECT_EQ("14", r["errlen"]);
    EXPECT_EQ("1", r["closed"]);
    // The hardware address of a refused request is not stored either.
    EXPECT_EQ(r["before"], r["after"]);
    EXPECT_NE(std::string::npos, r["peer"].find("\"replied\": false")) << r["peer"] << r["peererr"];
  }
}

}  // namespace
