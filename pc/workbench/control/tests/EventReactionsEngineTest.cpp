// The reactions with InstrumentLink's real event engine and table of events on a manual clock, the
// engine's operations recorded instead of talking to an analyser: a result left at irBefore refuses
// the download, and a message box open inside a handler holds the whole queue until it closes.
#include "CAppStatus.h"
#include "EventControl.h"
#include "EventDispatch.h"
#include "EventLoop.h"
#include "EventReactionsKit.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>

namespace {

using namespace std::chrono_literals;
using reactiontest::Calls;

// Each operation of the table logged by its name; each gives 0 (false for the firmware gate).
template <class Signature>
struct Recorded;
template <class R, class... A>
struct Recorded<R(A...)> {
  static std::function<R(A...)> make(Calls& log, std::string name) {
    return [&log, name](A...) -> R {
      log.push_back(name);
      if constexpr (!std::is_void_v<R>) return R{};
    };
  }
};

EventHandler::Operations recordedOperations(Calls& log) {
  EventHandler::Operations ops;
#define WB_RECORD_OPERATION(member, name, signature, call) ops.member = Recorded<signature>::make(log, name);
  IL_EVENT_OPERATIONS(WB_RECORD_OPERATION)
#undef WB_RECORD_OPERATION
#define WB_RECORD_LONG_ACTION(id, member) \
  ops.member = [&log](EventHandler::Dispatch&) { log.push_back("EventHandler." #member); };
  IL_EVENT_LONG_ACTIONS(WB_RECORD_LONG_ACTION)
#undef WB_RECORD_LONG_ACTION
  return ops;
}

// The results the operations completed with: "id result".
struct Completions : IEventControlEvents {
  Calls done;
  void EventCompleted(std::int32_t id, std::int32_t, const EventData& data) override {
    const auto* r = std::get_if<std::int32_t>(&data);
    done.push_back(std::to_string(id) + " " + (r ? std::to_string(*r) : "?"));
  }
};

class ReactionsOnTheEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    pcport::EventLoop::setCurrent(&loop_);
    EventControl::SetClock([this] { return loop_.now(); });
    EventControl::SetDispatcher(std::make_shared<EventHandler::EventTable>(recordedOperations(operations_)));
    front_->Events().advise(std::shared_ptr<IEventControlEvents>(std::shared_ptr<void>(), &f_.frame));
    front_->Events().advise(completions_);
    root_->DAppStatus()->RunMode(armControl);
    front_->Startup(root_);
    EventControl::ClearAllQueues();
    root_->DAppStatus()->GCConnected(true);
  }
  void TearDown() override {
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    pcport::EventLoop::setCurrent(nullptr);
  }
  // The engine's timer for `ms` of its clock.
  void run(std::chrono::milliseconds ms) {
    for (auto t = 0ms; t < ms; t += 100ms) {
      loop_.advance(100ms);
      loop_.processPendingEvents();
    }
  }

  pcport::ManualEventLoop loop_;
  Calls operations_;
  reactiontest::ReactionFrame f_;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<IEventControl> front_ = root_->IEventControl();
  std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
};

// The editor refuses (or, for the clock, is missing): the engine skips the transfer and the
// operation completes with the editor's answer. Accepted, the transfer runs.
TEST_F(ReactionsOnTheEngine, AnEditorsRefusalCancelsTheDownload) {
  struct Case {
    const char* what;
    std::int32_t id;
    FormKind window;
    bool open;
    std::int32_t status;  // the window's GetLUI; for the setup window 1 makes it invalid
    Calls transfer;       // what runs when accepted
  };
  const Case cases[] = {
      {"method", 18, FormKind::InstMethod, true, 1,
       {"GC.DownloadSystemMethod", "GC.DownloadChanMethod", "PEKR.DownloadPEKRMethod", "GC.UpdateMethodFlash"}},
      {"calibration levels", 20, FormKind::InstMethod, true, 1,
       {"PEKR.DownloadCalibrationLevels", "GC.UpdateMethodFlash"}},
      {"sequence", 30, FormKind::Sequence, true, 5, {"Automation.DownloadSequence", "GC.UpdateMethodFlash"}},
      {"Modbus table", 34, FormKind::ModbusTable, true, 2,
       {"ModbusTable.DownloadModbusTable", "GC.UpdateModbusFlash", "GC.UpdateIPParamsConfigFlash"}},
      {"FTP service", 38, FormKind::AutoFTP, true, 3, {"FTPClient.WriteFTPClient", "GC.UpdateIPParamsConfigFlash"}},
      {"clock", 41, FormKind::DateTime, true, 4, {"Automation.DownloadRealTimeClock"}},
      {"clock, window closed", 41, FormKind::DateTime, false, 1, {"Automation.DownloadRealTimeClock"}},
      {"USB service", 65, FormKind::AutoUSB, true, 6, {"USBClient.WriteUSBClient", "GC.UpdateIPParamsConfigFlash"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool refused : {true, false}) {
      f_.windows.Unload(c.window);
      if (c.open || !refused) {
        auto& w = f_.open(c.window, refused ? c.status : 0);
        w.valid = !refused;
      }
      operations_.clear();
      completions_->done.clear();
      f_.messages.shown.clear();
      ASSERT_EQ(rcSuccess, front_->AddEvent(c.id, evMiddle, std::int32_t{0}));
      run(500ms);
      const std::int32_t result = !refused ? 0 : c.window == FormKind::InstMethod ? -1 : c.status;
      EXPECT_EQ(Calls{std::to_string(c.id) + " " + std::to_string(result)}, completions_->done);
      EXPECT_EQ(refused ? Calls{} : c.transfer, operations_);
      // Only the closed clock window warns, and opens.
      EXPECT_EQ(!c.open && refused ? 1u : 0u, f_.messages.shown.size());
      EXPECT_TRUE(f_.gui.Show().Get(c.window));
    }
  }
}

// A handler's message box runs its own event loop; the engine's timer keeps firing there, but no
// operation starts until the box is closed.
TEST_F(ReactionsOnTheEngine, AMessageBoxInsideAHandlerHoldsTheQueue) {
  struct ModalMessages : frametest::RecordingMessages {
    std::function<void()> whileOpen;
    workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons buttons, workbench::MsgIcon icon,
                              const std::string& title) override {
      if (whileOpen) whileOpen();
      return RecordingMessages::show(text, buttons, icon, title);
    }
  };
  // The box runs the loop while it is open, as a modal box does.
  Calls duringTheBox;
  ModalMessages modal;
  modal.whileOpen = [&] {
    run(3s);
    duringTheBox = operations_;
  };
  workbench::control::EventReactions reactions({f_.frame, f_.view, f_.link, modal, f_.gui, f_.windows, f_.settings, f_.files,
                                       f_.session, f_.wizards, f_.chromData, f_.transfer, f_.exports, nullptr,
                                       nullptr});
  f_.frame.SetReactions(&reactions);
  f_.session.streamStatus = 7;  // the stream selection fails: its box opens inside the handler
  ASSERT_EQ(rcSuccess, front_->AddEvent(evtManuallySetStream, evMiddle, std::int32_t{0}));
  ASSERT_EQ(rcSuccess, front_->AddEvent(evtPresetTimedRelays, evMiddle, std::int32_t{0}));
  run(300ms);
  ASSERT_EQ(1u, modal.shown.size());
  EXPECT_EQ("Stream Selector error 7", modal.shown[0].text);
  EXPECT_EQ(Calls{}, duringTheBox);
  run(500ms);
  EXPECT_EQ(Calls{"AnyApp.PresetTimedRelays"}, operations_);
  EXPECT_EQ((Calls{"27 7", "47 0"}), completions_->done);
  f_.frame.SetReactions(&f_.reactions);
}

}  // namespace
