#pragma once
// The export folder's small logs: the run log "Runlog.txt" (a line at each run start), the
// instrument status log "inststatus.txt" (START, END and filtered STATUS lines) and the error list
// "ErrorList.txt". A missing export folder writes nothing and shows nothing; a failing run or
// status log shows one message; a failing error list is silent.
#include "DateTimeClock.h"
#include "ErrorListPort.h"
#include "ExportCells.h"
#include "MessagePort.h"

#include <cstdint>
#include <functional>
#include <string>

class IInstrument;

namespace workbench::dataio {

class ExportLogs : public ErrorListPort {
 public:
  using StyleSource = std::function<vocabulary::NumberStyle()>;

  ExportLogs(IInstrument& instrument, const workbench::DateTimeClock& clock, workbench::MessagePort& messages,
             StyleSource style);

  // Export.ExportRunStatusToFile: one run-log line (the header first in a new file).
  void ExportRunStatusToFile();
  // Export.ExportInstrumentStatusToFile: one status line with the tag. "STATUS" writes only when the
  // instrument state changed since the last line or at every tenth STATUS call.
  void ExportInstrumentStatusToFile(const std::string& tag);
  // Export.AddToErrorList: "dd-mm hh:mm:ss" TAB text (its CR, LF and TAB as blanks, so that one text
  // is one line); deleteFirst starts the list anew.
  void AddToErrorList(const std::string& text, bool deleteFirst) override;

 private:
  // The export folder, or "" when it does not exist.
  std::string exportFolder() const;
  void report(const char* routine, int error);

  IInstrument& instrument_;
  const workbench::DateTimeClock& clock_;
  workbench::MessagePort& messages_;
  StyleSource style_;
  // The status filter, for the life of the program.
  std::int32_t statusCalls_ = 0;
  std::int32_t lastState_ = 0;
};

}  // namespace workbench::dataio
