#pragma once
// Doubles of the ports every PC program shares, for their tests: a message box that records what it
// was asked and answers from a script, and the machine's settings as a map.
#include "MessagePort.h"
#include "RegAccess.h"

#include <deque>
#include <map>
#include <optional>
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
    // Unscripted: the default button.
    if (buttons == workbench::MsgButtons::YesNo || buttons == workbench::MsgButtons::YesNoDefaultNo)
      return workbench::MsgAnswer::No;
    if (buttons == workbench::MsgButtons::OKCancel) return workbench::MsgAnswer::Cancel;
    if (buttons == workbench::MsgButtons::OKCancelDefaultOK) return workbench::MsgAnswer::OK;
    return workbench::MsgAnswer::OK;
  }

  std::vector<ShownMessage> shown;
  std::deque<workbench::MsgAnswer> answers;
};

// The machine's settings as a map by value name (every key alike), the writes recorded.
struct MapSettings : workbench::SettingsPort {
  std::map<std::string, std::string> values;
  std::vector<std::string> writes;
  std::optional<std::string> read(const std::string&, const std::string& name) const override {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool write(const std::string&, const std::string& name, const std::string& value) override {
    writes.push_back(name + "=" + value);
    values[name] = value;
    return true;
  }
};

// The settings of a workbench that talks to the emulator: its files come through the remote-file
// service, since the emulator serves no FTP.
inline MapSettings EmulatorSettings() {
  MapSettings s;
  s.values[workbench::RegAccess::kUseRFile] = "1";
  return s;
}

}  // namespace frametest
