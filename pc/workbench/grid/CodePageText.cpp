/*
 * Tests text one character at a time against Windows-1252 and applies that test to a line edit
 * through a validator. The first character that fails yields a message, and a non-empty message
 * makes the validator reject the input before the box's earlier validator is asked.
 */
#include "CodePageText.h"

#include "Cp1252.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolTip>

namespace workbench::grid {

bool CodePageByte(char32_t key, char& byte) {
  // A typed "?" converts to itself and passes, since key is compared too. On false, byte is left
  // unchanged.
  const std::string single = Cp1252::fromUtf8(QString::fromUcs4(&key, 1).toStdString());
  // The conversion writes "?" for a character the code page lacks.
  if (single.size() != 1 || (single[0] == '?' && key != U'?')) return false;
  byte = single[0];
  return true;
}

QString CodePageRefusal(const QString& text) {
  for (const char32_t key : text.toUcs4()) {
    char byte = 0;
    if (!CodePageByte(key, byte))
      return QCoreApplication::translate("grid::CodePage",
                                         "\"%1\" cannot be stored: the files keep text in the Windows-1252 code page.")
          .arg(QString::fromUcs4(&key, 1));
  }
  return {};
}

CodePageGuard::CodePageGuard(QLineEdit& box) : QValidator(&box), box_(box), inner_(box.validator()) {}

QValidator::State CodePageGuard::validate(QString& input, int& pos) const {
  const QString reason = CodePageRefusal(input);
  if (!reason.isEmpty()) {
    lastRefusal_ = reason;
    QToolTip::showText(box_.mapToGlobal(QPoint(0, box_.height())), reason, &box_);
    return Invalid;
  }
  return inner_ ? inner_->validate(input, pos) : Acceptable;
}

void CodePageGuard::fixup(QString& input) const {
  if (inner_) inner_->fixup(input);
}

CodePageGuard& KeepToCodePage(QLineEdit& box) {
  if (auto* guard = dynamic_cast<CodePageGuard*>(const_cast<QValidator*>(box.validator()))) return *guard;
  // The constructor reads the box's current validator, so it must run before setValidator replaces
  // it. The box owns the guard as its parent.
  auto* guard = new CodePageGuard(box);
  box.setValidator(guard);
  return *guard;
}

}  // namespace workbench::grid
