// The BOOTP assignment started from the address window, in a network namespace of the test's own:
// the real responder answers the helpers' Python BOOTP client with the typed address, mask, gateway
// and host name, and the box names the client's hardware address; without a client the time-out.
#include "ChildProcess.h"
#include "Forked.h"
#include "IpAssignWindow.h"
#include "NetNamespace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

// This has C linkage and is not inline, so one program can hold only one such definition: this
// file and IpAssignWindowTest.cpp cannot be linked together.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace std::chrono_literals;
using namespace configurator;

class Boxes : public workbench::MessagePort {
 public:
  // Keeps only the text, without the title, so the report has no " | " in it.
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons, workbench::MsgIcon,
                            const std::string&) override {
    shown.push_back(text);
    return workbench::MsgAnswer::OK;
  }
  std::vector<std::string> shown;
};

// Whether a datagram socket of this namespace is bound to the port.
bool udpBound(int port) {
  // The kernel lists the IPv4 sockets of the reader's own network namespace here, so this must be
  // called inside the child.
  std::ifstream in("/proc/net/udp");
  char hex[8];
  // The table prints ports as four upper-case hex digits: 67 becomes ":0043 ", which with its end
  // mark takes 7 of the 8 bytes.
  std::snprintf(hex, sizeof hex, ":%04X ", port);
  std::string line;
  // The local address stands before the remote one in each line; the limit of 20 keeps a remote
  // port from matching.
  while (std::getline(in, line))
    if (line.find(hex) != std::string::npos && line.find(hex) < 20) return true;
  return false;
}

// Gives exactly size bytes, with zeros after the text's end: "LabGC2" with size 7 becomes
// 4c616247433200. The cast keeps bytes above 0x7f from being sign-extended.
std::string hexOf(const std::string& text, std::size_t size) {
  std::string out;
  char b[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(b, sizeof b, "%02x", i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    out += b;
  }
  return out;
}

// Runs one assignment from the window (with or without a client); the box, then the client's report.
std::string assignInNamespace(bool withClient, std::uint32_t waitMs, std::string* skipped) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  // The work runs in a forked child, so the namespace and the environment changes do not touch the
  // test process. The child's findings come back through the pipe, its outcome as exit status.
  const pid_t child = testsupport::forkChild([&] {
    ::close(fds[0]);
    std::string report, why;
    auto commands = testsupport::vethPairCommands();
    // The responder answers to the broadcast address when the request names no relay; without a
    // route sendto() would fail as network unreachable.
    commands.push_back({"route", "add", "default", "dev", "vpc0"});
    int status = 0;
    if (!testsupport::enterNetNamespace(commands, &why)) {
      report = why;
      status = testsupport::kNoNamespace;
    } else {
      ::unsetenv("ANALYZER_PORT_OFFSET");  // the namespace has the real ports to itself
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      // QApplication keeps a reference to argc and uses argv for its whole life, so both are
      // locals that outlive app.
      int argc = 1;
      char name[] = "IpBootpNamespaceTest";
      char* argv[] = {name, nullptr};
      QApplication app(argc, argv);
      HelperDiscoveryPort discovery;
      LinkSerialReader serials;
      HelperBootpPort bootp;
      Boxes boxes;
      IpAssignWindow window({discovery, serials, bootp, boxes, [](const std::string&) { return 0L; }, 0, waitMs},
                            "Lindra", false);
      IpAssignValues v;
      v.address = "192.0.2.50";
      v.subnetMask = "255.255.255.0";
      v.gateway = "192.0.2.1";
      v.hostName = "Lab GC #2";
      window.load(v);
      window.assign();
      // One clock serves both loops: up to 5 seconds for port 67 to be bound, then up to 20
      // seconds from the same start for the assignment to end. The client starts after the first
      // loop, as a request sent before the bind would be lost.
      QElapsedTimer t;
      t.start();
      while (!udpBound(67) && window.assigning() && t.elapsed() < 5000) QCoreApplication::processEvents();
      std::string peer;
      if (withClient) {
        testsupport::ChildProcess client(
            {"/usr/bin/python3", testsupport::sourcePath("testsupport/pc/peers/bootp_client.py")});
        // The file name is one of those the responder's accepted() lets through; a request without
        // a known identification would be ignored until the time-out.
        client.writeStdin("0 --file 'Halvex Gannet GC' --chaddr 00:0a:3f:12:b4:05 --wait-ms 5000\n");
        client.waitForOutput("result 0 ", 10s);
        // The end of the line is awaited as well, so that the result is not cut out of a
        // half-received line.
        client.waitForOutput("\n", 1s);
        const std::string out = client.out();
        const auto at = out.find("result 0 ");
        // 9 is the length of "result 0 "; the rest up to the line end is the client's report.
        if (at != std::string::npos) peer = out.substr(at + 9, out.find('\n', at) - at - 9);
        client.writeStdin("\n");
        client.wait(5s);
      }
      while (window.assigning() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      for (const std::string& box : boxes.shown) report += "box=" + box + "\n";
      report += "peer=" + peer + "\n";
    }
    (void)!::write(fds[1], report.data(), report.size());
    return status;
  });
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  // Reads to the end of the pipe before waiting for the child: a report larger than the pipe's
  // buffer would otherwise block the child's write. The end comes once the child is gone, as the
  // parent has closed its own write end.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  const int status = testsupport::waitChild(child, 40s);
  // Without a namespace the text is the reason, which the caller passes to GTEST_SKIP; another
  // nonzero status is a failure.
  if (status == testsupport::kNoNamespace) *skipped = text;
  else EXPECT_EQ(status, 0) << text;
  return text;
}

TEST(IpBootpInNamespace, TheClientGetsTheTypedValuesAndTheBoxNamesItsHardwareAddress) {
  std::string skipped;
  const std::string report = assignInNamespace(true, 5000, &skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  EXPECT_NE(report.find("box=Succesfully assigned IP address 192.0.2.50 to ethernet address 0.A.3F.12.B4.5\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"yiaddr\": \"192.0.2.50\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"chaddr\": \"00:0a:3f:12:b4:05\""), std::string::npos) << report;
  // Mask, router, then the cleaned host name with its end mark.
  const std::string options = "0104ffffff000304c00002010c07" + hexOf("LabGC2", 7) + "ff";
  EXPECT_NE(report.find("\"options\": \"" + options + "\""), std::string::npos) << report;
}

TEST(IpBootpInNamespace, NoClientWithinTheLimitGivesTheTimeOutTexts) {
  std::string skipped;
  const std::string report = assignInNamespace(false, 300, &skipped);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  // Compared as a whole, so a second box would fail the test too; peer is empty because no client
  // was started.
  EXPECT_EQ(report, "box=IP address assigment failed.\nError: BOOTP_TIMEOUT\npeer=\n");
}

}  // namespace
