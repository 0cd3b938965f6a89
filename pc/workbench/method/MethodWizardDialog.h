#pragma once
// The method wizard dialog on Qt Widgets: a fixed dialog over MethodWizardPresenter, centred on its
// owner. Control names are object names with the channel's index ("chkPkTable(2)" is channel 3's).
#include "MethodWizardPresenter.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace workbench::method {

class MethodWizardDialog : public QDialog {
 public:
  // The form is loaded (Load) before the dialog shows it.
  MethodWizardDialog(MethodWizardPresenter& form, QWidget* owner);

  QCheckBox* box(MethodWizardPresenter::Row row, int channel) const;
  QLabel* channelLabel(int channel) const { return lblChan_[static_cast<std::size_t>(channel - 1)]; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void done(int result) override;

 private:
  void refresh();

  MethodWizardPresenter& form_;
  std::array<std::array<QCheckBox*, MethodWizardPresenter::kChannels>, MethodWizardPresenter::kRows> boxes_{};
  std::array<QLabel*, MethodWizardPresenter::kChannels> lblChan_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// File > Method > Wizard: `onLoad` (the help topic) as the dialog loads, the form loaded, the dialog
// shown modally; true when it was left with OK (the ticked defaults then applied).
bool RunMethodWizard(MethodWizard& defaults, const ComRef<CConfig>& config, QWidget* owner,
                     const std::function<void()>& onLoad);

}  // namespace workbench::method
