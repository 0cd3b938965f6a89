/*
 * Carries out Open, Save, Save As and Print for the document kinds from one table, so that the
 * kinds differ mainly in their data. Run splits a menu name into a kind and a command and calls
 * the matching method. That method looks up the kind's row for titles, filter, folder, name
 * accessors and the group of editor windows involved. Saving first collects the editors' contents,
 * then writes, then clears the unsaved marks; opening reads the file first, then changes the
 * current name, clears the marks and refreshes the editors. Save and SaveAs call each other, so
 * their order of steps matters.
 */
#include "DocumentCommands.h"

namespace workbench {

namespace {

// The getter and the setter of a property share one name. A lambda picks the right overload by its
// call, where a plain member pointer would need a cast in each row. The getter hands out a
// reference, so copy the value before the name may change.
#define WB_NAME(Prop) [](const CKeldaDFiles& f) -> const std::string& { return f.Prop(); }
#define WB_SET_NAME(Prop) [](CKeldaDFiles& f, const std::string& v) { f.Prop(v); }
#define WB_FOLDER(Prop) [](const CKeldaDFilePaths& p) -> const std::string& { return p.Prop(); }

// In a row, the second field is the part of the menu name between "mnuFile" and the command, as
// "Seq" in "mnuFileSeqOpen". A nullopt prompt means no question about unsaved edits,
// FormKind::kCount means no single editor window, and a null printer title means the kind cannot
// be printed. The last number is the automation kind, read just for P::Automation; it must match
// AutomationKinds.h, as 5 for the reprocess list and 6 for USB.
std::vector<DocumentKindInfo> buildKinds() {
  using E = DocumentEditors;
  using P = PrintOperation;
  // The rows must stand in the order of the DocumentType values, since KindInfo uses the value as
  // an index. A row inserted or moved without the same change in the enum would give the later
  // kinds each other's files and titles.
  return {
      {DocumentType::Data, "Data", WB_NAME(Data), WB_SET_NAME(Data), WB_FOLDER(DataPath), "Data files (*.kdat)|*.kdat",
       "Open Data", "Save Data ...", std::nullopt, "", false, E::Reports, FormKind::kCount, nullptr,
       "Print Chromatogram", P::Chromatograms, 0},
      {DocumentType::Method, "Method", WB_NAME(Method), WB_SET_NAME(Method), WB_FOLDER(MethodPath),
       "Method files (*.kmet)|*.kmet", "Open Method", "Save Method ...", DocumentKind::Method, "Open Method", false,
       E::MethodGroup, FormKind::InstMethod, "Print Method", "Print Method", P::Method, 0},
      {DocumentType::Application, "Application", WB_NAME(Application), WB_SET_NAME(Application),
       WB_FOLDER(ApplicationPath), "Application files (*.kapp)|*.kapp", "Open Application", "Save Application ...",
       DocumentKind::Application, "Open Application", false, E::AppGroup, FormKind::AppNorm, "Print Application",
       "Print Application", P::Application, 0},
      {DocumentType::Sequence, "Seq", WB_NAME(Sequence), WB_SET_NAME(Sequence), WB_FOLDER(SequencePath),
       "Sequence files (*.kseq)|*.kseq", "Open Sequence", "Save Sequence ...", DocumentKind::Sequence,
       "Open Sequence", false, E::Window, FormKind::Sequence, "Print Sequence", "Print Automation", P::Automation, 1},
      {DocumentType::SiteInfo, "SiteInfo", WB_NAME(SiteInfoFile), WB_SET_NAME(SiteInfoFile), WB_FOLDER(SiteInfoPath),
       "Site Info files (*.ksi)|*.ksi", "Open Site Info", "Save Site Info ...", DocumentKind::SiteInfo,
       "Open Site Info", false, E::Window, FormKind::SiteInfo, "Print Site Info", "Print Site Info", P::Automation, 2},
      {DocumentType::ModbusTable, "Modbus", WB_NAME(ModbusTable), WB_SET_NAME(ModbusTable),
       WB_FOLDER(ModbusTablePath), "Modbus Table files (*.kmbs)|*.kmbs", "Open Modbus Conversion Table",
       "Save Modbus Conversion Table ...", DocumentKind::ModbusTable, "Open Modbus Conversion Table", false,
       E::Window, FormKind::ModbusTable, "Print Modbus", "Print Modbus settings and Modbus table", P::Automation, 3},
      {DocumentType::FTPService, "FTP", WB_NAME(FTPService), WB_SET_NAME(FTPService), WB_FOLDER(FTPServicePath),
       "FTP Service files (*.kftp)|*.kftp", "Open FTP Service settings", "Save FTP Service settings ...",
       DocumentKind::FTPService, "Open FTP Service", false, E::Window, FormKind::AutoFTP, "Print FTP settings",
       "FTP service settings", P::Automation, 4},
      {DocumentType::USBService, "USB", WB_NAME(USBService), WB_SET_NAME(USBService), WB_FOLDER(USBServicePath),
       "USB Service files (*.kusb)|*.kusb", "Open USB Service settings", "Save USB Service settings ...",
       DocumentKind::USBService, "Open USB Service", false, E::Window, FormKind::AutoUSB, "Print USB settings",
       "USB service settings", P::Automation, 6},
      {DocumentType::Reprocess, "Reprocess", WB_NAME(ReprocessFile), WB_SET_NAME(ReprocessFile),
       WB_FOLDER(ReprocessPath), "Reprocess files (*.klst)|*.klst", "Open Reprocess List", "Save Reprocess List ...",
       DocumentKind::Reprocess, "Open Reprocess List", true, E::Reprocess, FormKind::Reprocess,
       "Print Reprocess table", "Print automation reprocesslist", P::Automation, 5},
      {DocumentType::Workspace, "Workspace", WB_NAME(Workspace), WB_SET_NAME(Workspace), WB_FOLDER(WorkspacePath),
       "Workspace files (*.kwsp)|*.kwsp", "Open Workspace", "Save Workspace ...", std::nullopt, "", false, E::None,
       FormKind::kCount, nullptr, nullptr, P::None, 0},
  };
}

#undef WB_NAME
#undef WB_SET_NAME
#undef WB_FOLDER

}  // namespace

// Built on first use and not changed afterwards, so references to its rows stay valid until the
// program ends.
const std::vector<DocumentKindInfo>& DocumentKinds() {
  static const std::vector<DocumentKindInfo> kinds = buildKinds();
  return kinds;
}

// The index is not checked: the type has to be one that has a row in the table.
const DocumentKindInfo& KindInfo(DocumentType type) { return DocumentKinds()[static_cast<std::size_t>(type)]; }

// With the names "App" and "Inst" this gives "App data files (*.kdat)|*.kdat|Inst files
// (*.dat)|*.dat", two entries, the program's own format first.
std::string DataOpenFilter(const std::string& applicationName, const std::string& instrumentName) {
  return applicationName + " data files (*.kdat)|*.kdat|" + instrumentName + " files (*.dat)|*.dat";
}

// "mnuFileSeqSaveAs" starts with "mnuFileSeq" and leaves "SaveAs". The rest is compared whole, so
// "Save" does not catch "SaveAs". A name such as "mnuFileDataImportFTP" matches the Data row but
// leaves "ImportFTP", which is no command here, and the result is false so that another handler
// can have it.
bool DocumentCommands::Run(const std::string& control) {
  static const std::string prefix = "mnuFile";
  if (control.compare(0, prefix.size(), prefix) != 0) return false;
  for (const DocumentKindInfo& kind : DocumentKinds()) {
    const std::string head = prefix + kind.entry;
    if (control.compare(0, head.size(), head) != 0) continue;
    const std::string command = control.substr(head.size());
    if (command == "Open") {
      Open(kind.type);
    } else if (command == "Save" && kind.type != DocumentType::Data) {
      Save(kind.type);
    } else if (command == "SaveAs") {
      SaveAs(kind.type);
    } else if (command == "Print" && kind.printerTitle) {
      Print(kind.type);
    } else {
      continue;
    }
    return true;
  }
  return false;
}

bool DocumentCommands::windowOpen(FormKind kind) const { return openWindow(kind) != nullptr; }

// Null when no window of that kind is open, which the callers test before they use it.
EditorWindow* DocumentCommands::openWindow(FormKind kind) const { return FindOpen(p_.windows, p_.gui, kind); }

void DocumentCommands::Open(DocumentType type) {
  const DocumentKindInfo& kind = KindInfo(type);
  if (type == DocumentType::Workspace) {
    if (p_.workspace) p_.workspace("mnuFileWorkspaceOpen");
    return;
  }
  // Asked before the file dialog, while the current name is still that of the edited document. It
  // is skipped while the frame is loading, and for Data, which has no prompt in its row.
  if (kind.prompt && !p_.frame.IsLoading())
    p_.frame.SaveModifiedYesNo(*kind.prompt, kind.openPromptTitle, kind.openPromptClears);
  // The Data filter contains names known at run time, so it is built for each call instead of
  // coming from the table. A name whose callback is not set is left empty.
  const std::string filter =
      type == DocumentType::Data
          ? DataOpenFilter(p_.applicationName ? p_.applicationName() : "", p_.instrumentName ? p_.instrumentName() : "")
          : kind.filter;
  std::string chosen;
  if (!p_.dialogs.FileOpen(chosen, kind.openTitle, filter, kind.folder(p_.paths))) return;

  switch (type) {
    case DocumentType::Data:
      // The data services show their own message when a file is refused; a file gone since it
      // was chosen reads nothing, and the current file stays.
      if (!ChromDataPort::HasFile(chosen) || p_.chromData.OpenChromData(chosen) != 0) return;
      // Set once the chromatograms have been read, so a refused file does not become current. The
      // two report windows, where open, are then told to take up the new results.
      kind.setName(p_.files, chosen);
      p_.frame.MainAppCaption();
      if (EditorWindow* w = openWindow(FormKind::IntegrationReport)) w->SetSampleResults();
      if (EditorWindow* w = openWindow(FormKind::AnyAppReport)) w->SetSampleResults();
      return;
    case DocumentType::Reprocess:
      // No reader: the window reads the list when it is filled, now or when it next opens.
      kind.setName(p_.files, chosen);
      if (windowOpen(kind.window)) p_.reprocess.SetLUI();
      return;
    default:
      break;
  }
  std::string message;
  // Nonzero means the file was not read, and the store's message says why. The current name, the
  // unsaved marks and the editors are left alone.
  if (p_.store.Open(type, chosen, message) != 0) {
    p_.messages.show(message, MsgButtons::OK, MsgIcon::Exclamation, "");
    return;
  }
  kind.setName(p_.files, chosen);
  clearModified(kind);
  refresh(kind);
  // The status bar's file panels show the new name at once (off-line no status poll rebuilds them).
  p_.frame.MainAppCaption();
}

// Collects, finds a name, writes, then clears the marks, in that order. Each early return leaves
// the edits marked as unsaved.
void DocumentCommands::Save(DocumentType type) {
  const DocumentKindInfo& kind = KindInfo(type);
  if (type == DocumentType::Workspace) {
    if (p_.workspace) p_.workspace("mnuFileWorkspaceSave");
    return;
  }
  if (type == DocumentType::Data) return;  // no Save entry: Save As writes the chromatograms
  // The reprocess list is saved by way of its window, so with the window closed there is nothing
  // to write.
  if (type == DocumentType::Reprocess && !windowOpen(kind.window)) return;
  // The store is given a type and a name but no contents, so what the open editors hold has to be
  // fetched beforehand. A refusal or a failed validation ends the save here.
  if (!collect(kind)) return;
  // SaveAs asks for a name, makes it current and calls Save again. The second pass collects once
  // more and finds the name set, so the two do not go round further; after a Cancel SaveAs returns
  // without calling back.
  if (kind.name(p_.files).empty()) {
    SaveAs(type);
    return;
  }
  // A copy, not the reference the getter returns, so the name stays the same throughout the write.
  const std::string name = kind.name(p_.files);
  if (type == DocumentType::Reprocess)
    p_.reprocess.SaveReprocessList(name);
  else if (!p_.store.Save(type, name))
    return;  // not written: the edits stay marked unsaved
  // For kinds written by the store this is reached just after a successful write.
  clearModified(kind);
}

// The current name is changed after the dialog is confirmed, then Save does the writing under it.
// Data goes straight to the chromatogram service instead, since Save returns at once for that
// type.
void DocumentCommands::SaveAs(DocumentType type) {
  const DocumentKindInfo& kind = KindInfo(type);
  if (type == DocumentType::Workspace) {
    if (p_.workspace) p_.workspace("mnuFileWorkspaceSaveAs");
    return;
  }
  if (type == DocumentType::Reprocess && !windowOpen(kind.window)) return;
  // The current name is the proposal; when there is none the dialog proposes "New". Being a copy,
  // it can be changed by the dialog without touching the current name.
  std::string name = kind.name(p_.files);
  if (!p_.dialogs.FileSaveAs(name, kind.saveTitle, kind.filter, kind.folder(p_.paths))) return;
  // The chosen name is current even when the save then ends early (a failed validation).
  kind.setName(p_.files, name);
  if (type == DocumentType::Data)
    p_.chromData.SaveChromData(name, false);
  else
    Save(type);
  // Runs even when Save ended early, because the current name has changed by then.
  p_.frame.MainAppCaption();
}

// Unsaved edits are asked about first, then the printer is chosen, then the kind's print routine
// runs. A sequence, for example, ends in PrintAutomation(1). A printer dialog that is cancelled or
// unavailable stops the printing, but what was saved at the question stays saved.
void DocumentCommands::Print(DocumentType type) {
  const DocumentKindInfo& kind = KindInfo(type);
  if (!kind.printerTitle) return;
  // Both fields must be set: Data has neither and goes straight to the printer dialog. The false
  // keeps this separate from the reprocess list's open question, which passes true.
  if (kind.printPromptTitle && kind.prompt) p_.frame.SaveModifiedYesNo(*kind.prompt, kind.printPromptTitle, false);
  if (!p_.dialogs.Selectprinter(kind.printerTitle)) return;
  switch (kind.print) {
    case PrintOperation::Chromatograms: p_.printing.PrintChromatograms(); break;
    case PrintOperation::Method: p_.printing.PrintMethod(); break;
    case PrintOperation::Application: p_.printing.PrintApplication(); break;
    case PrintOperation::Automation: p_.printing.PrintAutomation(kind.automationKind); break;
    case PrintOperation::None: break;
  }
}

// With the normalisation window closed and no changed data the tables count as agreed and nobody
// is asked. An open window or a change is enough to ask, and the answer is then the result.
// DataChanged is called in both cases, even when the open window already decides.
bool ComponentTablesAgreed(ComponentTables& tables, bool normalisationWindowOpen) {
  const bool changed = tables.DataChanged();
  if (!normalisationWindowOpen && !changed) return true;
  return tables.SyncToEMTableYesNo();
}

// A refusal is explained to the user here, so collect can simply return false without a message of
// its own.
bool DocumentCommands::componentTablesAgreed() {
  if (ComponentTablesAgreed(p_.tables, windowOpen(FormKind::AppNorm))) return true;
  p_.messages.show(kCantSaveApplication, MsgButtons::OK, MsgIcon::None, "");
  return false;
}

// True means the save may go on. For the window kinds a closed editor is no obstacle: there is
// nothing to fetch, and the contents already held are saved. The reprocess list needs no step
// here, because SaveReprocessList is called on its own port later.
bool DocumentCommands::collect(const DocumentKindInfo& kind) {
  switch (kind.editors) {
    case DocumentEditors::MethodGroup:
      // The two frame calls report in their own ways: this one returns a true value when the save
      // must stop, the application one returns 0 when it may go on. Keep the negation when
      // changing either.
      return !p_.frame.GetMethodFromForms();
    case DocumentEditors::AppGroup:
      // The component tables are settled before the forms are read, so a refusal stops the save
      // before the application is collected.
      if (!componentTablesAgreed()) return false;
      return p_.frame.GetApplicationFromForms() == 0;
    case DocumentEditors::Window:
      if (EditorWindow* w = openWindow(kind.window)) w->GetLUI();
      return true;
    default:
      return true;
  }
}

// Method and application edits are spread over several tables, whose marks the frame clears
// together; the other editable kinds have one mark under their window's kind. Reports and None
// carry no mark that is cleared here.
void DocumentCommands::clearModified(const DocumentKindInfo& kind) {
  switch (kind.editors) {
    case DocumentEditors::MethodGroup: p_.frame.SetAllMethodTablesModified(false); break;
    case DocumentEditors::AppGroup: p_.frame.SetAllAppTablesModified(false); break;
    case DocumentEditors::Window:
    case DocumentEditors::Reprocess: p_.gui.Modified().Set(kind.window, false); break;
    default: break;
  }
}

// Called after a successful read to show the new contents. A closed window is passed over. The
// reprocess list does not come this way: Open fills its window itself and returns earlier.
void DocumentCommands::refresh(const DocumentKindInfo& kind) {
  switch (kind.editors) {
    case DocumentEditors::MethodGroup: p_.frame.RefreshMethodForms(); break;
    case DocumentEditors::AppGroup: p_.frame.RefreshApplicationForms(); break;
    case DocumentEditors::Window:
      if (EditorWindow* w = openWindow(kind.window)) w->SetLUI();
      break;
    default: break;
  }
}

}  // namespace workbench
