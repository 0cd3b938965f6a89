#pragma once
// The main window with the instrument control's reactions as the program wires them, over the
// frame kit's fakes and stub windows: one log of the calls that reach windows, the method wizard,
// the chromatogram data, the session and the instrument's files, in the order they were made.
#include "ChildWindows.h"
#include "DocumentDoubles.h"
#include "DocumentPorts.h"
#include "EventReactions.h"
#include "FrameTestSupport.h"
#include "InstrumentFileTransfer.h"
#include "MainFrame.h"
#include "ReactionPorts.h"
#include "StubWindows.h"
#include "WizardServices.h"

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace reactiontest {

using Calls = std::vector<std::string>;
using Log = std::shared_ptr<Calls>;

// The session's objects: facts set by the test, actions into the log.
struct FakeSession : workbench::control::ReactionInstrument {
  explicit FakeSession(Log l) : log(std::move(l)) {}
  Log log;
  std::int32_t runMode = 3;  // control
  bool connected = true;
  bool emuMode = false;
  bool alreadyRunning = false;
  bool storeStatus = false;
  bool exportToFile = false;
  std::int32_t streamStatus = 0;
  std::string exportFolder = "/exp/";

  std::int32_t RunMode() const override { return runMode; }
  bool GCConnected() const override { return connected; }
  bool EmuMode() const override { return emuMode; }
  bool ProAlreadyRunningDetected() const override { return alreadyRunning; }
  bool StoreStatusIntoParamStore() const override { return storeStatus; }
  bool ExportToFile() const override { return exportToFile; }
  void UpdateExternalStatus() override { log->push_back("IParamStore.UpdateExternalStatus"); }
  std::int32_t SelectStreamManually(std::int32_t stream) override {
    log->push_back("IAutomation.SelectStreamManually " + std::to_string(stream));
    return streamStatus;
  }
  std::string ExportFolder() const override { return exportFolder; }
};

// IOspreyAPI's file services: each call logged with its arguments; a status per remote name.
struct FakeFiles : workbench::control::InstrumentFiles {
  explicit FakeFiles(Log l) : log(std::move(l)) {}
  Log log;
  std::map<std::string, std::int32_t> status;  // by remote name

  std::int32_t FtpGetFile(const std::string& remote, const std::string& local) override {
    return note("FtpGetFile " + remote + " " + local, remote);
  }
  std::int32_t FtpPutFile(const std::string& local, const std::string& remote) override {
    return note("FtpPutFile " + local + " " + remote, remote);
  }
  std::int32_t RFILECopy(const std::string& local, const std::string& remote, std::int32_t direction) override {
    return note("RFILECopy " + local + " " + remote + " " + std::to_string(direction), remote);
  }
  std::int32_t RFILEDelete(const std::string& remote) override {
    log->push_back("RFILEDelete " + remote);
    return 0;
  }

 private:
  std::int32_t note(const std::string& call, const std::string& remote) {
    log->push_back(call);
    const auto it = status.find(remote);
    return it == status.end() ? 0 : it->second;
  }
};

struct FakeExports : workbench::control::ExportFiles {
  explicit FakeExports(Log l) : log(std::move(l)) {}
  Log log;
  void AddToErrorList(const std::string& text, bool deleteFirst) override {
    log->push_back("Export.AddToErrorList " + text + (deleteFirst ? " True" : " False"));
  }
  void ExportInstrumentStatusToFile(const std::string& tag) override {
    log->push_back("Export.ExportInstrumentStatusToFile " + tag);
  }
};

// The calibration change list into the same log.
struct LoggingInstrument : frametest::FakeInstrument {
  explicit LoggingInstrument(Log l) : log(std::move(l)) {}
  Log log;
  void ClearCalibChangeList() override { log->push_back("CalibChangeList.RemoveAllObjects"); }
};

struct ReactionFrame {
  Log log = std::make_shared<Calls>();
  LoggingInstrument link{log};
  frametest::QuietFramePort view;
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  // A window of a kind the test makes itself (nullptr: a stub).
  std::function<std::shared_ptr<workbench::EditorWindow>(FormKind)> make;
  workbench::ChildWindows windows{gui,
                                  [this](FormKind k) -> std::shared_ptr<workbench::EditorWindow> {
                                    if (make)
                                      if (auto w = make(k)) return w;
                                    return std::make_shared<workbench::StubWindow>(k, log);
                                  },
                                  [this] { return std::make_shared<workbench::StubChannelEditor>(gui, log); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  workbench::MainFrame frame{{link, view, commands, messages, gui, windows, mainForm, files, settings}};
  FakeSession session{log};
  FakeFiles instrumentFiles{log};
  workbench::control::InstrumentFiles& filesInUse;
  frametest::MapSettings machine;
  workbench::control::InstrumentFileTransfer transfer{filesInUse, machine, session};
  FakeExports exports{log};
  workbench::RecordingWizards wizards{log};
  workbench::RecordingChromData chromData{log};
  int takeOvers = 0;
  std::ostringstream lines;
  workbench::control::DownloadBatch downloads;
  workbench::control::EventReactions reactions{{frame, view, link, messages, gui, windows, settings, files, session, wizards,
                                       chromData, transfer, exports, [this] { ++takeOvers; }, &lines, nullptr,
                                       &downloads}};

  // The instrument's files through `files` (the real services), else the recording fake.
  explicit ReactionFrame(workbench::control::InstrumentFiles* files = nullptr) : filesInUse(files ? *files : instrumentFiles) {
    frame.SetReactions(&reactions);
  }

  // Opens a stub window of that kind; its GetLUI gives `status`.
  workbench::StubWindow& open(FormKind kind, std::int32_t status = 0) {
    auto& w = static_cast<workbench::StubWindow&>(windows.Open(kind));
    w.status = status;
    return w;
  }
  // The stage as InstrumentLink raises it; the result the handlers left.
  std::int32_t raise(std::int32_t id, std::int32_t stage, std::int32_t result) {
    frame.InteractionRequestExecEvent(id, stage, result);
    return result;
  }
};

}  // namespace reactiontest
