/*
 * Keeps one channel's chromatogram window without widgets: points and results go into the
 * presenter, and the surface is then asked to redraw. Live blocks enter at the feed, which checks
 * them, handles a pending clear request and passes them to the attached windows, where the channel
 * number decides whether they are appended. Load attaches a window to the feed; a granted close or
 * destruction detaches it. During a bulk load points are stored, but the axis update and redraw
 * wait until it ends.
 */
#include "ChromatogramEditor.h"

#include "Generic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace workbench::results {

ChromatogramEditor::~ChromatogramEditor() {
  // The feed keeps plain pointers to its windows, so a window must leave the list before it dies.
  // After a granted QueryUnload it is no longer listed and Detach does nothing.
  if (const auto feed = p_.feed.lock()) feed->Detach(*this);
}

void ChromatogramEditor::Load() {
  // Set before updateCaption, which writes nothing until the window is loaded; a channel set
  // earlier is only stored and shows up here.
  loaded_ = true;
  updateCaption();
  // The chart as initChart leaves it, but the window is not marked open yet: it is made before its
  // channel is set, and channel 1's flag would claim a window that channel 1 does not have.
  initChart();
  view_.AutomaticHeight(true);
  // Attached last, so that the first live block finds the series and the run view already set up.
  if (const auto feed = p_.feed.lock()) feed->Attach(*this);
}

void ChromatogramEditor::SetChannel(std::int32_t lChannel) {
  channel_ = lChannel;
  updateCaption();
}

std::string ChromatogramEditor::Caption() const {
  return "Channel " + std::to_string(channel_) + ": " + Generic::StripNulls(p_.link.ChannelName(channel_));
}

void ChromatogramEditor::updateCaption() {
  if (loaded_ && surface_) surface_->SetCaption(Caption());
}

void ChromatogramEditor::redraw() {
  if (surface_) surface_->Redraw();
}

void ChromatogramEditor::InitChart() {
  // Uses the stored channel, so SetChannel has to come first; otherwise the default, channel 1, is
  // marked.
  p_.gui.Show().InstChanChrom(channel_, true);
  initChart();
}

void ChromatogramEditor::initChart() {
  ClearChart();
  // The run time is read for the channel stored at this moment; SetChannel alone does not refresh
  // it.
  SetRunParams(p_.link.MethodRuntime(channel_), 100);
  view_.PreviousViewType(kGrowing);
  SetChromOffsetParams(5, 5);
  SetTitle(false, "", 0, 2, kBlue);
}

void ChromatogramEditor::ClearChart() {
  if (surface_) surface_->CreateSeries();
  view_.Results().Clear();
  view_.ClearPoints();
  view_.AutomaticHeight(true);
  redraw();
}

void ChromatogramEditor::ClearForReprocess() {
  // Both places have to be emptied: the chart refills its result series from the view's results on
  // each redraw, so clearing the surface alone would bring them back.
  if (surface_) surface_->ClearResults();
  view_.Results().Clear();
  redraw();
}

void ChromatogramEditor::SelectOpenFast(bool openFast) {
  if (!SeriesValid()) return;
  view_.OpenFast(openFast);
  surface_->SetLoading(openFast);
  // Switching bulk loading on ends here. Switching it off makes up, once, for the axis updates and
  // redraws that the append methods skipped.
  if (openFast) return;
  view_.SetGraphView();
  view_.FitHeightToData();
  redraw();
}

