// The legacy command sets on the first serial port: socat links a pseudo-terminal pair as COM1 under
// the test root and as the host's device; the host is a Python implementation of the wire tables.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "InstServer.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "LegacySerialLine.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

const char* const kCheck = "4718250396";

struct Mode {
  const char* name;
  eSerialProtocol_t mode;
};

class LegacySerial : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    socat_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), peerPath());
    ASSERT_TRUE(socat_->ready());
    InitConnectionPool();
    psstandin::reset();
    // The host's fixture (legacy_host.py).
    const struct {
      unsigned long channel, parm;
      double real;
      long integer;
    } values[] = {{0, 502, 0, 1},  {0, 503, 0, 0},     {0, 102, 0, 4},   {0, 132, 0, 0},     {1, 300, 80.5, 0},
                  {1, 304, 1e5, 0}, {1, 307, 1.0, 0},  {1, 215, 0, 1},   {0, 105, 0.0, 0},   {0, 10, 0, 120},
                  {0, 602, 0, 0},   {0, 9, 0, 0},      {1, 878, 0, 0},   {1, 879, 0, 0}};
    for (const auto& v : values) psstandin::setValue(0, v.channel, 0, v.parm, v.real, v.integer);
    ASSERT_TRUE(legacy::serviceCheckCredential().set(kCheck));
    ASSERT_EQ(InstLegacySerialStart(1, GetParam().mode, &ready_), 0u);
  }
  void TearDown() override {
    InstLegacySerialStop();
    psstandin::reset();
  }
  std::string peerPath() const { return root_.dir() + "/peer"; }
  void run(const std::string& scenario) {
    testsupport::ChildProcess c({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/legacy_host.py"),
                                 peerPath(), GetParam().name, kCheck, scenario});
    ASSERT_TRUE(c.wait(15s)) << scenario << " did not finish\n" << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
  }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::PtyLink> socat_;
  std::atomic<bool> ready_{true};
};

TEST_P(LegacySerial, HostCommandsAreAnswered) {
  run("basic");
  double r = 0;
  long i = 0;
  ASSERT_TRUE(psstandin::value(0, 1, 0, 202, r, i));
  EXPECT_EQ(r, 80.0);
}

TEST_P(LegacySerial, GarbageOnTheLineLeavesLaterCommandsAnswered) { run("garbage"); }

// Garbage, unknown letters and cut commands on the line while 110 hosts read over TCP 6120: both
// sides keep answering (the line's internal connection takes one place of the parameter server's).
TEST_P(LegacySerial, GarbageOnTheLineWhileHundredAndTenHostsReadOver6120) {
  testsupport::PortRange ports;
  {
    testsupport::ReactorRunner reactor;
    INSTInit();
    for (unsigned long step = 0; step < 110; ++step) psstandin::setValue(0, 1, step, 1196, step * 1.5, static_cast<long>(step));
    testsupport::ChildProcess hosts({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/isrv_client.py"),
                                     std::to_string(ports.port(6120)), "stress_one_held",
                                     PARAMETER_DICTIONARY_PY_DIR});
    run("garbage");
    run("garbage");
    ASSERT_TRUE(hosts.wait(60s)) << hosts.out() << hosts.err();
    EXPECT_EQ(hosts.exitCode(), 0) << hosts.out() << hosts.err();
    run("garbage");
    INSTStop();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, LegacySerial,
                         ::testing::Values(Mode{"wren", eWren}, Mode{"finch", eFinch}, Mode{"heron", eHeron}),
                         [](const ::testing::TestParamInfo<Mode>& p) { return std::string(p.param.name); });

}  // namespace
