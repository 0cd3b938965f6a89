#pragma once
// An application wizard that records the choices it is given instead of changing the application.
#include "AppWizard.h"

#include <vector>

namespace workbench::gasquality {

struct ChoicesSeen : AppWizard {
  using AppWizard::AppWizard;
  std::vector<AppWizardChoices> applied;
  void LoadEnergyMeterTemplate(const AppWizardChoices& c) override { applied.push_back(c); }
};

}  // namespace workbench::gasquality
