/*
 * Turns the process's arguments into one line and picks single switches out of it. switchText
 * finds a key and hands back the text behind it, which ParseSerial and ParseMode interpret.
 * TakeRoleToken alters the line itself, so it has to run before the line is parsed or logged if
 * the token is to stay out of both.
 */
#include "ConfigCommandLine.h"

#include "ConfigTexts.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace configurator {
namespace {

// The text behind `key` up to the next blank; nothing when `key` is missing.
std::optional<std::string> switchText(const std::string& line, const char* key) {
  const auto at = line.find(key);
  if (at == std::string::npos) return std::nullopt;
  // The added blank ends a switch that stands last in the line, so the search for a blank cannot
  // fail.
  const std::string padded = line + " ";
  const auto start = at + 2;
  const auto blank = padded.find(' ', at + 1);
  return padded.substr(start, blank > start ? blank - start : 0);
}

}  // namespace

std::optional<std::int32_t> ParseSerial(const std::string& line) {
  const auto text = switchText(line, "/I");
  if (!text) return std::nullopt;
  // For "/I4711/Mcontrol" this is "4711/Mcontrol", and the reading below stops at the slash.
  const std::string t = TrimBlanks(*text);
  // Reading stops at the first character that cannot continue a decimal number.
  std::size_t i = 0;
  std::string number;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) number += t[i++];
  std::size_t digits = 0;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) number += t[i];
  if (i < t.size() && t[i] == '.') {
    number += t[i++];
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) number += t[i];
  }
  if (digits == 0) return 0;
  const double value = std::nearbyint(std::strtod(number.c_str(), nullptr));
  // Checked before the cast, which is undefined for a double outside 32 bits.
  if (!(value >= INT32_MIN && value <= INT32_MAX)) return 0;
  return static_cast<std::int32_t>(value);
}

std::optional<ModeWord> ParseMode(const std::string& line) {
  const auto text = switchText(line, "/M");
  if (!text) return std::nullopt;
  ModeWord mode{TrimBlanks(*text), 0};
  for (char& c : mode.word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (mode.word == "research") mode.userType = 4;
  else if (mode.word == "control") mode.userType = 3;
  else if (mode.word == "service") mode.userType = 2;
  else if (mode.word == "readonly") mode.userType = 1;
  return mode;
}

// Every "/T" token is removed but only the first is returned: "/I5 /Tabc /Mcontrol" returns "abc"
// and leaves "/I5 /Mcontrol".
std::string TakeRoleToken(std::string& line) {
  std::string token;
  bool first = true;
  for (std::size_t at = line.find("/T"); at != std::string::npos; at = line.find("/T", at)) {
    std::size_t end = line.find_first_of(" /", at + 2);
    if (end == std::string::npos) end = line.size();
    if (first) token = line.substr(at + 2, end - at - 2);
    first = false;
    const std::size_t from = at > 0 && line[at - 1] == ' ' ? at - 1 : at;
    line.erase(from, end - from);
    // What follows the cut is a blank, a slash or the end of the line, so no new "/T" can arise
    // across it and the search may go on here.
    at = from;
  }
  return token;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace configurator
