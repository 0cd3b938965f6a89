#pragma once
// The sequence wizard dialog on Qt: a fixed dialog over a SeqWizardPresenter, the choices in one frame
// under grey section headings, OK and Cancel at the top right. A choice goes to the dialog's values
// and the controls that follow it are shown again; OK and Cancel end the modal display.
#include "SequenceWizard.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace workbench::automation {

class SequenceWizardView : public QDialog {
 public:
  SequenceWizardView(SeqWizardPresenter& dialog, QWidget* owner);

 private:
  void showValues();
  void readValues();

  SeqWizardPresenter& d_;
  QComboBox* unknownStreams_ = nullptr;
  QComboBox* flushMode_ = nullptr;
  QLineEdit* extraFlush_ = nullptr;
  QCheckBox* onLineCalib_ = nullptr;
  QWidget* calibFrame_ = nullptr;
  QComboBox* calLevels_ = nullptr;
  QLineEdit* duplicates_ = nullptr;
  QLineEdit* flushRuns_ = nullptr;
  QLineEdit* calStream_ = nullptr;
  QLineEdit* calFlush_ = nullptr;
  QCheckBox* onLineVerf_ = nullptr;
  QWidget* verfFrame_ = nullptr;
  QComboBox* verfLevels_ = nullptr;
  QLineEdit* verfStream_ = nullptr;
  QLineEdit* verfFlush_ = nullptr;
};

// File > Sequence > Wizard: `onLoad` (the help topic) as the dialog loads, the dialog filled and
// shown modally over the owner; true when OK wrote the sequence.
bool RunSequenceWizard(IInstrument& root, MessagePort& messages, QWidget* owner, const std::function<void()>& onLoad);

}  // namespace workbench::automation
