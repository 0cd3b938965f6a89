#pragma once
// The method wizard dialog's logic (dlgMethWizard) without a display: per channel a column of four
// ticks (instrument settings, integration events, peak table from the sample results, calibration
// settings); channels not installed are greyed and unticked; OK applies the ticked parts through
// the method defaults, then restores the integration parameters of all four channels, the export
// switches and the method properties; Cancel and the close box change nothing.
#include "MethodWizard.h"

#include <array>
#include <cstdint>

namespace workbench::method {

class MethodWizardPresenter {
 public:
  enum Row { kInstSettings, kIntEvents, kPkTable, kCalib };
  static constexpr int kRows = 4;
  static constexpr int kChannels = 4;
  struct Box {
    bool checked = false;
    bool enabled = true;
  };

  MethodWizardPresenter(MethodWizard& defaults, ComRef<CConfig> config) : defaults_(defaults), config_(std::move(config)) {}

  // The dialog loads: the ticks of its design state, then the missing channels greyed.
  void Load();
  void DisableMissingChannels();
  // The user ticks or unticks a box (channel 1-4); a greyed box takes no tick.
  void Tick(Row row, int channel, bool checked);
  void ApplyWizard();
  void OK();
  void Cancel() { bOK_ = false; }
  // The close box and the frame's unload after the dialog returned.
  void Unload() { bOK_ = false; }

  bool bOK() const { return bOK_; }
  const Box& box(Row row, int channel) const { return boxes_[row][index(channel)]; }
  bool channelEnabled(int channel) const { return labelEnabled_[index(channel)]; }

 private:
  static std::size_t index(int channel) { return static_cast<std::size_t>(channel - 1); }
  bool installed(int channel) const;

  MethodWizard& defaults_;
  ComRef<CConfig> config_;
  std::array<std::array<Box, kChannels>, kRows> boxes_{};
  std::array<bool, kChannels> labelEnabled_{true, true, true, true};
  bool bOK_ = false;
};

}  // namespace workbench::method
