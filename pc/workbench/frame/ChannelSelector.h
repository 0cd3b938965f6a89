#pragma once
// The channel selector's entries, the channel its text names, and the switch of the open
// per-channel editors to a newly chosen channel (frmMain.cmbChannel_Click).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAppStatusGUI;

namespace workbench {

class ChildWindows;
class FrameInstrument;

struct ChannelFacts {
  bool installed = false;
  std::string name;  // as configured, UTF-8; NULs and surrounding blanks do not count
  bool disabled = false;
};

// One entry per installed channel 1-4: "n: " and the name cut to 18 characters, or "n: Channel n".
std::vector<std::string> ChannelEntries(const std::array<ChannelFacts, 4>& channels);

// The leading number of the selector's text when it lies from 1 to 4; otherwise (an empty text
// too) 1.
std::int32_t SelectedChannel(const std::string& text);

// Moves the open per-channel editors to `newChannel`: the channel's closed chromatogram window is
// shown again and emptied (emptyChannelWindow with the channel and true); then each open editor
// (integration events, peak table, calibration curve, advanced settings, properties, calibration
// level) writes back with SelChan on the previous channel and fills again with SelChan on the new
// one; SelChan ends on the new channel. Write-back results are not examined.
struct ChannelSwitch {
  FrameInstrument& instrument;  // SelChan
  const CAppStatusGUI& gui;
  const ChildWindows& windows;
  std::function<void(std::int32_t lChannel, bool bNormal)> emptyChannelWindow;

  void operator()(std::int32_t newChannel) const;
};

}  // namespace workbench
