#pragma once
// Message boxes on Qt: the text always as plain text (texts from the analyser and from files never
// become rich text); no title shows the program's title.
#include "MessagePort.h"

class QWidget;

namespace workbench {

class QtMessagePort : public MessagePort {
 public:
  explicit QtMessagePort(QWidget* parent = nullptr) : parent_(parent) {}
  MsgAnswer show(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override;
  void setParent(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_;
};

}  // namespace workbench
