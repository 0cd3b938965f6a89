#pragma once
// What the export module's writers share about the library's objects: the instrument's export
// folder (CKeldaDFilePaths.ExportFilePath), where their files lie (an operation whose folder does not
// exist writes nothing), an object they need, and the file-name part of a path.
#include "NeedObject.h"

#include <string>

class IInstrument;

namespace workbench::dataio {

// The folder ending with "/", or "" when it is not set or is no existing folder.
std::string ExistingExportFolder(IInstrument& instrument);

// The characters after the last "/" or "" (names from the analyser use either).
std::string FileNamePart(const std::string& path);

// The method's export file can be written: its name (NULs removed, blanks trimmed) is not empty,
// its file-name part is no "." or "..", and the export folder exists.
bool ExportFileDirExists(const std::string& methodExportFile, const std::string& exportFolder);

}  // namespace workbench::dataio
