/*
 * Sizes the grid windows' controls by taking fixed margins off the window, outermost control
 * first, and converts twips to pixels and back.
 */
#include "GridLayout.h"

#include <cmath>

namespace workbench::grid {

TabbedSizes ResizeTabbed(std::int32_t windowWidth, std::int32_t windowHeight, TabbedSizes sizes, bool hasDisplay) {
  sizes.tabLeft = 40;
  sizes.tabTop = 100;
  if (windowWidth > 240) sizes.tabWidth = windowWidth - 240;
  if (windowHeight > 700) sizes.tabHeight = windowHeight - 700;
  // Uses the tab width just set: a window 10000 wide gives a tab control of 9760 and a grid of
  // 9520.
  if (sizes.tabWidth > 240) sizes.gridWidth = sizes.tabWidth - 240;
  if (sizes.tabHeight > 600) sizes.gridHeight = sizes.tabHeight - 600;
  if (hasDisplay && sizes.tabWidth > 5000) sizes.displayWidth = sizes.tabWidth - 5000;
  return sizes;
}

PlainSizes ResizePlain(std::int32_t windowWidth, std::int32_t windowHeight, PlainSizes sizes) {
  if (windowWidth > 140) sizes.gridWidth = windowWidth - 140;
  if (windowHeight > 550) sizes.gridHeight = windowHeight - 550;
  return sizes;
}

std::int32_t TwipsToPixels(std::int32_t twips, double logicalDpi) {
  return static_cast<std::int32_t>(std::lround(twips * logicalDpi / 1440.0));
}

std::int32_t PixelsToTwips(std::int32_t pixels, double logicalDpi) {
  // A resolution of zero or less gives 0 and avoids the division; at 96 dpi, 96 pixels are 1440
  // twips.
  return logicalDpi > 0 ? static_cast<std::int32_t>(std::lround(pixels * 1440.0 / logicalDpi)) : 0;
}

}  // namespace workbench::grid
