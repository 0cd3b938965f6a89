// The I/O test against AnalyzerCore on the simulated IO controller with a BASIC board (relays and
// inputs) and an analog board: the engine on Qt's loop, the boards as the analyser reports them, the
// real I/O point lookup. An analog output's percentage reaches the board's register, a relay click
// closes the analyser's output, and an input set at the simulator comes back in the input list.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ComboBoxTypeLib.h"
#include "FrameTestSupport.h"
#include "ConfigTransfers.h"
#include "EmulatorSessionKit.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "IoTest.h"
#include "OffscreenQtApp.h"
#include "QtEventLoop.h"


#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace {

using namespace std::chrono_literals;
using workbench::control::IoTest;

using emusession::runUntil;

// The results the engine handed the workbench after each event's work.
struct Results : IEventControlEvents {
  std::vector<std::pair<std::int32_t, std::int32_t>> after;  // event, result
  void InteractionRequestExecEvent(std::int32_t id, std::int32_t stage, std::int32_t& result) override {
    if (stage == irAfter) after.emplace_back(id, result);
  }
  // The result of the last `id` done; -999 while none is.
  std::int32_t of(std::int32_t id) const {
    for (auto it = after.rbegin(); it != after.rend(); ++it)
      if (it->first == id) return it->second;
    return -999;
  }
};

class IoTestOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    frametest::offscreenQtApp();
    // A BASIC board in slot 0 (relays and inputs), an ANALOG board in slot 1.
    ASSERT_NO_FATAL_FAILURE(startCore({"--board", "0:1", "--board", "1:2"}));
    pcport::EventLoop::setCurrent(&loop_);
    instrument_ = createObject<IInstrument>();
    coretest::overLoopback(instrument_->DConfig());
    const auto app = instrument_->DAppStatus();
    app->RunMode(armService);
    app->EmuMode(false);
    const auto front = instrument_->IEventControl();
    front->Events().advise(results_);
    front->Startup(instrument_);
    front->AddEvent(evtEstablishConnection, evMiddle, std::int32_t{0});
    ASSERT_TRUE(runUntil([&] { return app->GCConnected(); }, 15s)) << core_->err();
  }
  void TearDown() override {
    if (instrument_) {
      instrument_->IEventControl()->Shutdown();
      ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
      ClientLibrary::shutdownGC();
    }
    instrument_ = nullptr;
    ClientLibrary::Unbind();
    stopCore();
    pcport::EventLoop::setCurrent(nullptr);
  }

  // One line to the simulator's control socket; its answer.
  std::string iocControl(const std::string& line) {
    const std::string path = root_.dir() + "/var/halvex/iocsim.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
      const std::string sent = line + "\n";
      if (::write(fd, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size())) {
        char buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
          answer.append(buffer, static_cast<std::size_t>(n));
          if (answer.find('\n') != std::string::npos) break;
        }
      }
    }
    ::close(fd);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    return answer;
  }
  std::int32_t readInt(std::int32_t number, std::int32_t channel) {
    double real = 0;
    std::int32_t value = -1;
    return ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, channel, 0, number, real, value) == 0 ? value
                                                                                                               : -1;
  }
  // Queues through the session's engine, as the dialog's queue does.
  workbench::control::QueueEvent queue() {
    return [this](std::int32_t id, std::int32_t priority, const EventData& data) {
      return instrument_->IEventControl()->AddEvent(id, priority, data);
    };
  }

  QtEventLoop loop_;
  ComRef<IInstrument> instrument_;
  std::shared_ptr<Results> results_ = std::make_shared<Results>();
};

TEST_F(IoTestOnAnalyzerCore, OutputsReachTheBoardsAndInputsComeBack) {
  // The boards as the analyser reports them; the I/O counts as the configuration gives them (the
  // analyser's own database here has none configured).
  ASSERT_EQ(0, GC::UploadConfig(true, true));
  const auto config = instrument_->DConfig();
  ASSERT_EQ(2, config->TotalDetectedExtBoards());
  config->MaxRelayAlarms(2);
  config->MaxTXEvents(1);
  config->MaxDigitalInputs(8);
  config->Max420mASignals(8);
  workbench::vocabulary::InstrumentIOPoints io{*instrument_};
  frametest::RecordingMessages messages;
  messages.answers = {workbench::MsgAnswer::OK, workbench::MsgAnswer::OK};
  IoTest test({*instrument_, io, queue(), messages});
  EXPECT_EQ((std::vector<std::string>{"0. None", "1. Alarm Relay 1", "2. Alarm Relay 2"}), test.AlarmRelays());

  // Analog output 2 at 37.5 %: parameter 40 on channel 2, the board's register at 37.5 % of full scale.
  EXPECT_EQ("37.5", test.SetAnalogOutput("2. Analog Output 2", "37.5"));
  ASSERT_TRUE(runUntil([&] { return results_->of(evtSetAnalogChannel) != -999; }, 10s));
  EXPECT_EQ(0, results_->of(evtSetAnalogChannel));
  const std::int32_t reg = readInt(49, 2);
  ASSERT_GT(reg, 0);
  std::string word;
  EXPECT_TRUE(runUntil(
      [&] {
        word = iocControl("bus " + std::to_string(reg));
        return std::abs(std::atoi(word.c_str()) - 24576) <= 1;
      },
      5s))
      << "register " << reg << ": " << word;

  // Alarm relay 1 switched on: the analyser's output of its I/O number reads closed.
  std::int16_t relay = -1;
  std::string name;
  ASSERT_GE(io.GetIOName(IoTest::kAlarmRelay, 1, relay, name), 0);
  ASSERT_EQ(0, readInt(52, relay));
  ASSERT_TRUE(test.SwitchRelay(IoTest::kAlarmRelay, "1. Alarm Relay 1", true));
  ASSERT_TRUE(runUntil([&] { return results_->of(evtSetDigitalChannel) != -999; }, 10s));
  EXPECT_EQ(0, results_->of(evtSetDigitalChannel));
  EXPECT_TRUE(runUntil([&] { return readInt(52, relay) == 1; }, 5s)) << "output " << relay;
  EXPECT_EQ(2u, messages.shown.size());

  // The board's input that the first digital input sits on goes active (its level bit clear): the
  // list shows DI 1 set and the board's other inputs clear.
  std::int16_t first = -1;
  ASSERT_GE(io.GetIOName(IoTest::kDigitalInput, 1, first, name), 0);
  ASSERT_GE(first, 1);
  ASSERT_EQ("ok", iocControl("inputs 0 " + std::to_string(0xFF & ~(1 << (first - 1)))));
  test.ReadInputs(false);
  ASSERT_TRUE(runUntil([&] { return results_->of(evtReadDigitalInputs) != -999; }, 10s));
  test.InputsRead(false, results_->of(evtReadDigitalInputs));
  const std::vector<std::string>& lines = test.InputLines();
  ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ((std::vector<std::string>{"Digital state", "DI 1. state=1", "DI 2. state=0", "DI 3. state=0"}),
            std::vector<std::string>(lines.begin(), lines.begin() + 4));
}

}  // namespace
