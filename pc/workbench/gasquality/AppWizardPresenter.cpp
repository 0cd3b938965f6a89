/*
 * Turns the selected options and check boxes into the choices record the wizard works on, and
 * hands that record over on OK.
 */
#include "AppWizardPresenter.h"

namespace workbench::gasquality {

std::vector<std::vector<std::int16_t>> AppWizardPresenter::EnergyMeterRows() const {
  std::vector<std::int16_t> first{2, 3, 4, 5};
  // With the GOST option shown this row becomes 2, 3, 4, 5, 6; otherwise code 6 is in no row.
  if (gostShown_) first.push_back(kGost31369);
  return {{0, 1}, first, {8, 9, 10, 11, 12}, {7}};
}

AppWizardChoices AppWizardPresenter::ReadChoices() const {
  auto ticked = [](bool on) { return static_cast<std::int16_t>(on ? -1 : 0); };
  AppWizardChoices c;
  c.normalization = norm;
  c.energyMeter = energyMeter;
  c.verification = verification;
  c.analogOutputs = analogOutputs;
  c.alarms = alarms;
  c.timedRelays = timedRelays;
  // Both boxes ticked give 1 | 2 = 3; injection alone gives 2.
  c.timedRelayEvents = static_cast<std::int16_t>((streamSelection ? 1 : 0) | (injection ? 2 : 0));
  c.remoteCalibration = ticked(remoteCalibration);
  c.remoteVerification = ticked(remoteVerification);
  c.remoteSeqLine = ticked(remoteSeqLine);
  c.externalDevice = ticked(externalDevice);
  c.localDisplay = localDisplay;
  return c;
}

void AppWizardPresenter::Ok() {
  wizard_.ApplyChoices(ReadChoices());
  bOK = true;
}

}  // namespace workbench::gasquality
