#pragma once
// The batch export of results files without its window: the selected list, the export name's
// cleaning, and one pass over the list that turns stored results files (".krslt") into results
// export lines, or finds a line in each FTP results text file and writes it as comma-separated
// values. The window (drive, folder and file lists, buttons) only calls these.
#include "ErrorListPort.h"
#include "MessagePort.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::dataio {

class ResultsExport;

// The selected files, full paths in the order they were added, each once.
class BatchSelection {
 public:
  const std::vector<std::string>& entries() const { return entries_; }
  bool IsInList(const std::string& path) const;
  // "Select single file": appended unless already there.
  void Add(const std::string& path);
  // "Select all files": the list becomes these files (none: the list stays as it was).
  void ReplaceWith(const std::vector<std::string>& paths);
  void Remove(std::size_t index);
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

// The export name reduced to letters, digits, "_" and "-" after its extension and folder are cut:
// "Batch Export 1.txt" -> "BatchExport1"; "" when nothing is left.
std::string CleanBatchExportName(const std::string& text);

// 0 with the first line that begins with `search` (letter case ignored), 1 when the file is missing
// or has none. A line ends at CR (CR LF counts once); an LF inside splits it into candidates, each
// needing more than one character, while the last part may be a single one.
int FindSearchTextLine(const std::string& path, const std::string& search, std::string* line);

// A run of blanks gives one comma, blanks then tabs one comma, a tab then a blank two, each line
// feed one: "Methane   93.1\tmol%" -> "Methane,93.1,mol%".
std::string ConvertToCommaSeparated(const std::string& line);

// One line "<file name>,<converted line>" CR LF appended to the export file; a failure goes to the
// error list as "ExportFTPResultsToFile: Runtime error nr N" and nothing else.
void ExportFTPResultsToFile(const std::string& exportFile, const std::string& ftpFile, const std::string& line,
                            ErrorListPort& errors);

enum class BatchKind { ResultsFiles = 0, FtpResults = 1 };

struct BatchExportRequest {
  BatchKind kind = BatchKind::ResultsFiles;
  std::string exportName;  // the text of the export name box
  std::string searchText;  // FTP results only
  bool deleteAtStart = false;
};

// What the window is told while a batch runs.
struct BatchExportRunPort {
  std::function<void(const std::string& name)> setExportName;  // the cleaned name with its extension
  std::function<void(const std::string& tip)> setExportNameTip;
  std::function<void(bool)> showAbort;
  // The note after each entry; the window then processes its pending events (an Abort click).
  std::function<void(const std::string& note)> entryDone;
  std::function<bool()> abortRequested;
  // Refills the report windows that are open from the results just loaded.
  std::function<void()> refreshReports;
};

class BatchExport {
 public:
  BatchExport(IInstrument& instrument, ResultsExport& exporter, ErrorListPort& errors,
              workbench::MessagePort& messages);

  // "Start Batch Export" over the selected entries. False when the request is refused (a message
  // says why) or a batch is already running.
  bool Start(const BatchExportRequest& request, const std::vector<std::string>& entries, const BatchExportRunPort& view);
  bool running() const { return running_; }

 private:
  void run(const BatchExportRequest& request, const std::vector<std::string>& entries, const std::string& file,
           const BatchExportRunPort& view);

  IInstrument& instrument_;
  ResultsExport& exporter_;
  ErrorListPort& errors_;
  workbench::MessagePort& messages_;
  bool running_ = false;
};

}  // namespace workbench::dataio