namespace {

// A raw value given as a double, as the store keeps it: rounded (halves to even), held to 32 bits.
std::int32_t RawOf(double value) {
  // NaN fails both limit comparisons below and would reach the integer cast, whose result is
  // undefined for it.
  if (std::isnan(value)) return 0;
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The limits are tested before the
  // cast, so 3e9 is held at 2147483647 instead of overflowing.
  const double r = std::nearbyint(value);
  if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

void ChromatogramEditor::AddChromPoint(double raw) {
  if (!SeriesValid()) return;
  view_.AppendPoint(RawOf(raw));
  if (view_.OpenFast()) return;
  view_.SetGraphView();
  redraw();
}

void ChromatogramEditor::AddChromPoints(const std::int32_t* raw, std::int32_t count) {
  // A count of zero or less must leave before the cast to size_t, which would turn -1 into a huge
  // length.
  if (!SeriesValid() || count <= 0) return;
  view_.AppendPoints(raw, static_cast<std::size_t>(count));
  if (view_.OpenFast()) return;
  view_.SetGraphView();
  redraw();
}

std::int32_t ChromatogramEditor::GetChromTotalPoints() const { return SeriesValid() ? view_.Count() : 0; }

std::int32_t ChromatogramEditor::GetChromSinglePoint(std::int32_t nPoint) const {
  return SeriesValid() ? view_.Point(nPoint) : 0;
}

std::int32_t ChromatogramEditor::GetChromPointArray(std::vector<double>& xArray, std::vector<double>& yArray) const {
  // Without a valid trace series the count is 0, so both vectors come back empty whatever they
  // held before.
  const std::int32_t n = GetChromTotalPoints();
  xArray.assign(static_cast<std::size_t>(n), 0);
  yArray.assign(static_cast<std::size_t>(n), 0);
  for (std::int32_t i = 0; i < n; ++i) {
    xArray[static_cast<std::size_t>(i)] = SecondsOf(i);
    yArray[static_cast<std::size_t>(i)] = view_.Point(i);
  }
  return n;
}

void ChromatogramEditor::SetRunParams(std::int32_t lRuntime, std::int16_t nFrequency) {
  view_.SetRunParams(lRuntime, nFrequency);
}

void ChromatogramEditor::SetTitle(bool bShow, const std::string& strTitle, std::int32_t lsize,
                                  std::int32_t alignment, std::int32_t lColor) {
  // Kept even without a surface, so Title() still answers; a surface set later gets it only
  // through another SetTitle.
  title_ = {bShow, strTitle, lsize, alignment, lColor};
  if (surface_) surface_->SetTitle(title_);
}

void ChromatogramEditor::SetRunviewParams(std::int16_t nViewtype, std::int32_t lViewlength, std::int16_t nDimension) {
  if (view_.SetRunview(nViewtype, lViewlength, nDimension)) redraw();
}

void ChromatogramEditor::SetGraphView() {
  view_.SetGraphView();
  redraw();
}

void ChromatogramEditor::SetChromOffsetParams(std::int32_t lUpperOffset, std::int32_t lLowerOffset) {
  view_.SetOffsets(lUpperOffset, lLowerOffset);
  redraw();
}

void ChromatogramEditor::InstantZoom(const workbench::ZoomFactor& factor) {
  const double f = std::visit([](auto v) { return static_cast<double>(v); }, factor);
  if (view_.OpenFast()) return;
  // Without a trace series there is nothing to scale, but automatic height is still switched off.
  if (SeriesValid())
    view_.InstantZoom(f);
  else
    view_.AutomaticHeight(false);
  redraw();
}

void ChromatogramEditor::CopyToClipboard() {
  if (surface_) surface_->CopyToClipboard();
}

void ChromatogramEditor::DrawBaseline(std::int32_t lXStart, std::int32_t lXend, bool bUseOptionals, double& dYStartOpt,
                                      double& dYEndOpt, std::int32_t lBaselineColor) {
  if (!toolValid(0) || !seriesValid(0)) return;
  // The colour is stored before the baseline is tried, so it changes even when DrawBaseline
  // returns false and no redraw follows.
  view_.Results().BaselineColor(lBaselineColor);
  if (view_.Results().DrawBaseline(view_, lXStart, lXend, bUseOptionals, dYStartOpt, dYEndOpt)) redraw();
}

void ChromatogramEditor::DrawPerpendicularDrop(std::int32_t lXDropValley, double& dYDropBaselineContact,
                                               std::int32_t lBaselineColor) {
  if (toolValid(3)) view_.Results().DropColor(lBaselineColor);
  // The checks run left to right, so with an invalid series or tool DrawDrop is not called and
  // dYDropBaselineContact keeps its value.
  if (seriesValid(0) && toolValid(3) && view_.Results().DrawDrop(view_, lXDropValley, dYDropBaselineContact)) redraw();
}

void ChromatogramEditor::SetPeakAnnotationSettings(bool bClearAnnotations, std::int32_t lXTop, std::int32_t /*lColor*/) {
  if (!seriesValid(1) || !toolValid(0)) return;
  view_.Results().AddPeakLabel(view_, bClearAnnotations, lXTop);
  redraw();
}

void ChromatogramEditor::DrawPeakMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColorBegin,
                                         std::int32_t /*lColorEnd*/) {
  DrawMarkers(lXStart, lXend, lColorBegin < 0 ? kBgrCyan : lColorBegin, kPeakMarkers);
}

void ChromatogramEditor::DrawBaselineMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColor) {
  DrawMarkers(lXStart, lXend, lColor < 0 ? kBgrCyan : lColor, kBaselineMarkers);
}

void ChromatogramEditor::DrawPeakWindowMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColor) {
  if (!seriesValid(0) || !seriesValid(5) || !seriesValid(6)) return;
  if (view_.Results().DrawWindowMarkers(view_, lXStart, lXend, lColor)) redraw();
}

void ChromatogramEditor::DrawMarkers(std::int32_t lXStart, std::int32_t lXend, std::int32_t lColor,
                                     std::int16_t MarkerSet) {
  if (MarkerSet < kPeakMarkers || MarkerSet > kBaselineMarkers) return;
  // Each set owns two neighbouring series: set 1 gives 3 and 4, set 3 gives 7 and 8. The range
  // check above keeps other set numbers from reaching unrelated series.
  if (!seriesValid(0) || !seriesValid(2 * MarkerSet + 1) || !seriesValid(2 * MarkerSet + 2)) return;
  if (view_.Results().DrawMarkers(view_, lXStart, lXend, lColor, MarkerSet)) redraw();
}

