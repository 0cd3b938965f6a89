/*
 * Keeps a settings file in memory as a list of lines and edits it without disturbing the lines it
 * does not touch. parse classifies the lines and decodes section, name and value, while raw keeps
 * the original text that text() writes back, bad lines and comments included. index_ maps a folded
 * section and name to a position in lines_, so code that moves lines has to correct it: remove
 * rebuilds it, set shifts it. set encodes what parse decodes, so both must agree on the escapes.
 */
#include "SettingsFile.h"

#include <algorithm>
#include <cctype>

namespace pcport {
namespace {

enum class Field { Section, Name, Value };

// Picks the bytes that parse would misread if written plainly. A newline would split the line, and
// a lone % would look like an escape. A value needs nothing more, as parse splits at the first
// '='. A leading space in a name is escaped because parse skips blanks before it tests for ';' or
// '#'.
bool mustEscape(unsigned char c, Field field, bool first) {
  if (c < 0x20 || c == 0x7F || c == '%') return true;
  switch (field) {
    case Field::Section:
      return c == '[' || c == ']';
    case Field::Name:
      return c == '=' || c == '[' || c == ']' || (first && (c == ';' || c == '#' || c == ' '));
    case Field::Value:
      return false;
  }
  return false;
}

// The name a=b becomes a%3Db: '=' is 0x3D, which gives the digits 3 and D.
std::string encode(const std::string& text, Field field) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (mustEscape(c, field, i == 0)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool decode(const std::string& text, std::size_t from, std::size_t to, std::string& out) {
  out.clear();
  for (std::size_t i = from; i < to; ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie before to: in a%4 with to = 3 the % sits at 1, and 1 + 2 >= 3 rejects
    // it.
    if (i + 2 >= to) return false;
    const int hi = hexDigit(text[i + 1]);
    const int lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  return true;
}

std::string fold(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The NUL between the parts keeps section ab with name c apart from section a with name bc.
std::string indexKey(const std::string& foldedSection, const std::string& foldedName) {
  std::string key = foldedSection;
  key += '\0';
  key += foldedName;
  return key;
}

}  // namespace

void SettingsFile::parse(const std::string& text, std::vector<Problem>* problems) {
  lines_.clear();
  std::string section;  // lines before the first header belong to the empty key path
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.raw = text.substr(start, end - start);
    start = end + 1;

    std::string body = line.raw;
    // Files with CRLF endings parse too; raw keeps the carriage return, so untouched lines go back
    // as they came.
    if (!body.empty() && body.back() == '\r') body.pop_back();
    std::string why;
    if (body.size() > kMaxLine) {
      why = "line longer than " + std::to_string(kMaxLine) + " bytes";
    } else {
      for (char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
          why = "binary bytes";
          break;
        }
      }
    }
    std::size_t firstText = body.find_first_not_of(" \t");
    if (!why.empty()) {
    } else if (firstText == std::string::npos || body[firstText] == ';' || body[firstText] == '#') {
      line.kind = Kind::Other;  // blank or comment
    } else if (body[0] == '[') {
      std::string decoded;
      if (body.back() != ']' || body.size() < 2 || !decode(body, 1, body.size() - 1, decoded)) {
        why = "bad section header";
      } else {
        line.kind = Kind::Section;
        section = fold(decoded);
      }
    } else {
      const std::size_t eq = body.find('=');
      std::string name;
      if (eq == std::string::npos) {
        why = "no '='";
      } else if (!decode(body, 0, eq, name) || !decode(body, eq + 1, body.size(), line.value)) {
        why = "bad escape";
      } else {
        line.kind = Kind::Entry;
        line.name = fold(name);
      }
    }
    if (!why.empty()) {
      line.kind = Kind::Bad;
      // decode may have filled part of the value before it met the bad escape.
      line.value.clear();
      // The line is not yet in lines_, so size() + 1 is its number counted from 1.
      if (problems != nullptr) problems->push_back({lines_.size() + 1, why});
    }
    line.section = section;
    lines_.push_back(std::move(line));
  }
  reindex();
}

void SettingsFile::reindex() {
  index_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Entry) index_.emplace(indexKey(lines_[i].section, lines_[i].name), i);  // first wins
}

std::string SettingsFile::text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.raw;
    out += '\n';
  }
  return out;
}

std::optional<std::string> SettingsFile::get(const std::string& key, const std::string& name) const {
  const auto it = index_.find(indexKey(fold(key), fold(name)));
  if (it == index_.end()) return std::nullopt;
  return lines_[it->second].value;
}

bool SettingsFile::remove(const std::string& key, const std::string& name) {
  const std::string section = fold(key), folded = fold(name);
  const std::size_t before = lines_.size();
  // Duplicates go too; taking out just the first would bring the next one into view through
  // reindex.
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [&](const Line& l) {
                                return l.kind == Kind::Entry && l.section == section && l.name == folded;
                              }),
               lines_.end());
  if (lines_.size() == before) return false;
  reindex();
  return true;
}

bool SettingsFile::set(const std::string& key, const std::string& name, const std::string& value,
                       std::string* error) {
  Line entry;
  entry.raw = encode(name, Field::Name) + "=" + encode(value, Field::Value);
  entry.kind = Kind::Entry;
  entry.section = fold(key);
  entry.name = fold(name);
  entry.value = value;
  const std::string header = "[" + encode(key, Field::Section) + "]";
  // Checked after escaping, which can triple the length, because parse would reject a longer line
  // when the file is read back.
  if (entry.raw.size() > kMaxLine || header.size() > kMaxLine) {
    if (error != nullptr) *error = "value \"" + name + "\" too long for a settings line";
    return false;
  }
  const auto it = index_.find(indexKey(entry.section, entry.name));
  if (it != index_.end()) {
    // Section, name and position stay the same, so index_ remains right. Later duplicates stay in
    // the file, hidden by this one.
    lines_[it->second] = std::move(entry);
    return true;
  }
  // After the last header or entry of the key path; else a new section at the end.
  std::size_t after = lines_.size();
  for (std::size_t i = lines_.size(); i-- > 0;) {
    if (lines_[i].section == entry.section && (lines_[i].kind == Kind::Entry || lines_[i].kind == Kind::Section)) {
      after = i;
      break;
    }
  }
  std::size_t at;
  if (after == lines_.size()) {
    // An entry of the empty key path needs no header in an empty file; after other lines it gets
    // [], which parse reads back as the empty section.
    if (!entry.section.empty() || !lines_.empty()) {
      if (!lines_.empty() && !lines_.back().raw.empty()) lines_.push_back(Line{});
      Line head;
      head.raw = header;
      head.kind = Kind::Section;
      head.section = entry.section;
      lines_.push_back(std::move(head));
    }
    lines_.push_back(std::move(entry));
    at = lines_.size() - 1;
  } else {
    // With after = 4 the entry lands at 5, and indexed positions from 5 up rise by one.
    at = after + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    // The lines below moved down by one.
    for (auto& slot : index_)
      if (slot.second > after) ++slot.second;
  }
  index_.emplace(indexKey(lines_[at].section, lines_[at].name), at);
  return true;
}

}  // namespace pcport
