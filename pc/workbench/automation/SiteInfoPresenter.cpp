/*
 * Carries site information between the shared site record and the texts of the window's boxes.
 * Load raises the open flag, sets up the grid and fills the boxes from the record; the user then
 * changes those texts, and GetLUI parses them and writes them back, which Unload does a last time
 * before it clears the flag. The stream identities take another path: the grid core calls back for
 * its rules, columns and row count, and reads or stores one identity at a time by cell. A firmware
 * check decides whether the two calibration gas values can be shown and stored.
 */
#include "SiteInfoPresenter.h"

#include "CAppStatus.h"
#include "ComboBoxTypeLib.h"
#include "FormRecords.h"
#include "GenericNumber.h"
#include "IInstrument.h"
#include "RunGoing.h"
#include "SequenceBuilder.h"
#include "SiteInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace workbench::automation {

namespace {

// Both captions must end in a colon, because storeCalGas drops their last character without
// looking at it.
constexpr const char* kHVCaption = "Calorific Value:";
constexpr const char* kRelDensCaption = "Density:";

// A box's text as a 16-bit integer, halves to the even one; none when it holds no such number.
std::optional<std::int16_t> toInt16(const std::string& text) {
  double v = 0;
  if (!WorkbenchGeneric::IsNumeric(text, &v) || !std::isfinite(v)) return std::nullopt;
  const double r = std::nearbyint(v);
  // The range is tested after rounding, so "32767.4" passes as 32767 while "32767.5" rounds to
  // 32768 and gives none.
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

}  // namespace

bool SiteInfoPresenter::gridUsed() const { return workbench::automation::AddressableSelector(*p_.root.DConfig()); }

bool SiteInfoPresenter::Running() const { return workbench::RunGoing(p_.root); }

int SiteInfoPresenter::streamRows() const {
  // A configured count of 20 gives 16 rows, and a negative one gives 0.
  return std::clamp<int>(p_.root.DConfig()->SamplerMaxStreams(), 0, kMaxSiteInfoStreams);
}

grid::GridRules SiteInfoPresenter::Rules() const {
  grid::GridRules rules;
  rules.growing = false;
  rules.rowLimit = kMaxSiteInfoStreams;
  // No line commands: the window copies itself whole to the clipboard.
  rules.commands = 0;
  rules.contextMenu = "mnuPopupExport";
  // Every row is a stream: Tab goes on into the last one, and the clipboard takes it.
  rules.numberedLastRowIsData = true;
  rules.clipboardCopiesLastRow = true;
  rules.headerOnlyWithoutRows = true;
  return rules;
}

std::vector<grid::Column> SiteInfoPresenter::Columns() const {
  // The texts take any character of the code page and any length; CSiteInfo keeps 20 characters.
  return {{"#", grid::ColumnKind::Number, 560}, {"Stream Identity", grid::ColumnKind::Text, 3800}};
}

// With no rows the grid shows its header only, as headerOnlyWithoutRows asks.
std::int32_t SiteInfoPresenter::FixedRows() const { return gridUsed() ? streamRows() : 0; }

void SiteInfoPresenter::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  // Records count from 1 and stream tags from 0, so record 1 shows StreamTAG(0).
  if (col == 1) grid.SetText(row, col, p_.root.DSiteInfo()->StreamTAG(record - 1));
}

void SiteInfoPresenter::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  // The core asks only for rows 1 to 16.
  if (col == 1) p_.root.DSiteInfo()->StreamTAG(row - 1, grid.Text(row, col));
}

void SiteInfoPresenter::ContextMenu(const std::string&) {
  // The menu name is ignored. The test is needed because calling an empty std::function throws,
  // and it stays empty until SetRightClick is called.
  if (rightClick_) rightClick_();
}

void SiteInfoPresenter::Load() {
  p_.gui.Show().Set(FormKind::SiteInfo, true);
  // The fallback for a stored density outside 0 to 2, which SetLUI does not take over.
  c_.densityType = 0;
  // The header stands also when the grid is not used and stays unfilled.
  grid_.InitGrid();
  SetLUI();
}

void SiteInfoPresenter::Unload() {
  // The window always closes.
  try {
    // Comes before the store so that an open cell edit is taken over first. Each step has its own
    // try block, so a failure here does not skip GetLUI, and a failure there still lets the flag
    // be cleared.
    grid_.LeaveCell();
  } catch (...) {
  }
  try {
    GetLUI();
  } catch (...) {
  }
  p_.gui.Show().Set(FormKind::SiteInfo, false);
}

std::string SiteInfoPresenter::firmwareMessage(const char* labelCaption) const {
  std::string parameter(labelCaption);
  if (!parameter.empty() && parameter.back() == ':') parameter.pop_back();
  return p_.root.ICompatibility()->GetMsgVersionSupportSiteInfo(sipHV_RelDens, kSiteInfoCaption, parameter);
}

