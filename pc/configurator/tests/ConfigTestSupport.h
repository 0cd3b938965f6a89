#pragma once
// What the configurator's tests share: message boxes recorded instead of shown.
#include "MessagePort.h"

#include <string>
#include <vector>

namespace configtest {

struct Shown {
  std::string text, title;
  workbench::MsgIcon icon;
  workbench::MsgButtons buttons = workbench::MsgButtons::OK;
};

// Answers every box with its default (OK) and keeps what was shown.
class RecordingMessages : public workbench::MessagePort {
 public:
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons buttons, workbench::MsgIcon icon,
                            const std::string& title) override {
    shown.push_back({text, title, icon, buttons});
    return workbench::MsgAnswer::OK;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const Shown& s : shown) t.push_back(s.text);
    return t;
  }
  std::vector<Shown> shown;
};

}  // namespace configtest
