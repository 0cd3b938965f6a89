#pragma once
// The grid windows' resizing rules, in twips, each threshold strictly greater-than; below one the
// size stays as it was. And twips as pixels at a logical resolution (1440 twips per inch).
#include <cstdint>

namespace workbench::grid {

// Windows with the tab control: the tab control at (40, 100), the grid inside it, and the LCD
// window's display box beside the grid.
struct TabbedSizes {
  std::int32_t tabLeft = 0, tabTop = 0, tabWidth = 0, tabHeight = 0;
  std::int32_t gridWidth = 0, gridHeight = 0;
  std::int32_t displayWidth = 0;
};
TabbedSizes ResizeTabbed(std::int32_t windowWidth, std::int32_t windowHeight, TabbedSizes sizes, bool hasDisplay);

// Windows with the grid directly on them.
struct PlainSizes {
  std::int32_t gridWidth = 0, gridHeight = 0;
};
PlainSizes ResizePlain(std::int32_t windowWidth, std::int32_t windowHeight, PlainSizes sizes);

std::int32_t TwipsToPixels(std::int32_t twips, double logicalDpi);
std::int32_t PixelsToTwips(std::int32_t pixels, double logicalDpi);

}  // namespace workbench::grid
