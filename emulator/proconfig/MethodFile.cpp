// The method file of paramload: every line checked before anything goes to the analyser, so a
// mistake in the file never leaves a method half applied.
#include "MethodFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace methodfile {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Runs of blanks separate words and no empty word is ever returned; parseMethod relies on that
// when it looks at w[0][0].
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A parameter, channel, method, step, program or command number: decimal, 0-4294967295.
bool toAddress(const std::string& word, std::uint32_t* out) {
  // strtoull would accept a minus sign and wrap the number, so only digits pass. Ten characters
  // cannot overflow its 64 bits, and 4294967296, which has ten, is caught by the limit below.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 10) return false;
  const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
  if (v > std::numeric_limits<std::uint32_t>::max()) return false;
  *out = static_cast<std::uint32_t>(v);
  return true;
}

// A value: a finite decimal number. The integer field gets it rounded to the nearest (a half to
// the even neighbour, as the PC's transfers round), held within 32 bits.
bool toValue(const std::string& word, double* real, std::int32_t* integer) {
  if (word.empty()) return false;
  // strtod sets errno on a range error but does not clear it, so an old ERANGE would otherwise
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v)) return false;
  // strtod also reads hexadecimal and "inf"/"nan" words; a method file holds decimals only.
  if (word.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  *real = v;
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are applied before the
  // cast, because converting an out-of-range double to an integer is undefined: 3e9 becomes
  // 2147483647, while real keeps 3e9.
  const double rounded = std::nearbyint(v);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  *integer = static_cast<std::int32_t>(rounded < kLow ? kLow : rounded > kHigh ? kHigh : rounded);
  return true;
}

ParseResult fail(int line, std::string reason) {
  ParseResult r;
  r.line = line;
  r.reason = std::move(reason);
  return r;
}

// Reads the address words of `names` from `w` starting at `from` into `out`, or names the bad one.
bool addresses(const std::vector<std::string>& w, std::size_t from, const std::vector<const char*>& names,
               std::vector<std::uint32_t>* out, std::string* reason) {
  // There is no bounds check on w, so the caller must first make sure it holds from + names.size()
  // words.
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::uint32_t v = 0;
    if (!toAddress(w[from + i], &v)) {
      *reason = std::string(names[i]) + " is not a whole number 0-4294967295: " + w[from + i];
      return false;
    }
    out->push_back(v);
  }
  return true;
}

}  // namespace

