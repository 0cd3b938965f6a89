#pragma once
// The calorific power window (kind EMMet) as an MDI child of the main window: the "Calculation
// Method" tab over the model and the "Component Constants" tab with the table on the grid core,
// filled from and written back to the instrument's application object.
#include "CalorificPage.h"
#include "ChildWindows.h"
#include "ComponentTable.h"
#include "GridWindowParts.h"
#include "GridEditor.h"
#include "GridView.h"
#include "WindowRegistry.h"

#include <QPointer>

#include <memory>

class IInstrument;
class CAppStatusGUI;

namespace workbench {
class MainWindow;
}

namespace workbench::gasquality {

class CalorificEditor : public grid::GridEditor {
 public:
  struct Parts {
    CAnyApp& app;
    Capabilities caps;
    EmFirmware firmware;
    bool research;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
    grid::ClipboardPort& clipboard;
    PopupPort popup;
    std::function<bool()> running;
    ChannelFacts channels = {};
    std::function<void(workbench::EditorWindow&)> activate = {};  // makes the window ChildForm
  };
  explicit CalorificEditor(Parts parts);
  CalorificEditor(CAnyApp& app, Capabilities caps, bool research, CAppStatusGUI& gui,
                  workbench::MessagePort& messages);
  ~CalorificEditor() override;
  void SetLUI() override;
  std::int32_t GetLUI() override;
  void RefreshTable() override { table_.RefreshTable(); }
  CalorificPresenter& Model() { return model_; }
  ComponentTable& Table() { return table_; }
  CalorificPage* page() const { return page_; }
  grid::GridView* view() const { return view_; }
  QWidget* widget() const { return tabs_; }
  // The standard-template loader behind the temperature boxes, with its folders (each ending in a
  // separator) asked at each offer.
  void SetTemplateLoader(std::function<std::string()> applicationPath, std::function<std::string()> appPath,
                         TemplatePorts ports);

 private:
  void mark();
  CalorificPresenter model_;
  ComponentTable table_;
  CAppStatusGUI& gui_;
  QPointer<QWidget> tabs_;
  CalorificPage* page_ = nullptr;
  QPointer<grid::GridView> view_;
};

// The EMMet window.
class CalorificWindows {
 public:
  struct Places {
    workbench::MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
  };
  // The window closes through `registry`; its table cells' right click goes there too.
  CalorificWindows(Places places, workbench::WindowRegistry& registry) : p_(places), registry_(registry) {}
  // The main window's clearing of every application editor's modified flag (the template loader), and
  // its active editor window (ChildForm), which a right click on a table cell sets.
  void setFramePorts(std::function<void()> clearAllModified, std::function<void(workbench::EditorWindow&)> activate) {
    clearAllModified_ = std::move(clearAllModified);
    activate_ = std::move(activate);
  }
  // The table's clipboard and its Edit pop-up (a right click on "#").
  void setGridPorts(grid::ClipboardPort& clipboard, grid::GridEditor::PopupPort popup) {
    ports_.Set(clipboard, std::move(popup));
  }
  workbench::WindowTable Kinds();
  // The open window's model, or null (the main window's out-of-step question).
  CalorificPresenter* openModel() const;

 private:
  std::shared_ptr<workbench::EditorWindow> makeWindow(const workbench::WindowKind& row);

  Places p_;
  workbench::WindowRegistry& registry_;
  std::function<void()> clearAllModified_;
  std::function<void(workbench::EditorWindow&)> activate_;
  GridPorts ports_;
};

}  // namespace workbench::gasquality
