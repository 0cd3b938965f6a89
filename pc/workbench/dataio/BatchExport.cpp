/*
 * Turns a list of files into one export file in the instrument's export folder. Start checks the
 * request, settles the file name and holds running_ while run goes through the entries. An FTP
 * text file is searched for one line, which is converted and appended; a results file is loaded
 * into the instrument and then exported from there. An entry that cannot be loaded is noted in the
 * error list and the pass goes on, while an exception ends the pass with a message.
 */
#include "BatchExport.h"

#include "Cp1252.h"
#include "ExportFolder.h"
#include "GenericText.h"
#include "IInstrument.h"
#include "ResultsExport.h"
#include "ResultsExportFile.h"
#include "RuntimeError.h"
#include "TextLines.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace workbench::dataio {

namespace {

// An FTP results text file is a page of results; anything larger is not one.
constexpr std::size_t kLargestTextFile = 16 * 1024 * 1024;

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Blank text has to leave here, since substr with npos as its start would throw.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An empty prefix matches any text; for FTP results Start refuses a blank search text before it
// can get this far. The casts keep bytes above 0x7F from reaching tolower as negative values,
// which is undefined.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}


}  // namespace

bool BatchSelection::IsInList(const std::string& path) const {
  return std::find(entries_.begin(), entries_.end(), path) != entries_.end();
}

void BatchSelection::Add(const std::string& path) {
  if (!IsInList(path)) entries_.push_back(path);
}

// Going through Add drops duplicates and keeps the order: a, b, a becomes a, b. The paths must not
// be this object's own entries(), because clear() would empty them before the loop.
void BatchSelection::ReplaceWith(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  entries_.clear();
  for (const std::string& p : paths) Add(p);
}

