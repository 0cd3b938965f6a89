/*
 * Prepares one channel's chromatogram window for a new run. The window is looked up again after
 * the emptying, which may have created it, and a window of another type is left as it is.
 */
#include "StartOfRunStandIn.h"

#include "ChromatogramWindow.h"

namespace results {

void StartOfRunStandIn::operator()(std::int32_t channel) const {
  if (channel < 1 || channel > 4 || !channelUsed || !channelUsed(channel)) return;
  const std::shared_ptr<ChannelWindow> before = gui.ChannelData(channel);
  const bool normal = !before || before->Frame().WindowState() != workbench::kStateMaximized;
  if (emptyChannelWindow) emptyChannelWindow(channel, normal);
  if (const auto w = std::dynamic_pointer_cast<ChromatogramWindow>(gui.ChannelData(channel))) {
    w->SetRunviewParams(kGrowing, 0, 0);
    w->SetChromOffsetParams(5, 5);
  }
}

}  // namespace results
