/*
 * Reads, sorts, edits and writes the reprocess list, a code page 1252 text file with one path per
 * line that is handled in memory as UTF-8. The reader caches the raw text and the line positions
 * of the last file, and refresh checks that cache before lines are handed out, so asking line by
 * line does not reread the file. The entries stay in the order of lessIgnoringCase: a load appends
 * the lines and sorts once, while later additions are inserted in place. A shared progress object
 * carries the progress out and the wish to cancel in.
 */
#include "ReprocessList.h"

#include "Cp1252.h"
#include "PcFileIo.h"
#include "RuntimeError.h"
#include "TextLines.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace workbench::dataio {

namespace {

// kNoFile is also what ReadAll returns when it is cancelled.
constexpr std::int16_t kFound = 0, kNoFile = 1, kNoLine = 2, kFailed = -1;

void failure(workbench::MessagePort& messages, std::int32_t number, const std::string& description) {
  messages.show("OpenReprocessList: Runtime error nr " + std::to_string(number) + "\r\n" + description,
                workbench::MsgButtons::OK, workbench::MsgIcon::Critical, "");
}
void failure(workbench::MessagePort& messages, const RuntimeError& e) { failure(messages, e.number(), e.description()); }

// Only A-Z is folded, so accented letters in UTF-8 keep their case. Working on unsigned values
// puts bytes above 127 after the ASCII ones.
unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// The list's order: letter case ignored (A-Z as a-z), otherwise by byte. Equal bytes are skipped
// without folding: paths of one folder share long beginnings.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0;; ++i) {
    i = static_cast<std::size_t>(std::mismatch(a.data() + i, a.data() + n, b.data() + i).first - a.data());
    // Here one text is the beginning of the other, apart from case, and the shorter comes first.
    // Equal lengths give false both ways, as sorting requires.
    if (i == n) return a.size() < b.size();
    // "run/B.dat" and "run/a.dat" first differ at index 4; B folds to b, so a.dat comes first. If
    // the folded letters match, the loop goes on behind them.
    const unsigned char x = folded(a[i]), y = folded(b[i]);
    if (x != y) return x < y;
  }
}

// Thrown from the comparison, because std::stable_sort offers no other way to stop early.
struct Cancelled {};

}  // namespace

std::int16_t ReprocessListReader::refresh(const std::string& path, workbench::MessagePort& messages) {
  struct stat st {};
  // A missing file, or anything that is no file, is no failure.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNoFile;
  const long long stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  // Path, size and modification time stand for the content: when all three match, the cached lines
  // are used.
  if (path == path_ && st.st_size == size_ && stamp == stamp_) return kFound;
  // The cache is emptied first and path_ is set again only at the end, so a failure in between
  // cannot leave a cache the test above would accept.
  path_.clear();
  text_.clear();
  lines_.clear();
  if (static_cast<std::uint64_t>(st.st_size) > kLargestReprocessList) {
    failure(messages, RuntimeError::Overflow,
            "The list holds " + std::to_string(st.st_size) + " bytes, more than a list of " +
                std::to_string(kMaxReprocessEntries) + " entries can.");
    return kFailed;
  }
  try {
    // The limit is passed again because the file may have grown since its size was checked.
    const std::vector<std::uint8_t> bytes = PcFileIo::ReadWhole(path, kLargestReprocessList);
    text_.assign(bytes.begin(), bytes.end());
  } catch (const RuntimeError& e) {
    text_.clear();
    failure(messages, e);
    return kFailed;
  }
  lines_ = WorkbenchGeneric::CrLineSpans(text_, kMaxReprocessEntries);
  if (lines_.size() > kMaxReprocessEntries) {
    lines_.clear();
    text_.clear();
    failure(messages, RuntimeError::Overflow,
            "The list holds more than " + std::to_string(kMaxReprocessEntries) + " entries.");
    return kFailed;
  }
  path_ = path;
  // Size and stamp date from before the read, so a write in the meantime shows up as a difference
  // at the next call.
  size_ = st.st_size;
  stamp_ = stamp;
  return kFound;
}

// The index must be below the number of lines. Positions refer to the 1252 bytes, so the line is
// cut out first and converted afterwards; UTF-8 can be longer.
std::string ReprocessListReader::line(std::size_t index) const {
  const WorkbenchGeneric::LineSpan& span = lines_[index];
  return Cp1252::toUtf8(text_.substr(span.begin, span.end - span.begin));
}

std::int16_t ReprocessListReader::OpenReprocessList(const std::string& path, std::int32_t index, std::string& line,
                                                    workbench::MessagePort& messages) {
  const std::int16_t status = refresh(path, messages);
  if (status != kFound) return status;
  const std::size_t count = lines_.size();
  // Indexes count from 0. With three lines, index 5 returns kNoLine and leaves the third line in
  // `line`; a negative index leaves `line` untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    // The last line read on the way, as the rereading reader leaves it.
    if (index >= 0 && count > 0) line = this->line(count - 1);
    return kNoLine;
  }
  line = this->line(static_cast<std::size_t>(index));
  return kFound;
}

