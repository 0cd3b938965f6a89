/*
 * Keeps a visible and an enabled flag for menu entries and toolbar buttons, and sets them from the
 * run mode and the instrument's configuration. A MenuState starts from the designed menu tree;
 * SetMenusByRunMode then applies the table rows of the current mode in table order and ends with
 * the rules shared by all modes. The rules change only what they name, so the result also depends
 * on the state passed in.
 */
#include "MenusByRunMode.h"

#include "InstrumentLinkEnums.h"
#include "MenuTree.h"

#include <stdexcept>
#include <vector>

namespace workbench {

// The map gets its full set of keys here, and later lookups never add one, so an entry has to
// stand in the menu tree before a rule can name it. Buttons and file panels take their starting
// values from the member initialisers.
MenuState::MenuState() {
  for (const MenuEntry& e : MenuTree()) items_[e.name].visible = !e.designHidden;
}

// Both setters go through here, so a misspelt name in the rules throws out_of_range instead of
// silently adding an entry. The getters are more lenient: an unknown name reads as neither visible
// nor enabled.
MenuState::Item& MenuState::at(const std::string& name) {
  auto it = items_.find(name);
  if (it == items_.end()) throw std::out_of_range("no menu entry " + name);
  return it->second;
}

bool MenuState::visible(const std::string& name) const {
  auto it = items_.find(name);
  return it != items_.end() && it->second.visible;
}
bool MenuState::enabled(const std::string& name) const {
  auto it = items_.find(name);
  return it != items_.end() && it->second.enabled;
}
void MenuState::setVisible(const std::string& name, bool value) { at(name).visible = value; }
void MenuState::setEnabled(const std::string& name, bool value) { at(name).enabled = value; }
// Slot 0 of the array is unused, so index 1 is the first button. An index outside 1-25 reads as
// false and is ignored on writing, where an unknown entry name would throw.
bool MenuState::buttonEnabled(int index) const { return index >= 1 && index <= 25 && buttons_[index].enabled; }
bool MenuState::buttonVisible(int index) const { return index >= 1 && index <= 25 && buttons_[index].visible; }
void MenuState::setButtonEnabled(int index, bool value) {
  if (index >= 1 && index <= 25) buttons_[index].enabled = value;
}
void MenuState::setButtonVisible(int index, bool value) {
  if (index >= 1 && index <= 25) buttons_[index].visible = value;
}

bool MenuState::filePanelVisible(int index) const { return index >= 1 && index <= 8 && filePanels_[index]; }
void MenuState::setFilePanelVisible(int index, bool value) {
  if (index >= 1 && index <= 8) filePanels_[index] = value;
}

namespace {

enum class Op { Hide, Show, Disable, Enable, DisableButton };
struct Rule {
  std::int32_t mode;
  Op op;
  // Menu operations read `targets`. The numbers in `buttons` are disabled whatever the row's
  // operation is, so rows that concern menus leave that list empty.
  std::vector<const char*> targets;
  std::vector<int> buttons;
};

// Every sub-menu of File and both of its separators: only "E&xit" stays.
#define FILE_SUBMENUS                                                                                       \
  "mnuData", "mnuFileMethod", "mnuFileApplication", "mnuFileSequence", "mnuFileSiteInfo", "mnuFileModbus", \
      "mnuFileFTP", "mnuFileUSB", "mnuFileReprocess", "mnuFileWorkspace", "mnuFileBar0", "mnuFileBar1"

// Built once, on the first call. All four modes have a row for mnuService and one for
// mnuFileDataBatchExportResultFiles, so these two follow a mode change even when the same
// MenuState is used again. A new name must also exist in the menu tree.
const std::vector<Rule>& modeRules() {
  static const std::vector<Rule> rules = {
      {armOffLine, Op::Hide, {"mnuService", "mnuFileDataExportNimbraConsole"}, {}},
      {armOffLine, Op::Disable, {"mnuControl"}, {}},
      {armOffLine, Op::DisableButton, {}, {9, 10, 11, 13, 14}},
      {armOffLine, Op::Enable, {"mnuFileDataBatchExportResultFiles"}, {}},

      {armReadOnly, Op::Hide, {FILE_SUBMENUS, "mnuViewWorkspace", "mnuService"}, {}},
      {armReadOnly, Op::Hide,
       {"mnuControlStart", "mnuControlStopRun", "mnuControlLine1", "mnuControlDownload", "mnuControlLine2",
        "mnuControlLine3", "mnuControlSetStream", "mnuControlPresetIO", "mnuControlTestIO", "mnuControlResetAlarms",
        "mnuControlReboot", "mnuControlStopColumnReconditioning", "mnuControlSep4", "mnuControlClearErrorLog"},
       {}},
      {armReadOnly, Op::Hide, {"mnuFileDataExportNimbraConsole"}, {}},
      {armReadOnly, Op::Show, {"mnuControlUpload"}, {}},
      {armReadOnly, Op::Disable, {"mnuFileDataBatchExportResultFiles"}, {}},
      {armReadOnly, Op::DisableButton, {}, {10, 13, 14}},

      {armService, Op::Show, {"mnuService"}, {}},
      {armService, Op::Hide,
       {"mnuMet", "mnuApplication", "mnuAuto", FILE_SUBMENUS, "mnuViewWorkspace", "mnuControlLine1"}, {}},
      {armService, Op::Disable, {"mnuFileDataBatchExportResultFiles"}, {}},
      {armService, Op::DisableButton, {}, {1, 2, 3, 4, 5}},

      {armControl, Op::Hide, {"mnuService", "mnuFileDataExportNimbraConsole"}, {}},
      {armControl, Op::Disable, {"mnuFileDataBatchExportResultFiles"}, {}},
  };
  return rules;
}
#undef FILE_SUBMENUS

}  // namespace

// A run mode without rows in the table gets only the common rules after the loop. Those run last,
// so they have the final word on an entry that a mode row also sets.
void SetMenusByRunMode(MenuState& state, const ModeFacts& facts) {
  for (const Rule& rule : modeRules()) {
    if (rule.mode != facts.runMode) continue;
    for (const char* name : rule.targets) {
      switch (rule.op) {
        case Op::Hide: state.setVisible(name, false); break;
        case Op::Show: state.setVisible(name, true); break;
        case Op::Disable: state.setEnabled(name, false); break;
        case Op::Enable: state.setEnabled(name, true); break;
        case Op::DisableButton: break;
      }
    }
    for (int index : rule.buttons) state.setButtonEnabled(index, false);
  }
  // Every mode: the alarms always, the Application entries whose count is below 1.
  state.setEnabled("mnuAppAlarm", true);
  // lcdComport decides two entries, which therefore disappear together.
  const struct {
    const char* name;
    std::int16_t count;
  } counted[] = {{"mnuApplicationIO", facts.max420mASignals},         {"mnuAppTimedRelays", facts.maxTXEvents},
                 {"mnuAppDigitalInput", facts.maxDigitalInputs},      {"mnuAppAnIn", facts.maxAnalogInputs},
                 {"mnuApplicationUserInterface", facts.lcdComport}, {"mnuApplicationLine1", facts.lcdComport}};
  // Entries are only hidden here, never shown: maxTXEvents 0 hides mnuAppTimedRelays, while 1
  // leaves it as the steps before left it.
  for (const auto& c : counted)
    if (c.count < 1) state.setVisible(c.name, false);
  if (facts.autoSamplerIndex == 0) state.setVisible("mnuControlSetStream", false);
  // Set in both directions on each call: index 2 without external stream control enables the
  // wizard, while index 0, or external control with whatever index, disables it.
  state.setEnabled("mnuFileSeqWizard", facts.autoSamplerIndex >= 1 && !facts.externalStreamControl);
  if (!facts.usbStorageSupported) {
    for (const char* name : {"mnuFileUSB", "mnuAutoUSB", "mnuPopupNewUSB", "mnuPopupOpenUSB", "mnuPopupSaveUSB",
                             "mnuPopupPrintUSB"})
      state.setVisible(name, false);
    state.setFilePanelVisible(kUsbFilePanel, false);
  }
}

}  // namespace workbench
