#pragma once
// The LCD table window (frmAppLUI) on Qt: the "Main" tab with the three display settings and the
// display simulation box, and the "Display Parameters" tab with the grid. Opens on the grid with
// the simulation already running; "Main" writes the table back and starts it, the grid's tab stops
// it. The settings reach the model only through GetLUIProperties (every step, and GetLUI).
#include "GridEditor.h"
#include "IoWindows.h"
#include "LcdPreview.h"
#include "LcdTable.h"

#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace workbench::appsettings {

class LcdEditor : public grid::GridEditor {
 public:
  LcdEditor(IInstrument& root, CAppStatusGUI& gui, grid::ClipboardPort& clipboard, PopupPort popup,
            const workbench::TimerFactory& timers);
  // Unloads: the timer first, then the grid's write-back with the settings.
  ~LcdEditor() override;

  LcdTable& Table() { return table_; }
  grid::GridPresenter& Grid() { return grid_; }
  LcdPreview& Preview() { return *preview_; }
  IoWidget* widget() const { return widget_; }
  QLineEdit* Contrast() const { return contrast_; }
  QLineEdit* Backlight() const { return backlight_; }
  QComboBox* Interval() const { return interval_; }
  QFrame* Display() const { return display_; }
  const std::array<QLabel*, kLcdLines>& Lines() const { return lines_; }

  void SetLUI() override;
  std::int32_t GetLUI() override;
  void Show() override;

 private:
  QWidget* mainPage();
  void showProperties();
  void tabChanged(int index);

  LcdTable table_;
  grid::GridPresenter grid_;
  QLineEdit* contrast_ = nullptr;
  QLineEdit* backlight_ = nullptr;
  QComboBox* interval_ = nullptr;
  QFrame* display_ = nullptr;
  std::array<QLabel*, kLcdLines> lines_{};
  QPointer<IoWidget> widget_;
  std::unique_ptr<LcdPreview> preview_;
};

}  // namespace workbench::appsettings
