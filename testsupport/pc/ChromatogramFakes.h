/*
 * Answers the chromatogram window's port calls from public fields, which a test sets beforehand
 * and reads back afterwards. Writes through the link or the surface land in those fields or raise
 * a counter, except clearing results and copying to the clipboard, which leave no trace. Nothing
 * here draws a chart.
 */
#pragma once
// Recording stand-ins for the chromatogram window's ports.
#include "ChromatogramPorts.h"

#include <stdexcept>
#include <string>

namespace chromtest {

using namespace workbench::results;

struct FakeLink : ChromatogramLink {
  std::uint8_t request = 0;
  int requestWrites = 0;
  // Channel 3 starts as not installed; channels count from 1, so it is index 2.
  bool installed[4] = {true, true, false, true};
  bool aborted = false;
  bool installedFails = false;
  bool abortedFails = false;
  // The explicit length of 11 keeps the three NULs after the eight characters; without it the
  // string would end at the first NUL.
  std::string names[4] = {std::string("Column A\0\0\0", 11), "B", "C", "D"};
  std::uint8_t RequestToClearTeeChart() const override { return request; }
  void RequestToClearTeeChart(std::uint8_t value) override {
    request = value;
    // Counts a write that repeats the same value too.
    ++requestWrites;
  }
  bool ChanInstalled(std::int32_t channel) const override {
    if (installedFails) throw std::runtime_error("read failed");
    return installed[channel - 1];
  }
  std::string ChannelName(std::int32_t channel) const override { return names[channel - 1]; }
  bool AppAborted() const override {
    if (abortedFails) throw std::runtime_error("read failed");
    return aborted;
  }
  std::int32_t MethodRuntime(std::int32_t channel) const override { return 100 * channel; }
};

struct FakeSurface : ChromatogramSurface {
  bool valid = true;
  bool loading = false;
  int redraws = 0;
  int creates = 0;
  std::string caption;
  ChartTitle title;
  // -1 matches no series, since only 0 to 8 pass the range check.
  int invalidSeries = -1;  // one series out of its role
  int invalidTool = -1;
  bool IsSeriesValid(int n, bool) const override { return valid && n >= 0 && n <= 8 && n != invalidSeries; }
  bool IsToolValid(int n, bool) const override { return valid && n >= 0 && n <= 3 && n != invalidTool; }
  void CreateSeries() override { ++creates; }
  void ClearResults() override {}
  void SetLoading(bool on) override { loading = on; }
  void Redraw() override { ++redraws; }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetTitle(const ChartTitle& t) override { title = t; }
  void CopyToClipboard() override {}
  double width = 15000;
  double height = 6000;
  double WidthTwips() const override { return width; }
  double HeightTwips() const override { return height; }
};

}  // namespace chromtest
