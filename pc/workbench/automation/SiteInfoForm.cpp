/*
 * Holds the site information window's values apart from any display and moves them between the
 * stored site information and c_. SetLUI fills c_ from the model and GetLUI writes it back; Load
 * and Unload use them when the window opens and closes. The identity cells are tracked by
 * currentRow, currentCol and editRow: ShowEditControl opens a cell, LeaveCell takes its text over
 * and stores it. Row 0 is the header, so row n stands for stream index n - 1 in identities and
 * StreamTAG.
 */
#include "SiteInfoForm.h"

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

namespace automation {

namespace {

// The trailing colon is needed: storeCalGas cuts off the last character without looking at it.
constexpr const char* kHVCaption = "Calorific Value:";
constexpr const char* kRelDensCaption = "Density:";

// A box's text as a 16-bit integer, halves to the even one; none when it holds no such number.
std::optional<std::int16_t> toInt16(const std::string& text) {
  double v = 0;
  if (!WorkbenchGeneric::IsNumeric(text, &v) || !std::isfinite(v)) return std::nullopt;
  // The range is checked after rounding: "2.5" gives 2, "3.5" gives 4, "32767.4" still fits as
  // 32767, and "32767.5" becomes 32768 and gives none.
  const double r = std::nearbyint(v);
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

}  // namespace

bool SiteInfoForm::gridUsed() const { return workbench::automation::AddressableSelector(*p_.root.DConfig()); }

bool SiteInfoForm::running() const { return workbench::RunGoing(p_.root); }

int SiteInfoForm::streamRows() const {
  return std::clamp<int>(p_.root.DConfig()->SamplerMaxStreams(), 0, kMaxSiteInfoStreams);
}

void SiteInfoForm::Load() {
  p_.gui.Show().Set(FormKind::SiteInfo, true);
  // SetLUI takes over only a density type from 0 to 2, so this one remains when the stored value
  // is outside that range.
  c_.densityType = 0;
  SetLUI();
}

void SiteInfoForm::Unload() {
  // The window always closes.
  try {
    // The open cell and the rest are tried separately, so a failure in one stops neither the other
    // nor the clearing of the shown mark.
    LeaveCell();
  } catch (...) {
  }
  try {
    GetLUI();
  } catch (...) {
  }
  p_.gui.Show().Set(FormKind::SiteInfo, false);
}

std::string SiteInfoForm::firmwareMessage(const char* labelCaption) const {
  std::string parameter(labelCaption);
  if (!parameter.empty() && parameter.back() == ':') parameter.pop_back();
  return p_.root.ICompatibility()->GetMsgVersionSupportSiteInfo(sipHV_RelDens, kSiteInfoCaption, parameter);
}

void SiteInfoForm::CheckVersionSupportedFeatures() {
  const bool old = p_.root.ICompatibility()->CheckVersionSupportSiteInfo(sipHV_RelDens, etFalseIfValid);
  const auto gate = [&](std::string& text, std::string& tip, const char* caption) {
    if (old) {
      tip = firmwareMessage(caption);
      // This text is no number, so storeCalGas passes over the box and the stored value is kept.
      text = "n/a";
    } else {
      tip.clear();
      double v = 0;
      if (!WorkbenchGeneric::IsNumeric(text, &v) || !std::isfinite(v)) text = "0";
    }
  };
  gate(c_.calGasHV, c_.calGasHVTip, kHVCaption);
  gate(c_.calGasRelDens, c_.calGasRelDensTip, kRelDensCaption);
}

void SiteInfoForm::SetLUI() {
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
  // Comes after the two texts are filled in, since it may replace them with "n/a" or "0".
  CheckVersionSupportedFeatures();
  if (!gridUsed()) {
    c_.gridEnabled = false;
    fillingGrid_ = false;
    return;
  }
  c_.gridEnabled = true;
  c_.editRow = -1;
  c_.editText.clear();
  fillingGrid_ = true;
  c_.identities.assign(static_cast<std::size_t>(streamRows()), "");
  for (int i = 0; i < streamRows(); ++i) c_.identities[static_cast<std::size_t>(i)] = site->StreamTAG(i);
  // With no stream there is only the header and no cell to make current.
  c_.currentRow = c_.identities.empty() ? -1 : 1;
  c_.currentCol = c_.identities.empty() ? -1 : 1;
  fillingGrid_ = false;
}

void SiteInfoForm::storeCalGas(const std::string& text, const char* caption, bool hv) {
  double v = 0;
  // Blank or non-numeric text leaves before the version is asked, so only a number typed for
  // unsupported firmware brings up the message.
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

std::int32_t SiteInfoForm::GetLUI() {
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
  if (gridUsed()) {
    // Has to come before fillingGrid_ is set: LeaveCell does nothing while it is, and the text
    // being edited would not reach identities.
    CloseEditControl();
    fillingGrid_ = true;
    for (std::size_t r = 0; r < c_.identities.size(); ++r)
      site->StreamTAG(static_cast<std::int32_t>(r), c_.identities[r]);
    fillingGrid_ = false;
  }
  return 0;
}

void SiteInfoForm::ShowEditControl(int row, int col) {
  if (running() || !c_.gridEnabled) return;
  // With 3 streams, rows 0 to 3 are accepted. The header row and column 0 can become current, but
  // they open no editor.
  if (row < 0 || row > static_cast<int>(c_.identities.size()) || col < 0 || col > 1) return;
  c_.currentRow = row;
  c_.currentCol = col;
  c_.wholeRowSelected = false;
  if (row == 0 || col != 1) return;
  c_.editRow = row;
  c_.editText = c_.identities[static_cast<std::size_t>(row - 1)];
}

void SiteInfoForm::LeaveCell() {
  if (running() || fillingGrid_ || c_.currentRow < 0) return;
  // With no editor open editText is empty, and going on would overwrite the identity with it.
  if (c_.currentCol == 1 && c_.editRow < 0) return;
  // Leaving a cell marks the site information modified only when its text changed.
  bool changed = false;
  if (c_.currentCol == 1) {
    if (c_.currentRow >= 1) {
      std::string& identity = c_.identities[static_cast<std::size_t>(c_.currentRow - 1)];
      // Compared before the new text replaces the old. Editing row 3 from "A" to "B" sets
      // identities[2], stores StreamTAG(2, "B") and marks the change.
      changed = identity != c_.editText;
      identity = c_.editText;
    }
    c_.editRow = -1;
    c_.editText.clear();
  }
  if (c_.currentRow >= 1 && c_.currentCol == 1)
    p_.root.DSiteInfo()->StreamTAG(c_.currentRow - 1, c_.identities[static_cast<std::size_t>(c_.currentRow - 1)]);
  if (changed) MarkModified();
}

void SiteInfoForm::MarkModified() { p_.gui.Modified().Set(FormKind::SiteInfo, true); }

void SiteInfoForm::MoveToNextCell() {
  if (running() || c_.currentRow < 0) return;
  // Column 0 goes to the identity beside it, an identity to the one below; on the last row the
  // position stays. No text is stored here.
  if (c_.currentCol < 1) {
    ++c_.currentCol;
  } else if (c_.currentRow < static_cast<int>(c_.identities.size())) {
    ++c_.currentRow;
    c_.currentCol = 1;
  }
}

void SiteInfoForm::CloseEditControl() {
  if (c_.editRow >= 0) LeaveCell();
}

void SiteInfoForm::RightClick(int row, int col) {
  if (!c_.gridEnabled || row < 0 || row > static_cast<int>(c_.identities.size()) || col < 0 || col > 1) return;
  // Moving the current cell leaves the edited one first, so its text lands in its own row.
  CloseEditControl();
  c_.currentRow = row;
  c_.currentCol = col;
  c_.wholeRowSelected = col == 0;
}

int SiteInfoForm::GridHeightAfterResize(int windowHeight, int gridTop, int gridHeight) {
  // Keeps 700 twips free below the grid: a window height of 7530 with the grid at 4320 gives 2510,
  // while 5020 or less leaves the grid's height as it was.
  return gridTop + 700 < windowHeight ? windowHeight - gridTop - 700 : gridHeight;
}

std::string SiteInfoForm::CopyToClipboardText() const {
  // Uses the values in c_ as they stand, so the caller brings them up to date first. Hour "8" and
  // minute "5" come out as "8:5", without padding.
  std::string t;
  const auto line = [&t](const std::string& caption, const std::string& value) { t += caption + "\t" + value + "\n"; };
  line("Site Name:", c_.siteName);
  line("Customer ID:", c_.customerId);
  line("Tag Number ID:", c_.tagNumber);
  line("Calibration1 Cylinder ID:", c_.cylinder1);
  line("Calibration2 Cylinder ID:", c_.cylinder2);
  line("Contract Time:", c_.hour + ":" + c_.minute);
  line("Density type API21 logging:",
       workbench::ComboBoxTypeLib::GetDensityTypeName(static_cast<std::int16_t>(c_.densityType)));
  line("Calorific Value:", c_.calGasHV);
  line("Density:", c_.calGasRelDens);
  t += "#\tStream Identity\t\n";
  for (std::size_t r = 0; r < c_.identities.size(); ++r) t += std::to_string(r + 1) + "\t" + c_.identities[r] + "\t\n";
  return t;
}

}  // namespace automation
