#pragma once
// The LCD panel module: the four display lines, their labels, the line scheme that picks each
// line's row, and the task that refreshes the panel over its serial device channel.
// LCDInit, TriggerRefreshDisplay, LoadLCDBuffer, ClearBuffers, SetLCDContrast and SetLCDbackLight
// (LocalUserInterfaceServices.h) are this module's entry points for the model domains.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LcdWire.h"
#include "LocalUserInterfaceServices.h"

namespace lcd {

constexpr int kRows = 30;
constexpr int kMaxLabels = 1000;          // labels kept from the label file
constexpr std::size_t kMaxFileLine = 200;  // longer lines in the label file are skipped
constexpr unsigned kBaud = 19200;

// LoadLCDBuffer's refusals (the buffer stays as it was).
constexpr unsigned long kBadLine = 1;
constexpr unsigned long kBadValueType = 2;

struct Row {
  int paramID = 0;
  int channel = 0;
  int peakNr = 0;
  int line = 0;  // 1-4; another value keeps the row off the panel
  int valueType = 0;
};

// Which row (1-30, 0 for none) each display line shows in successive steps: each line steps
// through the rows assigned to it, in row order and wrapping; a line is filled only when every line
// above it was. A row counts when it is among the first `totalRecords` and its parameter is above 0.
class LineScheme {
 public:
  std::array<int, lcdwire::kLines> step(const std::array<Row, kRows>& rows, int totalRecords);

 private:
  std::array<int, lcdwire::kLines> next_{};
};

// Labels by parameter number, read once from a text file of "number label" lines.
class Labels {
 public:
  // False when the file cannot be read (no labels then).
  bool load(const std::string& path);
  // The label, or the number as text when the file has none.
  std::string label(int paramID) const;
  // The label, or null.
  const std::string* find(int paramID) const;
  std::size_t size() const { return labels_.size(); }

 private:
  std::vector<std::pair<int, std::string>> labels_;  // sorted by number
};

// The label file under the data folder.
std::string labelFilePath();
// Replaces the labels LoadLCDBuffer uses (LCDInit loads them from the label file).
void useLabels(const Labels& labels);
// The text of display line 0-3 as last loaded.
std::string bufferedLine(std::size_t line);

// The four lines' texts, each NUL-terminated.
using Lines = std::array<std::array<char, lcdwire::kLineWidth + 1>, lcdwire::kLines>;

// One refresh pass: takes the data lock, picks the rows, reads their values, loads the buffers,
// copies them into `out` and gives the lock back. Called by the LCD task; tests and benchmarks call
// it directly. Allocates nothing.
void refreshPass(LineScheme& scheme, Lines& out);

// Stops the LCD task and closes its line (shutdown and tests).
void LCDStop();
// True while the LCD task runs.
bool LCDRunning();

}  // namespace lcd
