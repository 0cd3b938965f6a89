/*
 * Starts a separate probe program with different command-line options and checks its help text,
 * the addresses it listens on and how its debug level is changed over TCP while it runs. Tests
 * that need a live probe first wait for "ready" on its stdout, then send it commands on stdin. The
 * level is seen only indirectly, by asking for a line of a given threshold and watching whether
 * stderr receives it. Output of a child accumulates, so the checks count or compare rather than
 * expect fresh text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HostEnv.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "TestClient.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// The path goes in front because ChildProcess takes the program first, as in the calls to ss and
// nc.
std::vector<std::string> probe(std::vector<std::string> options) {
  options.insert(options.begin(), OSX_LOG_PROBE);  // path set by the build
  return options;
}

std::string listening() {
  ChildProcess ss({"/usr/bin/ss", "-ltnH"});
  ss.wait(5s);
  return ss.out();
}

TEST(LogServerTest, HelpPrintsTheUsageAndExitsZero) {
  ChildProcess p(probe({"-foo", "-help", "-DebugLevel", "3"}));
  ASSERT_TRUE(p.wait(10s));
  EXPECT_EQ(p.exitCode(), 0) << p.err();
  const std::string expected =
      "The application takes the following commandline options:\n\n"
      "-stderr            --> Switch on the debugging output on STDERR\n"
      "-Debug             --> Switch on the debugging output\n"
      "-DebugLevel x      --> Set the debuglevel to x \n"
      "-LogFile filename  --> Send the debug info to the file with the name [filename]\n"
      "-SysLog            --> Send the debug info to the system log\n"
      "-Redirect          --> Enable the RedirectService, default value is off\n"
      "-RedirectPort x    --> Set the TCP/IP port for the RedirectService, default value is 2324\n";
  // Only the beginning is compared, so the probe may print more after the usage.
  EXPECT_EQ(p.out().substr(0, expected.size()), expected);
  EXPECT_EQ(p.out().find("ready"), std::string::npos);
}

// Asks the probe to write a line of threshold n; true when it reached standard error.
bool emitted(ChildProcess& p, unsigned n, int attempt) {
  // attempt is how many times this threshold has been requested from this probe, the current
  // request included. On the third call two acknowledgements are already in the output, so the
  // wait ends at a count of 3.
  p.writeStdin("emit " + std::to_string(n) + "\n");
  const std::string ack = "emitted " + std::to_string(n) + "\n";
  // Each request is acknowledged on stdout; count the acknowledgements to wait for this one.
  testsupport::eventually([&] {
    const std::string out = p.out();
    int count = 0;
    for (size_t pos = out.find(ack); pos != std::string::npos; pos = out.find(ack, pos + 1)) ++count;
    return count >= attempt;
  });
  // Earlier lines stay in err(), so once a threshold has been written this remains true. It can
  // show that a line appeared, not that it stopped appearing.
  return p.err().find("probe threshold " + std::to_string(n)) != std::string::npos;
}

TEST(LogServerTest, LevelSentByNcToTheLoopbackPortChangesWhatIsWritten) {
  testsupport::PortRange ports;
  const int levelPort = ports.port(12311);
  ChildProcess p(probe({"-Redirect", "-stderr", "prog-arg"}));
  ASSERT_TRUE(p.waitForOutput("ready", 10s)) << p.err();
  // Four arguments go in, the path included, and the probe counts two: the two options no longer
  // show.
  EXPECT_NE(p.out().find("argc=2\n"), std::string::npos) << p.out();
  // The trailing space ends the port number, so a longer port with the same leading digits does
  // not match.
  EXPECT_NE(listening().find("127.0.0.1:" + std::to_string(levelPort) + " "), std::string::npos);

  int attempts8 = 0;
  EXPECT_FALSE(emitted(p, 8, ++attempts8));

  // With -N, nc shuts down its sending side at the end of stdin, so closing stdin lets it finish.
  ChildProcess nc({"/usr/bin/nc", "-N", "127.0.0.1", std::to_string(levelPort)});
  nc.writeStdin("9");
  nc.closeStdin();
  ASSERT_TRUE(nc.wait(5s));
  EXPECT_EQ(nc.exitCode(), 0) << nc.err();
  bool seen = false;
  // The exit of nc does not prove that the probe has applied the level yet, hence the repeated
  // requests.
  for (int i = 0; i < 50 && !seen; ++i) seen = emitted(p, 8, ++attempts8);
  EXPECT_TRUE(seen) << p.err();

  // Text without digits sets the level to 0.
  {
    TestClient client(levelPort);
    ASSERT_TRUE(client.send("none"));
  }
  int attempts0 = 0;
  bool stillOpen = true;
  for (int i = 0; i < 50 && stillOpen; ++i) {
    // A line of threshold 0 disappears once the level is 0: watch its count stop growing.
    const size_t before = p.err().size();
    emitted(p, 0, ++attempts0);
    stillOpen = p.err().size() != before;
  }
  EXPECT_FALSE(stillOpen);
  p.writeStdin("quit\n");
  ASSERT_TRUE(p.wait(5s));
  EXPECT_EQ(p.exitCode(), 0) << p.err();
}

TEST(LogServerTest, WithoutRedirectNothingListensAndAnyInterfaceOpensAllAddresses) {
  testsupport::PortRange ports;
  const int levelPort = ports.port(12311);
  {
    ChildProcess p(probe({"-stderr"}));
    ASSERT_TRUE(p.waitForOutput("ready", 10s));
    EXPECT_FALSE(TestClient(levelPort).connected());
  }
  {
    ChildProcess p(probe({"-stderr", "-Redirect", "-LogAnyInterface"}));
    ASSERT_TRUE(p.waitForOutput("ready", 10s));
    // Outside the analyser's own build every port stays on loopback, the option notwithstanding.
    const std::string any = hostenv::loopbackOnly() ? "127.0.0.1:" : "0.0.0.0:";
    EXPECT_NE(listening().find(any + std::to_string(levelPort) + " "), std::string::npos);
  }
}

}  // namespace
