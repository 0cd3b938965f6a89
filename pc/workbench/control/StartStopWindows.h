#pragma once
// The start and stop dialogs on Qt Widgets over their logic (StartPresenter, StopPresenter), and the
// Control menu's Start and Stop over InstrumentLink's session. Control names are object names
// ("PicStart(4)", "cmbCalLevel", "picStopAutom").
#include "DateTimeClock.h"
#include "ErrorListPort.h"
#include "FrameTimer.h"
#include "MessagePort.h"
#include "StartCommand.h"
#include "StartPresenter.h"
#include "StopPresenter.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CInstSettings;
class IInstrument;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace workbench::control {

class StartDialog : public QDialog {
 public:
  StartDialog(StartPresenter& model, QWidget* owner);
  QToolButton* picture(int selection) const { return pictures_[static_cast<std::size_t>(selection)]; }

 private:
  void refresh();
  QComboBox* list(const char* name, ChoiceList StartPresenter::*member, void (StartPresenter::*select)(int));

  StartPresenter& model_;
  bool refreshing_ = false;
  std::array<QToolButton*, 9> pictures_{};
  QLineEdit *prefix_ = nullptr, *runs_ = nullptr, *export_ = nullptr;
  QLabel* runsNote_ = nullptr;
  QCheckBox *dateTime_ = nullptr, *clearRF_ = nullptr;
  QComboBox *line_ = nullptr, *runType_ = nullptr, *calLevel_ = nullptr, *stream_ = nullptr, *rfType_ = nullptr,
            *curve_ = nullptr;
  QGroupBox* calib_ = nullptr;
  QLabel *streamLabel_ = nullptr, *calTypeLabel_ = nullptr, *curveLabel_ = nullptr, *curvePictureLabel_ = nullptr;
  std::array<QLabel*, 4> blockLabels_{};  // calibration block, verification block, single line, line#
};

class StopDialog : public QDialog {
 public:
  StopDialog(StopPresenter::Places places, QWidget* owner);
  QToolButton* picture() const { return picture_; }

 protected:
  void done(int result) override;

 private:
  QToolButton* picture_ = nullptr;
  std::unique_ptr<StopPresenter> model_;
};

// Control, Start and Control, Stop.
class StartStopCommands {
 public:
  struct Places {
    QWidget* owner;
    StartSession session;
    // A dialog loads, by its form name: its help topic.
    std::function<void(const char* form)> onLoad;
    TimerFactory timers;
  };
  explicit StartStopCommands(Places places) : p_(std::move(places)) {}
  // True for the two entries it runs ("mnuControlStart", "mnuControlStopRun").
  bool Run(const std::string& control);
  void Start();
  void Stop();

 private:
  Places p_;
};

}  // namespace workbench::control
