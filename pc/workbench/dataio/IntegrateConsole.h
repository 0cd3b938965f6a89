#pragma once
// The outside integration console run on the files of the console export: the program from a
// setting (default "Integrate.exe" in the folder of the exported file), the file name without its
// extension as its one argument, its standard output into "<file>.txt", at most 60 s, without
// holding up the window; then that text is shown. No command interpreter sees any of it.
#include "DocumentPorts.h"
#include "MessagePort.h"
#include "RegAccess.h"

#include <functional>
#include <string>

namespace workbench::dataio {

class IntegrateConsole {
 public:
  static constexpr const char* kSetting = "IntegrateConsole";
  static constexpr int kTimeoutSeconds = 60;

  struct Parts {
    workbench::ProgramStarter& starter;
    const workbench::SettingsPort& settings;
    workbench::MessagePort& messages;
    // Shows a text file's content in a text window (title, text).
    std::function<void(const std::string&, const std::string&)> showText;
  };
  explicit IntegrateConsole(Parts parts) : p_(std::move(parts)) {}

  std::string Program(const std::string& exportedFile) const;
  // False when the console is missing (after "Cannot find ... console") or could not be started.
  bool Run(const std::string& exportedFile);

 private:
  Parts p_;
};

}  // namespace workbench::dataio
