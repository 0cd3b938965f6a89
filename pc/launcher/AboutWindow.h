#pragma once
// frmAbout: the launcher's modal about window over its owner, with the branded application name
// and the suite's version. OK is the default and the cancel button, so Enter and Esc close it too.
#include "LauncherTexts.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace launcher {

class AboutWindow : public QDialog {
 public:
  explicit AboutWindow(const AboutTexts& texts, QWidget* owner = nullptr);
  QLabel* titleLabel() const { return lblTitle_; }
  QLabel* versionLabel() const { return lblVersion_; }
  QPushButton* okButton() const { return cmdOK_; }

 private:
  QLabel* lblTitle_ = nullptr;
  QLabel* lblVersion_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace launcher
