#pragma once
// The File menu's Open, Save, Save As and Print of the ten document kinds: one table of what each
// kind names (current file, folder, filter, titles, prompt, editors, printout) and one logic class
// over ports that moves a document between its file, InstrumentLink's objects and the open editors,
// keeping the modified flags and the title in step. A document is adopted (current name, flags
// cleared) only once its file was read: a failed read keeps the current name and the unsaved edits.
#include "ChildWindows.h"
#include "CommonDialogs.h"
#include "DocumentPaths.h"
#include "DocumentPorts.h"
#include "MainFrame.h"
#include "MessagePort.h"
#include "PrintServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace workbench {

enum class DocumentType { Data, Method, Application, Sequence, SiteInfo, ModbusTable, FTPService, USBService, Reprocess,
                          Workspace };

// What is refreshed after Open and written back before Save.
enum class DocumentEditors {
  None,         // workspace: its own operations do all
  Reports,      // chromatogram data: the open report windows are refilled
  MethodGroup,  // frmMain.RefreshMethodForms / GetMethodFromForms, the group's flags together
  AppGroup,     // frmMain.RefreshApplicationForms / GetApplicationFromForms, the group's flags together
  Window,       // the kind's one window: SetLUI / GetLUI when open
  Reprocess,    // frmReprocess.SetLUI reads the file itself; Save needs the window open
};

enum class PrintOperation { None, Chromatograms, Method, Application, Automation };

struct DocumentKindInfo {
  DocumentType type;
  const char* entry;  // the menu entries are "mnuFile" + entry + "Open", "Save", "SaveAs", "Print"
  const std::string& (*name)(const CKeldaDFiles&);
  void (*setName)(CKeldaDFiles&, const std::string&);
  const std::string& (*folder)(const CKeldaDFilePaths&);
  const char* filter;  // the save filter; the open filter too, but for the data kind (DataOpenFilter)
  const char* openTitle;
  const char* saveTitle;
  std::optional<DocumentKind> prompt;  // the save-modified prompt; none for data and workspace
  const char* openPromptTitle;
  bool openPromptClears;
  DocumentEditors editors;
  FormKind window;                // the kind's window and modified flag (DocumentEditors::Window, Reprocess)
  const char* printPromptTitle;   // nullptr: no prompt before printing
  const char* printerTitle;       // nullptr: no Print entry
  PrintOperation print;
  std::int32_t automationKind;    // PrintAutomation's kind
};

// The ten kinds in the menu's order.
const std::vector<DocumentKindInfo>& DocumentKinds();
const DocumentKindInfo& KindInfo(DocumentType type);
// "<application> data files (*.kdat)|*.kdat|<instrument> files (*.dat)|*.dat": the workbench's own
// chromatogram files first, those named .dat second.
std::string DataOpenFilter(const std::string& applicationName, const std::string& instrumentName);

// The main window's members the commands call (frmMain): prompts, flag groups, editors' refresh and
// write-back, the title, and whether its load handler runs.
class DocumentFrame {
 public:
  virtual ~DocumentFrame() = default;
  virtual bool IsLoading() const = 0;
  virtual void SaveModifiedYesNo(DocumentKind kind, const std::string& title, bool clearFlag) = 0;
  virtual void SetAllMethodTablesModified(bool value) = 0;
  virtual void SetAllAppTablesModified(bool value) = 0;
  // True when the method validation failed.
  virtual bool GetMethodFromForms() = 0;
  virtual void RefreshMethodForms() = 0;
  // Non-zero when an editor reported an error.
  virtual std::int32_t GetApplicationFromForms() = 0;
  virtual void RefreshApplicationForms() = 0;
  virtual void MainAppCaption() = 0;
};

