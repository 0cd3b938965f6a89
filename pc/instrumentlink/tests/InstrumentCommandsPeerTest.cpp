// The instrument commands through the real libAnalyzerClientDll.so: against the 6120 server over the
// parameter-server stand-in (IsrvStandInPeer, logging every command and write), and against
// AnalyzerCore on the simulated IO controller, each in a temporary root and port range.
#include "ClientLibrary.h"
#include "GC.h"
#include "GCCommands.h"
#include "IInstrument.h"

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// One command function with its argument already bound, and the channel and command number the
// server should receive for it. CommandCalibTCD(3), for instance, must arrive as
// ExecuteCommand(3,7).
struct Command {
  const char* name;
  std::function<std::int32_t()> call;
  int channel;
  int command;
};

// Every command of the module, as the table of operations gives them.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"CommandStartRun", [] { return GC::CommandStartRun(); }, 0, 0},
      {"CommandStopRun", [] { return GC::CommandStopRun(); }, 0, 1},
      {"CommandStartMonitor", [] { return GC::CommandStartMonitor(); }, 0, 3},
      {"CommandStopMonitor", [] { return GC::CommandStopMonitor(); }, 0, 4},
      {"CommandCalibPSensors(2)", [] { return GC::CommandCalibPSensors(2); }, 2, 6},
      {"CommandCalibTCD(3)", [] { return GC::CommandCalibTCD(3); }, 3, 7},
      {"EnterServiceMode", [] { return GC::EnterServiceMode(); }, 0, 8},
      {"UpdateIPParamsConfigFlash", [] { return GC::UpdateIPParamsConfigFlash(); }, 0, 13},
      {"CommandStopStabilization(1)", [] { return GC::CommandStopStabilization(1); }, 1, 14},
      {"UpdateMethodFlash", [] { return GC::UpdateMethodFlash(); }, 0, 15},
      {"StopColumnReconditioning", [] { return GC::StopColumnReconditioning(); }, 0, 29},
      {"CommandClearErrorLog", [] { return GC::CommandClearErrorLog(); }, 0, 36},
      {"UpdateModbusFlash", [] { return GC::UpdateModbusFlash(); }, 0, 8004},
      // Last: the analyser restarts.
      {"CommandReset", [] { return GC::CommandReset(); }, 0, 2},
  };
  return table;
}

// getline does not yield an extra empty entry for a final newline, so a log of two complete lines
// gives two entries and an empty log gives an empty list.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The PC side's session: the library's settings store and working folder in the root, started
// over the network to 127.0.0.1.
class PcSide {
 public:
  // The environment and the working folder belong to the whole process, so both are saved here and
  // put back by the destructor. The instrument member already exists when this body runs, because
  // its initialiser comes first.
  explicit PcSide(testsupport::TempRoot& root) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the setenv that follows may invalidate the pointer from getenv.
    // An unset variable and an empty one both become an empty string here.
    oldConfig_ = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
    if (::getcwd(cwd_, sizeof cwd_) != cwd_) ADD_FAILURE() << "getcwd";
    std::string work = root.prepare("/pc/x");
    // Drops the trailing "/x" of the prepared path, which leaves the pc folder itself as the one
    // to change into.
    work.resize(work.size() - 2);
    if (::chdir(work.c_str()) != 0) ADD_FAILURE() << "chdir";
    // The binding and both handles live in the library module, not in this object, so they are
    // reset in case an earlier session in the same process left values behind.
    ClientLibrary::Unbind();
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
    const auto config = instrument->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    status = instrument->DStatus();
  }
  // The session is shut down before the library is unbound. Both happen before the instrument and
  // status references are released, since members are destroyed after this body.
  ~PcSide() {
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    if (::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    if (oldConfig_.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
  }
  ComRef<IInstrument> instrument = createObject<IInstrument>();
  ComRef<CStatus> status;

 private:
  std::string oldConfig_;
  char cwd_[4096] = {};
};

// ---- the recording peer

class CommandsOnStandIn : public ::testing::Test {
 protected:
  // The peer must have reported ready before the PC side starts. If an assertion fails here, the
  // test body is skipped but TearDown still runs, so peer_ is created before the first assertion.
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    log_ = root_.path("/ps.log");
    peer_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("IsrvStandInPeer")},
        std::vector<std::string>{"ANALYZER_PS_LOG=" + log_});
    ASSERT_TRUE(peer_->waitForOutput("ready", 20s)) << peer_->out() << peer_->err();
    pc_ = std::make_unique<PcSide>(root_);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
  }
  // The PC side goes first, while its server is still there for the shutdown. The peer gets no
  // signal; it is expected to end within 20 seconds once its input is closed.
  void TearDown() override {
    pc_.reset();
    peer_->closeStdin();
    EXPECT_TRUE(peer_->wait(20s));
  }
  // Reads the whole log on each call, so the result covers everything since the peer started, not
  // just the latest step.
  std::vector<std::string> logged() const { return lines(testsupport::readFile(log_)); }

  // Members are destroyed in reverse order, so the port range and the temporary root outlive the
  // processes and the session that use them.
  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  std::string log_;
  std::unique_ptr<testsupport::ChildProcess> peer_;
  std::unique_ptr<PcSide> pc_;
};

