/*
 * Turns the wizard's choices into a generated Modbus table. The view writes the controls into
 * choices_ and then calls Ok, which checks the peak tables, clears the settings and table,
 * generates the map and shows the closing request. Options translates the choices into the
 * generator's flags, and NoticesOf turns the generator's result into messages. bOK carries the
 * outcome back to the caller.
 */
#include "ModbusWizard.h"

#include "IInstrument.h"
#include "WizardDefaults.h"

namespace workbench::modbus {

using workbench::MsgButtons;
using workbench::MsgIcon;

void ModbusWizardPresenter::TwoMastersClicked(bool checked) {
  choices_.twoMasters = checked;
  if (checked) choices_.reset = 0;  // the choice stays there after unchecking
  choices_.noResetEnabled = !checked;
}

// The array is reset first, so marks from an earlier call don't survive. Unused channels are
// skipped: with channels 1 and 3 used and only 3 without peaks, marked becomes {false, false,
// true, false} and the result is false.
bool ModbusWizardPresenter::CheckPeakTables(std::array<bool, 4>& marked) const {
  marked.fill(false);
  const auto config = root_.DConfig();
  const auto peaks = root_.DMethPkTable();
  bool any = false;
  for (std::int32_t c = 1; c <= 4; ++c) {
    if (!config->Channel(c)->IsUsed()) continue;
    if (peaks->Channel(c)->TotalPeaks() == 0) marked[c - 1] = any = true;
  }
  return !any;
}

std::string EmptyPeakTablesMessage(const std::array<bool, 4>& marked) {
  std::string list;
  int count = 0;
  for (int c = 1; c <= 4; ++c)
    if (marked[c - 1]) {
      // Each number brings its own trailing space, which separates it from the next number and
      // from the verb: channels 1 and 3 give "channels 1 3 are empty."
      list += std::to_string(c) + " ";
      ++count;
    }
  std::string text = count == 1 ? "Method Peak Identification table channel " + list + "is empty."
                                 : "Method Peak Identification table channels " + list + "are empty.";
  return text + "\nSetup Method Peak Identification table first.";
}

ModbusWizardOptions ModbusWizardPresenter::Options() const {
  ModbusWizardOptions o;
  o.UseDanielProtocol = choices_.protocol == 1;
  o.UseHoldingRegisters = choices_.registerKind == 0;
  o.UseCoilStatus = choices_.coilKind == 0;
  o.NoCoils = choices_.coilKind == 2;
  o.IncludeInstStatus = choices_.instStatus;
  o.IncludeConfig = choices_.config;
  o.IncludeESTD = choices_.estd;
  o.IncludeNorm = choices_.norm;
  o.IncludeChromatogram = choices_.chromatogram;
  o.IncludeRemoteControl = choices_.remoteControl;
  o.IncludeRemoteMethod = choices_.remoteMethod;
  o.TwoMasters = choices_.twoMasters;
  // Two masters force the reset on read even if choices_.reset holds 1.
  o.ResetOnRead = choices_.reset == 0 || o.TwoMasters;
  return o;
}

std::vector<WizardNotice> NoticesOf(const MapResult& result) {
  std::vector<WizardNotice> notices;
  if (!result.failedGroup.empty())
    notices.push_back({"The Modbus wizard stopped in the group \"" + result.failedGroup + "\": " + result.failure +
                           ". The rows written so far are kept.",
                       MsgIcon::Critical});
  if (result.rowsCut > 0)
    notices.push_back({"The Modbus map was cut at row " + std::to_string(kWizardTableRows) + ": " +
                           std::to_string(result.rowsCut) + " rows did not fit.",
                       MsgIcon::Exclamation});
  return notices;
}

void ModbusWizardPresenter::createTable() {
  // A named copy is needed because CreateModbusTable writes the base addresses into the options it
  // is given.
  ModbusWizardOptions options = Options();
  InstrumentMapSink sink(root_);
  for (const WizardNotice& n : NoticesOf(CreateModbusTable(options, ReadWizardSource(root_), sink)))
    messages_.show(n.text, MsgButtons::OK, n.icon, kWizardTitle);
}

void ModbusWizardPresenter::Ok() {
  std::array<bool, 4> marked{};
  if (!CheckPeakTables(marked)) {
    messages_.show(EmptyPeakTablesMessage(marked), MsgButtons::OK, MsgIcon::Exclamation, kWizardTitle);
    bOK = false;
    return;
  }
  ModbusWizard::ClearModbusTable(*root_.DMBSettings(), *root_.DMBTable());
  createTable();
  messages_.show(kWizardDone, MsgButtons::OK, MsgIcon::Exclamation, kWizardTitle);
  // The table was replaced, whole or in part: the frame marks it and shows it.
  bOK = true;
}

}  // namespace workbench::modbus
