/*
 * Computes rectangles only and moves no window: the run mode picks the top row, whose last window
 * supplies the bottom edge and height from which the chromatogram row beneath is measured.
 */
#include "DefaultLayout.h"

#include "InstrumentLinkEnums.h"
#include "WindowFrame.h"

namespace workbench {

AppLayout DefaultAppLayout(const AppLayoutInput& in) {
  const double W = in.width;
  const double H = in.height;
  AppLayout layout;
  WindowRect top;
  if (in.runMode == armService) {
    layout.calibrationAmounts = WindowRect{0, 0, H / 2, W / 2};
    top = *layout.calibrationAmounts;
  } else {
    layout.applicationReport = WindowRect{0, 0, H / 2, W / 2};
    layout.instrumentStatus = WindowRect{0, W / 2, H / 2, W / 2 - 200};
    top = *layout.instrumentStatus;
  }
  const double rowBottom = RoundHalfEven(*top.height + top.top);
  const double rowHeight = RoundHalfEven(*top.height);

  int installed = 0;
  for (const ChannelFacts& c : in.channels) installed += c.installed ? 1 : 0;
  double left = 0;
  for (std::size_t k = 0; k < in.channels.size(); ++k) {
    const ChannelFacts& c = in.channels[k];
    if (!c.installed || c.disabled) continue;
    WindowRect r;
    r.top = rowBottom;
    r.left = left;
    // installed is at least 1 here, as this channel passed the test above. With W 18000, H 13500
    // and two installed, enabled channels, the row starts at 6750, each window is 8900 x 4900 and
    // the second stands at left 8900.
    if (W - 200 > 500) r.width = (W - 200) / installed;
    if (H - 1850 - rowHeight > 500) {
      r.height = H - 1850 - rowHeight;
      left = RoundHalfEven(r.width.value_or(in.chromWidths[k]) + left);
    }
    layout.chromatograms[k] = r;
  }
  return layout;
}

}  // namespace workbench
