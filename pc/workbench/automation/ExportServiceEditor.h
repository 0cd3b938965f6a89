#pragma once
// The FTP service and USB mass storage windows on Qt: the controls of ExportServicePresenter laid out in
// a scrolling panel, the test button and its state and result frame. The window opens loaded
// (open flag, help topic, fill) and closes stored; its password box is masked.
#include "ChildWindows.h"
#include "ExportServices.h"
#include "FormRecords.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace workbench::automation {

class ExportServiceWidget;

class ExportServiceEditor : public EditorWindow {
 public:
  struct Places {
    const IInstrument& root;
    CAppStatusGUI& gui;
    MessagePort& messages;
    automation::ExportLink link;
    TimerFactory timers;
    std::function<void(std::int32_t)> helpTopic;  // may be empty
  };
  ExportServiceEditor(automation::ExportKind kind, Places places);
  ~ExportServiceEditor() override;

  void SetLUI() override;
  std::int32_t GetLUI() override;
  void Show() override;

  QWidget* widget() const;
  automation::ExportServicePresenter& Form() { return form_; }

 private:
  static FormKind formKind(automation::ExportKind kind);
  void showControls();
  void readControls();
  void showTest();

  Places p_;
  automation::ExportServicePresenter form_;
  QPointer<ExportServiceWidget> widget_;
};

}  // namespace workbench::automation
