/*
 * Asks the user for one line of text in a modal Qt dialog and returns it.
 */
#include "QtInputBoxPort.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>

namespace workbench {

std::optional<std::string> QtInputBoxPort::InputBox(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultText) {
  QInputDialog box(parent_);
  box.setObjectName("InputBox");
  box.setWindowTitle(title.empty() ? QApplication::applicationName() : QString::fromStdString(title));
  box.setInputMode(QInputDialog::TextInput);
  // Set before the loop below, which reaches only labels that exist by then.
  box.setLabelText(QString::fromStdString(prompt));
  // Texts from files and the analyser never become rich text.
  for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  box.setTextValue(QString::fromStdString(defaultText));
  // Cancelling gives nullopt, while accepting an empty line gives an empty string; callers can
  // tell them apart.
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue().toStdString();
}

}  // namespace workbench
