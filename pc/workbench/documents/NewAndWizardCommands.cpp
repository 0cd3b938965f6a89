/*
 * Carries out the File menu's New and Wizard entries. A menu name is looked up in a table and
 * leads to one handler, which resets or builds the document in the session's objects and then
 * refreshes the editors showing it. The New handlers leave the modified flags alone here, whereas
 * a completed wizard sets them before the refresh. A cancelled question or dialog returns before
 * anything is reset, marked or refreshed by these handlers.
 */
#include "NewAndWizardCommands.h"

#include "IInstrument.h"
#include "MainFrame.h"
#include "WizardDefaults.h"

#include <map>

namespace workbench {

void LinkDocumentDefaults::ClearAllIntegrationEvents() { root_.IPEKR()->ClearAllIntegrationEvents(); }
void LinkDocumentDefaults::ClearAllPeakTables() { root_.IPEKR()->ClearAllPeakTables(); }
void LinkDocumentDefaults::ClearPeakCount(std::int32_t channel) {
  root_.DMethPkTable()->Channel(channel)->TotalPeaks(0);
}
void LinkDocumentDefaults::ClearCalibrationTables(std::int32_t channel) {
  const auto calibration = root_.DMethCalib()->Channel(channel);
  calibration->ClearAllCalibrationTables();
  calibration->EmptyTables();  // the clear keeps the tables; a new method has none of the old one's
}
void LinkDocumentDefaults::EmptySequence() { root_.IAutomation()->EmptySequence(); }
// This reset and the three after it go through the wizard classes without using root_, unlike the
// others here.
void LinkDocumentDefaults::SetDefaultSiteInfo() { SiteInfoWizard::SetDefaultSiteInfo(); }
void LinkDocumentDefaults::SetDefaultFTPService() { FTPWizard::SetDefaultFTPService(); }
void LinkDocumentDefaults::SetDefaultUSBService() { USBWizard::SetDefaultUSBService(); }
void LinkDocumentDefaults::ClearModbusTable() { ModbusWizard::ClearModbusTable(); }
std::int16_t LinkDocumentDefaults::AutoSamplerIndex() const { return root_.DConfig()->AutoSamplerIndex(); }
bool LinkDocumentDefaults::ExternalStreamControl() const { return root_.DConfig()->ExternalStreamControl(); }

// True means the entry belongs to this class, not that a document was made: it is also returned
// when the user cancels. The caller can offer a name that gave false to another command class.
bool NewAndWizardCommands::Run(const std::string& control) {
  // Built once, on the first call, and shared by every instance, as member pointers are bound to
  // an object only when called.
  static const std::map<std::string, void (NewAndWizardCommands::*)()> commands = {
      {"mnuFileSiteInfoNew", &NewAndWizardCommands::SiteInfoNew},
      {"mnuFileFTPNew", &NewAndWizardCommands::FTPServiceNew},
      {"mnuFileUSBNew", &NewAndWizardCommands::USBServiceNew},
      {"mnuFileMethodNew", &NewAndWizardCommands::MethodNew},
      {"mnuFileApplicationNew", &NewAndWizardCommands::ApplicationNew},
      {"mnuFileSeqNew", &NewAndWizardCommands::SequenceNew},
      {"mnuFileModbusNew", &NewAndWizardCommands::ModbusNew},
      {"mnuFileMethodWizard", &NewAndWizardCommands::MethodWizard},
      {"mnuFileApplicationWizard", &NewAndWizardCommands::ApplicationWizard},
      {"mnuFileSeqWizard", &NewAndWizardCommands::SequenceWizard},
      {"mnuFileModbusWizard", &NewAndWizardCommands::ModbusWizard},
  };
  const auto it = commands.find(control);
  if (it == commands.end()) return false;
  (this->*(it->second))();
  return true;
}

EditorWindow* NewAndWizardCommands::open(FormKind kind) const { return FindOpen(p_.windows, p_.gui, kind); }

// Asks first, and any answer but OK leaves the settings as they are. The reset is a pointer to a
// virtual member of the port, so the implementation behind p_.defaults is the one that runs. With
// the window closed only the settings change.
void NewAndWizardCommands::askedNew(const char* text, const char* title, void (DocumentDefaultsPort::*reset)(),
                                    FormKind window) {
  if (p_.messages.show(text, MsgButtons::OKCancel, MsgIcon::Exclamation, title) != MsgAnswer::OK)
    return;
  (p_.defaults.*reset)();
  if (EditorWindow* w = open(window)) w->SetLUI();
}

void NewAndWizardCommands::SiteInfoNew() {
  askedNew("Empty Site Information Settings?", "New Site Information", &DocumentDefaultsPort::SetDefaultSiteInfo,
           FormKind::SiteInfo);
}

void NewAndWizardCommands::FTPServiceNew() {
  askedNew("Empty FTP Service Settings?", "New FTP Service", &DocumentDefaultsPort::SetDefaultFTPService,
           FormKind::AutoFTP);
}

void NewAndWizardCommands::USBServiceNew() {
  askedNew("Empty USB Service Settings?", "New USB Service", &DocumentDefaultsPort::SetDefaultUSBService,
           FormKind::AutoUSB);
}

// Runs without a question of its own. The clears that cover all channels come first, then each
// channel gets its defaults, then the settings that belong to no channel; the forms are refreshed
// last so that they show the finished method.
void NewAndWizardCommands::MethodNew() {
  p_.defaults.ClearAllIntegrationEvents();
  p_.defaults.ClearAllPeakTables();
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    p_.wizards.SetDefaultChannelMethod(channel);
    p_.wizards.SetDefaultIntegrationEvents(channel);
    p_.defaults.ClearPeakCount(channel);
    // Has to come before SetDefaultCalibration: it empties the channel's calibration tables and
    // would otherwise wipe what the defaults put there.
    p_.defaults.ClearCalibrationTables(channel);
    p_.wizards.SetDefaultCalibration(channel);
    p_.wizards.SetDefaultIntegrationParameters(channel);
  }
  p_.wizards.SetDefaultExportSettings();
  p_.wizards.SetDefaultMethodProperties();
  p_.frame.RefreshMethodForms();
}

