#pragma once
// The main window's placement from its stored record (twips): a minimised state opens maximised,
// the size is at least 6000 x 4000, top and left at least 0; and, so that a file from a larger
// screen cannot put the window out of reach, the result is kept within the screen's available area.
#include "FormRecords.h"

#include <cstdint>
#include <optional>

namespace workbench {

struct Placement {
  std::int32_t windowState = 0;
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t height = 0;
  std::int32_t width = 0;
};

struct ScreenArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

constexpr std::int32_t kMinHeight = 4000;
constexpr std::int32_t kMinWidth = 6000;
constexpr std::int32_t kTwipsPerInch = 1440;

Placement StoredPlacement(const CFormProperties& stored, const std::optional<ScreenArea>& screen);

// A child window (left, top, width, height in any one unit) brought within an area of `width` x
// `height` at 0, 0: where it reaches past an edge, it is cut back to the room it has when that room is at
// least `minWidth` x `minHeight` (it stays beside the windows laid out with it), else moved back and,
// when larger than the area, shrunk. An empty area leaves it as it is.
ScreenArea InsideArea(const ScreenArea& window, std::int32_t width, std::int32_t height, std::int32_t minWidth = 0,
                      std::int32_t minHeight = 0);

}  // namespace workbench
