#pragma once
// Text the workbench's files keep in the Windows-1252 code page: whether the code page holds a
// character, the reason one is refused, and a text box kept to the code page. A character the code
// page lacks would be stored as "?"; it is refused where it is typed or pasted instead, its reason
// shown at the box as a grid shows it at its cell.
#include <QPointer>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace workbench::grid {

// The code page's one byte for `key`; false when the code page lacks the character.
bool CodePageByte(char32_t key, char& byte);
// Why `text` cannot be stored, naming its first character the code page lacks; empty when it can.
QString CodePageRefusal(const QString& text);

// The validator that keeps a text box to the code page: an insertion holding a character outside it
// is undone and the reason shown as the box's tool tip. A validator the box had still applies after
// the check.
class CodePageGuard : public QValidator {
 public:
  explicit CodePageGuard(QLineEdit& box);

  // The last refusal shown at the box, empty before the first.
  const QString& LastRefusal() const { return lastRefusal_; }

  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  QLineEdit& box_;
  QPointer<const QValidator> inner_;
  mutable QString lastRefusal_;
};

// Keeps `box` to the code page (once: a second call changes nothing); answers its guard.
CodePageGuard& KeepToCodePage(QLineEdit& box);

}  // namespace workbench::grid
