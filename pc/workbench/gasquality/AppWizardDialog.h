#pragma once
// The application wizard dialog on Qt: a fixed dialog over an AppWizardPresenter, OK and Cancel at the
// top right, eight sections under grey headings. OK reads the controls into the dialog's values and
// applies them; Cancel and the close box change nothing.
#include "AppWizardPresenter.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QRadioButton;

namespace workbench::gasquality {

class AppWizardDialog : public QDialog {
 public:
  AppWizardDialog(AppWizardPresenter& dialog, QWidget* owner);

 private:
  void readValues();

  AppWizardPresenter& d_;
  // Each group's buttons with the code they stand for.
  struct Option {
    QRadioButton* button;
    std::int16_t code;
  };
  std::vector<Option> norm_, energyMeter_, verification_, alarms_, analogOutputs_, timedRelays_, localDisplay_;
  QCheckBox* streamSelection_ = nullptr;
  QCheckBox* injection_ = nullptr;
  QCheckBox* remoteCal_ = nullptr;
  QCheckBox* remoteVerf_ = nullptr;
  QCheckBox* remoteSeqLine_ = nullptr;
  QCheckBox* extDevice_ = nullptr;
};

// File > Application > Wizard: `onLoad` (the help topic) as the dialog loads, the owner's choices,
// the dialog shown modally over `parent`; true after OK.
bool RunAppWizard(AppWizard& wizard, const std::string& registryOwner, QWidget* parent,
                  const std::function<void()>& onLoad);

}  // namespace workbench::gasquality
