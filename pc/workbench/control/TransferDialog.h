#pragma once
// The upload and download dialog on Qt: a mirror of TransferPresenter, refreshed after every click.
#include "TransferPresenter.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace workbench::control {

class TransferDialog : public QDialog {
 public:
  // `instrumentPicture`: the branding's picture file; one that does not load is left out.
  TransferDialog(TransferPresenter& dialog, const std::string& caption, const std::string& instrumentPicture,
                 QWidget* parent);

  // Modal, centred on the parent; returns once confirmed or cancelled.
  static void Show(TransferPresenter& dialog, const std::string& caption, const std::string& instrumentPicture,
                   QWidget* parent);

 private:
  void refresh();
  void confirm();

  TransferPresenter& d_;
  QCheckBox* solution_;
  QComboBox* slot_;
  QLineEdit* name_;
  std::array<QCheckBox*, kTransferBoxCount> boxes_{};
  QWidget* streamFrame_;
  QLineEdit* stream_;
  QLabel* picture_;
};

}  // namespace workbench::control
