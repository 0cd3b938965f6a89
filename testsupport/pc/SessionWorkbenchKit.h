#pragma once
// The workbench's pieces over one emulator session as KeldaInst wires them, for the end-to-end
// transfer tests: the main window and frame, the reactions to InstrumentLink's events, the transfer
// commands with a scripted user, and the method and control windows real. `Extra` adds the test's
// further real windows to the registry and gives the component tables the transfers ask; every other
// kind is a double.
//   struct Extra {
//     Extra(workbench::MainWindow&, IInstrument&, CAppStatusGUI&, workbench::MessagePort&,
//           workbench::WindowRegistry&);
//     workbench::ComponentTables& tables();
//     template <class Kit> void attach(Kit&);  // once the frame exists
//   };
#include "ControlWindowKit.h"
#include "ControlWindows.h"
#include "DocumentCommands.h"
#include "DocumentDoubles.h"
#include "EventReactions.h"
#include "EventReactionsKit.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentFileTransfer.h"
#include "LinkInstrument.h"
#include "LinkReactions.h"
#include "LinkTransfer.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MethodWindows.h"
#include "RegistryTestSupport.h"
#include "StubWindows.h"
#include "TransferCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace emusession {

// The results of the transfers the engine completed, and the session's messages.
struct TransferTrace : IEventControlEvents, IInstrumentEvents {
  std::vector<std::string> lines;
  void EventCompleted(std::int32_t id, std::int32_t, const EventData& data) override {
    if (id == evtGetInstrumentStatus || id == evtWaitForGetDetectorData || id == evtGetDetectorData) return;
    const auto* r = std::get_if<std::int32_t>(&data);
    lines.push_back(std::to_string(id) + " " + (r ? std::to_string(*r) : "?"));
  }
  void Message(const std::string& text, std::int32_t) override { lines.push_back("message " + text); }
  bool completed(std::int32_t id) const {
    for (const auto& l : lines)
      if (l.rfind(std::to_string(id) + " ", 0) == 0) return true;
    return false;
  }
  std::string text() const { return ::testing::PrintToString(lines); }
};

template <class Extra>
struct SessionWorkbench {
  explicit SessionWorkbench(const ComRef<IInstrument>& root) : instrument(root) {
    registry.Add(methods.Kinds());
    registry.Add(controls.Kinds());
    extra.attach(*this);
    frametest::AddRemainingKinds(registry, [](FormKind k) { return std::make_shared<workbench::StubWindow>(k, nullptr); });
    window.setFrame(&frame);
    frame.SetReactions(&reactions);
    instrument->IEventControl()->Events().advise(
        std::shared_ptr<IEventControlEvents>(std::shared_ptr<void>(), &frame));
  }
  ~SessionWorkbench() { frame.SetReactions(nullptr); }

  ComRef<IInstrument> instrument;
  reactiontest::Log log = std::make_shared<reactiontest::Calls>();
  workbench::LinkInstrument link{*instrument, [] {}};
  controltest::ForwardingCommands commands;
  frametest::RecordingMessages messages;
  frametest::FakeDateTimeClock clock;
  CAppStatusGUI gui;
  workbench::MainWindow window{commands};
  frametest::TestRegistry testRegistry{gui, window};
  workbench::WindowRegistry& registry = testRegistry.registry;
  workbench::method::MethodWindows methods{
      {window, *instrument, messages, [] { return std::string("Quorvane"); }, [] { return std::string("PGC 7"); }},
      registry};
  workbench::control::ControlWindows controls{
      {window, *instrument, messages, clock, [] { return std::string("PGC 7"); }}, registry};
  Extra extra{window, *instrument, gui, messages, registry};
  frametest::ReleaseWindowsFirst releaseWindows{registry};
  workbench::ChildWindows& windows = registry.Windows();
  CFormProperties mainForm;
  CKeldaDFiles& files = *instrument->IKeldaData()->DKeldaDFiles();
  CInstSettings settings;
  workbench::MainFrame frame{{link, window, commands, messages, gui, windows, mainForm, files, settings}};
  frametest::MapSettings machine = frametest::EmulatorSettings();
  workbench::control::LinkReactionInstrument reactionInstrument{*instrument};
  workbench::control::LinkInstrumentFiles instrumentFiles{*instrument};
  workbench::control::InstrumentFileTransfer fileTransfer{instrumentFiles, machine, reactionInstrument};
  reactiontest::FakeExports exports{log};
  workbench::RecordingWizards wizards{log};
  workbench::RecordingChromData chromData{log};
  workbench::control::EventReactions reactions{{frame, window, link, messages, gui, windows, settings, files,
                                       reactionInstrument, wizards, chromData, fileTransfer, exports}};
  workbench::control::LinkTransferInstrument transferLink{*instrument};
  // The user's part: the script ticks and confirms.
  std::function<void(workbench::control::TransferPresenter&)> user;
  workbench::control::TransferCommands transfers{{transferLink, settings, extra.tables(), gui, messages,
                                         [] { return std::string("PGC 7"); },
                                         [this](workbench::control::TransferPresenter& d, const std::string&) { user(d); }}};
};

// No further windows; the component tables stood in.
struct NoExtraWindows {
  NoExtraWindows(workbench::MainWindow&, IInstrument&, CAppStatusGUI&, workbench::MessagePort&,
                 workbench::WindowRegistry&) {}
  workbench::ComponentTables& tables() { return tables_; }
  template <class Kit>
  void attach(Kit&) {}

 private:
  workbench::AgreeingComponentTables tables_;
};

}  // namespace emusession
