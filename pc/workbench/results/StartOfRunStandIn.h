#pragma once
// frmMain.PrepareTeechartForStartOfRun until the run cycle's reactions land: a used channel's
// chromatogram window emptied for a new run (made when missing, normal unless maximised, shown, its
// chart initialised), then the growing run view from 0 points and margins of 5 % and 5 %.
#include "ChildWindows.h"

#include <cstdint>
#include <functional>

namespace results {

struct StartOfRunStandIn {
  CAppStatusGUI& gui;
  // Whether the channel is used (installed and not disabled) in the configuration.
  std::function<bool(std::int32_t)> channelUsed;
  // frmMain.EmptyChannelWindow(channel, normal).
  std::function<void(std::int32_t, bool)> emptyChannelWindow;
  void operator()(std::int32_t channel) const;
};

}  // namespace results