TEST_F(CommandsOnStandIn, EachCommandArrivesWithItsChannelAndTheStatusComesBackUnchanged) {
  ASSERT_EQ(GC::MakeConnection(0), 0);
  std::vector<std::string> expected;
  for (const auto& c : commands()) {
    SCOPED_TRACE(c.name);
    // The returned status goes into the expected line, so the test demands that caller and server
    // agree on it, whatever its value.
    const std::int32_t status = c.call();
    expected.push_back("ExecuteCommand(" + std::to_string(c.channel) + "," + std::to_string(c.command) +
                       ") = " + std::to_string(status));
  }
  // The relays: (2, 1), (2, 0), nothing for relay 3, and any state but 0 energises relay 1.
  for (auto [relay, state, command] : {std::tuple{2, 1, 11}, {2, 0, 12}, {3, 1, -1}, {1, 2, 9}}) {
    const std::int32_t status = GC::SwitchExternalRelay(static_cast<std::int16_t>(relay), static_cast<std::int16_t>(state));
    // A command of -1 marks a relay that must send nothing: the call returns 0 and no line is
    // expected, so a stray one would break the comparison of the logs.
    if (command < 0) {
      EXPECT_EQ(status, 0);
    } else {
      expected.push_back("ExecuteCommand(0," + std::to_string(command) + ") = " + std::to_string(status));
    }
  }
  EXPECT_EQ(logged(), expected);
  // The status keeps the last state sent to each relay: relay 2 was switched on by command 11 and
  // then off by command 12.
  EXPECT_TRUE(static_cast<bool>(pc_->status->ExternalRelay(1))) << "energised by state 2";
  EXPECT_FALSE(static_cast<bool>(pc_->status->ExternalRelay(2)));
}

// The commands do reach the server, which logs each with 7. The refusal is thus the server's
// answer passed through, not a check made on the PC side.
TEST_F(CommandsOnStandIn, AReadersCommandsAreRefusedWithSeven) {
  ASSERT_EQ(GC::MakeConnection(1), 0);
  for (const auto& c : commands()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), 7);
  }
  std::vector<std::string> expected;
  for (const auto& c : commands())
    expected.push_back("ExecuteCommand(" + std::to_string(c.channel) + "," + std::to_string(c.command) + ") = 7");
  EXPECT_EQ(logged(), expected);
}

TEST_F(CommandsOnStandIn, ReconditioningAndEvaluationSettingsWriteTheirParameters) {
  ASSERT_EQ(GC::MakeConnection(0), 0);
  // The low byte is a channel mask and the high byte a count of 60s. In 0x0305 the mask 5 is
  // binary 0101, so parameter 95 is 1 for channels 1 and 3 and 0 for 2 and 4; the 3 gives 180 for
  // parameter 96.
  EXPECT_EQ(GC::StartColumnReconditioning(0x0305), 0);
  // One byte per channel, highest byte first: 0x01020304 writes 1 to channel 1 and so on to 4 for
  // channel 4, all as parameter 222.
  EXPECT_EQ(GC::DownloadEvaluationSettings(0x01020304), 0);
  // WriteParam(method,channel,step,parameter,integer,real)
  EXPECT_EQ(logged(), (std::vector<std::string>{
                          "WriteParam(0,1,0,95,1,0) = 0", "WriteParam(0,2,0,95,0,0) = 0",
                          "WriteParam(0,3,0,95,1,0) = 0", "WriteParam(0,4,0,95,0,0) = 0",
                          "WriteParam(0,0,0,96,180,0) = 0", "WriteParam(0,1,0,222,1,0) = 0",
                          "WriteParam(0,2,0,222,2,0) = 0", "WriteParam(0,3,0,222,3,0) = 0",
                          "WriteParam(0,4,0,222,4,0) = 0"}));
}

// ---- AnalyzerCore

