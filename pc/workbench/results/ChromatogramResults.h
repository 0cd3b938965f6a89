#pragma once
// What integration found, as the chromatogram chart shows it: baselines and drops (the line tools),
// peak labels, the three marker pairs (peak, peak window, baseline) and the one chart text. Every
// position is checked against the chromatogram's points before use: an item whose point numbers lie
// outside the store is not taken, and the rest still is. Markers are first put on the trace; Place()
// moves them, before every redraw, to their pixel distance from the trace or the plot's bottom at the
// scale of that moment.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::results {

class ChromatogramPresenter;

// Colours as the workbench passes them (0x00BBGGRR).
constexpr std::int32_t kBgrBlue = 0xFF0000;
constexpr std::int32_t kBgrCyan = 0xFFFF00;
constexpr std::int32_t kBgrRed = 0x0000FF;
constexpr std::int32_t kBgrMagenta = 0xFF00FF;

// The marker sets: their start series are 3, 5 and 7, their end series 4, 6 and 8.
constexpr int kPeakMarkers = 1;
constexpr int kWindowMarkers = 2;
constexpr int kBaselineMarkers = 3;
// The window remembers at most this many windows' exact ends per list.
constexpr std::size_t kMarkerListSize = 99;

struct ChartPoint {
  double x = 0;  // seconds
  double y = 0;  // mV
  bool operator==(const ChartPoint& o) const { return x == o.x && y == o.y; }
};

struct ChartLine {
  ChartPoint from;
  ChartPoint to;
};

// The two series of one marker set. All markers of a set take the colour of the last call.
struct MarkerPair {
  std::vector<ChartPoint> start;
  std::vector<ChartPoint> end;
  bool coloured = false;  // no call yet: the series keep their own look
  std::int32_t color = kBgrRed;
  bool hollow = false;
};

// The chart text (tool 1): its top left corner in the chart's pixels.
struct ChartText {
  bool shown = false;
  int x = 0;
  int y = 0;
  std::string text;
  std::int32_t color = kBgrMagenta;
};

// A label mark's arrow length for its text: 2.5 per character (not per byte), halves to even.
int ArrowLength(const std::string& utf8);

class ChromatogramResults {
 public:
  // Everything removed, the window-marker lists emptied (ClearChart, ClearForReprocess).
  void Clear();
  void ClearMarkerLists();

  // Baselines. The colour applies to all of them.
  void BaselineColor(std::int32_t color) { baselineColor_ = color; }
  // Ends in 0 .. n - 1 in either order. With optionals the ends are those raw values; without, they
  // lie on the trace and their values are written back in mV (the chart's values). False when not
  // drawn.
  bool DrawBaseline(const ChromatogramPresenter& trace, std::int32_t xStart, std::int32_t xEnd, bool useOptionals,
                    double& yStart, double& yEnd);
  // Drops: the colour is taken even when the line is not drawn.
  void DropColor(std::int32_t color) { dropColor_ = color; }
  // A vertical line at the valley from the trace to the contact value (raw). False when not drawn.
  bool DrawDrop(const ChromatogramPresenter& trace, std::int32_t xValley, double contactRaw);

  // One label point at the peak top, appended in peak order; clear starts again from peak 1. A
  // second label at the same point is not added. False when not added.
  bool AddPeakLabel(const ChromatogramPresenter& trace, bool clear, std::int32_t xTop);

  // The common marker drawing: `set` 1 to 3, ends in 0 .. n - 1 with end not below start; a negative
  // colour is red. Window markers (set 2) also keep their exact ends in the lists.
  bool DrawMarkers(const ChromatogramPresenter& trace, std::int32_t xStart, std::int32_t xEnd, std::int32_t color, int set);
  // A peak window reaching past the chromatogram is cut to it.
  bool DrawWindowMarkers(const ChromatogramPresenter& trace, std::int32_t xStart, std::int32_t xEnd, std::int32_t color);

  void SetChartText(int x, int y, const std::string& text, std::int32_t color);

  // Before every redraw: baseline markers 10 px and peak markers 5 px below (start) and above (end)
  // the trace, then window markers 3 px outside the window and 3 and 9 px above the plot's bottom.
  void Place(const ChromatogramPresenter& view);

  const std::vector<ChartLine>& Baselines() const { return baselines_; }
  std::int32_t BaselineColor() const { return baselineColor_; }
  const std::vector<ChartLine>& Drops() const { return drops_; }
  std::int32_t DropColor() const { return dropColor_; }
  const std::vector<ChartPoint>& PeakLabels() const { return labels_; }
  // Set 1 to 3.
  const MarkerPair& Markers(int set) const { return markers_[static_cast<std::size_t>(set - 1)]; }
  // The stored window ends of a set (only set 2 is filled).
  const std::vector<ChartPoint>& StartList(int set) const { return startLists_[static_cast<std::size_t>(set - 1)]; }
  const std::vector<ChartPoint>& EndList(int set) const { return endLists_[static_cast<std::size_t>(set - 1)]; }
  const ChartText& Text() const { return text_; }

 private:
  void storeWindowMarkers(int set, ChartPoint start, ChartPoint end);
  void placeMarkers(const ChromatogramPresenter& view, int set);
  void placeWindowMarkers(const ChromatogramPresenter& view);

  std::vector<ChartLine> baselines_;
  std::int32_t baselineColor_ = kBgrBlue;
  std::vector<ChartLine> drops_;
  std::int32_t dropColor_ = kBgrBlue;
  std::vector<ChartPoint> labels_;
  std::array<MarkerPair, 3> markers_{};
  std::array<std::vector<ChartPoint>, 3> startLists_{};
  std::array<std::vector<ChartPoint>, 3> endLists_{};
  ChartText text_;
};

}  // namespace workbench::results
