#pragma once
// A text setting travels one character per item. Writing character c at position p (from 0): 0 ends
// the text there, another character replaces the one at p or, right after the last one, appends. A
// character further on would leave a hole, one past `most` would be cut by the setting: both refused.
#include <cstddef>
#include <string>

namespace psroutes {

inline bool putTextChar(std::string& text, std::size_t position, char c, std::size_t most = std::string::npos) {
  if (c == '\0') {
    if (position < text.size()) text.resize(position);
    return true;
  }
  if (position < text.size()) {
    text[position] = c;
    return true;
  }
  if (position != text.size() || position >= most) return false;
  text.push_back(c);
  return true;
}

// The character at position p, 0 past the end.
inline long textCharAt(const char* text, std::size_t position) {
  if (text == nullptr) return 0;
  const std::string t(text);
  return position < t.size() ? static_cast<unsigned char>(t[position]) : 0;
}

}  // namespace psroutes
