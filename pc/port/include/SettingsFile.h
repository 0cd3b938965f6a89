#pragma once
// The text of a settings file: "[key path]" sections with "name=value" lines. Names, values and key
// paths are written with "%XX" for '%', control bytes and the characters that would end their field,
// so every text without NUL reads back unchanged. A line that is not understood (binary bytes, no
// '=', longer than kMaxLine) is skipped when reading and written back unchanged.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pcport {

class SettingsFile {
 public:
  static constexpr std::size_t kMaxLine = 65536;

  struct Problem {
    std::size_t line;  // 1-based
    std::string why;
  };

  // Replaces the content; the lines skipped are listed in `problems`.
  void parse(const std::string& text, std::vector<Problem>* problems = nullptr);
  std::string text() const;

  // Key paths and names match without regard to ASCII case, as the registry's do.
  std::optional<std::string> get(const std::string& key, const std::string& name) const;
  // Sets or adds a value; false (with `error`) when its line would be too long to read back.
  bool set(const std::string& key, const std::string& name, const std::string& value, std::string* error);
  // Removes the value, every line of it; false when there was none.
  bool remove(const std::string& key, const std::string& name);
  std::size_t valueCount() const { return index_.size(); }

 private:
  enum class Kind { Other, Section, Entry, Bad };
  struct Line {
    std::string raw;
    Kind kind = Kind::Other;
    std::string section;  // folded key path the line belongs to
    std::string name;     // folded name (entries)
    std::string value;    // decoded value (entries)
  };
  void reindex();

  std::vector<Line> lines_;
  std::unordered_map<std::string, std::size_t> index_;  // folded "key\0name" -> line
};

}  // namespace pcport
