/*
 * Moves chromatograms between the program's own data files and the text or service files of other
 * systems. Run maps a menu entry's name to a method. An import asks for a file, reads it into the
 * chromatogram windows through chromData and, when that succeeds, stores it as the current data
 * file through keepImported. An export asks for a target name and hands it to chromData without
 * touching the current file. The file name and folder chosen last are shared by imports and
 * exports through the files and paths objects.
 */
#include "DataTransferCommands.h"

#include "ChildWindows.h"
#include "GenericText.h"

#include <filesystem>
#include <map>

namespace workbench {

namespace {

constexpr const char* kFTPImportTitle = "Import FTP Service data file";
constexpr const char* kNimbraImportTitle = "Import Nimbra data file";
constexpr const char* kClearbookImportTitle = "Import Clearbook CDS Peakfold Ascii data file";
constexpr const char* kNimbraFilter = "Nimbra data (*.txt)|*.txt";
constexpr const char* kAsciiFilter = "Ascii data (*.asc)|*.asc";

bool dtExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

bool DataTransferCommands::Run(const std::string& control) {
  // Built on the first call and reused after that. The keys are the menu's control names and need
  // not match the method names: the Rookwell entries run the Clearbook methods. An unknown name
  // gives false, so the caller can offer it elsewhere.
  static const std::map<std::string, void (DataTransferCommands::*)()> commands = {
      {"mnuFileDataImportFTP", &DataTransferCommands::ImportFTPService},
      {"mnuFileDataImportNimbra", &DataTransferCommands::ImportNimbra},
      {"mnuFileDataImportRookwell", &DataTransferCommands::ImportClearbook},
      {"mnuFileDataExportNimbra", &DataTransferCommands::ExportNimbra},
      {"mnuFileDataExportRookwell", &DataTransferCommands::ExportClearbook},
      {"mnuFileDataExportNimbraConsole", &DataTransferCommands::ExportIntegrateConsole},
      {"mnuFileDataBatchExportResultFiles", &DataTransferCommands::BatchExportResults},
  };
  const auto it = commands.find(control);
  if (it == commands.end()) return false;
  (this->*(it->second))();
  return true;
}

// For "in/run.01/peak.a.txt" the name becomes "peak.a" plus ".kdat", and "in/run.01/peak" gives
// "peak.kdat". DataPath is joined on without a separator, so it has to end in one.
std::string DataTransferCommands::ImportedDataFile(const std::string& chosen) const {
  // The folder goes first: a dot in a folder's name is no extension of a file that has none.
  return p_.paths.DataPath() + WorkbenchGeneric::StripExtension(WorkbenchGeneric::GetFileName(chosen)) + ".kdat";
}

// The remembered file changes after a confirmed choice alone; Cancel leaves it as it was. The
// folder is left to rememberFolder, which the callers run when they are ready.
bool DataTransferCommands::chooseImport(std::string& name, const char* title, const char* filter) {
  name = p_.files.CustomDataFile();
  if (!p_.dialogs.FileOpen(name, title, filter, p_.paths.CustomDataPath())) return false;
  p_.files.CustomDataFile(name);
  return true;
}

// The file remembered last is proposed as the target, or "New" when there is none. Since imports
// set the same property, the proposal may be the file just imported.
bool DataTransferCommands::chooseExport(std::string& name, const char* title, const char* filter) {
  name = p_.files.CustomDataFile();
  if (!p_.dialogs.FileSaveAs(name, title, filter, p_.paths.CustomDataPath())) return false;
  p_.files.CustomDataFile(name);
  return true;
}

// Separate from the choose methods because the Nimbra text import and export ask for a channel in
// between: a Cancel there keeps the old folder, although the file name is already remembered.
void DataTransferCommands::rememberFolder(const std::string& name) {
  p_.paths.CustomDataPath(WorkbenchGeneric::GetPath(name));
}

// The answers are read before Unload, while the dialog still holds them. The factor is filled in
// even after a Cancel, so a caller must test the channel first; pass null when no factor is
// wanted, as the export does.
std::int32_t DataTransferCommands::askChannel(bool import, std::int32_t* factor) {
  p_.channelDialog.SetImportExportText(import);
  p_.channelDialog.ShowModal();
  std::int32_t channel = p_.channelDialog.ChannelSelected();
  if (factor) *factor = p_.channelDialog.MultiplyFactor();
  p_.channelDialog.Unload();
  // Only channels 1 to 4 exist; anything else is taken as Cancel.
  return channel >= 1 && channel <= 4 ? channel : 0;
}

void DataTransferCommands::keepImported(const std::string& chosen, const char* title) {
  const std::string target = ImportedDataFile(chosen);
  if (dtExists(target) &&
      p_.messages.show(target + " already exists.\nDo you want to replace it?", MsgButtons::YesNo,
                       MsgIcon::Exclamation, title) != MsgAnswer::Yes)
    return;
  // Reached when the target is new or the user agreed to replace it. The current name is set
  // before the title is refreshed, so the title shows the imported file.
  p_.files.Data(target);
  p_.chromData.SaveChromData(target, false);
  p_.view.MainAppCaption();
}

void DataTransferCommands::ImportFTPService() {
  std::string name;
  if (!chooseImport(name, kFTPImportTitle, "FTP Service data (*.dat)|*.dat")) return;
  rememberFolder(name);
  // A file gone since it was chosen reads nothing: the windows' old chromatogram is not saved under its name.
  if (!ChromDataPort::HasFile(name) || p_.chromData.OpenChromDataFile(name) != 0) return;
  keepImported(name, kFTPImportTitle);
}

void DataTransferCommands::ImportNimbra() {
  std::string name;
  if (!chooseImport(name, kNimbraImportTitle, kNimbraFilter)) return;
  std::int32_t factor = 1;
  const std::int32_t channel = askChannel(true, &factor);
  if (channel == 0) return;
  rememberFolder(name);
  // The import services return 0 for success. On another result no data file is written and the
  // current file name stays.
  if (p_.chromData.ImportNimbraAsc(name, channel, factor) != 0) return;
  keepImported(name, kNimbraImportTitle);
}

void DataTransferCommands::ImportClearbook() {
  std::string name;
  if (!chooseImport(name, kClearbookImportTitle, kAsciiFilter)) return;
  rememberFolder(name);
  if (p_.chromData.ImportTallisAsc(name) != 0) return;
  keepImported(name, kClearbookImportTitle);
}

void DataTransferCommands::ExportNimbra() {
  std::string name;
  if (!chooseExport(name, "Export as Nimbra Ascii file ...", kNimbraFilter)) return;
  const std::int32_t channel = askChannel(false, nullptr);
  if (channel == 0) return;
  // The channel dialog accepts 1 to 4, but a channel in that range may have no data. This is
  // tested before the folder is remembered and before the target is written.
  if (!p_.gui.ChannelData(channel)) {
    p_.messages.show("The channel you selected does not exist", MsgButtons::OK, MsgIcon::Information, "");
    return;
  }
  rememberFolder(name);
  p_.chromData.ExportToNimbraAsc(name, channel);
}

// No channel is asked for here, unlike the Nimbra text export: the service gets just the file
// name.
void DataTransferCommands::ExportClearbook() {
  std::string name;
  if (!chooseExport(name, "Export as Clearbook CDS Peakfold Ascii file ...", kAsciiFilter)) return;
  rememberFolder(name);
  p_.chromData.ExportToTallisAsc(name);
}

void DataTransferCommands::ExportIntegrateConsole() {
  std::string name;
  if (!chooseExport(name, "Export as Nimbra Integrate Console file ...", "Integrate data (*)|*")) return;
  rememberFolder(name);
  p_.chromData.ExportToIntegrateConsole(name);
}

// No file or channel is chosen here; the batch export's own window takes over and the remembered
// file and folder stay as they are.
void DataTransferCommands::BatchExportResults() {
  p_.batchExport.ShowModeless();
  p_.batchExport.SetNormalState();
}

}  // namespace workbench
