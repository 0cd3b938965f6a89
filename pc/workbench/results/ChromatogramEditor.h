#pragma once
// The chromatogram window of one channel (1-4), without widgets: its life (load, caption, close),
// the points it stores (live blocks during a run, bulk from a file) and the operations the frame,
// the data-file module and the method editor call on it. What it shows is decided by its
// ChromatogramPresenter and drawn by a ChromatogramSurface (the Qt chart, ChromatogramChart).
//
// Readers of the points: GetChromTotalPoints, GetChromSinglePoint, GetChromPointArray, or View().
// A bulk load: SetRunviewParams(2, n, 0), SelectOpenFast(true), n × AddChromPoint, SelectOpenFast(false).
// Integration results: DrawBaseline, DrawPerpendicularDrop, SetPeakAnnotationSettings, the marker
// operations and DisplayChartText keep them in the view's ChromatogramResults, which the chart draws;
// the chart asks GetMarkText for the label texts. Printing (AttachChromToCurrentPrintJob) belongs to
// the chart itself: MdiChromatogramEditor::Chart() in the program.
#include "ChildWindows.h"
#include "ChromatogramPorts.h"
#include "ChromatogramPresenter.h"
#include "DocumentPorts.h"
#include "IEventControl.h"
#include "PrintedChromatogram.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace workbench::results {

class ChromatogramFeed;

class ChromatogramEditor : public ChannelEditor, public workbench::results::ChromatogramPrintSource {
 public:
  static constexpr std::int32_t kHelpTopic = 156;
  static constexpr std::int32_t kBlue = 0xFF0000;

  struct Parts {
    CAppStatusGUI& gui;
    ChromatogramLink& link;
    // Live blocks reach the window through the feed while it is loaded; may be empty.
    std::weak_ptr<ChromatogramFeed> feed;
  };
  explicit ChromatogramEditor(Parts parts) : p_(parts) {}
  ~ChromatogramEditor() override;
  ChromatogramEditor(const ChromatogramEditor&) = delete;
  ChromatogramEditor& operator=(const ChromatogramEditor&) = delete;

  // Where the peak labels and the channel title come from (ChromData); none gives empty texts.
  void SetChromData(workbench::ChromDataPort* chromData) { chromData_ = chromData; }
  // The chart; set before Load. Without one, no series is valid and the point operations do nothing.
  void SetSurface(ChromatogramSurface* surface) { surface_ = surface; }
  // The load: caption, the chart's series and the empty run view, the feed's live blocks.
  void Load();
  bool Loaded() const { return loaded_; }

  // Channel (let): stored, caption rewritten.
  std::int32_t Channel() const { return channel_; }
  void SetChannel(std::int32_t lChannel) override;
  // "Channel <n>: <name>", NULs and surrounding blanks of the name removed.
  std::string Caption() const;

  // initChart: the window marked open, the chart emptied, the method's run time kept, the margins
  // 5 % and 5 %, the header hidden.
  void InitChart() override;
  // The chart emptied: its series made anew, no points, the mV axis fitted again.
  void ClearChart();
  // Integration results removed; the trace stays.
  void ClearForReprocess();
  void SelectOpenFast(bool openFast);
  // One raw value (10 nV) appended; the axes follow unless bulk loading.
  void AddChromPoint(double raw);
  // The raw values of one live block appended, the axes updated once.
  void AddChromPoints(const std::int32_t* raw, std::int32_t count);
  std::int32_t GetChromTotalPoints() const;
  // The raw value of a point; 0 for a point number outside the store.
  std::int32_t GetChromSinglePoint(std::int32_t nPoint) const;
  // Every point's time (s) and raw value; the count.
  std::int32_t GetChromPointArray(std::vector<double>& xArray, std::vector<double>& yArray) const;
  void SetRunParams(std::int32_t lRuntime, std::int16_t nFrequency);
  void SetTitle(bool bShow, const std::string& strTitle, std::int32_t lsize, std::int32_t alignment, std::int32_t lColor);
  const ChartTitle& Title() const { return title_; }

