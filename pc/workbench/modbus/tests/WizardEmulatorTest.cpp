// The wizard's map end to end: AnalyzerEmulator in its folder, the PC session connected over
// loopback reads its configuration, the wizard writes a Modicon map (holding registers, coil status,
// every group) that is downloaded, libmodbus reads its status coils and forces its command coils, and
// Debian's mbpoll reads its registers as a master would; then a Daniel map without coils, read with a
// raw libmodbus request and written by mbpoll to start a run.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "EmulatorFolder.h"
#include "FrameTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "ModbusTableModule.h"
#include "ModbusTableObjects.h"
#include "ModbusWizard.h"

#include <modbus.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kInstrumentState = 102, kReady = 4;

class WizardOnEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/bin/mbpoll", X_OK) != 0) GTEST_SKIP() << "mbpoll is not installed (tools/install-deps.sh)";
  }
  // mbpoll with PDU addresses (-0), one poll, longer time-outs; its output and exit code.
  std::pair<std::string, int> mbpoll(std::vector<std::string> args) const {
    std::vector<std::string> argv = {"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(folder_.port(502)), "-a",
                                     "1", "-0", "-1", "-o", "3"};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess p(argv);
    EXPECT_TRUE(p.wait(15s));
    return {p.out() + p.err(), p.exitCode()};
  }
  std::int32_t readInt(std::int32_t param) const {
    double real = 0;
    std::int32_t integer = -1;
    EXPECT_EQ(0, ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, param, real, integer));
    return integer;
  }
  double readReal(std::int32_t param) const {
    double real = -1;
    std::int32_t integer = 0;
    EXPECT_EQ(0, ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, param, real, integer));
    return real;
  }
  // The wizard's OK with these choices, then the download and the two commands that keep it.
  void generateAndDownload(IInstrument& root, const workbench::modbus::WizardChoices& choices) {
    frametest::RecordingMessages messages;
    workbench::modbus::ModbusWizardPresenter wizard(root, messages);
    wizard.Choices() = choices;
    wizard.Ok();
    ASSERT_TRUE(wizard.bOK) << (messages.shown.empty() ? "" : messages.shown[0].text);
    ASSERT_EQ(0, ModbusTable::DownloadModbusTable());
    const std::int32_t handle = ClientLibrary::ConnectionHandle();
    ASSERT_EQ(0, ClientLibrary::ExecuteCommand(handle, 0, ModbusTable::kCmdModbusUpdateFlash));
    ASSERT_EQ(0, ClientLibrary::ExecuteCommand(handle, 0, 13));
  }

  emutest::EmulatorFolder folder_;
};

workbench::modbus::WizardChoices everyGroup(int protocol, int coilKind) {
  workbench::modbus::WizardChoices c;
  c.protocol = protocol;
  c.registerKind = 0;
  c.coilKind = coilKind;
  c.config = c.instStatus = c.estd = c.norm = c.chromatogram = c.remoteControl = c.remoteMethod = true;
  return c;
}

