#pragma once
// The application's table windows on Qt as MDI children of the main window: analog outputs
// (frmAppIO), alarms (frmAppAlarm) and verification checks (frmAppVerf), each with its settings and
// table tabs; analog inputs (frmAppAnIn), digital inputs (frmAppDigIn) and timed relays
// (frmAppTimedRelays) with the grid on the window; and the LCD table window (frmAppLUI, LcdEditor.h). Each is a grid window over its table; the window
// loads (fills) as it is made and unloads (writes back) as it goes.
#include "ChildWindows.h"
#include "ComboBoxTypeLib.h"
#include "FrameTimer.h"
#include "GridPresenter.h"
#include "GridLayout.h"
#include "GridEditor.h"
#include "IoTable.h"
#include "GridView.h"
#include "WindowRegistry.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QTabWidget;

namespace workbench {
class MainWindow;
}

namespace workbench::appsettings {

// The window's contents: the grid on the window, or in the table tab beside the settings tab; laid
// out by the family's resizing rules in twips.
class IoWidget : public QWidget {
 public:
  IoWidget(grid::GridPresenter& grid, const SettingsTab* settings);
  // A window whose first tab is its own page (the LCD window's "Main"): `display` is the box that
  // follows the tab control's width.
  IoWidget(grid::GridPresenter& grid, QWidget* firstPage, const QString& firstCaption, const QString& tableCaption,
           QWidget* display);
  ~IoWidget() override;
  grid::GridView* View() const { return view_; }
  QTabWidget* Tabs() const { return tabs_; }
  // The grid goes before the window's contents: its view lets go of it now.
  void Detach();
  // The settings tab's check boxes, in its order.
  std::vector<QCheckBox*> switches;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  grid::GridPresenter* grid_;
  QPointer<grid::GridView> view_;
  QTabWidget* tabs_ = nullptr;
  QWidget* gridParent_ = nullptr;
  QWidget* display_ = nullptr;
  grid::TabbedSizes tabbed_{40, 100, 15000, 4000, 14760, 3400, 0};
  grid::PlainSizes plain_{5000, 3000};
};

class IoEditor : public grid::GridEditor {
 public:
  IoEditor(std::unique_ptr<IoTable> table, grid::ClipboardPort& clipboard, PopupPort popup);
  // Unloads: leaves the current cell, writes the grid and the settings tab's switches back.
  ~IoEditor() override;

  IoTable& Table() { return *table_; }
  grid::GridPresenter& Grid() { return grid_; }
  IoWidget* widget() const { return widget_; }

  void SetLUI() override;
  void GetIOProperties() override { getProperties(FormKind::AppIO); }
  void GetAlarmProperties() override { getProperties(FormKind::AppAlarm); }
  void GetVerfProperties() override { getProperties(FormKind::AppVerf); }
  void Show() override;

 private:
  void showSwitches();
  void getProperties(FormKind kind) {
    if (kind == table_->Kind()) table_->GetProperties();
  }

  std::unique_ptr<IoTable> table_;
  grid::GridPresenter grid_;
  QPointer<IoWidget> widget_;
};

class IoWindows {
 public:
  struct Places {
    workbench::MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::vocabulary::IOPointLookup& io;
    grid::ClipboardPort& clipboard;
    // The right click: the window becomes the active editor and its menu pops up.
    grid::GridEditor::PopupPort popup;
    // The LCD window's simulation timer; Qt's when none is given.
    workbench::TimerFactory timers = {};
  };
  // The windows close through `registry`.
  IoWindows(Places places, workbench::WindowRegistry& registry) : p_(std::move(places)), registry_(registry) {}

  workbench::WindowTable Kinds();

 private:
  std::shared_ptr<workbench::EditorWindow> makeWindow(const workbench::WindowKind& row);
  // Puts the window into an MDI frame of its row's shape; closing the frame closes it through the registry.
  std::shared_ptr<workbench::EditorWindow> framed(std::shared_ptr<workbench::EditorWindow> window, QWidget* widget,
                                                  const workbench::WindowKind& row);

  Places p_;
  workbench::WindowRegistry& registry_;
};

}  // namespace workbench::appsettings
