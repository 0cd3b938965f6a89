#pragma once
// What goes over the wire to the LCD panel: framed ASCII messages, the panel answers nothing.
//
//   line message     STX 'L' <line '1'-'4'> <20 printable characters> ETX        24 bytes
//   command message  STX 'C' <code, 2 digits> <value, 3 digits> ETX               8 bytes
//
// Commands: 14 back light, 15 contrast, each with a value 0-100. Text is printable ASCII (0x20-0x7E);
// anything else is sent as '?'. A receiver drops a frame that is cut, too long or malformed, and
// starts again at the next STX. Header only, so the simulated panel builds from this file alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lcdwire {

constexpr std::size_t kLines = 4;
constexpr std::size_t kLineWidth = 20;
constexpr char kStart = 0x02;
constexpr char kEnd = 0x03;
constexpr char kLineTag = 'L';
constexpr char kCommandTag = 'C';
constexpr int kCodeBackLight = 14;
constexpr int kCodeContrast = 15;
constexpr int kMaxValue = 100;
constexpr std::size_t kLineMessageSize = 4 + kLineWidth;
constexpr std::size_t kCommandMessageSize = 8;

inline bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

// Line 0-3 (top to bottom); the text is cut or padded with blanks to the line's width.
inline std::string encodeLine(std::size_t line, std::string_view text) {
  std::string out;
  out.reserve(kLineMessageSize);
  out += kStart;
  out += kLineTag;
  out += static_cast<char>('1' + (line < kLines ? line : kLines - 1));
  for (std::size_t i = 0; i < kLineWidth; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    out += printable(c) ? c : '?';
  }
  out += kEnd;
  return out;
}

// The value is limited to 0-100.
inline std::string encodeCommand(int code, int value) {
  if (value < 0) value = 0;
  if (value > kMaxValue) value = kMaxValue;
  const int c = code < 0 ? 0 : code % 100;
  std::string out;
  out.reserve(kCommandMessageSize);
  out += kStart;
  out += kCommandTag;
  out += static_cast<char>('0' + c / 10);
  out += static_cast<char>('0' + c % 10);
  out += static_cast<char>('0' + value / 100);
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
  out += kEnd;
  return out;
}

struct Message {
  enum class Kind { Line, Command } kind = Kind::Line;
  std::size_t line = 0;  // 0-3
  std::string text;
  int code = 0;
  int value = 0;
};

// Byte-at-a-time decoder for the receiving end.
class Decoder {
 public:
  std::optional<Message> feed(char byte) {
    if (byte == kStart) {
      if (!frame_.empty()) ++dropped_;  // a frame cut short
      frame_.assign(1, byte);
      return std::nullopt;
    }
    if (frame_.empty()) {
      ++dropped_;
      return std::nullopt;
    }
    frame_ += byte;
    if (byte == kEnd) {
      std::optional<Message> m = parse(frame_);
      frame_.clear();
      if (!m) ++dropped_;
      return m;
    }
    if (frame_.size() >= kLineMessageSize) {  // no ETX where one was due
      frame_.clear();
      ++dropped_;
    }
    return std::nullopt;
  }
  // Bytes and frames thrown away so far.
  std::size_t dropped() const { return dropped_; }

 private:
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static std::optional<Message> parse(const std::string& f) {
    if (f.size() == kLineMessageSize && f[1] == kLineTag && f[2] >= '1' && f[2] <= '4') {
      Message m;
      m.kind = Message::Kind::Line;
      m.line = static_cast<std::size_t>(f[2] - '1');
      m.text = f.substr(3, kLineWidth);
      for (char c : m.text) {
        if (!printable(c)) return std::nullopt;
      }
      return m;
    }
    if (f.size() == kCommandMessageSize && f[1] == kCommandTag) {
      for (std::size_t i = 2; i < 7; ++i) {
        if (!digit(f[i])) return std::nullopt;
      }
      Message m;
      m.kind = Message::Kind::Command;
      m.code = (f[2] - '0') * 10 + (f[3] - '0');
      m.value = (f[4] - '0') * 100 + (f[5] - '0') * 10 + (f[6] - '0');
      if (m.value > kMaxValue) return std::nullopt;
      return m;
    }
    return std::nullopt;
  }
  std::string frame_;
  std::size_t dropped_ = 0;
};

}  // namespace lcdwire
