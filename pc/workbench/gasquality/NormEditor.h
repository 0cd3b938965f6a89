#pragma once
// The normalisation table window (kind AppNorm) as an MDI child of the main window: the
// "Synchronize" button over the table on the grid core. It loads (fills) as it is made and, as it
// closes, asks whether to synchronise the component constants table and writes back on agreement.
#include "ChildWindows.h"
#include "GridEditor.h"
#include "GridView.h"
#include "WindowRegistry.h"
#include "GridWindowParts.h"
#include "NormTable.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class IInstrument;
class CAppStatusGUI;
class QPushButton;

namespace workbench {
class MainWindow;
}

namespace workbench::gasquality {

class NormEditor : public grid::GridEditor {
 public:
  static constexpr std::int32_t kHelpTopic = 229;
  struct Parts {
    CAnyApp& app;
    bool research;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
    grid::ClipboardPort& clipboard;
    PopupPort popup;
    std::function<bool()> running;
    std::function<void(bool openWhenClosed)> refreshCalorific;
  };
  explicit NormEditor(Parts parts);
  ~NormEditor() override;

  void SetLUI() override { table_.SetLUI(); }
  std::int32_t GetLUI() override { return table_.GetLUI(); }
  void PasteLine() override { table_.PasteLine(); }
  void InsertLine() override { table_.InsertLine(); }
  void DeleteLine() override { table_.DeleteLine(); }
  // The closing steps run once, and the window always closes.
  bool QueryUnload() override;
  void Show() override;
  bool SyncToEMTableYesNo() { return table_.SyncToEMTableYesNo(); }

  NormTable& Table() { return table_; }
  grid::GridView* view() const { return view_; }
  QPushButton* syncButton() const { return sync_; }
  QWidget* widget() const { return widget_; }

 private:
  void unload();
  NormTable table_;
  CAppStatusGUI& gui_;
  QPointer<QWidget> widget_;
  QPointer<grid::GridView> view_;
  QPushButton* sync_ = nullptr;
  bool unloaded_ = false;
};

// The AppNorm window.
class NormWindows {
 public:
  struct Places {
    workbench::MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
  };
  // The window closes through `registry`, and reaches the calorific power window there.
  NormWindows(Places places, workbench::WindowRegistry& registry) : p_(places), registry_(registry) {}
  void setGridPorts(grid::ClipboardPort& clipboard, grid::GridEditor::PopupPort popup) {
    ports_.Set(clipboard, std::move(popup));
  }
  workbench::WindowTable Kinds();
  // The main window's question before a save or download: the window is opened for it when closed.
  bool SyncToEMTableYesNo();

 private:
  std::shared_ptr<workbench::EditorWindow> makeWindow(const workbench::WindowKind& row);

  Places p_;
  workbench::WindowRegistry& registry_;
  GridPorts ports_;
};

}  // namespace workbench::gasquality
