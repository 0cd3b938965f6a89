#pragma once
// Export.ExportResultsToFile: after each run, one line of the run's results appended to the
// method's results export file in the instrument's export folder (header first in a new file).
// Failures go to the error list, never to the screen; a failed call leaves the file as it was.
#include "DateTimeClock.h"
#include "ErrorListPort.h"
#include "ExportCells.h"

#include <functional>
#include <string>

class IInstrument;

namespace workbench::dataio {

class ResultsExport {
 public:
  // The user's number format, asked on each call (the user may change it while the program runs).
  using StyleSource = std::function<vocabulary::NumberStyle()>;

  ResultsExport(IInstrument& instrument, ErrorListPort& errors, const workbench::DateTimeClock& clock,
                StyleSource style);

  // The file this run's line goes to: the export folder and the file-name part of the method's
  // export file; "" when the method does not export, the folder does not exist or no name is left.
  std::string ExportTarget() const;

  void ExportResultsToFile(const std::string& path);

 private:
  IInstrument& instrument_;
  ErrorListPort& errors_;
  const workbench::DateTimeClock& clock_;
  StyleSource style_;
};

}  // namespace workbench::dataio
