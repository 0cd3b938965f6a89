#pragma once
// The main window with its instrument-command menus as the program wires them: the frame over the
// frame test kit's fakes, the command state read from a real InstrumentLink root object that the
// test sets, and the status event that refreshes them. Shared by the offscreen widget tests and the
// window shown under Xvfb.
#include "ChildWindows.h"
#include "ControlMenus.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "StubWindows.h"

#include <memory>
#include <string>

namespace controltest {

// The frame's menu commands recorded; the command state goes to ControlMenus as in KeldaInst.
struct ForwardingCommands : frametest::FakeCommands {
  workbench::control::ControlMenus* menus = nullptr;
  void ControlMainMenu(bool force) override {
    FakeCommands::ControlMainMenu(force);
    if (menus) menus->ControlMainMenu(force ? 1 : 0);
  }
};

struct ControlWindow {
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeInstrument instrument;
  ForwardingCommands commands;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  workbench::ChildWindows windows{gui, [](FormKind k) { return std::make_shared<workbench::StubWindow>(k, nullptr); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  workbench::MainWindow window{commands};
  workbench::MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, settings}};
  workbench::control::ControlMenus menus{
      {[this] { return workbench::control::ControlFactsOf(*root); }, frame.Menus(), window, nullptr}};

  // `appPath` holds a Config folder; the run mode goes to both the frame and the session.
  ControlWindow(const std::string& appPath, std::int32_t runMode) {
    instrument.appPath = appPath;
    instrument.modes = frametest::FullyConfigured(runMode);
    instrument.channels[0] = {true, "Natural gas"};
    root->DAppStatus()->RunMode(runMode);
    commands.menus = &menus;
    window.setFrame(&frame);
  }
  // A status poll found the instrument in this state: the frame's status event follows.
  void statusEvent(std::int32_t instrumentState) {
    root->DStatus()->InstrumentState(instrumentState);
    frame.UpdateInstrumentStatus();
  }
};

}  // namespace controltest
