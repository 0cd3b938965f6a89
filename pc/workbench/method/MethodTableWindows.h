#pragma once
// The integration events and peak table windows on Qt: the grid core's table view in an MDI
// sub-window whose caption names the channel; the row commands of the Edit menu reach the table's
// grid, a right press makes the window the main window's active editor and pops up the Edit menu.
// MethodTableWindows lists the two kinds and any table added to it (the calibration amounts).
#include "GridEditor.h"
#include "MethodTableGrid.h"
#include "GridView.h"
#include "WindowRegistry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace workbench {
class MainWindow;
}

namespace workbench::method {

class MethodTableEditor : public grid::GridEditor {
 public:
  using TableMaker = std::function<std::unique_ptr<MethodTableGrid>(MethodTablePorts)>;
  MethodTableEditor(FormKind kind, const IInstrument& root, CAppStatusGUI& gui, grid::ClipboardPort& clipboard,
                    PopupPort popup, const TableMaker& make);
  // Unloading commits the open editor and writes the grid back.
  ~MethodTableEditor() override;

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
  // The windows close through `registry` and pass their right press to it (ChildForm, then the popup).
  MethodTableWindows(Places places, WindowRegistry& registry);
  // A table window of one more kind: its grid, and its size as it loads in twips.
  void AddTable(FormKind kind, MethodTableEditor::TableMaker make, double widthTwips, double heightTwips);

  // The tables' kinds; each window's caption names its channel, so the rows give none.
  WindowTable Kinds();

 private:
  std::shared_ptr<EditorWindow> makeWindow(const WindowKind& row);

  Places p_;
  WindowRegistry& registry_;
  grid::QtClipboardPort clipboard_;
  struct Table {
    MethodTableEditor::TableMaker make;
    double widthTwips;
    double heightTwips;
  };
  std::map<FormKind, Table> tables_;
};

}  // namespace workbench::method
