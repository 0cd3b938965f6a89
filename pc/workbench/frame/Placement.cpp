/*
 * Works out window rectangles that stay reachable. StoredPlacement raises the saved values to
 * their minimums first and then fits them to the screen; InsideArea does the like for a child
 * window, one axis at a time.
 */
#include "Placement.h"

#include <algorithm>

namespace workbench {

Placement StoredPlacement(const CFormProperties& stored, const std::optional<ScreenArea>& screen) {
  Placement p;
  // Only state 1 is replaced; other values pass through as stored.
  p.windowState = stored.WindowState() == 1 ? 2 : stored.WindowState();
  p.height = std::max(stored.Height(), kMinHeight);
  p.width = std::max(stored.Width(), kMinWidth);
  p.top = std::max(stored.Top(), 0);
  p.left = std::max(stored.Left(), 0);
  if (screen && screen->width > 0 && screen->height > 0) {
    // Not larger than the screen (unless the screen is below the minimum size), and not beyond
    // its right or bottom edge.
    p.width = std::min(p.width, std::max(screen->width, kMinWidth));
    p.height = std::min(p.height, std::max(screen->height, kMinHeight));
    // The sums are 64-bit because stored positions and sizes near the 32-bit limit would overflow.
    // With a right edge of 20000, left 18000 and width 6000 end at 24000, so left becomes 14000.
    const std::int64_t right = static_cast<std::int64_t>(screen->left) + screen->width;
    const std::int64_t bottom = static_cast<std::int64_t>(screen->top) + screen->height;
    if (p.left + static_cast<std::int64_t>(p.width) > right)
      p.left = static_cast<std::int32_t>(std::max<std::int64_t>(right - p.width, std::max(screen->left, 0)));
    if (p.top + static_cast<std::int64_t>(p.height) > bottom)
      p.top = static_cast<std::int32_t>(std::max<std::int64_t>(bottom - p.height, std::max(screen->top, 0)));
  }
  return p;
}

namespace {

// One axis of InsideArea: the start and length within [0, size).
void inside(std::int32_t& start, std::int32_t& length, std::int32_t size, std::int32_t minimum) {
  start = std::max(start, 0);
  const std::int32_t room = size - start;
  if (length <= room) return;
  // With size 1000, start 700 and length 500, the room is 300: a minimum of 200 cuts the length to
  // 300, a minimum of 400 moves the start to 500 instead. The floor of 1 prevents a zero length
  // when no minimum is given.
  if (room >= std::max(minimum, 1)) {
    length = room;
    return;
  }
  length = std::min(length, size);
  start = size - length;
}

}  // namespace

ScreenArea InsideArea(const ScreenArea& window, std::int32_t width, std::int32_t height, std::int32_t minWidth,
                      std::int32_t minHeight) {
  if (width <= 0 || height <= 0) return window;
  ScreenArea inside = window;
  // Qualified because the local variable `inside` hides the function of that name.
  workbench::inside(inside.left, inside.width, width, minWidth);
  workbench::inside(inside.top, inside.height, height, minHeight);
  return inside;
}

}  // namespace workbench
