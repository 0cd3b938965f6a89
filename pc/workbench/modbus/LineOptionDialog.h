#pragma once
// The line option dialogs on Qt: a fixed dialog over a LineOptionPresenter, the choice in the upper
// frame (single line) or the lower frame (block of lines), OK above Cancel on the right. Neither
// button is the default or the cancel button, so Enter and Escape press nothing; the close box
// closes it like Cancel. Every click and key goes to the dialog's values.
#include "LineOptionPresenter.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace workbench::modbus {

class LineOptionDialog : public QDialog {
 public:
  LineOptionDialog(LineOptionPresenter& dialog, QWidget* owner);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* box(const char* name, std::string LineOptionPresenter::Boxes::*field, QWidget* parent);
  // The controls from the dialog's values.
  void showValues(bool all);

  LineOptionPresenter& d_;
  QCheckBox* single_ = nullptr;
  QCheckBox* multi_ = nullptr;
  QLabel* singleLine_ = nullptr;
  QLabel* endLabel_ = nullptr;
  QLineEdit* endAddress_ = nullptr;
  QCheckBox* increasePeak_ = nullptr;
};

// Shows each dialog modally over the owner (the main window).
class QtLineDialogPort : public LineDialogPort {
 public:
  explicit QtLineDialogPort(QWidget* owner) : owner_(owner) {}
  void ShowModal(LineOptionPresenter& dialog) override;

 private:
  QWidget* owner_;
};

}  // namespace workbench::modbus
