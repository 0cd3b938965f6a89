// The line format of network.conf: "key = value # comment", comments and empty lines.
#include "NetworkConfiguration.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks inside the text go too, not just those at its ends: "unit 7" becomes "unit7".
std::string withoutWhitespace(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (!isBlank(c) && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// An empty Key marks an entry as raw text kept in Comment; formatNetworkConfLine relies on this to
// write the line back unchanged.
KeyValueComment verbatim(const std::string& line) { return KeyValueComment{"", "", line}; }

}  // namespace

// "HOSTNAME = unit7 # lab" gives Key "HOSTNAME", Value "unit7" and Comment "# lab".
KeyValueComment parseNetworkConfLine(const std::string& line) {
  if (line.empty() || line[0] == '\r' || line[0] == '#') return verbatim(line);
  const std::string::size_type equals = line.find('=');
  const std::string::size_type hash = line.find('#');
  // A line without "=" (or with "#" before it) is no setting: it goes back exactly as it came.
  if (equals == std::string::npos || (hash != std::string::npos && hash < equals)) return verbatim(line);

  KeyValueComment entry;
  entry.Key = withoutWhitespace(line.substr(0, equals));
  if (entry.Key.empty()) return verbatim(line);
  // Further "=" signs after the first are skipped with the blanks, so "KEY == x" gives "x".
  std::string::size_type start = equals + 1;
  while (start < line.size() && (isBlank(line[start]) || line[start] == '=')) ++start;
  const std::string::size_type end = hash == std::string::npos ? line.size() : hash;
  // For "KEY= # note" start stops on the "#", equal to end, and Value stays empty.
  if (start < end) entry.Value = withoutWhitespace(line.substr(start, end - start));
  if (hash != std::string::npos) entry.Comment = line.substr(hash);
  return entry;
}

std::string formatNetworkConfLine(const KeyValueComment& entry) {
  if (entry.Key.empty()) return entry.Comment + "\n";
  return entry.Key + "\t\t=\t" + entry.Value + "\t\t" + entry.Comment + "\n";
}

bool isValidHostName(const std::string& name) {
  // 99 characters plus the terminator are what GetHostName copies at most.
  if (name.empty() || name.size() > 99) return false;
  std::string::size_type labelStart = 0;
  for (;;) {
    const std::string::size_type dot = name.find('.', labelStart);
    const std::string label = name.substr(labelStart, dot == std::string::npos ? std::string::npos : dot - labelStart);
    // An empty label means two dots in a row or a dot at either end.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      if (!ok) return false;
    }
    if (dot == std::string::npos) return true;
    labelStart = dot + 1;
  }
}
