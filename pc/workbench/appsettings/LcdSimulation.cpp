/*
 * Computes one simulation step as a pure function: the caller's state is copied into the result,
 * advanced there and handed back for the next step. Rows are picked either per display line or as
 * resident rows followed by scrolling ones. Lines that get no row stay empty.
 */
#include "LcdSimulation.h"

#include "LcdCatalogue.h"

namespace workbench::appsettings {

namespace {

struct Stepper {
  const std::vector<LcdRow>& rows;
  const LcdCatalogue& catalogue;
  LcdStep out;
  int filled = 0;

  // Row numbers start at 1. A number past the vector, a disabled row and a parameter number of 0
  // or less all give null.
  const LcdRow* row(int r) const {
    if (r < 1 || r > static_cast<int>(rows.size())) return nullptr;
    const LcdRow& x = rows[static_cast<std::size_t>(r - 1)];
    return x.enabled && x.paramId > 0 ? &x : nullptr;
  }
  void show(const LcdRow& x, const char* mark) {
    out.lines[static_cast<std::size_t>(filled)] = catalogue.FindParamText(x.paramId) + mark;
  }

  // Rows past the fourth line still count, so resident rows beyond four keep scrolling rows out.
  void scrolling(int from) {
    for (int r = from; r <= kLcdRows; ++r) {
      const LcdRow* x = row(r);
      if (!x || !x->scrollable) continue;
      if (filled < kLcdLines) {
        show(*x, "+");
        out.state.nextScrollRow = r + 1;
      }
      ++filled;
    }
  }

  void residentAndScrolling() {
    for (int r = 1; r <= kLcdRows; ++r) {
      const LcdRow* x = row(r);
      if (!x || x->scrollable) continue;
      if (filled < kLcdLines) show(*x, "=");
      ++filled;
    }
    std::int32_t& next = out.state.nextScrollRow;
    if (next < 1 || next > kLcdRows) next = 1;
    if (filled >= kLcdLines) return;
    // With scrolling rows 1 to 6 and no resident ones, the first step shows 1 to 4 and stores 5.
    // The second shows 5 and 6, then wraps to 1 and 2 and stores 3.
    scrolling(next);
    if (filled >= kLcdLines) return;
    scrolling(1);
  }

  // A line is filled only when every line above it was filled in this step.
  bool lineSearch(int k, int from) {
    for (int r = from; r <= kLcdRows; ++r) {
      const LcdRow* x = row(r);
      if (!x || x->line != k || filled != k - 1) continue;
      show(*x, "+");
      out.state.nextLineRow[static_cast<std::size_t>(k - 1)] = r + 1;
      ++filled;
      return true;
    }
    return false;
  }

  void lines() {
    for (int k = 1; k <= kLcdLines; ++k) {
      std::int32_t& next = out.state.nextLineRow[static_cast<std::size_t>(k - 1)];
      if (next < 1 || next > kLcdRows) next = 1;
      if (!lineSearch(k, next)) lineSearch(k, 1);
    }
  }
};

}  // namespace

LcdStep LcdSimulationStep(const std::vector<LcdRow>& rows, const LcdCatalogue& catalogue, bool lcdIndex,
                          const LcdSimulationState& state, int intervalSeconds) {
  Stepper s{rows, catalogue, {}, 0};
  s.out.state = state;
  s.out.intervalMs = intervalSeconds * 1000;
  if (lcdIndex)
    s.lines();
  else
    s.residentAndScrolling();
  return s.out;
}

}  // namespace workbench::appsettings
