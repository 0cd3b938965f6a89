/*
 * Shows a modal message box and maps Qt's result to a MsgAnswer. Text, title and icon are set the
 * same way for every box; then each button group sets its own buttons, runs the box and returns.
 */
#include "QtMessagePort.h"

#include <QApplication>
#include <QMessageBox>

namespace workbench {

MsgAnswer QtMessagePort::show(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  QMessageBox box(parent_);
  // Qt's default format guesses from the content and would render text that looks like HTML as
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  box.setWindowTitle(title.empty() ? QApplication::applicationName() : QString::fromStdString(title));
  switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    if (buttons == MsgButtons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
    // Every result other than Yes counts as No, so the caller never gets Cancel from a two-button
    // question.
    return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
  }
  if (buttons == MsgButtons::YesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : answer == QMessageBox::No ? MsgAnswer::No : MsgAnswer::Cancel;
  }
  if (buttons == MsgButtons::OKCancel || buttons == MsgButtons::OKCancelDefaultOK) {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    // The two OK/Cancel kinds differ only here, in which button Enter presses.
    box.setDefaultButton(buttons == MsgButtons::OKCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? MsgAnswer::OK : MsgAnswer::Cancel;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  // With one button the result carries no choice, so closing the box also answers OK.
  return MsgAnswer::OK;
}

}  // namespace workbench
