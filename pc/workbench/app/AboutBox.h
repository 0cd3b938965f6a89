#pragma once
// frmAbout: the modal about box with the program's icon, title, version and description. OK is
// both the default and the cancel button, so Enter and Esc close it too.
#include <QDialog>

class QLabel;
class QPushButton;

namespace workbench {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* owner = nullptr);

  QLabel* titleLabel() const { return lblTitle_; }
  QLabel* versionLabel() const { return lblVersion_; }
  QLabel* descriptionLabel() const { return lblDescription_; }
  QPushButton* okButton() const { return cmdOK_; }

 private:
  QLabel* lblTitle_ = nullptr;
  QLabel* lblVersion_ = nullptr;
  QLabel* lblDescription_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

// Shown modally over the owner (Help "&About ").
void ShowAbout(QWidget* owner);

}  // namespace workbench