void BatchSelection::Remove(std::size_t index) {
  if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string CleanBatchExportName(const std::string& text) {
  using namespace WorkbenchGeneric;
  // The extension goes first: with the dot already dropped, "Batch Export 1.txt" would come out as
  // "BatchExport1txt".
  return GetFileName(KeepNameCharacters(StripExtension(text)));
}

int FindSearchTextLine(const std::string& path, const std::string& search, std::string* line) {
  struct stat st {};
  // Anything but a regular file is turned away before it is opened, as reading a pipe or device
  // could block or never end.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kLargestTextFile)
    return 1;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 1;
  std::ostringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // rest is a copy because the inner loop eats it from the front. With "A\nMethane 93" the
  // candidate "A" is too short and is erased along with its LF; "Methane 93" has no LF left and is
  // tested after the loop.
  for (std::string rest : WorkbenchGeneric::CrLines(text)) {
    for (std::size_t lf; (lf = rest.find('\n')) != std::string::npos; rest.erase(0, lf + 1)) {
      const std::string candidate = rest.substr(0, lf);
      if (candidate.size() > 1 && startsWithIgnoringCase(candidate, search)) {
        *line = candidate;
        return 0;
      }
    }
    if (!rest.empty() && startsWithIgnoringCase(rest, search)) {
      *line = rest;
      return 0;
    }
  }
  // The caller's line is left untouched on this path and on the early returns above.
  return 1;
}

std::string ConvertToCommaSeparated(const std::string& line) {
  std::string out;
  // The flags are cleared only by an ordinary character, so they span a mixed run of separators.
  // "A \t 9" gives "A,9": the first blank writes the comma, the tab sees afterBlank, and the
  // second blank finds it still set. "A\t 9" gives "A,,9", since a blank does not look at
  // afterTab.
  bool afterBlank = false, afterLineFeed = false, afterTab = false;
  for (char c : line) {
    if (c == '\n') {
      if (!afterLineFeed) out += ',';
      afterLineFeed = true;
    } else if (c == ' ') {
      if (!afterBlank) out += ',';
      afterBlank = true;
    } else if (c == '\t') {
      if (!afterTab && !afterBlank) out += ',';
      afterTab = true;
    } else {
      out += c;
      afterBlank = afterLineFeed = afterTab = false;
    }
  }
  return out;
}

void ExportFTPResultsToFile(const std::string& exportFile, const std::string& ftpFile, const std::string& line,
                            ErrorListPort& errors) {
  ExportLine row;
  // The FTP file's bytes are already the code page's; the name is the file system's (UTF-8).
  row.data = Cp1252::fromUtf8(FileNamePart(ftpFile)) + "," + ConvertToCommaSeparated(line);
  const int error = AppendResultsExportLine(exportFile, row, false);
  if (error != 0) errors.AddToErrorList("ExportFTPResultsToFile: Runtime error nr " + std::to_string(error), false);
}

BatchExport::BatchExport(IInstrument& instrument, ResultsExport& exporter, ErrorListPort& errors,
                         workbench::MessagePort& messages)
    : instrument_(instrument), exporter_(exporter), errors_(errors), messages_(messages) {}

// The refusals come before running_ is set, so a refused request leaves nothing to undo. True
// means that the batch was accepted, not that it succeeded: an exception in the pass is reported
// by a message and still returns true.
bool BatchExport::Start(const BatchExportRequest& request, const std::vector<std::string>& entries,
                        const BatchExportRunPort& view) {
  using workbench::MsgButtons;
  using workbench::MsgIcon;
  if (running_) return false;  // a second start from the event processing of the first
  const std::string name = trim(request.exportName);
  if (name.empty()) {
    messages_.show("Export file name is empty", MsgButtons::OK, MsgIcon::Exclamation, "Batch Export Results");
    return false;
  }
  const std::string clean = CleanBatchExportName(name);
  if (clean.empty()) {
    messages_.show("Export file name is not valid", MsgButtons::OK, MsgIcon::Exclamation, "Batch Export Results");
    return false;
  }
  const bool ftp = request.kind == BatchKind::FtpResults;
  if (ftp && trim(request.searchText).empty()) {
    messages_.show("Cannot export without a 'search text'", MsgButtons::OK, MsgIcon::Exclamation, "");
    return false;
  }
  const std::string extension = ftp ? ".csv" : ".txt";
  // The callbacks are optional, and calling an empty std::function would throw, hence the test
  // before each call here and in run.
  if (view.setExportName) view.setExportName(clean + extension);
  if (view.setExportNameTip)
    view.setExportNameTip("This file will be stored in directory " +
                          instrument_.IKeldaData()->DKeldaDFilePaths()->ExportFilePath());
  const std::string folder = ExistingExportFolder(instrument_);
  running_ = true;
  try {
    // With an empty folder the path would be a bare file name and the export would land in the
    // working directory. The folder is joined as it stands, so it has to end with its separator.
    if (folder.empty()) throw RuntimeError(RuntimeError::PathNotFound);
    run(request, entries, folder + clean + extension, view);
  } catch (const std::exception&) {
    messages_.show("Error Batch Exporting", MsgButtons::OK, MsgIcon::Exclamation, "");
  }
  // Reached after a normal pass and after a caught exception, so the Abort button does not stay
  // visible and the next Start is not turned away.
  if (view.showAbort) view.showAbort(false);
  running_ = false;
  return true;
}

void BatchExport::run(const BatchExportRequest& request, const std::vector<std::string>& entries,
                      const std::string& file, const BatchExportRunPort& view) {
  using workbench::MsgButtons;
  using workbench::MsgIcon;
  // A file that does not exist makes unlink fail, which is the wanted state anyway. Without the
  // deletion, FTP lines are added below those of earlier batches.
  if (request.deleteAtStart) ::unlink(file.c_str());
  if (view.showAbort) view.showAbort(true);
  const std::string search = trim(request.searchText);
  bool found = false;
  for (const std::string& entry : entries) {
    if (request.kind == BatchKind::FtpResults) {
      std::string line;
      if (FindSearchTextLine(entry, search, &line) == 0) {
        ExportFTPResultsToFile(file, entry, line, errors_);
        found = true;
      }
    } else if (instrument_.DPEKRrslt()->OpenSampleResultsReport(entry) != 0) {
      // The results from before would be exported under this file's name: skip it.
      errors_.AddToErrorList(FileNamePart(entry) + ": could not be loaded", false);
    } else {
      if (view.refreshReports) view.refreshReports();
      exporter_.ExportResultsToFile(file);
      found = true;
    }
    if (view.entryDone) view.entryDone(FileNamePart(entry) + " exported.");
    // Asked after entryDone, because the window takes in the Abort click during that call. The
    // other way round, a click would take effect one entry later. The current entry is finished in
    // either case.
    if (view.abortRequested && view.abortRequested()) break;
  }
  if (!found)
    messages_.show("No results found.", MsgButtons::OK, MsgIcon::Exclamation, "");
  else
    messages_.show("Export completed\nOpen file " + file + " in Excel to examine results.", MsgButtons::OK,
                   MsgIcon::Information, "");
}

}  // namespace workbench::dataio
