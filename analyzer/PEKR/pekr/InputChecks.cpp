#include "InputChecks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace pekr {

namespace {

const std::string kUnknownKey = " Unknown key : ";

// The 1-based line of the byte at `offset` in the file.
long long lineAt(const std::string& fileName, std::streamoff offset) {
  std::ifstream in(fileName, std::ios::binary);
  long long line = 1;
  char c;
  for (std::streamoff at = 0; at < offset && in.get(c); ++at) {
    if (c == '\n') ++line;
  }
  return line;
}

}  // namespace

std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    }
  }
  return out;
}

ParameterEcho cleanParameterEcho(const std::string& echo) {
  ParameterEcho result;
  std::set<std::string> seen;
  std::istringstream lines(echo);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t unknown = line.find(kUnknownKey);
    if (unknown != 0) result.anySetting = true;  // an event line may end in an unknown kind
    if (unknown != std::string::npos && !seen.insert(line.substr(unknown + kUnknownKey.size())).second) {
      line.erase(unknown);  // this key was shown already; keep what the line said before it
      if (line.empty()) continue;
    }
    result.text += escaped(line) + '\n';
  }
  return result;
}

std::string signalFault(const std::string& fileName, const TSignalReader& reader) {
  const std::string name = "pekr: signal file " + escaped(fileName);
  // Read the way the reader reads, to find where it stopped.
  std::ifstream in(fileName);
  long long count = 0;
  if (!(in >> count) || count <= 0) return name + " holds no samples";
  const long long wanted = std::min<long long>(count, std::numeric_limits<int32_t>::max());
  if (reader._size >= wanted) return std::string();
  INT_FLOAT v;
  for (int32_t i = 0; i < reader._size && in >> v; ++i) {
  }
  in >> std::ws;
  if (in.eof() || !in) {
    return name + " holds " + std::to_string(reader._size) + " of " + std::to_string(count) + " samples";
  }
  return name + ": line " + std::to_string(lineAt(fileName, in.tellg())) + " is not a number";
}

}  // namespace pekr
