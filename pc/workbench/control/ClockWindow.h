#pragma once
// The instrument clock window (frmDateTime) on Qt: six boxes and the PC-time check box over the
// clock view model; uploads and downloads go through CAutomationStatus's clock fields.
#include "ChildWindows.h"
#include "ClockPresenter.h"

#include <QPointer>
#include <QWidget>

#include <array>

class IInstrument;
class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace workbench::control {

class ClockWidget : public QWidget {
 public:
  explicit ClockWidget(ClockPresenter& view, QWidget* parent = nullptr);
  // The boxes and their enabled state from the view model.
  void Show();
  QLineEdit* box(ClockBox b) const { return boxes_[b]; }
  QCheckBox* takePCTime() const { return check_; }
  QGroupBox* frame() const { return frame_; }

 private:
  ClockPresenter& view_;
  std::array<QLineEdit*, kClockBoxes> boxes_{};
  QCheckBox* check_ = nullptr;
  QGroupBox* frame_ = nullptr;
};

class ClockEditor : public EditorWindow {
 public:
  ClockEditor(const IInstrument& root, const DateTimeClock& clock, MessagePort& messages, std::string instrumentName);
  ~ClockEditor() override;
  ClockWidget* widget() const { return widget_; }
  ClockPresenter& view() { return view_; }

  void SetLUI() override;
  std::int32_t GetLUI() override;
  void Show() override;

 private:
  const IInstrument& root_;
  ClockPresenter view_;
  QPointer<ClockWidget> widget_;
};

}  // namespace workbench::control
