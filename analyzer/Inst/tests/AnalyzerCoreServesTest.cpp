// AnalyzerCore serves 6120 with the parameter-server stand-in, loaded from a value fixture the test names.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <unistd.h>

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Runs the real AnalyzerCore program as a child process and judges it from outside: a second
// process reads the values through the service, and its exit code and output must show what the
// fixture put in.
TEST(AnalyzerCoreServes, ParameterAndCommandServiceWithFixtureValues) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  testsupport::SimulatedIoc ioc;
  ioc.start();
  root.writeFile("/fixture.json", R"({"values":[{"parameter":104,"real":98765.5}],"objects":{"2":"Fixture site"}})");
  // readlink writes no terminator, so the zeroed buffer keeps one byte spare and the returned
  // length sets where the path ends.
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string dir = std::string(self, static_cast<std::size_t>(n > 0 ? n : 0));
  // The path is cut just after its last slash, so AnalyzerCore is looked for beside the test
  // program.
  testsupport::ChildProcess core({dir.substr(0, dir.rfind('/') + 1) + "AnalyzerCore", "-stderr", "-NoWatchDog"},
                                 {"ANALYZER_PS_FIXTURE=" + root.path("/fixture.json")});
  // The client must not start before this line appears.
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/isrv_client.py"),
                                    std::to_string(ports.port(6120)), "values"});
  ASSERT_TRUE(client.wait(20s)) << client.out() << client.err();
  EXPECT_EQ(client.exitCode(), 0) << client.err() << core.err();
  EXPECT_NE(client.out().find("104=98765.5"), std::string::npos) << client.out();
  EXPECT_NE(client.out().find("Fixture site"), std::string::npos) << client.out();
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
}

}  // namespace
