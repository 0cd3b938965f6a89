#pragma once
// The Modbus setup wizard dialog's rules, without a display: the controls as values, the two-masters
// rule, the peak-table check, and OK, which clears the Modbus settings and table and writes the
// default map. The view shows the controls and reads them back.
#include "MessagePort.h"
#include "WizardMap.h"

#include <array>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::modbus {

// The dialog's controls. Each option group holds the index of its chosen button.
struct WizardChoices {
  int protocol = 0;      // 0 chkModicon, 1 optDaniel
  int registerKind = 0;  // 0 optHoldingReg, 1 optInputReg
  int coilKind = 2;      // 0 optCoilStatus, 1 optInputStatus, 2 optNoCoils
  bool config = false, instStatus = false, estd = false, norm = false, chromatogram = false;
  bool remoteControl = false, remoteMethod = false;
  bool twoMasters = false;
  int reset = 0;               // 0 optResetOnRead, 1 optNoResetOnRead
  bool noResetEnabled = true;  // optNoResetOnRead enabled
};

inline constexpr const char* kWizardCaption = "Modbus Setup Wizard";
inline constexpr const char* kWizardTitle = "Modbus Wizard";
inline constexpr const char* kWizardDone = "Check now the Modbus table on register addresses.";
inline constexpr int kWizardHelpTopic = 154;

class ModbusWizardPresenter {
 public:
  ModbusWizardPresenter(IInstrument& root, workbench::MessagePort& messages) : root_(root), messages_(messages) {}

  WizardChoices& Choices() { return choices_; }
  // chkTwoMasters clicked, now in the given state.
  void TwoMastersClicked(bool checked);
  // Marks each used channel whose peak identification table is empty; true when none is.
  bool CheckPeakTables(std::array<bool, 4>& marked) const;
  ModbusWizardOptions Options() const;
  // OK: on a passed check the table is cleared and generated. The dialog closes either way.
  void Ok();
  void Cancel() { bOK = false; }

  bool bOK = false;

 private:
  void createTable();

  IInstrument& root_;
  workbench::MessagePort& messages_;
  WizardChoices choices_;
};

// What a run of the generator has to tell beyond the closing request: a failed write naming its
// group, and rows that did not fit in the table.
struct WizardNotice {
  std::string text;
  workbench::MsgIcon icon;
};
std::vector<WizardNotice> NoticesOf(const MapResult& result);

// The first line of the refusal for the marked channels, then LF and the request.
std::string EmptyPeakTablesMessage(const std::array<bool, 4>& marked);

}  // namespace workbench::modbus
