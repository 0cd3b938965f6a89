/*
 * Ties menu control names to the window each one opens and to the call that fills it. A caller
 * looks up an entry by control name and passes it to BringUp, which either brings the open window
 * forward or opens and fills one. A window that is already open is not filled again, so what has
 * been typed into it stays.
 */
#include "EditorBringUp.h"

#include <algorithm>

namespace workbench {

const std::vector<BringUpEntry>& BringUpEntries() {
  using F = FillOperation;
  using K = FormKind;
  static const std::vector<BringUpEntry> entries = {
      {"mnuMetInstSetup", K::InstMethod, F::SetMethodSettings, true},
      {"mnuMetIntEvents", K::IntEvents, F::SetLUI, true},
      {"mnuMetPeaks", K::PkTable, F::SetLUI, true},
      {"mnuMetReviewCalib", K::CalibTable, F::SetLUI, true},
      {"mnuMetAdvanced", K::MetAdvanced, F::SetProperties, true},
      {"mnuMetProp", K::MetProperties, F::SetProperties, true},
      {"mnuApplicationDefault", K::AppNorm, F::SetLUI, true},
      {"mnuApplicationEnergyMeter", K::EMMet, F::SetLUI, true},
      {"mnuApplicationVerificationCheck", K::AppVerf, F::SetLUI, true},
      {"mnuAppAlarm", K::AppAlarm, F::SetLUI, true},
      {"mnuAppTimedRelays", K::TimedRelays, F::SetLUI, true},
      {"mnuApplicationIO", K::AppIO, F::SetLUI, true},
      {"mnuAppAnIn", K::AppAnIn, F::SetLUI, true},
      {"mnuAppDigitalInput", K::AppDigIn, F::SetLUI, true},
      {"mnuApplicationUserInterface", K::AppLUI, F::SetLUI, true},
      {"mnuSeqEdit", K::Sequence, F::SetLUI, true},
      {"mnuAutoSite", K::SiteInfo, F::SetLUI, true},
      {"mnuAutoModBusTable", K::ModbusTable, F::SetLUI, true},
      {"mnuAutoFTP", K::AutoFTP, F::SetLUI, true},
      {"mnuAutoUSB", K::AutoUSB, F::SetLUI, true},
      {"mnuAutoDateTime", K::DateTime, F::None, true},
      {"mnuSeqReprocess", K::Reprocess, F::None, false},
  };
  return entries;
}

const BringUpEntry* FindBringUpEntry(const std::string& control) {
  const auto& all = BringUpEntries();
  const auto it = std::find_if(all.begin(), all.end(), [&](const BringUpEntry& e) { return control == e.control; });
  // The pointer goes into the static table, so it stays valid after the call; an unknown name
  // gives nullptr.
  return it == all.end() ? nullptr : &*it;
}

void BringUp(const BringUpEntry& entry, ChildWindows& windows, const CAppStatusGUI& gui) {
  // Such an entry, mnuSeqReprocess for one, is shown and restored each time without SetFocus or a
  // fill; Open reuses a window that is already loaded.
  if (!entry.consultsFlag) {
    EditorWindow& window = windows.Open(entry.kind);
    window.SetNormalState();
    return;
  }
  // Open by its flag; a flag without a window (none registered) counts as closed.
  if (EditorWindow* open = FindOpen(windows, gui, entry.kind)) {
    open->SetFocus();
    open->SetNormalState();
    return;
  }
  // Open comes before the fill because it loads the window and sets its Show flag. A window still
  // loaded with its flag cleared also gets here and is filled again.
  EditorWindow& window = windows.Open(entry.kind);
  switch (entry.fill) {
    case FillOperation::SetMethodSettings:
      window.SetMethodSettings();
      break;
    case FillOperation::SetLUI:
      window.SetLUI();
      break;
    case FillOperation::SetProperties:
      window.SetProperties();
      break;
    // The window gets no fill call from here, as with mnuAutoDateTime.
    case FillOperation::None:
      break;
  }
}

}  // namespace workbench