void SiteInfoPresenter::CheckVersionSupportedFeatures() {
  // Asked with etFalseIfValid, so true means the firmware lacks these values; storeCalGas asks the
  // opposite way round.
  const bool old = p_.root.ICompatibility()->CheckVersionSupportSiteInfo(sipHV_RelDens, etFalseIfValid);
  const auto gate = [&](std::string& text, std::string& tip, const char* caption) {
    if (old) {
      tip = firmwareMessage(caption);
      text = "n/a";
    } else {
      tip.clear();
      double v = 0;
      // Also replaces an "n/a" left from an earlier check, so the box holds a number again once
      // the firmware supports the value.
      if (!WorkbenchGeneric::IsNumeric(text, &v) || !std::isfinite(v)) text = "0";
    }
  };
  gate(c_.calGasHV, c_.calGasHVTip, kHVCaption);
  gate(c_.calGasRelDens, c_.calGasRelDensTip, kRelDensCaption);
}

void SiteInfoPresenter::SetLUI() {
  const auto site = p_.root.DSiteInfo();
  c_.siteName = p_.root.DConfig()->HostNameOsprey();
  c_.customerId = site->CustomerID();
  c_.tagNumber = site->TAGNumber();
  c_.cylinder1 = site->Cylinder1TAG();
  c_.cylinder2 = site->Cylinder2TAG();
  c_.hour = std::to_string(site->ContractHour());
  c_.minute = std::to_string(site->ContractMinute());
  const std::int16_t density = site->DensityStorage();
  if (density >= 0 && density <= 2) c_.densityType = density;
  c_.calGasHV = WorkbenchGeneric::GeneralNumber(site->CalGasHV(), 15);
  c_.calGasRelDens = WorkbenchGeneric::GeneralNumber(site->CalGasRelDens(), 15);
  // Must follow the filling of the two gas boxes, since it overwrites their texts with "n/a" on
  // firmware without them.
  CheckVersionSupportedFeatures();
  c_.gridEnabled = gridUsed();
  if (c_.gridEnabled) grid_.SetLUI();
}

void SiteInfoPresenter::storeCalGas(const std::string& text, const char* caption, bool hv) {
  double v = 0;
  // An "n/a" from the firmware gate is not numeric and ends here silently, so the message below
  // appears only when a number stands in the box despite the old firmware.
  if (!WorkbenchGeneric::IsNumeric(text, &v) || text.find_first_not_of(" \t") == std::string::npos) return;
  if (p_.root.ICompatibility()->CheckVersionSupportSiteInfo(sipHV_RelDens, etTrueIfValid)) {
    const auto site = p_.root.DSiteInfo();
    if (hv) site->CalGasHV(v);
    else site->CalGasRelDens(v);
    return;
  }
  std::string label(caption);
  label.pop_back();
  p_.messages.show(firmwareMessage(caption) + "\r" + "The value filled in for " + label +
                       " will not be downloaded/saved.",
                   workbench::MsgButtons::OK, workbench::MsgIcon::None, "");
}

std::int32_t SiteInfoPresenter::GetLUI() {
  const auto site = p_.root.DSiteInfo();
  site->CustomerID(c_.customerId);
  site->TAGNumber(c_.tagNumber);
  site->Cylinder1TAG(c_.cylinder1);
  site->Cylinder2TAG(c_.cylinder2);
  // A box that holds no 16-bit number keeps the stored value, and the fields after it are still written.
  if (const auto hour = toInt16(c_.hour)) site->ContractHour(*hour);
  if (const auto minute = toInt16(c_.minute)) site->ContractMinute(*minute);
  site->DensityStorage(static_cast<std::int16_t>(c_.densityType));
  storeCalGas(c_.calGasHV, kHVCaption, true);
  storeCalGas(c_.calGasRelDens, kRelDensCaption, false);
  if (gridUsed()) grid_.GetLUI();
  return 0;
}

void SiteInfoPresenter::MarkModified() { p_.gui.Modified().Set(FormKind::SiteInfo, true); }

int SiteInfoPresenter::GridHeightAfterResize(int windowHeight, int gridTop, int gridHeight) {
  // With the grid at 2000, a window 6000 high gives 3300; at 2700 nothing would be left, so the
  // old height stays.
  return gridTop + 700 < windowHeight ? windowHeight - gridTop - 700 : gridHeight;
}

std::string SiteInfoPresenter::CopyToClipboardText() const {
  // Built from the boxes, not the record, so typed values not yet stored are included. Hour and
  // minute are joined unpadded: "6" and "0" give "6:0".
  std::string t;
  const auto line = [&t](const std::string& caption, const std::string& value) { t += caption + "\t" + value + "\n"; };
  line("Site Name:", c_.siteName);
  line("Customer ID:", c_.customerId);
  line("Tag Number ID:", c_.tagNumber);
  line("Calibration1 Cylinder ID:", c_.cylinder1);
  line("Calibration2 Cylinder ID:", c_.cylinder2);
  line("Contract Time:", c_.hour + ":" + c_.minute);
  line("Density type API21 logging:",
       workbench::vocabulary::ComboBoxTypeLib::GetDensityTypeName(static_cast<std::int16_t>(c_.densityType)));
  line("Calorific Value:", c_.calGasHV);
  line("Density:", c_.calGasRelDens);
  return t + grid_.ClipboardText();
}

}  // namespace workbench::automation