  // View, zoom and output.
  void SetRunviewParams(std::int16_t nViewtype, std::int32_t lViewlength, std::int16_t nDimension) override;
  void SetGraphView();
  void SetChromOffsetParams(std::int32_t lUpperOffset, std::int32_t lLowerOffset) override;
  void InstantZoom(const workbench::ZoomFactor& factor) override;
  void CopyToClipboard() override;

  // Integration results. Each checks the series and tools it uses and the point numbers against the
  // store; what fails is not drawn and the rest still is. Colours are 0x00BBGGRR.
  // Baseline ends (raw) come from the optionals or, without them, from the trace and are written back.
  void DrawBaseline(std::int32_t lXStart, std::int32_t lXend, bool bUseOptionals, double& dYStartOpt, double& dYEndOpt,
                    std::int32_t lBaselineColor);
  void DrawPerpendicularDrop(std::int32_t lXDropValley, double& dYDropBaselineContact, std::int32_t lBaselineColor);
  // One label point per detected peak, in peak order; bClearAnnotations for the first. lColor is not
  // used: labels are blue.
  void SetPeakAnnotationSettings(bool bClearAnnotations, std::int32_t lXTop, std::int32_t lColor);
  // A negative colour is cyan for peak and baseline markers and red for the others; lColorEnd is not
  // used.
  void DrawPeakMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColorBegin, std::int32_t lColorEnd);
  void DrawBaselineMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColor);
  void DrawPeakWindowMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColor);
  void DrawMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColor, std::int16_t MarkerSet);
  // The one chart text at a pixel position of the chart (checked against its size in twips).
  void DisplayChartText(std::int32_t lXCoor, std::int32_t lYCoor, const std::string& strText, std::int32_t lColor);
  // The label texts the chart asks for while it paints: series 1 the peak label of point `index`,
  // series 2 the channel title; other series keep `text`. `arrowLength` (series 1's marks) becomes
  // 2.5 per character. Nothing changes while bulk loading (false).
  bool GetMarkText(int series, std::int32_t index, std::string& text, int& arrowLength) const;

  // The close request: refused while the channel is installed and the program is not aborting.
  bool QueryUnload() override;

  // The live block's handler (every loaded window gets every block; the feed checks it first).
  void OnLiveBlock(std::int32_t lChannel, std::int32_t count, const std::int32_t* raw);

  // The chromatogram page's trace: the visible time and millivolt ranges, and the points within
  // them reduced to a first and a last point per 0.05 mm of an A4 page's width.
  workbench::results::PrintedChromatogram PrintedTrace() const override;
  ChromatogramPresenter& View() { return view_; }
  const ChromatogramPresenter& View() const { return view_; }
  bool SeriesValid() const { return surface_ && surface_->IsSeriesValid(0, false); }

 private:
  void updateCaption();
  void redraw();
  void initChart();

  Parts p_;
  bool seriesValid(int n) const { return surface_ && surface_->IsSeriesValid(n, false); }
  bool toolValid(int n) const { return surface_ && surface_->IsToolValid(n, false); }

  ChromatogramSurface* surface_ = nullptr;
  workbench::ChromDataPort* chromData_ = nullptr;
  ChromatogramPresenter view_;
  ChartTitle title_;
  std::int32_t channel_ = 1;
  bool loaded_ = false;
};

// The one subscriber to the event control's live blocks: checks each block once, acts on a pending
// clear request for its channel once, then hands it to every loaded chromatogram window. A block with
// a channel outside 1-4 or a count outside 0-1000 is dropped whole with one log line.
class ChromatogramFeed : public IEventControlEvents {
 public:
  ChromatogramFeed(ChromatogramLink& link, std::function<void(std::int32_t)> prepareForStartOfRun, std::ostream* log)
      : link_(link), prepare_(std::move(prepareForStartOfRun)), log_(log) {}

  void Attach(ChromatogramEditor& window);
  void Detach(ChromatogramEditor& window);
  std::size_t WindowCount() const { return windows_.size(); }

  void AddChromDataPoint(std::int32_t lChannel, std::int32_t lNrOfPoints,
                         const std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA>& lDataPoints) override;

 private:
  ChromatogramLink& link_;
  std::function<void(std::int32_t)> prepare_;
  std::ostream* log_;
  std::vector<ChromatogramEditor*> windows_;
};

}  // namespace workbench::results
