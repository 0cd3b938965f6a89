#include "ReprocessList.h"

#include "Cp1252.h"
#include "PcFileIo.h"
#include "RuntimeError.h"
#include "TextLines.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace dataio {

namespace {

constexpr std::size_t kLargestList = 64u * 1024 * 1024;
constexpr std::int16_t kFound = 0, kNoFile = 1, kNoLine = 2, kFailed = -1;

void failure(workbench::MessagePort& messages, const RuntimeError& e) {
  messages.show("OpenReprocessList: Runtime error nr " + std::to_string(e.number()) + "\r\n" + e.description(),
                workbench::MsgButtons::OK, workbench::MsgIcon::Critical, "");
}

unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// The list's order: letter case ignored (A-Z as a-z), otherwise by byte.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return folded(x) < folded(y); });
}

}  // namespace

std::int16_t ReprocessListReader::OpenReprocessList(const std::string& path, std::int32_t index, std::string& line,
                                                    workbench::MessagePort& messages) {
  struct stat st {};
  // A missing file, or anything that is no file, is no failure.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNoFile;
  try {
    const long long stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (path != path_ || st.st_size != size_ || stamp != stamp_) {
      const std::vector<std::uint8_t> bytes = PcFileIo::ReadWhole(path, kLargestList);
      lines_ = WorkbenchGeneric::CrLines(std::string(bytes.begin(), bytes.end()));
      path_ = path;
      size_ = st.st_size;
      stamp_ = stamp;
    }
  } catch (const RuntimeError& e) {
    path_.clear();
    failure(messages, e);
    return kFailed;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) {
    // The last line read on the way, as the rereading reader leaves it.
    if (index >= 0 && !lines_.empty()) line = Cp1252::toUtf8(lines_.back());
    return kNoLine;
  }
  line = Cp1252::toUtf8(lines_[static_cast<std::size_t>(index)]);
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

bool ReprocessEntries::IsInList(const std::string& path) const {
  return std::find(entries_.begin(), entries_.end(), path) != entries_.end();
}

void ReprocessEntries::add(const std::string& path) {
  entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), path, lessIgnoringCase), path);
}

void ReprocessEntries::Load(const std::string& listFile, ReprocessListReader& reader,
                            workbench::MessagePort& messages) {
  Load([&](std::int32_t index, std::string& line) {
    return listFile.empty() ? kNoFile : reader.OpenReprocessList(listFile, index, line, messages);
  });
}

void ReprocessEntries::Load(const std::function<std::int16_t(std::int32_t, std::string&)>& read) {
  entries_.clear();
  std::string line;
  std::vector<std::string> lines;
  for (std::int32_t k = 0; read(k, line) == kFound; ++k) lines.push_back(line);
  // Sorted once on folded keys, equal entries in file order: as if each had been sorted into place.
  std::vector<std::pair<std::string, std::size_t>> keys(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    keys[k].first.resize(lines[k].size());
    std::transform(lines[k].begin(), lines[k].end(), keys[k].first.begin(), [](char c) { return static_cast<char>(folded(c)); });
    keys[k].second = k;
  }
  // std::string compares bytes as unsigned, as lessIgnoringCase does.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries_.reserve(keys.size());
  for (const auto& key : keys) entries_.push_back(std::move(lines[key.second]));
  modified_ = false;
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
  if (files.empty()) return;
  entries_.clear();
  for (const std::string& file : files) add(EntryPath(folder, file));
  modified_ = true;
}

void ReprocessEntries::Remove(const std::vector<std::size_t>& positions) {
  std::vector<std::size_t> sorted = positions;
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
  modified_ = true;
}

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

}  // namespace dataio
