/*
 * Wraps the file and printer dialogs of a DialogPort so that callers get a plain yes or no. The
 * file dialogs go through ask, which turns a failure, an exception or an empty path into Cancel,
 * so the public methods need to test just the path. Save As adds its own question before a file is
 * replaced, because the port does not ask. A confirmed printer is kept in printer_ and is where
 * the next printer dialog starts. QtFilter stands apart from the class and converts filter strings
 * from the common-dialog form.
 */
#include "CommonDialogs.h"

#include "GenericText.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace workbench {

namespace {

// An empty folder passes through untouched, because to the dialog it means its own choice of
// folder.
std::string initialFolder(const std::string& folder) {
  return folder.empty() ? folder : WorkbenchGeneric::StripTrailingBackslash(folder, '/');
}

// Empty parts are kept, so positions stay reliable: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part. QtFilter depends on this to pair descriptions with patterns.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Strips blanks alone, not tabs. A text of nothing but blanks comes back empty, which QtFilter
// uses to drop it.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The error_code form does not throw on a failed lookup; such a path counts as not existing.
bool existing(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

FileDialogAnswer CommonDialogs::ask(bool save, const FileDialogRequest& request) {
  // Any failure of the dialog counts as Cancel.
  try {
    FileDialogAnswer answer = save ? dialogs_.SaveFile(request) : dialogs_.OpenFile(request);
    if (answer.outcome == DialogOutcome::Accepted && !answer.path.empty()) return answer;
  } catch (const std::exception&) {
  }
  return {DialogOutcome::Cancelled, std::string()};
}

bool CommonDialogs::FileOpen(std::string& FileName, const std::string& Title, const std::string& Filter,
                             const std::string& InitialFolder) {
  FileName.clear();
  const FileDialogAnswer answer = ask(false, {Title, Filter, initialFolder(InitialFolder), std::string()});
  FileName = answer.path;
  return !FileName.empty();
}

bool CommonDialogs::FileSaveAs(std::string& FileName, const std::string& Title, const std::string& Filter,
                               const std::string& InitialFolder) {
  // The request lives outside the loop so that after a No the dialog returns with the refused name
  // in its field. FileName itself stays untouched until a name is settled.
  FileDialogRequest request{Title, Filter, initialFolder(InitialFolder), FileName.empty() ? "New" : FileName};
  for (;;) {
    const FileDialogAnswer answer = ask(true, request);
    if (answer.path.empty()) return false;
    // A Save As of one kind of document may name a file of another kind: never replace unasked.
    if (existing(answer.path) &&
        messages_.show(answer.path + " already exists.\nDo you want to replace it?", MsgButtons::YesNo,
                       MsgIcon::Exclamation, Title) != MsgAnswer::Yes) {
      request.fileName = answer.path;
      continue;
    }
    FileName = answer.path;
    return true;
  }
}

bool CommonDialogs::Selectprinter(const std::string& Title) {
  // The dialog works on a copy, so a Cancel or an exception halfway leaves the printer confirmed
  // earlier as it was.
  PrinterChoice choice = printer_.value_or(PrinterChoice{});
  PrinterOutcome outcome = PrinterOutcome::Unavailable;
  try {
    outcome = dialogs_.ChoosePrinter({Title, false}, choice);
  } catch (const std::exception&) {
    outcome = PrinterOutcome::Unavailable;
  }
  switch (outcome) {
    case PrinterOutcome::Confirmed:
      printer_ = choice;
      return true;
    case PrinterOutcome::Cancelled:
      return false;
    case PrinterOutcome::Unavailable:
      break;
  }
  // Printing on without a printer would fail unseen.
  messages_.show("No printer is available.", MsgButtons::OK, MsgIcon::Exclamation, Title);
  return false;
}

std::string QtFilter(const std::string& commonFilter) {
  if (commonFilter.empty()) return std::string();
  const std::vector<std::string> parts = split(commonFilter, '|');
  std::string out;
  // Parts are taken in pairs, description then patterns. A last description without patterns has
  // no partner and is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string& p : split(parts[i + 1], ';')) {
      const std::string pattern = trimmed(p);
      if (pattern.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      // In Qt "*.*" matches just names that contain a dot, so it becomes "*" to cover files
      // without an extension too.
      patterns += pattern == "*.*" ? "*" : pattern;
    }
    if (patterns.empty()) continue;
    std::string description = trimmed(parts[i]);
    // Qt reads the patterns from the parentheses at the end of an entry: a description that ends
    // in its own pattern list gets the converted list in its place, any other one gets it added.
    const std::string ownList = "(" + trimmed(parts[i + 1]) + ")";
    // With "Sequence files (*.kseq)" and "*.kseq", ownList is the 8 characters "(*.kseq)". They
    // are cut from the 23, the blank left behind is trimmed, and the converted list is put back
    // once instead of twice.
    if (description.size() >= ownList.size() &&
        description.compare(description.size() - ownList.size(), ownList.size(), ownList) == 0)
      description = trimmed(description.substr(0, description.size() - ownList.size()));
    description += (description.empty() ? "(" : " (") + patterns + ")";
    if (!out.empty()) out += ";;";
    out += description;
  }
  return out;
}

}  // namespace workbench
