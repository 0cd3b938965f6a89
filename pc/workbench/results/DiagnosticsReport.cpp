/*
 * Turns the diagnostic files into list entries and computes where the window's controls go.
 * ReadDiagnostics reads each file through ReadDiagnosticFile, which looks it up without regard to
 * case and feeds it in blocks to a DiagnosticLineSplitter. The splitter carries a partial line and
 * its flags from one block to the next, so block borders leave no trace in the entries.
 */
#include "DiagnosticsReport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace workbench::results {

namespace fs = std::filesystem;

void DiagnosticLineSplitter::Feed(const char* bytes, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    char c = bytes[k];
    if (c == '\n') {
      // The line end right after a 200-character split ends that same line: no extra empty entry.
      if (!(justSplit_ && buffer_.empty())) flush();
      justSplit_ = heldCr_ = false;
      continue;
    }
    if (justSplit_ && c == '\r' && !heldCr_) {
      heldCr_ = true;  // CR LF after a split must give what LF gives
      continue;
    }
    // The held CR was not followed by LF, so it counts as a blank like other CRs.
    if (heldCr_) buffer_.push_back(' ');
    justSplit_ = heldCr_ = false;
    if (c == '\t' || c == '\r') c = ' ';
    buffer_.push_back(c);
    // The limit counts raw characters, before flush() drops NULs and trims, so an entry can be
    // shorter. A line of 450 characters gives pieces of 200, 200 and 50.
    if (buffer_.size() >= kEntryLength) {
      flush();
      justSplit_ = true;
    }
  }
}

void DiagnosticLineSplitter::flush() {
  std::string entry;
  entry.reserve(buffer_.size());
  for (char c : buffer_)
    if (c != '\0') entry.push_back(c);
  const auto first = entry.find_first_not_of(' ');
  // An empty line, or one of blanks and NULs only, still gives an entry, an empty one.
  if (first == std::string::npos) {
    entry.clear();
  } else {
    entry.erase(entry.find_last_not_of(' ') + 1);
    entry.erase(0, first);
  }
  entries_.push_back(std::move(entry));
  buffer_.clear();
}

std::vector<std::string> DiagnosticLineSplitter::Finish() {
  // A last line without LF is shown too.
  if (!buffer_.empty()) flush();
  justSplit_ = heldCr_ = false;
  // The entries are moved out, so this is called once, after the last Feed. A CR still held at the
  // end is dropped.
  return std::move(entries_);
}

std::vector<std::string> SplitDiagnosticEntries(const std::string& bytes) {
  DiagnosticLineSplitter splitter;
  splitter.Feed(bytes.data(), bytes.size());
  return splitter.Finish();
}

namespace {

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char above 127 can have, hence the
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  std::error_code ec;
  const fs::path exact = fs::path(folder) / name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  const std::string wanted = lower(name);
  // The error code keeps a missing or unreadable folder from throwing; the loop then ends and the
  // result is empty.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

std::vector<std::string> ReadDiagnosticFile(const std::string& folder, const std::string& name) {
  const std::string path = FindFileIgnoringCase(folder, name);
  if (path.empty()) return {};
  // Binary mode leaves CR and LF as they are in the file, for the splitter to handle.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  DiagnosticLineSplitter splitter;
  char block[64 * 1024];
  while (in) {
    in.read(block, sizeof block);
    // The last read usually comes up short and sets the fail state, but its gcount bytes are still
    // fed before the loop ends.
    splitter.Feed(block, static_cast<std::size_t>(in.gcount()));
  }
  return splitter.Finish();
}

DiagnosticLists ReadDiagnostics(const std::function<std::string()>& exportFolder) {
  DiagnosticLists lists;
  lists.errorLog = ReadDiagnosticFile(exportFolder(), "errorlog.txt");
  lists.report = ReadDiagnosticFile(exportFolder(), "samprslt.txt");
  lists.localErrors = ReadDiagnosticFile(exportFolder(), "errorlist.txt");
  return lists;
}

DiagnosticLayout LayOutDiagnostics(double width, double height, double captionHeight, ListHeightFn listHeight) {
  const auto listHeightOf = [listHeight](double requested) { return listHeight ? listHeight(requested) : requested; };
  DiagnosticLayout l;
  l.width = std::max(width, 5000.0);
  l.height = std::max(height, 5000.0);
  const double listWidth = l.width - 200;
  l.localCaption = {100, 100, 0, captionHeight};
  l.localList = {10, 380, listWidth, listHeightOf(1500)};
  l.errorCaption = {100, l.localList.bottom() + 200, 0, captionHeight};
  l.errorList = {10, l.errorCaption.bottom() + 50, listWidth, listHeightOf(1500)};
  l.reportCaption = {100, l.errorList.bottom() + 200, 0, captionHeight};
  const double reportTop = l.reportCaption.bottom() + 50;
  // The last list takes what height remains. With captions 200 high the lists start at 380, 2330
  // and 4280, so a window 6210 high leaves it 6210 - 4280 - 600 = 1330.
  l.reportList = {10, reportTop, listWidth, listHeightOf(l.height - reportTop - 600)};
  return l;
}

}  // namespace workbench::results
