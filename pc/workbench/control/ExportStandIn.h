#pragma once
// The export folder's files until the export module exists: "ErrorList.txt" is written as the
// workbench keeps it (one line per message: "dd-mm hh:mm:ss", a TAB and the text); the instrument
// status file is left to that module and records nothing yet.
#include "DateTimeClock.h"
#include "ReactionPorts.h"

#include <functional>
#include <string>

namespace workbench {

class ExportStandIn : public ExportFiles {
 public:
  static constexpr const char* kErrorList = "ErrorList.txt";

  // `exportFolder` gives CKeldaDFilePaths.ExportFilePath as it is at the time of each write.
  ExportStandIn(std::function<std::string()> exportFolder, const DateTimeClock& clock)
      : exportFolder_(std::move(exportFolder)), clock_(clock) {}

  // Nothing without an existing export folder; a failed delete or write is ignored. CR, LF and TAB
  // of the text become blanks, so one text is one line.
  void AddToErrorList(const std::string& text, bool deleteFirst) override;
  void ExportInstrumentStatusToFile(const std::string& /*tag*/) override {}

 private:
  std::function<std::string()> exportFolder_;
  const DateTimeClock& clock_;
};

// The error list's line for a text at a time, without its line end.
std::string ErrorListLine(const LocalDateTime& at, const std::string& text);

}  // namespace workbench
