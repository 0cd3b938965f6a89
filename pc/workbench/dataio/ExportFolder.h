#pragma once
// The instrument's export folder (CKeldaDFilePaths.ExportFilePath), where the export module's files
// lie: an operation whose folder does not exist writes nothing.
#include <string>

class IInstrument;

namespace dataio {

// The folder ending with "/", or "" when it is not set or is no existing folder.
std::string ExistingExportFolder(IInstrument& instrument);

}  // namespace dataio
