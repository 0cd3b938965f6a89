#pragma once
// frmMain's logic without widgets: the load sequence, the channel selector, the toolbar and popup
// dispatch, the save-modified prompts and modified flags, the editors' write-back and refresh, and
// the handlers of InstrumentLink's events. The Qt window forwards its clicks here and shows what
// this decides through FramePort.
#include "ChildWindows.h"
#include "DocumentPaths.h"
#include "FormRecords.h"
#include "FramePorts.h"
#include "InstSettings.h"
#include "InstrumentEventSink.h"
#include "MessagePort.h"

#include <cstdint>
#include <memory>
#include <string>

namespace workbench {

enum class DocumentKind { Method, Application, Sequence, SiteInfo, ModbusTable, FTPService, USBService, Reprocess };

class MainFrame : public InstrumentEventSink {
 public:
  struct Parts {
    FrameInstrument& instrument;
    FramePort& view;
    FrameCommands& commands;
    MessagePort& messages;
    CAppStatusGUI& gui;
    ChildWindows& windows;
    CFormProperties& mainForm;  // MainModule.MainFormProperties
    CKeldaDFiles& files;
    CInstSettings& settings;
  };
  static constexpr std::int32_t kHelpTopic = 149;

  explicit MainFrame(Parts parts) : p_(parts) {}

  // The load handler: help, settings file and placement, menus, caption, run-control menus,
  // channel selector, method defaults, state "connecting", status panels.
  void Load();
  bool IsLoading() const { return loading_; }
  const MenuState& Menus() const { return menus_; }
  MenuState& Menus() { return menus_; }

  void FillChannelSelector();
  std::int32_t GetSelectedChannel() const;
  // cmbChannel_Click: nothing while loading; otherwise the open editors move to the chosen channel.
  void ChannelClick();

  void ToolbarButtonClick(const std::string& key);
  void PopupEntryClick(const std::string& name);
  // cboUpdateSeq: the item data of the selected entry (-1: none selected, the second is taken).
  void UpdateSeqClick(int selectedIndex);

  void SaveModifiedYesNo(DocumentKind kind, const std::string& title, bool clearFlag);
  void SaveModifiedMethodYesNo(const std::string& t, bool c) { SaveModifiedYesNo(DocumentKind::Method, t, c); }
  void SaveModifiedApplicationYesNo(const std::string& t, bool c) {
    SaveModifiedYesNo(DocumentKind::Application, t, c);
  }
  void SaveModifiedSequenceYesNo(const std::string& t, bool c) { SaveModifiedYesNo(DocumentKind::Sequence, t, c); }
  void SaveModifiedSiteInfoYesNo(const std::string& t, bool c) { SaveModifiedYesNo(DocumentKind::SiteInfo, t, c); }
  void SaveModifiedModbusTableYesNo(const std::string& t, bool c) {
    SaveModifiedYesNo(DocumentKind::ModbusTable, t, c);
  }
  void SaveModifiedFTPServiceYesNo(const std::string& t, bool c) { SaveModifiedYesNo(DocumentKind::FTPService, t, c); }
  void SaveModifiedUSBServiceYesNo(const std::string& t, bool c) { SaveModifiedYesNo(DocumentKind::USBService, t, c); }
  void SaveModifiedReprocessYesNo(const std::string& t, bool c) { SaveModifiedYesNo(DocumentKind::Reprocess, t, c); }

  // The exit's question for one kind, with Yes, No and Cancel: true lets the exit go on (nothing
  // modified, No, or Yes and the kind saved); false on Cancel and when the save did not happen
  // (refused by a check, its file dialog cancelled, the file not written).
  bool SaveModifiedOnExit(DocumentKind kind, const std::string& title);
  bool AnyModified(DocumentKind kind) const;

  void SetAllMethodTablesModified(bool value);
  void SetAllAppTablesModified(bool value);

  bool GetMethodFromForms();
  void RefreshMethodForms();
  // The first non-zero status of the editors that ran (every open editor still runs); 0 when all
  // accepted or none is open.
  std::int32_t GetApplicationFromForms();
  void RefreshApplicationForms();

  // The chromatogram window of a channel (1-4) exists and is shown: made and registered when
  // missing, set to the normal state when asked, shown unless its flag says it is.
  void ShowChannelWindow(std::int32_t lChannel, bool bNormal);
  // The same window ready for a new run: its chart cleared, the growing run view from 0 points and
  // margins of 5 % above and below.
  void EmptyChannelWindow(std::int32_t lChannel, bool bNormal);

  // The active editor (frmMain.ChildForm): set by a child window before it pops up a menu. Held
  // weakly: once that window has gone it is nothing, and the commands forwarded to it do nothing.
  std::shared_ptr<EditorWindow> ChildForm() const { return childForm_.lock(); }
  void ChildForm(EditorWindow& window) { childForm_ = window.weak_from_this(); }

  // InstrumentEventSink.
  void Message(const std::string& text, std::int32_t buttons) override;
  void ShutdownApplication() override;
  void InteractionRequestExecEvent(std::int32_t eventId, std::int32_t interactionRequest,
                                   std::int32_t& errorResult) override;
  void UpdateInstrumentStatus() override;
  // The instrument control's reactions (none: the frame's own only). Held, not owned.
  void SetReactions(InstrumentReactions* reactions) { reactions_ = reactions; }

  // Queues the evaluation settings' download (one byte per channel, channel 1 the highest) at low
  // priority; the engine's answer is not examined.
  void DownloadEvaluationSettings(std::int32_t value);

 private:
  // The Control entry's command when it is both enabled and visible.
  void runWhenAvailable(const std::string& control);
  EditorWindow* open(FormKind kind) const;

  Parts p_;
  MenuState menus_;
  bool loading_ = false;
  std::weak_ptr<EditorWindow> childForm_;
  InstrumentReactions* reactions_ = nullptr;
};

}  // namespace workbench
