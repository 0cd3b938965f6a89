#pragma once
// File > Data: the imports of chromatogram files of the instrument's FTP export and of two other
// data systems' text files, the exports to those text files and to the integration console, and
// the batch export of result files. Every dialog starts on the file and folder chosen last for
// such an import or export (CKeldaDFiles.CustomDataFile, CKeldaDFilePaths.CustomDataPath). A
// successful import is kept at once as "<DataPath><base name>.kdat", the current data file; an
// export changes neither the current data file nor the title.
#include "CommonDialogs.h"
#include "DocumentPaths.h"
#include "DocumentPorts.h"
#include "FormRecords.h"
#include "FramePorts.h"
#include "MessagePort.h"

#include <cstdint>
#include <string>

namespace workbench {

class DataTransferCommands {
 public:
  struct Parts {
    CommonDialogs& dialogs;
    MessagePort& messages;
    CKeldaDFiles& files;
    CKeldaDFilePaths& paths;
    CAppStatusGUI& gui;  // the chromatogram windows by channel
    ChromDataPort& chromData;
    NimbraTextFilePort& channelDialog;
    BatchExportPort& batchExport;
    FramePort& view;  // MainAppCaption
  };
  explicit DataTransferCommands(Parts parts) : p_(parts) {}

  // Runs the File > Data entry named `control` when it is one of these seven; false otherwise.
  bool Run(const std::string& control);

  void ImportFTPService();
  void ImportNimbra();
  void ImportClearbook();
  void ExportNimbra();
  void ExportClearbook();
  void ExportIntegrateConsole();
  void BatchExportResults();

  // The data file an import of `chosen` is kept as: the data folder, the chosen file's name
  // without its last extension, ".kdat".
  std::string ImportedDataFile(const std::string& chosen) const;

 private:
  // The open dialog of an import; the chosen name becomes CustomDataFile. False on Cancel.
  bool chooseImport(std::string& name, const char* title, const char* filter);
  // The save dialog of an export (asks before it replaces a file); as above.
  bool chooseExport(std::string& name, const char* title, const char* filter);
  void rememberFolder(const std::string& name);
  // The channel dialog in import or export wording: the channel (0 after Cancel) and the factor.
  std::int32_t askChannel(bool import, std::int32_t* factor);
  // An import read into the windows: kept as the current data file and shown in the title. An
  // existing file of that name is replaced only when the user agrees; otherwise nothing is written
  // and the chromatogram stays in its windows.
  void keepImported(const std::string& chosen, const char* title);

  Parts p_;
};

}  // namespace workbench