class CommandsOnAnalyzerCore : public ::testing::Test {
 protected:
  // The simulated controller is started before AnalyzerCore, and the PC side only after the core
  // has printed that its reactor task runs.
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start();
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    pc_ = std::make_unique<PcSide>(root_);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
  }
  void TearDown() override {
    pc_.reset();
    core_->signal(SIGTERM);
    EXPECT_TRUE(core_->wait(20s));
  }
  // Parameters as the protocol's Python client reads them, one "status integer" line each.
  std::string readBack(const std::vector<std::pair<int, int>>& items) {
    // With python3 -c, sys.argv[0] is "-c". The module folder is therefore argv[1], the port
    // argv[2], and the parameter items begin at argv[3].
    std::vector<std::string> argv{
        "/usr/bin/python3", "-c",
        "import sys; sys.path.insert(0, sys.argv[1]); import isrv_client; isrv_client.PORT = int(sys.argv[2]); "
        "c = isrv_client.Client(); c.login(1)\n"
        "for item in sys.argv[3:]:\n"
        "    parm, channel = map(int, item.split(','))\n"
        "    s, r, i = c.read_param(parm, channel=channel)\n"
        "    print(s, i)\n"
        "c.close()",
        testsupport::sourcePath("analyzer/Inst/tests"), std::to_string(ports_.port(6120))};
    for (const auto& [parm, channel] : items) argv.push_back(std::to_string(parm) + "," + std::to_string(channel));
    testsupport::ChildProcess client(argv);
    EXPECT_TRUE(client.wait(20s));
    // Error output is appended, so a Python traceback makes the caller's comparison fail and shows
    // up in its message.
    return client.out() + client.err();
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  std::unique_ptr<PcSide> pc_;
};

TEST_F(CommandsOnAnalyzerCore, CommandsAreTakenByTheInstrumentAndRefusedToAReader) {
  // A reader's connection: 7 for every command, and nothing done.
  ASSERT_EQ(GC::MakeConnection(1), 0);
  for (const auto& c : commands()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), 7);
  }
  EXPECT_EQ(GC::SwitchExternalRelay(2, 1), 7);
  // The refused switch must leave the status alone: relay 2 may read as energised only after the
  // instrument has accepted the command.
  EXPECT_FALSE(static_cast<bool>(pc_->status->ExternalRelay(2)));
  // The refused parameter list answers 28, not the 7 of the commands, so a caller cannot recognise
  // a refusal by 7 alone. Had the write gone through, the read below would give "0 180" instead of
  // "0 0".
  EXPECT_EQ(GC::StartColumnReconditioning(0x0305), 28);
  EXPECT_EQ(readBack({{96, 0}}), "0 0\n") << "the reader's list changed nothing";

  // The controller's: the idle instrument takes every command; the reset (last) restarts it.
  ASSERT_EQ(GC::MakeConnection(0), 0);
  for (auto [relay, state] : {std::pair{2, 1}, {1, 2}}) {
    EXPECT_EQ(GC::SwitchExternalRelay(static_cast<std::int16_t>(relay), static_cast<std::int16_t>(state)), 0);
  }
  EXPECT_TRUE(static_cast<bool>(pc_->status->ExternalRelay(1)));
  EXPECT_TRUE(static_cast<bool>(pc_->status->ExternalRelay(2)));
  for (const auto& c : commands()) {
    SCOPED_TRACE(c.name);
    // Just before the reset the restart message must still be absent. Without this check, the wait
    // at the end could be satisfied by a restart that an earlier command had caused.
    if (c.command == 2) {
      EXPECT_EQ(core_->out().find("restarts the instrument"), std::string::npos);
    }
    EXPECT_EQ(c.call(), 0);
  }
  // The reset call returns its status without proving the restart, so the message is awaited
  // separately for up to 10 seconds.
  EXPECT_TRUE(core_->waitForOutput("restarts the instrument", 10s)) << "command 2 on channel 0";
}

TEST_F(CommandsOnAnalyzerCore, ReconditioningAndEvaluationSettingsAreReadBackByTheProtocolsClient) {
  ASSERT_EQ(GC::MakeConnection(0), 0);
  EXPECT_EQ(GC::StartColumnReconditioning(0x0305), 0);
  // 95 of channels 1-4 (mask 5), and 96 (three times 60) of the instrument.
  EXPECT_EQ(readBack({{95, 1}, {95, 2}, {95, 3}, {95, 4}, {96, 0}}), "0 1\n0 0\n0 1\n0 0\n0 180\n");
  EXPECT_EQ(GC::DownloadEvaluationSettings(0x01020304), 0);
  // Each line is the read status followed by the integer value, so "0 3" means that channel 3 was
  // read without error and holds 3.
  EXPECT_EQ(readBack({{222, 1}, {222, 2}, {222, 3}, {222, 4}}), "0 1\n0 2\n0 3\n0 4\n");
}

}  // namespace
