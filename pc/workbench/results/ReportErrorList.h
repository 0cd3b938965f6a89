#pragma once
// The workstation's error list until the export module keeps it: one line per call appended to
// "ErrorList.txt" in the export folder, "dd-mm hh:mm:ss", a TAB and the text. Nothing happens when
// the folder is not set or does not exist; a failed write is ignored (the list is a log).
#include "ReportSources.h"

#include <ctime>
#include <functional>
#include <string>

namespace workbench {

// folder: read at each call, since the user may change it.
ErrorListPort ErrorListInFolder(std::function<std::string()> folder, std::function<std::time_t()> now = nullptr);

}  // namespace workbench
