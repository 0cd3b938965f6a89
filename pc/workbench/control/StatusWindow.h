#pragma once
// The instrument status window (frmInstrumentStatus) on Qt: labels named as the view model's keys,
// written only where the view model changed them.
#include "ChildWindows.h"
#include "StatusPresenter.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <ostream>

class IInstrument;
class QLabel;
class QTabWidget;
class QGroupBox;

namespace workbench::control {

class StatusWidget : public QWidget {
 public:
  explicit StatusWidget(QWidget* parent = nullptr);
  // The labels whose state differs from what they show; the research frame's visibility.
  void Apply(const StatusPresenter& view);
  QLabel* label(const std::string& name) const;
  QTabWidget* tabs() const { return tabs_; }
  // Label writes since the window was made (for the benchmark and tests).
  std::size_t writes() const { return writes_; }

 private:
  QLabel* value(const std::string& name);
  std::map<std::string, QLabel*> labels_;
  std::map<std::string, LabelState> shown_;
  QTabWidget* tabs_ = nullptr;
  QGroupBox* research_ = nullptr;
  std::size_t writes_ = 0;
};

class StatusEditor : public EditorWindow {
 public:
  StatusEditor(const IInstrument& root, std::ostream* log);
  ~StatusEditor() override;
  StatusWidget* widget() const { return widget_; }
  const StatusPresenter& view() const { return view_; }

  void SetDeviceStatus(std::int32_t lResult) override;
  void Show() override;

 private:
  const IInstrument& root_;
  StatusPresenter view_;
  QPointer<StatusWidget> widget_;
};

}  // namespace workbench::control
