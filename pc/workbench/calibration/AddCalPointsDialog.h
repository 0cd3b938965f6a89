#pragma once
// "Manually Add Calibration Data": how the edited calibration points are downloaded. OK with a
// "one level" option and a level outside 1-8 is refused with a message and the dialog stays open.
#include "MessagePort.h"
#include "PeakCalibRules.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QLineEdit;
class QRadioButton;

namespace workbench::calibration {

class AddCalPointsDialog : public QDialog {
 public:
  AddCalPointsDialog(MessagePort& messages, QWidget* owner = nullptr);

  // The code for DownloadCalPoints after the dialog closed: 0 after Cancel.
  std::int16_t Selection() const { return selection_; }
  QRadioButton* Option(AddCalPointsOption option) const;
  QLineEdit* LevelBox() const { return level_; }
  void Ok();

 private:
  MessagePort& messages_;
  std::array<QRadioButton*, 5> options_{};
  QLineEdit* level_ = nullptr;
  std::int16_t selection_ = 0;
};

}  // namespace workbench::calibration
