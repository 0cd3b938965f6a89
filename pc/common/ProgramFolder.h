#pragma once
// The folder the running program lies in, ending in "/": where the PC programs find their shipped files
// and, without a "Path" setting, their application folder.
#include <string>

namespace workbench {

std::string ProgramFolder();

}  // namespace workbench