// The program's: MainFrame for the members, the window for the title.
class MainFrameDocuments : public DocumentFrame {
 public:
  MainFrameDocuments(MainFrame& frame, FramePort& view) : frame_(frame), view_(view) {}
  bool IsLoading() const override { return frame_.IsLoading(); }
  void SaveModifiedYesNo(DocumentKind kind, const std::string& title, bool clearFlag) override {
    frame_.SaveModifiedYesNo(kind, title, clearFlag);
  }
  void SetAllMethodTablesModified(bool value) override { frame_.SetAllMethodTablesModified(value); }
  void SetAllAppTablesModified(bool value) override { frame_.SetAllAppTablesModified(value); }
  bool GetMethodFromForms() override { return frame_.GetMethodFromForms(); }
  void RefreshMethodForms() override { frame_.RefreshMethodForms(); }
  std::int32_t GetApplicationFromForms() override { return frame_.GetApplicationFromForms(); }
  void RefreshApplicationForms() override { frame_.RefreshApplicationForms(); }
  void MainAppCaption() override { view_.MainAppCaption(); }

 private:
  MainFrame& frame_;
  FramePort& view_;
};

// InstrumentLink's readers and writers of the method, application, sequence, site information,
// Modbus table, FTP and USB settings files. A reader gives 0 when the file was read into the
// objects, else non-zero with its message.
class DocumentStore {
 public:
  virtual ~DocumentStore() = default;
  virtual std::int32_t Open(DocumentType type, const std::string& file, std::string& message) = 0;
  // True when the file was written; a writer that failed has shown its message.
  virtual bool Save(DocumentType type, const std::string& file) = 0;
};

// The application's component tables (frmAppEM.DataChanged, frmAppDefault.SyncToEMTableYesNo).
class ComponentTables {
 public:
  virtual ~ComponentTables() = default;
  // The calorific-power component table no longer matches the normalisation components.
  virtual bool DataChanged() = 0;
  // Offers to synchronise them when they differ; false when the user declined.
  virtual bool SyncToEMTableYesNo() = 0;
};

// Both are asked (the calorific-power window writes itself back when asked); with the normalisation
// window open or the tables apart, the user is offered the synchronisation. False when declined.
bool ComponentTablesAgreed(ComponentTables& tables, bool normalisationWindowOpen);

class DocumentCommands {
 public:
  struct Parts {
    CKeldaDFiles& files;
    CKeldaDFilePaths& paths;
    CAppStatusGUI& gui;
    ChildWindows& windows;
    DocumentFrame& frame;
    CommonDialogs& dialogs;
    MessagePort& messages;
    DocumentStore& store;
    ChromDataPort& chromData;
    ReprocessList& reprocess;
    ComponentTables& tables;
    PrintServices& printing;
    // The workspace's File entries (WorkspaceCommands::Run): its commands are the workspace's own.
    std::function<bool(const std::string&)> workspace;
    // The branding texts of the data kind's open filter.
    std::function<std::string()> applicationName;
    std::function<std::string()> instrumentName;
  };
  static constexpr const char* kCantSaveApplication = "Can't save application.";

  explicit DocumentCommands(Parts parts) : p_(std::move(parts)) {}

  // Runs the Open, Save, Save As or Print entry of a kind ("mnuFileSeqSaveAs"); false for any other.
  bool Run(const std::string& control);

  void Open(DocumentType type);
  void Save(DocumentType type);
  void SaveAs(DocumentType type);
  void Print(DocumentType type);
  // The reprocess window calls it when it closes with unsaved changes.
  void mnuFileReprocessSaveAs_Click() { SaveAs(DocumentType::Reprocess); }

 private:
  bool windowOpen(FormKind kind) const;
  EditorWindow* openWindow(FormKind kind) const;
  // Writes the open editors back; false when the save must end.
  bool collect(const DocumentKindInfo& kind);
  bool componentTablesAgreed();
  void clearModified(const DocumentKindInfo& kind);
  void refresh(const DocumentKindInfo& kind);

  Parts p_;
};

}  // namespace workbench
