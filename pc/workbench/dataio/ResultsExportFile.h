#pragma once
// The results export file on disk: where it lies, and one run's line appended to it.
#include "ResultsExportLine.h"

#include <string>

namespace workbench::dataio {

// The export folder and the file-name part of the method's export file name (NULs removed, blanks
// trimmed, the part after the last "/" or "\"). "" when no name is left or it is "." or "..", so the
// file always lies in the export folder.
std::string ResultsExportPath(const std::string& exportFolder, const std::string& exportFile);

// Whether `path` names a plain file (a new file gets the header line first).
bool IsPlainFile(const std::string& path);

// Appends the header line when it is not empty, then the data line, each ended by CR LF, in the
// ANSI code page, in one write: on a failure nothing of it stays in the file. 0, or the run-time
// error number of the failure (RuntimeError::fromErrno).
// `encode` false: the line's bytes are already the code page's.
int AppendResultsExportLine(const std::string& path, const ExportLine& line, bool encode = true);

}  // namespace workbench::dataio
