#pragma once
// The calorific power window (kind EMMet) as an MDI child of the main window: the "Calculation
// Method" tab over the model, filled from and written back to the instrument's application object.
#include "CalorificPage.h"
#include "ChildWindows.h"

#include <QPointer>

#include <memory>

class IInstrument;
class CAppStatusGUI;

namespace workbench {
class MainWindow;
}

namespace gasquality {

class CalorificWindow : public workbench::EditorWindow {
 public:
  CalorificWindow(CAnyApp& app, Capabilities caps, bool research, CAppStatusGUI& gui,
                  workbench::MessagePort& messages);
  ~CalorificWindow() override;
  void SetLUI() override;
  std::int32_t GetLUI() override;
  CalorificModel& Model() { return model_; }
  // The standard-template loader behind the temperature boxes, with its folders (each ending in a
  // separator) asked at each offer.
  void SetTemplateLoader(std::function<std::string()> applicationPath, std::function<std::string()> appPath,
                         TemplatePorts ports);
  CalorificPage* page() const { return page_; }
  QWidget* widget() const { return tabs_; }

 private:
  void mark();
  CalorificModel model_;
  CAppStatusGUI& gui_;
  QPointer<QWidget> tabs_;
  CalorificPage* page_ = nullptr;
};

// Makes the EMMet window; every other kind comes from the factory it wraps.
class CalorificWindows {
 public:
  struct Places {
    workbench::MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
  };
  CalorificWindows(Places places, workbench::WindowFactory inner) : p_(places), inner_(std::move(inner)) {}
  void setRegistry(workbench::ChildWindows* windows) { windows_ = windows; }
  // The main window's clearing of every application editor's modified flag (the template loader).
  void setClearAllModified(std::function<void()> clear) { clearAllModified_ = std::move(clear); }
  std::shared_ptr<workbench::EditorWindow> makeWindow(FormKind kind);
  workbench::WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }
  // The open window's model, or null (the main window's out-of-step question).
  CalorificModel* openModel() const;

 private:
  Places p_;
  workbench::WindowFactory inner_;
  workbench::ChildWindows* windows_ = nullptr;
  std::function<void()> clearAllModified_;
};

}  // namespace gasquality