void ChromatogramEditor::DisplayChartText(std::int32_t lXCoor, std::int32_t lYCoor, const std::string& strText,
                                          std::int32_t lColor) {
  if (!surface_) return;
  const double width = surface_->WidthTwips();
  const double height = surface_->HeightTwips();
  if (lXCoor < 0 || lXCoor > width - 1 || lYCoor < 0 || lYCoor > height - 1) return;
  // Leaving here or at the position check keeps the previous chart text.
  if (!toolValid(1)) return;
  view_.Results().SetChartText(lXCoor, lYCoor, strText, lColor);
  redraw();
}

bool ChromatogramEditor::GetMarkText(int series, std::int32_t index, std::string& text, int& arrowLength) const {
  if (view_.OpenFast()) return false;
  if (series == 1)
    text = chromData_ ? chromData_->GetPeakLabel(channel_, index) : std::string();
  else if (series == 2)
    text = workbench::ChromDataPort::GetChannelTitle(channel_);
  // Measured from the text chosen above, so it has to come after it.
  if (seriesValid(1)) arrowLength = ArrowLength(text);
  return true;
}

bool ChromatogramEditor::QueryUnload() {
  // Each read may fail; a failed one lets the window close.
  bool refuse = false;
  try {
    refuse = p_.link.ChanInstalled(channel_) && !p_.link.AppAborted();
  } catch (...) {
    refuse = false;
  }
  // A refused close changes nothing: the window stays loaded and keeps receiving blocks.
  if (refuse) return false;
  loaded_ = false;
  if (const auto feed = p_.feed.lock()) feed->Detach(*this);
  return true;
}

void ChromatogramEditor::OnLiveBlock(std::int32_t lChannel, std::int32_t count, const std::int32_t* raw) {
  if (lChannel != channel_) return;
  AddChromPoints(raw, count);
}

void ChromatogramFeed::Attach(ChromatogramEditor& window) {
  // A window listed twice would append every block twice.
  for (const ChromatogramEditor* w : windows_)
    if (w == &window) return;
  windows_.push_back(&window);
}

void ChromatogramFeed::Detach(ChromatogramEditor& window) {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (*it == &window) {
      windows_.erase(it);
      return;
    }
  }
}

void ChromatogramFeed::AddChromDataPoint(std::int32_t lChannel, std::int32_t lNrOfPoints,
                                         const std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA>& lDataPoints) {
  // The channel check also guards the shift below. A count of 0 passes, so an empty block can
  // still carry out a clear request.
  if (lChannel < 1 || lChannel > 4 || lNrOfPoints < 0 ||
      lNrOfPoints > static_cast<std::int32_t>(lDataPoints.size())) {
    if (log_)
      *log_ << "KeldaInst: live chromatogram block dropped: channel " << lChannel << ", " << lNrOfPoints
            << " points\n";
    return;
  }
  // With no window attached, a clear request stays pending for a later block.
  if (windows_.empty()) return;
  // Windows made or closed while the block is handled take part from the next block on.
  const std::vector<ChromatogramEditor*> windows = windows_;
  const auto bit = static_cast<std::uint8_t>(1u << (lChannel - 1));
  const std::uint8_t request = link_.RequestToClearTeeChart();
  if (request & bit) {
    // Only this channel's bit is taken down: with channels 1 and 3 pending (5), a block for
    // channel 1 leaves 4. It happens before prepare_, so a block arriving during that call does
    // not clear again.
    link_.RequestToClearTeeChart(static_cast<std::uint8_t>(request & ~bit));
    if (prepare_) prepare_(lChannel);
  }
  // The copy may still name a window that prepare_ or an earlier handler closed; looking it up in
  // the current list first keeps its stale pointer from being called.
  for (ChromatogramEditor* w : windows)
    if (std::find(windows_.begin(), windows_.end(), w) != windows_.end())
      w->OnLiveBlock(lChannel, lNrOfPoints, lDataPoints.data());
}

workbench::results::PrintedChromatogram ChromatogramEditor::PrintedTrace() const {
  workbench::results::PrintedChromatogram trace;
  const AxisRange time = view_.TimeAxis();
  const AxisRange mv = view_.MilliVoltAxis();
  trace.timeMin = time.min;
  trace.timeMax = time.max;
  trace.signalMin = mv.min;
  trace.signalMax = mv.max;
  constexpr int kColumns = 4000;
  // Uses the axes on view, so a zoomed window prints its zoomed part. The fixed column count makes
  // the reduction independent of the window's width on screen.
  for (const TracePoint& p : DecimatePerColumn(view_.Points(), time, kColumns)) trace.points.push_back({p.x, p.y});
  return trace;
}

}  // namespace workbench::results