TEST_F(WizardOnEmulator, MastersReadAndWriteTheMap) {
  const std::string config = folder_.configure();
  auto emulator = folder_.startOperational({"-ProConfig", config});
  testsupport::TempRoot pcRoot;
  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
  {
    const auto root = createObject<IInstrument>();
    coretest::overLoopback(root->DConfig());
    ASSERT_EQ(0, GC::StartAnalyzerCore());
    ASSERT_EQ(0, GC::MakeConnection(0));
    ASSERT_EQ(0, GC::UploadConfig(true, true));
    // Two named peaks on every channel (the map reads the counts only).
    for (std::int32_t c = 1; c <= 4; ++c) root->DMethPkTable()->Channel(c)->TotalPeaks(2);
    ASSERT_NO_FATAL_FAILURE(generateAndDownload(*root, everyGroup(0, 0)));
    const auto table = root->DMBTable();
    ASSERT_EQ(1000, table->Reg(1)->ModbusReg());

    std::int32_t state = -1;
    const auto waitForState = [&](bool ready, std::chrono::seconds limit) {
      for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        state = readInt(kInstrumentState);
        if ((state == kReady) == ready) return;
        std::this_thread::sleep_for(100ms);
      }
    };
    waitForState(true, 40s);
    ASSERT_EQ(kReady, state) << "the emulator did not become ready";

    // Coil rows carry the data type Bit (0): one bit each. The status coils at 1600 read their
    // parameters; the command coils at 1000 (start run, stop run, ...) run their commands when forced.
    {
      modbus_t* ctx = modbus_new_tcp("127.0.0.1", folder_.port(502));
      ASSERT_NE(nullptr, ctx);
      modbus_set_slave(ctx, 1);
      modbus_set_response_timeout(ctx, 3, 0);
      ASSERT_EQ(0, modbus_connect(ctx)) << modbus_strerror(errno);
      std::uint8_t bits[4] = {9, 9, 9, 9};
      ASSERT_EQ(4, modbus_read_bits(ctx, 1600, 4, bits)) << modbus_strerror(errno);
      const std::int32_t statusParams[] = {152, 153, 106, 131};
      for (int k = 0; k < 4; ++k) EXPECT_EQ(readInt(statusParams[k]) != 0 ? 1 : 0, bits[k]) << statusParams[k];
      std::uint8_t command = 9;
      EXPECT_EQ(-1, modbus_read_bits(ctx, 1000, 1, &command)) << "a command coil cannot be read";
      EXPECT_EQ(EMBXSFAIL, errno) << modbus_strerror(errno);
      ASSERT_EQ(1, modbus_write_bit(ctx, 1000, 1)) << modbus_strerror(errno);
      waitForState(false, 20s);
      EXPECT_NE(kReady, state) << "the start-run coil did not start a run";
      ASSERT_EQ(1, modbus_write_bit(ctx, 1001, 1)) << modbus_strerror(errno);
      waitForState(true, 30s);
      EXPECT_EQ(kReady, state) << "the stop-run coil did not stop the run";
      modbus_close(ctx);
      modbus_free(ctx);
    }
    // S6, the state, at 1601 as the client library reads it.
    const auto s6 = mbpoll({"-t", "4", "-r", "1601", "127.0.0.1"});
    EXPECT_NE(std::string::npos, s6.first.find("[1601]: \t4")) << s6.first;
    // 2262 at 7800, a Float over two registers, equal to the client library's value.
    const auto zmix = mbpoll({"-t", "4:float", "-r", "7800", "127.0.0.1"});
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g", readReal(2262));
    EXPECT_NE(std::string::npos, zmix.first.find(std::string("[7800]: \t") + expected)) << zmix.first << expected;
    // C4 lies past the analyser's table addresses: the slave answers "illegal data address".
    const auto c4 = mbpoll({"-t", "4", "-r", "10000", "127.0.0.1"});
    EXPECT_NE(std::string::npos, c4.first.find("Illegal data address")) << c4.first;

    // Daniel, no coils: one register at 7000 carries a whole Float, 4 bytes for one register.
    ASSERT_NO_FATAL_FAILURE(generateAndDownload(*root, everyGroup(1, 2)));
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", folder_.port(502));
    ASSERT_NE(nullptr, ctx);
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 3, 0);
    ASSERT_EQ(0, modbus_connect(ctx)) << modbus_strerror(errno);
    const std::uint8_t request[] = {1, 0x03, 7000 >> 8, 7000 & 0xFF, 0, 1};
    ASSERT_GT(modbus_send_raw_request(ctx, request, sizeof request), 0) << modbus_strerror(errno);
    std::uint8_t reply[MODBUS_TCP_MAX_ADU_LENGTH] = {};
    const int length = modbus_receive_confirmation(ctx, reply);
    ASSERT_GT(length, 0) << modbus_strerror(errno);
    const int header = modbus_get_header_length(ctx);
    EXPECT_EQ(0x03, reply[header]);
    EXPECT_EQ(4, reply[header + 1]) << "byte count";
    modbus_close(ctx);
    modbus_free(ctx);
    // Without coils "0. Start Run" is holding register 1000 (Int16): a master's 1 starts a run.
    const auto start = mbpoll({"-t", "4", "-r", "1000", "127.0.0.1", "1"});
    EXPECT_EQ(0, start.second) << start.first;
    waitForState(false, 20s);
    EXPECT_NE(kReady, state) << "the start-run register did not start a run";
    ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 1);  // stop the run again

    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  pc.leave();
  emulator->signal(SIGTERM);
  EXPECT_TRUE(emulator->wait(10s));
}

}  // namespace
