#pragma once
// Doubles of the frame's ports shared by the frame's tests: a message box that records what it was
// asked and answers from a script.
#include "MessagePort.h"

#include <deque>
#include <string>
#include <vector>

namespace frametest {

struct ShownMessage {
  std::string text;
  workbench::MsgButtons buttons;
  workbench::MsgIcon icon;
  std::string title;
};

class RecordingMessages : public workbench::MessagePort {
 public:
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons buttons, workbench::MsgIcon icon,
                            const std::string& title) override {
    shown.push_back({text, buttons, icon, title});
    if (!answers.empty()) {
      const workbench::MsgAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == workbench::MsgButtons::YesNo ? workbench::MsgAnswer::No : workbench::MsgAnswer::OK;
  }

  std::vector<ShownMessage> shown;
  std::deque<workbench::MsgAnswer> answers;
};

}  // namespace frametest
