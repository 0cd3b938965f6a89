#pragma once
// The integration events and peak table windows on Qt: the grid core's table view in an MDI
// sub-window whose caption names the channel; the row commands of the Edit menu reach the table's
// grid, a right press makes the window the main window's active editor and pops up the Edit menu.
// MethodTableWindows makes the two kinds and any table added to it (the calibration amounts), and
// hands every other kind to the factory it wraps.
#include "GridWindow.h"
#include "MethodTableGrid.h"
#include "GridView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace workbench {
class MainWindow;
}

namespace workbench::method {

class MethodTableWindow : public grid::GridWindow {
 public:
  using TableMaker = std::function<std::unique_ptr<MethodTableGrid>(MethodTablePorts)>;
  MethodTableWindow(FormKind kind, const IInstrument& root, CAppStatusGUI& gui, grid::ClipboardPort& clipboard,
                    PopupPort popup, const TableMaker& make);
  // Unloading commits the open editor and writes the grid back.
  ~MethodTableWindow() override;

  MethodTableGrid& Table() { return *table_; }
  QWidget* Widget() const { return widget_; }
  grid::GridView* View() const { return view_; }

  void SetLUI() override { table_->SetLUI(); }
  std::int32_t GetLUI() override { return table_->GetLUI(); }
  void Show() override;

 private:
  std::unique_ptr<MethodTableGrid> table_;
  QPointer<QWidget> widget_;
  QPointer<grid::GridView> view_;
  QPointer<QObject> resizeCommit_;
};

class MethodTableWindows {
 public:
  struct Places {
    MainWindow& main;
    const IInstrument& root;
    CAppStatusGUI& gui;
  };
  MethodTableWindows(Places places, WindowFactory inner);
  // The registry the windows close through, and the right press of the main window's editor
  // commands (ChildForm, then the popup); both set once they exist, before any window is made.
  void setRegistry(ChildWindows* windows) { windows_ = windows; }
  void setRightClick(std::function<void(EditorWindow&)> rightClick) { rightClick_ = std::move(rightClick); }
  // A table window of one more kind: its grid, and its size as it loads in twips.
  void AddTable(FormKind kind, MethodTableWindow::TableMaker make, double widthTwips, double heightTwips);

  std::shared_ptr<EditorWindow> makeWindow(FormKind kind);
  WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }

 private:
  Places p_;
  WindowFactory inner_;
  ChildWindows* windows_ = nullptr;
  std::function<void(EditorWindow&)> rightClick_;
  grid::QtClipboardPort clipboard_;
  struct Table {
    MethodTableWindow::TableMaker make;
    double widthTwips;
    double heightTwips;
  };
  std::map<FormKind, Table> tables_;
};

}  // namespace workbench::method
