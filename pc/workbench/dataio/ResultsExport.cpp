#include "ResultsExport.h"

#include "IInstrument.h"
#include "ResultsExportFile.h"
#include "ResultsExportFromLink.h"
#include "ResultsExportLine.h"

#include <sys/stat.h>

namespace dataio {

ResultsExport::ResultsExport(IInstrument& instrument, ErrorListPort& errors, const workbench::DateTimeClock& clock,
                             StyleSource style)
    : instrument_(instrument), errors_(errors), clock_(clock), style_(std::move(style)) {}

std::string ResultsExport::ExportTarget() const {
  const ComRef<CMethodEnhanced> enhanced = instrument_.DMethEnh();
  const ComRef<::IKeldaData> data = instrument_.IKeldaData();
  if (!enhanced || !data || !enhanced->ExportToFile()) return "";
  const ComRef<CKeldaDFilePaths> paths = data->DKeldaDFilePaths();
  if (!paths) return "";
  struct stat st {};
  const std::string& folder = paths->ExportFilePath();
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return ResultsExportPath(folder, enhanced->ExportFile());
}

void ResultsExport::ExportResultsToFile(const std::string& path) {
  ResultsExportRun run;
  int error = TakeResultsExportRun(instrument_, clock_.Now(), &run);
  if (error == 0) error = AppendResultsExportLine(path, BuildResultsExportLine(run, style_(), !IsPlainFile(path)));
  if (error != 0) errors_.AddToErrorList("ExportResultsToFile: Runtime error nr " + std::to_string(error), false);
}

}  // namespace dataio
