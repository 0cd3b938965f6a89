#pragma once
// A method file for paramload: the parameter writes, program tables and commands that set up an
// analysis, one per line, checked as a whole before anything is sent.
//
//   # comment
//   param NUMBER CHANNEL METHOD STEP VALUE
//   text FIELD NUMBER CHANNEL METHOD STEP LENGTH "TEXT"
//   program CHANNEL PROGRAM ENTRIES
//   command NUMBER CHANNEL
//
// A text travels one character per parameter: FIELD (number, channel or step) advances by one per
// character, NUL-padded to LENGTH. A program line presets the program table and inserts entries
// 1 to ENTRIES.
#include <cstdint>
#include <string>
#include <vector>

namespace methodfile {

enum class Action { WriteParam, PresetProgram, InsertProgramStep, ExecuteCommand };

// One call to the analyser; `line` is where the file gives it.
struct Item {
  Action action = Action::WriteParam;
  int line = 0;
  std::uint32_t number = 0;  // parameter, program or command number
  std::uint32_t channel = 0;
  std::uint32_t method = 0;
  std::uint32_t step = 0;  // the entry of InsertProgramStep
  double real = 0;
  std::int32_t integer = 0;
};

struct ParseResult {
  bool ok = false;
  std::vector<Item> items;
  int line = 0;  // where the reason was found (0: the whole file)
  std::string reason;
};

constexpr int kMaxTextLength = 256;
constexpr int kMaxProgramEntries = 1000;
constexpr std::size_t kMaxMethodBytes = 1024 * 1024;

ParseResult parseMethod(const std::string& text);
// Reads and parses a file; a missing or unreadable file gives line 0 and the reason.
ParseResult readMethod(const std::string& path);

}  // namespace methodfile