void NewAndWizardCommands::ApplicationNew() {
  p_.wizards.ClearApplicationTables();
  p_.frame.RefreshApplicationForms();
}

void NewAndWizardCommands::SequenceNew() {
  p_.defaults.EmptySequence();
  if (EditorWindow* w = open(FormKind::Sequence)) w->SetLUI();
}

void NewAndWizardCommands::ModbusNew() {
  p_.defaults.ClearModbusTable();
  if (EditorWindow* w = open(FormKind::ModbusTable)) w->SetLUI();
}

// The dialog gives false when it was not completed, and then neither flags nor forms are touched.
// The method's flags are set as a group because the wizard's result can span several of its
// tables.
void NewAndWizardCommands::MethodWizard() {
  if (!p_.wizards.MethodWizardDialog()) return;
  p_.frame.SetAllMethodTablesModified(true);
  p_.frame.RefreshMethodForms();
}

void NewAndWizardCommands::ApplicationWizard() {
  if (!p_.wizards.AppWizardDialog()) return;
  p_.frame.SetAllAppTablesModified(true);
  p_.frame.RefreshApplicationForms();
}

// Common end of the sequence and Modbus wizards: marks the document modified, then makes it
// visible. An open window is refilled in place; otherwise the menu entry that shows the editor is
// run, so the user sees the result either way.
void NewAndWizardCommands::showFinished(FormKind kind, const char* automationEntry) {
  p_.gui.Modified().Set(kind, true);
  if (EditorWindow* w = open(kind))
    w->SetLUI();
  else
    p_.commands.Run(automationEntry);
}

void NewAndWizardCommands::SequenceWizard() {
  // The dialog is used only with an auto sampler configured and no external stream control. Index
  // 2 without external control asks the user; index 0, or index 2 with external control, creates
  // the sequence directly. Cancelling the dialog skips showFinished, so the modified flag stays as
  // it was.
  if (p_.defaults.AutoSamplerIndex() > 0 && !p_.defaults.ExternalStreamControl()) {
    if (!p_.wizards.SeqWizardDialog()) return;
  } else {
    // No stream selector to ask about: the base sequence, marked and shown as the dialog's is.
    p_.wizards.CreateSequence();
  }
  showFinished(FormKind::Sequence, "mnuSeqEdit");
}

// Unlike ModbusNew, which only refreshes an open window, this also marks the table modified and
// brings up its editor when closed.
void NewAndWizardCommands::ModbusWizard() {
  if (!p_.wizards.ModbusWizardDialog()) return;
  showFinished(FormKind::ModbusTable, "mnuAutoModBusTable");
}

}  // namespace workbench
