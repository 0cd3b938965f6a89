// The label file: "number label" per line, read once, bounded in line length and count.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "HostEnv.h"
#include "LcdPanel.h"

namespace lcd {

namespace {

// One line of at most kMaxFileLine characters; false at the end of the file. A longer line is read
// to its end and reported as too long.
bool readLine(std::FILE* f, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxFileLine) {
      line += static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
  return any;
}

std::string printableTrimmed(const std::string& s) {
  std::string out;
  for (char c : s) out += lcdwire::printable(c) ? c : ' ';
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool Labels::load(const std::string& path) {
  labels_.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string line;
  bool tooLong = false;
  while (static_cast<int>(labels_.size()) < kMaxLabels && readLine(f, line, tooLong)) {
    if (tooLong) continue;
    const char* s = line.c_str();
    char* end = nullptr;
    const long number = std::strtol(s, &end, 10);
    if (end == s || number < 0 || number > 0x7FFFFFFFL) continue;
    std::string label = printableTrimmed(end);
    if (label.empty()) continue;
    labels_.emplace_back(static_cast<int>(number), std::move(label));
  }
  std::fclose(f);
  // The first label of a number wins.
  std::stable_sort(labels_.begin(), labels_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  labels_.erase(std::unique(labels_.begin(), labels_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                labels_.end());
  return true;
}

const std::string* Labels::find(int paramID) const {
  const auto it = std::lower_bound(labels_.begin(), labels_.end(), paramID,
                                   [](const auto& entry, int id) { return entry.first < id; });
  return it != labels_.end() && it->first == paramID ? &it->second : nullptr;
}

std::string Labels::label(int paramID) const {
  const std::string* found = find(paramID);
  return found != nullptr ? *found : std::to_string(paramID);
}

std::string labelFilePath() { return hostenv::path("/var/halvex/LCDPARAMS.TXT"); }

}  // namespace lcd
