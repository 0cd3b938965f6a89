/*
 * Picks the file for a run's results line and appends that line: the run is copied from the
 * instrument first, then turned into text, then written. An error number from the copy skips the
 * write.
 */
#include "ResultsExport.h"

#include "ExportFolder.h"
#include "IInstrument.h"
#include "ResultsExportFile.h"
#include "ResultsExportFromLink.h"
#include "ResultsExportLine.h"


namespace workbench::dataio {

ResultsExport::ResultsExport(IInstrument& instrument, ErrorListPort& errors, const workbench::DateTimeClock& clock,
                             StyleSource style)
    : instrument_(instrument), errors_(errors), clock_(clock), style_(std::move(style)) {}

std::string ResultsExport::ExportTarget() const {
  const ComRef<CMethodEnhanced> enhanced = instrument_.DMethEnh();
  if (!enhanced || !enhanced->ExportToFile()) return "";
  const std::string folder = ExistingExportFolder(instrument_);
  return folder.empty() ? "" : ResultsExportPath(folder, enhanced->ExportFile());
}

void ResultsExport::ExportResultsToFile(const std::string& path) {
  ResultsExportRun run;
  int error = TakeResultsExportRun(instrument_, clock_.Now(), &run);
  // IsPlainFile is evaluated before the append can create the file, so the header is built only
  // while no plain file exists there.
  if (error == 0) error = AppendResultsExportLine(path, BuildResultsExportLine(run, style_(), !IsPlainFile(path)));
  if (error != 0) errors_.AddToErrorList("ExportResultsToFile: Runtime error nr " + std::to_string(error), false);
}

}  // namespace workbench::dataio
