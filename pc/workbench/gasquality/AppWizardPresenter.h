#pragma once
// The application wizard dialog without a display: one selected option per group, the check
// boxes, the owner's choice of the GOST 31369 option, and OK and Cancel. The dialog on Qt mirrors
// these values and calls Ok or Cancel.
#include "AppWizard.h"
#include "MainModule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::gasquality {

class AppWizardPresenter {
 public:
  static constexpr const char* kCaption = "Application Wizard";
  static constexpr const char* kGostOwner = workbench::MainModule::kBrandedOwner;
  static constexpr std::int16_t kGost31369 = 6;
  static constexpr int kHelpTopic = 152;

  explicit AppWizardPresenter(AppWizard& wizard) : wizard_(wizard) {}

  // The registry's Owner value (the default owner when it cannot be read): "GOST 31369" is shown
  // for the branded owner only, spelt exactly.
  void SetOwnerChoices(const std::string& owner) { gostShown_ = owner == kGostOwner; }
  bool gostShown() const { return gostShown_; }
  // The energy-meter codes the dialog shows, in their rows: erase and skip; five templates; five
  // more; "ISO 15-0" under "ISO 15-15".
  std::vector<std::vector<std::int16_t>> EnergyMeterRows() const;

  // Every group starts on "Skip" and every box clear.
  std::int16_t norm = 1, energyMeter = 1, verification = 1, alarms = 1, analogOutputs = 1, timedRelays = 1,
               localDisplay = 1;
  bool streamSelection = false, injection = false;
  bool remoteCalibration = false, remoteVerification = false, remoteSeqLine = false, externalDevice = false;

  AppWizardChoices ReadChoices() const;
  // Applies the choices, then bOK.
  void Ok();
  void Cancel() { bOK = false; }

  bool bOK = false;

 private:
  AppWizard& wizard_;
  bool gostShown_ = false;
};

}  // namespace workbench::gasquality
