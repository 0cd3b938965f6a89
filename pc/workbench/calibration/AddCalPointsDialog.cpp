/*
 * Builds a modal dialog with five radio buttons and a level box, and turns the choice into a
 * numeric code. Buttons, captions and option values are tied together only by their shared index.
 * OK hands the checked option and the level text to AddCalPointsCode, which yields either a code
 * or a refusal. A code is stored and closes the dialog, while a refusal is shown and leaves it
 * open for correction.
 */
#include "AddCalPointsDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workbench::calibration {

namespace {

// Must stay in step with kOptionOrder below: index 2 is the caption of ClearLevelAndAdd, and the
// same index selects the button and its grid row.
const std::array<const char*, 5> kOptionTexts{
    "Clear calibration table and add new calibration data", "Append new calibration data",
    "Clear one level and add new calibration data", "Clear one level", "Clear all levels"};
// Top to bottom as the user sees them.
const std::array<AddCalPointsOption, 5> kOptionOrder{AddCalPointsOption::ClearAndAdd, AddCalPointsOption::Append,
                                                     AddCalPointsOption::ClearLevelAndAdd,
                                                     AddCalPointsOption::ClearLevel, AddCalPointsOption::ClearAll};

}  // namespace

AddCalPointsDialog::AddCalPointsDialog(MessagePort& messages, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), messages_(messages) {
  setWindowTitle(QStringLiteral("Manually Add Calibration Data"));
  setModal(true);
  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < options_.size(); ++i) {
    options_[i] = new QRadioButton(QString::fromLatin1(kOptionTexts[i]), frame);
    // The group allows one checked button at a time. None is checked at the start, so OK can be
    // pressed with no option chosen.
    group->addButton(options_[i]);
    grid->addWidget(options_[i], static_cast<int>(i), 0);
  }
  level_ = new QLineEdit(QStringLiteral("1"), frame);
  level_->setMaximumWidth(60);
  // Row 2 puts the box beside "Clear one level and add new calibration data", the option at index
  // 2.
  grid->addWidget(new QLabel(QStringLiteral("Level #"), frame), 2, 1);
  grid->addWidget(level_, 2, 2);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
  // A dialog shown again after an earlier OK would still hold that code, so it is set back to 0
  // before closing.
  connect(cancel, &QPushButton::clicked, this, [this] {
    selection_ = 0;
    reject();
  });
}

// Gives null for a value that has no button, such as None.
QRadioButton* AddCalPointsDialog::Option(AddCalPointsOption option) const {
  for (std::size_t i = 0; i < kOptionOrder.size(); ++i)
    if (kOptionOrder[i] == option) return options_[i];
  return nullptr;
}

// With no button checked, None is passed on and AddCalPointsCode decides. On a refusal selection_
// keeps its former value and the focus goes to the level box.
void AddCalPointsDialog::Ok() {
  AddCalPointsOption chosen = AddCalPointsOption::None;
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (options_[i]->isChecked()) chosen = kOptionOrder[i];
  const AddCalPointsAnswer answer = AddCalPointsCode(chosen, level_->text().toStdString());
  if (!answer.code) {
    messages_.show(answer.refusal, MsgButtons::OK, MsgIcon::Exclamation, "");
    level_->setFocus();
    return;
  }
  // Stored before accept(), so the code is in place when the caller learns that the dialog has
  // closed.
  selection_ = *answer.code;
  accept();
}

}  // namespace workbench::calibration