std::int16_t ReprocessListReader::ReadAll(const std::string& path, std::vector<std::string>& entries,
                                          workbench::MessagePort& messages, LoadProgress* progress) {
  entries.clear();
  const std::int16_t status = refresh(path, messages);
  if (status != kFound) return status;
  const std::size_t count = lines_.size();
  entries.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    if (progress && k % 1024 == 0) {
      if (progress->cancel) {
        // Swapping with an empty vector also frees the reserved memory, which clear() would keep.
        std::vector<std::string>().swap(entries);
        return kNoFile;
      }
      progress->permille = static_cast<int>(500 * k / count);
    }
    entries.push_back(line(k));
  }
  return kFound;
}

std::int16_t OpenReprocessListRereading(const std::string& path, std::int32_t index, std::string& line,
                                        workbench::MessagePort& messages) {
  if (path.empty() || !PcFileIo::FileExists(path)) return kNoFile;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    failure(messages, RuntimeError(RuntimeError::PermissionDenied, path));
    return kFailed;
  }
  std::string text;
  for (std::int32_t k = 0; std::getline(in, text, '\r'); ++k) {
    // A line ends at CR, and an LF right behind it is swallowed so that it does not begin the next
    // line. An LF elsewhere stays in the text.
    if (in.peek() == '\n') in.get();
    line = Cp1252::toUtf8(text);
    if (k == index) return kFound;
  }
  return kNoLine;
}

std::string EntryPath(const std::string& folder, const std::string& file) {
  if (folder.empty() || folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

// Compares exactly: "A.dat" and "a.dat" are two entries although they sort as equal.
bool ReprocessEntries::IsInList(const std::string& path) const {
  return std::find(entries_.begin(), entries_.end(), path) != entries_.end();
}

void ReprocessEntries::add(const std::string& path) {
  // Needs a sorted list. The new path goes behind entries that sort as equal, so they keep their
  // order of arrival.
  entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), path, lessIgnoringCase), path);
}

bool ReprocessEntries::Load(const std::string& listFile, ReprocessListReader& reader,
                            workbench::MessagePort& messages, LoadProgress* progress) {
  entries_.clear();
  // The status can be ignored: after a failure the entries are empty and the message is out, and a
  // cancel is noticed by sortLoaded. So false means cancelled.
  if (!listFile.empty()) reader.ReadAll(listFile, entries_, messages, progress);
  return sortLoaded(progress);
}

void ReprocessEntries::Load(const std::function<std::int16_t(std::int32_t, std::string&)>& read) {
  entries_.clear();
  std::string line;
  for (std::int32_t k = 0; read(k, line) == kFound; ++k) entries_.push_back(line);
  sortLoaded();
}

// Sorted once, equal entries in file order: as if each had been sorted into place.
bool ReprocessEntries::sortLoaded(LoadProgress* progress) {
  modified_ = false;
  if (!progress) {
    std::stable_sort(entries_.begin(), entries_.end(), lessIgnoringCase);
    return true;
  }
  if (progress->cancel) {
    entries_.clear();
    return false;
  }
  // A merge sort compares about n log2 n times: the second half of the progress.
  std::size_t expected = 1;
  // Eight entries pass the loop at 8, 4 and 2 and give 1 + 3 * 8 = 25. Starting at 1 keeps the
  // divisor above zero.
  for (std::size_t n = entries_.size(); n > 1; n /= 2) expected += entries_.size();
  std::size_t compared = 0;
  try {
    std::stable_sort(entries_.begin(), entries_.end(), [&](const std::string& a, const std::string& b) {
      if (++compared % 4096 == 0) {
        if (progress->cancel) throw Cancelled{};
        // The cap at `expected` holds this at 999 or less until the sort is done, however many
        // comparisons it takes.
        progress->permille = 500 + static_cast<int>(499 * std::min(compared, expected) / expected);
      }
      return lessIgnoringCase(a, b);
    });
  } catch (const Cancelled&) {
    // An interrupted sort may leave entries out of order or moved away, so nothing of the list is
    // kept.
    entries_.clear();
    return false;
  }
  progress->permille = 1000;
  return true;
}

void ReprocessEntries::SelectFiles(const std::string& folder, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const std::string path = EntryPath(folder, file);
    if (IsInList(path)) continue;
    add(path);
    modified_ = true;
  }
}

void ReprocessEntries::SelectAll(const std::string& folder, const std::vector<std::string>& files) {
  // No files means no change; otherwise the whole list is replaced, entries from other folders
  // included.
  if (files.empty()) return;
  entries_.clear();
  for (const std::string& file : files) add(EntryPath(folder, file));
  modified_ = true;
}

void ReprocessEntries::Remove(const std::vector<std::size_t>& positions) {
  std::vector<std::size_t> sorted = positions;
  // Removed from the highest position down, each once. For 1, 3, 3 the order is 3, then 1:
  // removing 1 first would shift entry 3 to position 2, and a second 3 would take its successor.
  std::sort(sorted.rbegin(), sorted.rend());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (std::size_t k : sorted) {
    if (k >= entries_.size()) continue;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(k));
    modified_ = true;
  }
}

void ReprocessEntries::RemoveAll() {
  entries_.clear();
  // Counts as a change even when the list was already empty.
  modified_ = true;
}

// Each entry ends in CR LF, the last one too, and an empty list writes an empty file. modified_ is
// left alone.
bool ReprocessEntries::Save(const std::string& listFile) const {
  std::string text;
  for (const std::string& entry : entries_) text += Cp1252::fromUtf8(entry) + "\r\n";
  try {
    PcFileIo::SaveImage(listFile, std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

}  // namespace workbench::dataio
