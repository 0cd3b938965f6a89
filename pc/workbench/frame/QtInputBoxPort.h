#pragma once
// The input box on Qt: the prompt as plain text, the title (the program's when empty), one line.
#include "InputBoxPort.h"

class QWidget;

namespace workbench {

class QtInputBoxPort : public InputBoxPort {
 public:
  explicit QtInputBoxPort(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;

 private:
  QWidget* parent_;
};

}  // namespace workbench
