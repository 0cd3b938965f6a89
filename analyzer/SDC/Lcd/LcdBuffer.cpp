// The display-line and command buffers: formatting one item into a line, and the contrast and
// back-light commands waiting to go out.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LcdState.h"

namespace lcd {

// Never destroyed: the LCD task may still use it while the program exits.
State& state() {
  static State* s = new State;
  return *s;
}

void useLabels(const Labels& labels) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().labels = labels;
}

std::string bufferedLine(std::size_t line) {
  if (line >= lcdwire::kLines) return {};
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().lines[line].data();
}

namespace {

constexpr std::size_t kWidth = lcdwire::kLineWidth;

// The value as the row's type asks: a whole number, or a real with three decimals.
int formatValue(char* out, std::size_t size, double value, unsigned long valueType) {
  if (!std::isfinite(value)) return std::snprintf(out, size, "---");
  if (valueType == 0) {
    if (value >= 9.2e18 || value <= -9.2e18) return std::snprintf(out, size, "%.3g", value);
    return std::snprintf(out, size, "%lld", std::llround(value));
  }
  return std::snprintf(out, size, "%.3f", value);
}

void setPending(int State::*field, long value) {
  if (value < 0) value = 0;
  if (value > lcdwire::kMaxValue) value = lcdwire::kMaxValue;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().*field = static_cast<int>(value);
  }
  state().wake.notify_all();
}

}  // namespace

}  // namespace lcd

unsigned long LoadLCDBuffer(unsigned long channel, double value, unsigned long paramID, unsigned long peakNr,
                            unsigned long valueType, unsigned long row) {
  (void)channel;
  (void)peakNr;
  using namespace lcd;
  if (row >= lcdwire::kLines) return kBadLine;
  if (valueType > 1) return kBadValueType;
  char number[64];
  const int n = formatValue(number, sizeof number, value, valueType);
  const std::size_t valueLen = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), kWidth);
  std::lock_guard<std::mutex> lock(state().mutex);
  char* line = state().lines[row].data();
  std::memset(line, ' ', kWidth);
  line[kWidth] = '\0';
  // The label takes what the value leaves, less one blank between them; a long label is cut.
  const std::size_t room = valueLen + 1 < kWidth ? kWidth - valueLen - 1 : 0;
  const std::string* label = state().labels.find(static_cast<int>(paramID));
  char own[16];
  const char* text = own;
  std::size_t textLen = 0;
  if (label != nullptr) {
    text = label->data();
    textLen = label->size();
  } else {
    const int m = std::snprintf(own, sizeof own, "%lu", paramID);
    textLen = m < 0 ? 0 : static_cast<std::size_t>(m);
  }
  std::memcpy(line, text, std::min(textLen, room));
  std::memcpy(line + kWidth - valueLen, number, valueLen);
  for (std::size_t i = 0; i < kWidth; ++i) {
    if (!lcdwire::printable(line[i])) line[i] = '?';
  }
  return 0;
}

void ClearBuffers() {
  using namespace lcd;
  std::lock_guard<std::mutex> lock(state().mutex);
  for (auto& line : state().lines) line.fill('\0');
  state().pendingContrast = -1;
  state().pendingBackLight = -1;
}

void SetLCDContrast(long contrast) { lcd::setPending(&lcd::State::pendingContrast, contrast); }
void SetLCDbackLight(long backLight) { lcd::setPending(&lcd::State::pendingBackLight, backLight); }
