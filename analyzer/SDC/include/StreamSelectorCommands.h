#pragma once
// The serial stream selector's command set: texts of ours, each ended by CR and within the device
// channel's 20 bytes. The selector answers a move with "OK" and a position query with the position's
// digits, each answer ended by CR. The module and the simulated selector both speak from this table.
#include <cstddef>
#include <cstdio>
#include <string>

namespace strsel {

constexpr std::size_t kCommandMax = 20;  // the channel's write size
constexpr std::size_t kAnswerMax = 21;   // the channel's longest answer, CR included
constexpr unsigned kPositionLimit = 47;  // a maximum of this or more is not taken

enum class Command { Move, Position };

struct CommandText {
  Command command;
  const char* prefix;  // the move carries its position after the prefix
};

constexpr CommandText kCommands[] = {
    {Command::Move, "GO"},
    {Command::Position, "CP"},
};

constexpr char kMoveAccepted[] = "OK";

inline const char* prefixOf(Command c) {
  for (const CommandText& t : kCommands) {
    if (t.command == c) return t.prefix;
  }
  return "";
}

// The bytes of a command (CR included).
inline std::string commandText(Command c, unsigned position = 0) {
  std::string s = prefixOf(c);
  if (c == Command::Move) s += std::to_string(position);
  s += '\r';
  return s;
}

// A position answer: digits only, within 1..maximum; 0 for anything else.
inline unsigned parsePosition(const char* text, unsigned maximum) {
  if (text == nullptr || *text == '\0') return 0;
  unsigned value = 0;
  std::size_t n = 0;
  for (const char* p = text; *p != '\0'; ++p, ++n) {
    if (*p < '0' || *p > '9' || n >= 3) return 0;
    value = value * 10 + static_cast<unsigned>(*p - '0');
  }
  return value >= 1 && value <= maximum ? value : 0;
}

}  // namespace strsel
