#pragma once
// The per-instrument settings file <AppPath>Config/<serial>.dat (13142 bytes): the file header, the
// main window record, the twelve document paths and the upload, download and start-run choices.
#include "DocumentPaths.h"
#include "FormRecords.h"
#include "InstSettings.h"
#include "MessagePort.h"

#include <cstdint>
#include <string>

namespace InstParamFile {

constexpr std::size_t kFileSize = 13142;

// AppPath ("/" added unless it ends with a separator), "Config/", the serial in decimal, ".dat".
std::string Path(const std::string& appPath, std::int32_t serial);

struct Targets {
  CFormProperties& mainForm;
  CKeldaDFiles& files;
  CInstSettings& settings;
};

// True when the file exists and no failure occurred (also when its header is refused: nothing is
// read then). A file that ends before its records do is not read either; it gives true and one
// warning naming the file. Any other failure: the critical box "OpenInstParam: Runtime error nr
// ..." and false. No file: false, nothing shown. `recordsRead`, when given, tells whether the
// records (the main window's placement among them) came from the file.
bool Open(const std::string& appPath, std::int32_t serial, Targets targets, workbench::MessagePort& messages,
          bool* recordsRead = nullptr);

// Replaces the file in one step (the old file stays whole when this fails); a failure shows
// "SaveInstParam: Runtime error nr ..." in a critical box.
void Save(const std::string& appPath, std::int32_t serial, const Targets& targets, workbench::MessagePort& messages);

}  // namespace InstParamFile
