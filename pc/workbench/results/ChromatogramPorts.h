#pragma once
// What the chromatogram window reaches outside itself: InstrumentLink's objects (ChromatogramLink)
// and the chart it draws on (ChromatogramSurface). The program gives the real ones (LinkChromatogram,
// ChromatogramChart); tests give recording fakes.
#include <cstdint>
#include <string>

namespace workbench::results {

class ChromatogramLink {
 public:
  virtual ~ChromatogramLink() = default;
  // CAppStatus.RequestToClearTeeChart: bit (channel - 1) asks to empty that channel's window.
  virtual std::uint8_t RequestToClearTeeChart() const = 0;
  virtual void RequestToClearTeeChart(std::uint8_t value) = 0;
  // CChannelConfig.ChanInstalled and ChannelName (as stored, NULs included) of a channel 1-4. A
  // failed read throws.
  virtual bool ChanInstalled(std::int32_t channel) const = 0;
  virtual std::string ChannelName(std::int32_t channel) const = 0;
  // CAppStatus.AppAborted; a failed read throws.
  virtual bool AppAborted() const = 0;
  // CChannelMethod.Runtime of a channel's method.
  virtual std::int32_t MethodRuntime(std::int32_t channel) const = 0;
};

// The chart's header: shown, its one line, font size, alignment code (0 left, 1 right, 2 centred;
// others centre) and colour 0x00BBGGRR.
struct ChartTitle {
  bool shown = false;
  std::string text;
  std::int32_t size = 0;
  std::int32_t alignment = 2;
  std::int32_t color = 0xFF0000;
};

// The chart: nine series (0 the trace; 1 and 2 labels and texts; 3 to 8 markers) and four tools
// (0 baselines, 1 chart text, 2 the cursor readout, 3 drops), drawn from the window's
// ChromatogramPresenter.
class ChromatogramSurface {
 public:
  virtual ~ChromatogramSurface() = default;
  // Series n exists in its role; unless anyCount, the chart must hold exactly the nine.
  virtual bool IsSeriesValid(int n, bool anyCount) const = 0;
  // Tool n exists in its role; unless anyCount, the chart must hold exactly the four.
  virtual bool IsToolValid(int n, bool anyCount) const = 0;
  // The nine series and four tools made anew, empty, in their looks.
  virtual void CreateSeries() = 0;
  // Series 1 to 8 emptied and the tools made anew; the trace stays.
  virtual void ClearResults() = 0;
  // Bulk loading: repainting and the trace's line off (false) or back on.
  virtual void SetLoading(bool loading) = 0;
  // The view changed: redraw (once, when the event loop is next free).
  virtual void Redraw() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetTitle(const ChartTitle& title) = 0;
  // The chart as a bitmap on the clipboard, on a white back panel.
  virtual void CopyToClipboard() = 0;
  // The chart control's size in the window's measure (twips).
  virtual double WidthTwips() const = 0;
  virtual double HeightTwips() const = 0;
};

}  // namespace workbench::results
