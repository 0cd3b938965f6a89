/*
 * Adapts the program's chromatogram windows to the port interface, so the data module can draw and
 * load points without knowing the window class. One class forwards each port call to a single
 * window; the other finds the window for a channel number and keeps one adapter per channel. A
 * port should be fetched through Open or Emptied before a round of work, since only those calls
 * refresh the window behind it.
 */
#pragma once
// The chromatogram data module's windows in the program: the chromatogram windows that
// CAppStatusGUI holds (results::ChromatogramEditor), emptied through the main window's
// EmptyChannelWindow.
#include "ChromWindowPort.h"
#include "ChromatogramEditor.h"

#include <array>
#include <functional>

namespace workbench::dataio {

class ChromatogramWindowChannel : public ChromWindowPort {
 public:
  explicit ChromatogramWindowChannel(results::ChromatogramEditor& window) : w_(&window) {}
  // Swaps the window without making a new adapter, which keeps the port's address stable for
  // callers.
  void Bind(results::ChromatogramEditor& window) { w_ = &window; }

  std::int32_t GetChromTotalPoints() const override { return w_->GetChromTotalPoints(); }
  std::vector<std::int32_t> Points() const override;
  void SetRunviewParams(std::int16_t viewType, std::int32_t viewLength, std::int16_t dimension) override {
    w_->SetRunviewParams(viewType, viewLength, dimension);
  }
  void SelectOpenFast(bool on) override { w_->SelectOpenFast(on); }
  void AddChromPoints(const std::int32_t* raw, std::int32_t count) override { w_->AddChromPoints(raw, count); }
  void ClearForReprocess() override { w_->ClearForReprocess(); }
  void SetPeakAnnotationSettings(bool clearFirst, std::int32_t x, std::int32_t color) override {
    w_->SetPeakAnnotationSettings(clearFirst, x, color);
  }
  void DrawPeakMarkers(std::int32_t xStart, std::int32_t xEnd, std::int32_t colorStart, std::int32_t colorEnd) override {
    w_->DrawPeakMarkers(xStart, xEnd, colorStart, colorEnd);
  }
  void DrawBaseline(std::int32_t xStart, std::int32_t xEnd, bool useValues, double yStart, double yEnd,
                    std::int32_t color) override {
    w_->DrawBaseline(xStart, xEnd, useValues, yStart, yEnd, color);
  }
  void DrawBaselineMarkers(std::int32_t xStart, std::int32_t xEnd, std::int32_t color) override {
    w_->DrawBaselineMarkers(xStart, xEnd, color);
  }
  void DrawPerpendicularDrop(std::int32_t x, double y, std::int32_t color) override {
    w_->DrawPerpendicularDrop(x, y, color);
  }
  void DrawPeakWindowMarkers(std::int32_t xStart, std::int32_t xEnd, std::int32_t color) override {
    w_->DrawPeakWindowMarkers(xStart, xEnd, color);
  }
  void DisplayChartText(std::int32_t x, std::int32_t y, const std::string& text, std::int32_t color) override {
    w_->DisplayChartText(x, y, text, color);
  }

 private:
  // A plain pointer that neither owns the window nor keeps it alive; the constructor and Bind both
  // take a reference, so it starts out non-null.
  results::ChromatogramEditor* w_;
};

class ChromatogramWindowChannels : public ChromWindows {
 public:
  using EmptyChannelWindow = std::function<void(std::int32_t channel, bool makeNormal)>;
  ChromatogramWindowChannels(CAppStatusGUI& gui, EmptyChannelWindow empty) : gui_(gui), empty_(std::move(empty)) {}

  ChromWindowPort* Open(std::int32_t channel) override;
  ChromWindowPort* Emptied(std::int32_t channel) override;

 private:
  ChromWindowPort* bound(std::int32_t channel);

  CAppStatusGUI& gui_;
  // May be left empty: Emptied then skips the call and just returns the channel's current window.
  EmptyChannelWindow empty_;
  // Slot channel - 1, so channel 3 uses index 2. An adapter is made on first use and owned here,
  // so ports must not be used after this object is gone.
  std::array<std::unique_ptr<ChromatogramWindowChannel>, 4> channels_;
};

}  // namespace workbench::dataio
