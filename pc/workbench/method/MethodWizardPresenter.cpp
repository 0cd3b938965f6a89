/*
 * Keeps the wizard's ticks apart from the widgets and turns them into calls on the method
 * defaults. Load must come first: it enables and presets every box, then clears the channels that
 * are not installed. Nothing reaches the method until OK, which applies the parts and only then
 * sets the flag the caller reads.
 */
#include "MethodWizardPresenter.h"

namespace workbench::method {

void MethodWizardPresenter::Load() {
  for (int c = 1; c <= kChannels; ++c) {
    labelEnabled_[index(c)] = true;
    for (int r = 0; r < kRows; ++r) boxes_[r][index(c)] = {r == kPkTable || r == kCalib, true};
  }
  bOK_ = false;
  DisableMissingChannels();
}

bool MethodWizardPresenter::installed(int channel) const {
  // With no configuration or no channel record, the channel counts as not installed.
  const auto cc = config_ ? config_->Channel(channel) : nullptr;
  return cc && cc->ChanInstalled();
}

void MethodWizardPresenter::DisableMissingChannels() {
  for (int c = 1; c <= kChannels; ++c) {
    if (installed(c)) continue;
    labelEnabled_[index(c)] = false;
    for (int r = 0; r < kRows; ++r) boxes_[r][index(c)] = {false, false};
  }
}

void MethodWizardPresenter::Tick(Row row, int channel, bool checked) {
  if (channel < 1 || channel > kChannels) return;
  Box& b = boxes_[row][index(channel)];
  if (b.enabled) b.checked = checked;
}

void MethodWizardPresenter::ApplyWizard() {
  for (int c = 1; c <= kChannels; ++c) {
    if (installed(c)) {
      if (box(kInstSettings, c).checked) defaults_.SetDefaultChannelMethod(c);
      if (box(kIntEvents, c).checked) defaults_.SetDefaultIntegrationEvents(c);
      if (box(kPkTable, c).checked) defaults_.BuildPeakTableFromResults(c);
      if (box(kCalib, c).checked) defaults_.SetDefaultCalibration(c);
    }
    // Outside the installed test on purpose of scope: this runs for all four channels, whatever is
    // ticked.
    defaults_.SetDefaultIntegrationParameters(c);
  }
  defaults_.SetDefaultExportSettings();
  defaults_.SetDefaultMethodProperties();
}

void MethodWizardPresenter::OK() {
  ApplyWizard();
  bOK_ = true;
}

}  // namespace workbench::method