ParseResult parseMethod(const std::string& text) {
  ParseResult result;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::vector<std::string> w = words(line);
    // A '#' starts a comment only at the beginning of a line; after a param value it counts as a
    // further word and fails the word count.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& keyword = w[0];
    std::string reason;
    std::vector<std::uint32_t> a;
    Item item;
    item.line = lineNumber;
    if (keyword == "param") {
      if (w.size() != 6) return fail(lineNumber, "param takes NUMBER CHANNEL METHOD STEP VALUE");
      if (!addresses(w, 1, {"NUMBER", "CHANNEL", "METHOD", "STEP"}, &a, &reason)) return fail(lineNumber, reason);
      if (!toValue(w[5], &item.real, &item.integer)) return fail(lineNumber, "VALUE is not a decimal number: " + w[5]);
      item.number = a[0];
      item.channel = a[1];
      item.method = a[2];
      item.step = a[3];
      result.items.push_back(item);
    } else if (keyword == "text") {
      // The text runs from the first to the last quote of the line and may hold blanks.
      const std::size_t open = line.find('"');
      const std::size_t close = line.rfind('"');
      // With a single quote on the line both searches find the same position, so an unclosed text
      // is refused here.
      if (open == std::string::npos || close == open) {
        return fail(lineNumber, "text takes FIELD NUMBER CHANNEL METHOD STEP LENGTH \"TEXT\"");
      }
      // Seven words must stand before the quote: the keyword, FIELD and five numbers. Anything but
      // blanks after the closing quote is refused.
      const std::vector<std::string> head = words(line.substr(0, open));
      if (head.size() != 7 || !words(line.substr(close + 1)).empty()) {
        return fail(lineNumber, "text takes FIELD NUMBER CHANNEL METHOD STEP LENGTH \"TEXT\"");
      }
      const std::string& field = head[1];
      if (field != "number" && field != "channel" && field != "step") {
        return fail(lineNumber, "FIELD is not number, channel or step: " + field);
      }
      if (!addresses(head, 2, {"NUMBER", "CHANNEL", "METHOD", "STEP", "LENGTH"}, &a, &reason)) {
        return fail(lineNumber, reason);
      }
      const std::string chars = line.substr(open + 1, close - open - 1);
      const std::uint32_t length = a[4];
      if (length < 1 || length > std::uint32_t(kMaxTextLength)) {
        return fail(lineNumber, "LENGTH outside 1-" + std::to_string(kMaxTextLength));
      }
      if (chars.size() > length) {
        return fail(lineNumber, "text of " + std::to_string(chars.size()) + " characters is longer than its length " +
                                    std::to_string(length));
      }
      // Read as unsigned, since with a signed char the bytes above 127 would be negative and count
      // as control codes.
      for (unsigned char c : chars) {
        if (c < 32 || c == 127) return fail(lineNumber, "text holds a control code");
      }
      const std::uint32_t base = field == "number" ? a[0] : field == "channel" ? a[1] : a[3];
      // Summed in 64 bits so that it cannot wrap. From base 4294967290 a length of 6 ends exactly
      // at 4294967295 and passes; 7 is refused.
      if (std::uint64_t(base) + length - 1 > std::numeric_limits<std::uint32_t>::max()) {
        return fail(lineNumber, "the text runs past number 4294967295");
      }
      // One item per character, with the chosen field counting up and zeros filling the rest of
      // LENGTH. For FIELD channel, CHANNEL 10, LENGTH 4 and "AB", channels 10 to 13 get 65, 66, 0
      // and 0.
      for (std::uint32_t i = 0; i < length; ++i) {
        Item c = item;
        c.number = a[0];
        c.channel = a[1];
        c.method = a[2];
        c.step = a[3];
        (field == "number" ? c.number : field == "channel" ? c.channel : c.step) = base + i;
        c.integer = i < chars.size() ? static_cast<unsigned char>(chars[i]) : 0;
        c.real = c.integer;
        result.items.push_back(c);
      }
    } else if (keyword == "program") {
      if (w.size() != 4) return fail(lineNumber, "program takes CHANNEL PROGRAM ENTRIES");
      if (!addresses(w, 1, {"CHANNEL", "PROGRAM", "ENTRIES"}, &a, &reason)) return fail(lineNumber, reason);
      if (a[2] > std::uint32_t(kMaxProgramEntries)) {
        return fail(lineNumber, "ENTRIES outside 0-" + std::to_string(kMaxProgramEntries));
      }
      // The preset item comes first, then one insert item for each entry with step counting from
      // 1. ENTRIES 3 gives four items, ENTRIES 0 the preset alone. The same item is reused, so
      // channel and number carry over to the inserts.
      item.action = Action::PresetProgram;
      item.channel = a[0];
      item.number = a[1];
      result.items.push_back(item);
      item.action = Action::InsertProgramStep;
      for (std::uint32_t entry = 1; entry <= a[2]; ++entry) {
        item.step = entry;
        result.items.push_back(item);
      }
    } else if (keyword == "command") {
      if (w.size() != 3) return fail(lineNumber, "command takes NUMBER CHANNEL");
      if (!addresses(w, 1, {"NUMBER", "CHANNEL"}, &a, &reason)) return fail(lineNumber, reason);
      item.action = Action::ExecuteCommand;
      item.number = a[0];
      item.channel = a[1];
      result.items.push_back(item);
    } else {
      return fail(lineNumber, "unknown keyword " + keyword + " (param, text, program or command)");
    }
  }
  // Reached only when no line failed; an empty file or one of comments alone also succeeds, with
  // no items.
  result.ok = true;
  return result;
}

ParseResult readMethod(const std::string& path) {
  struct stat st {};
  // Checked before opening, since opening a FIFO could block and a directory can open yet not be
  // read.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(0, "cannot read " + path + ": not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(0, "cannot read " + path);
  std::string text;
  char buffer[4096];
  // The last block is usually short, which makes read() report failure although bytes arrived;
  // gcount() keeps them from being lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Tested after each block, so an oversized file is given up within one buffer of the limit.
    if (text.size() > kMaxMethodBytes) return fail(0, path + " is larger than 1 MiB");
  }
  // Tells a read error from the normal end of file; otherwise a text cut short could parse as a
  // complete method.
  if (in.bad()) return fail(0, "cannot read " + path);
  return parseMethod(text);
}

}  // namespace methodfile
