/*
 * Emptied marks a channel's window open and hands it out without points; AddChromPoints then fills
 * it, and Open returns that same object from then on. Before that, Open gives null unless the flag
 * in open was set directly. The drawing calls do nothing.
 */
#pragma once
// Four chromatogram windows that only hold points (no drawing), for the reference program and the
// benchmark; a window becomes open when the module empties it.
#include "ChromWindowPort.h"

#include <array>
#include <vector>

namespace chromdatatest {

struct PlainWindow : workbench::dataio::ChromWindowPort {
  std::vector<std::int32_t> points;
  std::int32_t viewLength = -1;  // the last view length set
  std::int32_t GetChromTotalPoints() const override { return static_cast<std::int32_t>(points.size()); }
  std::vector<std::int32_t> Points() const override { return points; }
  void SetRunviewParams(std::int16_t, std::int32_t n, std::int16_t) override { viewLength = n; }
  void SelectOpenFast(bool) override {}
  // Appends, so successive blocks add up: 3 points and then 2 give a total of 5.
  void AddChromPoints(const std::int32_t* raw, std::int32_t n) override { points.insert(points.end(), raw, raw + n); }
  void ClearForReprocess() override {}
  void SetPeakAnnotationSettings(bool, std::int32_t, std::int32_t) override {}
  void DrawPeakMarkers(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void DrawBaseline(std::int32_t, std::int32_t, bool, double, double, std::int32_t) override {}
  void DrawBaselineMarkers(std::int32_t, std::int32_t, std::int32_t) override {}
  void DrawPerpendicularDrop(std::int32_t, double, std::int32_t) override {}
  void DrawPeakWindowMarkers(std::int32_t, std::int32_t, std::int32_t) override {}
  void DisplayChartText(std::int32_t, std::int32_t, const std::string&, std::int32_t) override {}
};

struct PlainWindows : workbench::dataio::ChromWindows {
  std::array<PlainWindow, 4> window;
  std::array<bool, 4> open{};
  workbench::dataio::ChromWindowPort* Open(std::int32_t c) override {
    // Channels count from 1 and slots from 0, so channel 4 is slot 3; the range test comes first
    // because 0 or 5 would index outside the arrays.
    return c >= 1 && c <= 4 && open[static_cast<std::size_t>(c - 1)] ? &window[static_cast<std::size_t>(c - 1)] : nullptr;
  }
  workbench::dataio::ChromWindowPort* Emptied(std::int32_t c) override {
    if (c < 1 || c > 4) return nullptr;
    open[static_cast<std::size_t>(c - 1)] = true;
    // Only the points go; viewLength keeps its last value through an emptying.
    window[static_cast<std::size_t>(c - 1)].points.clear();
    return &window[static_cast<std::size_t>(c - 1)];
  }
};

}  // namespace chromdatatest
