#pragma once
// Runs the independent Python reader (pcfile.py) on a file and hands back its fields by name.
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace pcfile {

struct Field {
  long offset = -1;
  std::string value;  // integers as decimal, doubles as Python's repr, texts as hex of the raw bytes
};

// Standard output of `pcfile.py ARGS`; throws when it fails.
inline std::string run(const std::string& args) {
  const std::string command = std::string(PCFILE_PYTHON) + " " + PCFILE_SCRIPT + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  if (::pclose(pipe) != 0) throw std::runtime_error("pcfile failed: " + output);
  return output;
}

// Fields of `layout` read from `path` at byte `offset`; throws when the reader fails.
inline std::map<std::string, Field> decode(const std::string& layout, const std::string& path, long offset = 0) {
  const std::string output = run("decode " + layout + " '" + path + "' " + std::to_string(offset));
  std::map<std::string, Field> fields;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) throw std::runtime_error("pcfile line: " + line);
    fields[line.substr(0, a)] = Field{std::stol(line.substr(a + 1, b - a - 1)), line.substr(b + 1)};
  }
  return fields;
}

// Hex of bytes, as the reader prints texts.
inline std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

// A fixed text field as the rule stores it: the value, one NUL when shorter than n, blanks to n.
inline std::string fixedField(const std::string& cp1252, std::size_t n) {
  if (cp1252.size() >= n) return cp1252.substr(0, n);
  std::string out = cp1252;
  out += '\0';
  out.append(n - out.size(), ' ');
  return out;
}

}  // namespace pcfile
