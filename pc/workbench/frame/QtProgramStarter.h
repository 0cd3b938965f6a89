#pragma once
// Outside programs started detached by QProcess with a program and an argument list: no shell sees
// the arguments.
#include "DocumentStandIns.h"

namespace workbench {

class QtProgramStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace workbench
