// Which row each display line shows: the same scheme as the PC's display preview, so both agree.
#include "LcdPanel.h"

namespace lcd {

std::array<int, lcdwire::kLines> LineScheme::step(const std::array<Row, kRows>& rows, int totalRecords) {
  std::array<int, lcdwire::kLines> shown{};
  const auto counts = [&](int r) { return r <= totalRecords && rows[static_cast<std::size_t>(r - 1)].paramID > 0; };
  std::size_t filled = 0;
  for (std::size_t k = 0; k < lcdwire::kLines; ++k) {
    int& next = next_[k];
    if (next < 1 || next > kRows) next = 1;
    // A line is filled only when every line above it was.
    if (filled != k) continue;
    const auto search = [&](int from) {
      for (int r = from; r <= kRows; ++r) {
        if (counts(r) && rows[static_cast<std::size_t>(r - 1)].line == static_cast<int>(k + 1)) return r;
      }
      return 0;
    };
    int r = search(next);
    if (r == 0) r = search(1);
    if (r == 0) continue;
    shown[k] = r;
    next = r + 1;
    ++filled;
  }
  return shown;
}

}  // namespace lcd
