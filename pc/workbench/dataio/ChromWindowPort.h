#pragma once
// The chromatogram windows as the chromatogram data module reaches them: the operations of one
// channel's window it calls (frmChannelData), and the lookup of the open windows. The program gives
// the real windows (ChromatogramWindowChannels); tests give a recording double.
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::dataio {

class ChromWindowPort {
 public:
  virtual ~ChromWindowPort() = default;
  virtual std::int32_t GetChromTotalPoints() const = 0;
  // Every point of the window, in time order.
  virtual std::vector<std::int32_t> Points() const = 0;
  virtual void SetRunviewParams(std::int16_t viewType, std::int32_t viewLength, std::int16_t dimension) = 0;
  virtual void SelectOpenFast(bool on) = 0;
  // The points of a loaded channel, appended in one block.
  virtual void AddChromPoints(const std::int32_t* raw, std::int32_t count) = 0;

  // The drawn integration results. Colours are 0x00BBGGRR; the window refuses positions outside
  // its points.
  virtual void ClearForReprocess() = 0;
  virtual void SetPeakAnnotationSettings(bool clearFirst, std::int32_t x, std::int32_t color) = 0;
  virtual void DrawPeakMarkers(std::int32_t xStart, std::int32_t xEnd, std::int32_t colorStart,
                               std::int32_t colorEnd) = 0;
  virtual void DrawBaseline(std::int32_t xStart, std::int32_t xEnd, bool useValues, double yStart, double yEnd,
                            std::int32_t color) = 0;
  virtual void DrawBaselineMarkers(std::int32_t xStart, std::int32_t xEnd, std::int32_t color) = 0;
  virtual void DrawPerpendicularDrop(std::int32_t x, double y, std::int32_t color) = 0;
  virtual void DrawPeakWindowMarkers(std::int32_t xStart, std::int32_t xEnd, std::int32_t color) = 0;
  virtual void DisplayChartText(std::int32_t x, std::int32_t y, const std::string& text, std::int32_t color) = 0;
};

class ChromWindows {
 public:
  virtual ~ChromWindows() = default;
  // The open window of a channel 1-4 (its flag set and its window there), or nullptr.
  virtual ChromWindowPort* Open(std::int32_t channel) = 0;
  // frmMain.EmptyChannelWindow(channel, True), then the channel's window (nullptr when none came).
  virtual ChromWindowPort* Emptied(std::int32_t channel) = 0;
};

}  // namespace workbench::dataio
