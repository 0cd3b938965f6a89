/*
 * Finishes the write-back of the verification checks and carries the table's enabled switch
 * between the application and the settings tab. ShowVerfEnabled loads switchOn and
 * GetVerfProperties stores it, also on unload.
 */
#include "VerificationTable.h"

#include "GridPresenter.h"

namespace workbench::appsettings {

void VerificationTable::CloseWriteBack(grid::GridPresenter& grid) {
  MarkUnusedAfterLastRow(grid, &CAnyApp::SetUnusedVerfComp);
  // The header is not counted, but the empty new row is: three checks give 5 - 1 = 4.
  if (const auto app = root_.DAppl()) app->VerfTotalComp(static_cast<std::int16_t>(grid.Rows() - 1));
}

const SettingsTab* VerificationTable::Settings() const {
  static const SettingsTab tab{"Verification Settings",
                               "Verification Table",
                               "Verification parameters",
                               {{"chkVerfEnabled", "Verification table enabled", nullptr}}};
  return &tab;
}

void VerificationTable::ShowVerfEnabled() {
  const auto app = root_.DAppl();
  // Without an application the switch reads as off.
  switchOn = app && app->VerfEnabled();
}

std::int32_t VerificationTable::GetVerfProperties() {
  if (const auto app = root_.DAppl()) app->VerfEnabled(switchOn);
  return 0;
}

}  // namespace workbench::appsettings
