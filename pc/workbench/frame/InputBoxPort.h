#pragma once
// The input box (a prompt, a title and a default text) as the workbench's windows ask for it. The
// program shows it with Qt; tests use a recording fake that answers from a script.
#include <optional>
#include <string>

namespace workbench {

class InputBoxPort {
 public:
  virtual ~InputBoxPort() = default;
  // The text confirmed with OK, or nothing when the user cancelled.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
};

}  // namespace workbench
