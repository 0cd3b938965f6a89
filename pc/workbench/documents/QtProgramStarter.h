#pragma once
// Outside programs started detached by QProcess with a program and an argument list: no shell sees
// the arguments; or run to an output file, watched by the event loop.
#include "DocumentPorts.h"

namespace workbench {

class QtProgramStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
  // The process runs in the output file's folder and belongs to the event loop: it is stopped at
  // the time-out and deleted when it ends.
  bool RunToFile(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputFile,
                 int timeoutSeconds, std::function<void(bool)> finished) override;
};

}  // namespace workbench
