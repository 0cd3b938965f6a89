#pragma once
// The reprocess list (".klst"): one chromatogram data file path per line, CR LF after each, no
// header. The reader serves one entry per call; behind it the file is indexed once per change of
// its size or time, so a window's load or a printout stays linear and a list saved during a
// reprocessing takes effect for the entries that follow. The list of the editor window keeps its
// entries sorted, ignoring case.
#include "MessagePort.h"
#include "TextLines.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace workbench::dataio {

// The most entries a list may hold (a year of analyses at one every six minutes), and so the largest
// file (each entry a path of at most 260 characters with its CR LF). A list beyond either is refused.
inline constexpr std::size_t kMaxReprocessEntries = 100000;
inline constexpr std::size_t kLargestReprocessList = kMaxReprocessEntries * 262;

// A load watched from another thread: how far it got (0-1000) and a request to stop.
struct LoadProgress {
  std::atomic<int> permille{0};
  std::atomic<bool> cancel{false};
};

class ReprocessListReader {
 public:
  // 0 entry `index` (from 0) read into `line`; 1 no name or no such file (`line` untouched); 2 the
  // file has no line `index` (`line` holds the last line, if any); -1 a failure, after the message
  // "OpenReprocessList: Runtime error nr ...".
  std::int16_t OpenReprocessList(const std::string& path, std::int32_t index, std::string& line,
                                 workbench::MessagePort& messages);
  // Every entry of the list at once, in file order (one look at the file); the statuses as above,
  // 2 never. `entries` is emptied first.
  // With `progress`, the entries count up to its half and a cancel stops the read (status 1, no
  // entries).
  std::int16_t ReadAll(const std::string& path, std::vector<std::string>& entries, workbench::MessagePort& messages,
                       LoadProgress* progress = nullptr);

 private:
  // The file indexed when it changed since the last call: kFound, 1 or -1 as above.
  std::int16_t refresh(const std::string& path, workbench::MessagePort& messages);
  std::string line(std::size_t index) const;
  std::string path_;
  long long size_ = -1;
  long long stamp_ = -1;
  std::string text_;                  // the file as read (CP1252)
  std::vector<WorkbenchGeneric::LineSpan> lines_;  // where each line lies in the text
};

// The reference reader: reads the file from its start for every index (kept for the benchmark).
std::int16_t OpenReprocessListRereading(const std::string& path, std::int32_t index, std::string& line,
                                        workbench::MessagePort& messages);

// The list of the editor window.
class ReprocessEntries {
 public:
  const std::vector<std::string>& Entries() const { return entries_; }
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

  // Exactly equal (letter case counts).
  bool IsInList(const std::string& path) const;
  // Emptied, then filled from the list file (entries 0, 1, ... until a status other than 0);
  // not modified afterwards. With `progress`, the read and the sort report to it, and a cancel ends
  // the load early (false) with the entries emptied.
  bool Load(const std::string& listFile, ReprocessListReader& reader, workbench::MessagePort& messages,
            LoadProgress* progress = nullptr);
  // The same over any reader of entry `index`.
  void Load(const std::function<std::int16_t(std::int32_t index, std::string& line)>& read);
  // The selected files of one folder, each once.
  void SelectFiles(const std::string& folder, const std::vector<std::string>& files);
  // The list replaced by every file of the folder; nothing changes for an empty folder.
  void SelectAll(const std::string& folder, const std::vector<std::string>& files);
  // The entries at these positions removed.
  void Remove(const std::vector<std::size_t>& positions);
  void RemoveAll();
  // The entries in list order, CR LF after each; false when the file could not be written.
  bool Save(const std::string& listFile) const;

 private:
  void add(const std::string& path);
  bool sortLoaded(LoadProgress* progress = nullptr);
  std::vector<std::string> entries_;
  bool modified_ = false;
};

// A folder and a file name joined with the native separator.
std::string EntryPath(const std::string& folder, const std::string& file);

}  // namespace workbench::dataio
