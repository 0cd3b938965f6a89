/*
 * Holds the menus, toolbar popups, toolbar buttons and update intervals as flat tables that are
 * built on first use and then stay unchanged for the life of the program. Menu rows form a tree
 * through names: each row gives its parent's name, and a parent is added before its children. The
 * toolbar popup table is the source for part of that tree, since buildTree copies its rows in, and
 * its rows in turn name the menu entries they stand for. The two Find functions scan these tables
 * by exact name and return pointers into them.
 */
#include "MenuTree.h"

#include <cstring>
#include <deque>
#include <string>

namespace workbench {

namespace {

// The File menu's kind sub-menus: entries named mnuFile<Kind><Command>.
struct FileKind {
  const char* menu;
  const char* caption;
  // Middle part of the entry names, which can differ from the menu's own name: the menu
  // mnuFileSequence has the prefix Seq, so its entries are mnuFileSeqOpen, mnuFileSeqSave and so
  // on.
  const char* prefix;
  // Adds a Wizard entry in front of New. In the rows below, the kinds with a wizard are the ones
  // whose New is hidden.
  bool wizard;
  bool newEntry;
  // Read only when newEntry is set. A hidden New still gets its row, so FindMenuEntry finds it.
  bool newHidden;
  bool print;
  const char* saveAsCaption;
};

// Must not call MenuTree() or FindMenuEntry(), directly or indirectly: it runs while MenuTree's
// static is being initialised, and entering that initialisation again is undefined behaviour.
// ToolbarPopupEntries() is fine because it has a static of its own.
std::vector<MenuEntry> buildTree() {
  // Names built at run time live as long as the table.
  static std::deque<std::string> names;
  // Rows stay in the order of the add calls, so moving a call moves the entry among its siblings.
  std::vector<MenuEntry> t;
  // Only the pointers are stored, so every string passed in has to outlive the table. Literals do;
  // a name put together at run time has to go through made first.
  auto add = [&](const char* name, const char* caption, const char* parent, bool hidden = false) {
    t.push_back({name, caption, parent, hidden});
  };
  // Returns a pointer that stays valid while more names are added, because push_back on a deque
  // does not move existing elements. A vector would move its strings when it grows, and the
  // characters of short strings, which are commonly stored inside the string object, would move
  // with them.
  auto made = [&](const std::string& name) {
    names.push_back(name);
    return names.back().c_str();
  };

  add("mnuFile", "&File", "");
  // Written out by hand because it does not fit the kind pattern: the menu is mnuData while its
  // commands start with mnuFileData, there is no plain Save, and imports and exports follow.
  add("mnuData", "&Data", "mnuFile");
  add("mnuFileDataOpen", "&Open", "mnuData");
  add("mnuFileDataSaveAs", "Save &As ...", "mnuData");
  add("mnuFileDataPrint", "&Print", "mnuData");
  // A separator is a row with the caption "-". It has a name of its own like any other row, which
  // keeps names unique for the lookup by name.
  add("mnuDataSep1", "-", "mnuData");
  add("mnuFileDataImportFTP", "Import FTP Service file", "mnuData");
  add("mnuDataSep2", "-", "mnuData");
  add("mnuFileDataImportNimbra", "Import &Nimbra ascii file", "mnuData");
  add("mnuFileDataImportRookwell", "Import Clearbook CDS Peakfold ascii file", "mnuData");
  add("mnuDataSep3", "-", "mnuData");
  add("mnuFileDataExportNimbra", "Export as Nimbra ascii file", "mnuData");
  add("mnuFileDataExportRookwell", "&Export as Clearbook CDS Peakfold ascii file", "mnuData");
  add("mnuFileDataExportNimbraConsole", "Export to Nimbra PEKR &Console", "mnuData");
  add("mnuDataSep4", "-", "mnuData");
  add("mnuFileDataBatchExportResultFiles", "Batch export of results files", "mnuData");
  // Columns after the prefix are wizard, newEntry, newHidden and print. The Method row gives
  // Wizard, a hidden New, Open, Save, Save As and Print; the FTP row gives a visible New, Open,
  // Save, Save As and Print.
  const FileKind kinds[] = {
      {"mnuFileMethod", "&Method", "Method", true, true, true, true, "Save &As ..."},
      {"mnuFileApplication", "&Application", "Application", true, true, true, true, "Save &As"},
      {"mnuFileSequence", "&Sequence", "Seq", true, true, true, true, "Save &As ..."},
      {"mnuFileSiteInfo", "Site&Info", "SiteInfo", false, true, false, true, "Save &As ..."},
      {"mnuFileModbus", "M&odbus", "Modbus", true, true, true, true, "Save &As ..."},
      {"mnuFileFTP", "&FTP Service", "FTP", false, true, false, true, "Save &As ..."},
      {"mnuFileUSB", "&USB Storage", "USB", false, true, false, true, "Save &As ..."},
  };
  auto kindMenu = [&](const FileKind& k) {
    add(k.menu, k.caption, "mnuFile");
    // For Sequence this is mnuFileSeq, and the entries become mnuFileSeqWizard, mnuFileSeqNew and
    // so on. ToolbarPopupEntries spells these results out as literals, so a changed prefix or
    // suffix must be changed there too; the compiler does not notice a mismatch.
    const std::string p = std::string("mnuFile") + k.prefix;
    if (k.wizard) add(made(p + "Wizard"), "&Wizard", k.menu);
    if (k.newEntry) add(made(p + "New"), "&New", k.menu, k.newHidden);
    add(made(p + "Open"), "&Open", k.menu);
    add(made(p + "Save"), "&Save", k.menu);
    add(made(p + "SaveAs"), k.saveAsCaption, k.menu);
    if (k.print) add(made(p + "Print"), "&Print", k.menu);
  };
  for (const FileKind& k : kinds) kindMenu(k);
  add("mnuFileBar0", "-", "mnuFile");
  // These two kinds come after the bar and so stay out of the kinds array. Neither has Wizard or
  // New, and Workspace has no Print either, so mnuFileWorkspacePrint does not exist.
  kindMenu({"mnuFileReprocess", "&Reprocess", "Reprocess", false, false, false, true, "Save &As ..."});
  kindMenu({"mnuFileWorkspace", "Workspace", "Workspace", false, false, false, false, "Save &As ..."});
  add("mnuFileBar1", "-", "mnuFile");
  add("mnuFileExit", "E&xit", "mnuFile");

  // The whole Edit menu starts hidden through the flag on this row; its children carry no flag of
  // their own.
  add("mnuEdit", "&Edit", "", true);
  add("mnuEditCopyLine", "Copy Line", "mnuEdit");
  add("mnuEditPasteLine", "Paste Line", "mnuEdit");
  add("mnuEditSep1", "-", "mnuEdit");
  add("mnuEditInsertLine", "Insert Line", "mnuEdit");
  add("mnuEditDeleteLine", "Delete Line", "mnuEdit");
  add("mnuEditSep2", "-", "mnuEdit");
  add("mnuEditFillDown", "Fill Down", "mnuEdit");
  add("mnuEditSep3", "-", "mnuEdit");
  add("mnuEditCopyToClipboard", "Copy to Clipboard", "mnuEdit");

  add("mnuView", "&View", "");
  add("mnuViewAppWorkspace", "&Application Workspace", "mnuView");
  add("mnuViewWorkspace", "&User Workspace", "mnuView");

  add("mnuMet", "&Method", "");
  add("mnuMetInstSetup", "&Instrument Setup ...", "mnuMet");
  add("mnuMetIntEvents", "Integration &Events ...", "mnuMet");
  add("mnuMetSep1", "-", "mnuMet");
  add("mnuMetPeaks", "&Peak Identification", "mnuMet");
  add("mnuMetReviewCalib", "Peak &Calibration", "mnuMet");
  add("mnuMetSep2", "-", "mnuMet");
  add("mnuMetAdvanced", "&Advanced", "mnuMet");
  add("mnuMetSep3", "-", "mnuMet");
  add("mnuMetProp", "P&roperties", "mnuMet");

  add("mnuApplication", "&Application", "");
  add("mnuApplicationDefault", "&Normalize", "mnuApplication");
  add("mnuApplicationEnergyMeter", "&Calorific Power", "mnuApplication");
  add("mnuApplicationSep1", "-", "mnuApplication");
  add("mnuApplicationVerificationCheck", "&Verification Check", "mnuApplication");
  add("mnuAppAlarm", "&Alarms", "mnuApplication");
  add("mnuAppTimedRelays", "&Timed Relays", "mnuApplication");
  add("mnuApplicationIO", "Analog &Outputs", "mnuApplication");
  add("mnuAppAnIn", "Analog In&puts", "mnuApplication");
  add("mnuAppDigitalInput", "&Digital Inputs", "mnuApplication");
  add("mnuApplicationLine1", "-", "mnuApplication");
  add("mnuApplicationUserInterface", "&User Interface (LCD)", "mnuApplication");

  add("mnuAuto", "A&utomation", "");
  // The parent column alone decides where an entry belongs, not its name: mnuSeqEdit and
  // mnuSeqReprocess sit under mnuAuto, just as mnuAppAlarm sits under mnuApplication.
  add("mnuSeqEdit", "&Sequence", "mnuAuto");
  add("mnuAutoSep1", "-", "mnuAuto");
  add("mnuAutoSite", "S&ite Information", "mnuAuto");
  add("mnuAutoSep2", "-", "mnuAuto");
  add("mnuAutoModBusTable", "&Modbus Setup", "mnuAuto");
  add("mnuAutoSep3", "-", "mnuAuto");
  add("mnuAutoFTP", "&FTP Service", "mnuAuto");
  add("mnuAutoUSB", "&USB Storage", "mnuAuto");
  add("mnuAutoSep4", "-", "mnuAuto");
  add("mnuAutoDateTime", "Real Time &Clock", "mnuAuto");
  add("mnuAutoSep5", "-", "mnuAuto");
  add("mnuSeqReprocess", "Reprocess List", "mnuAuto");

  add("mnuControl", "&Control", "");
  add("mnuControlStart", "&Start", "mnuControl");
  add("mnuControlStopRun", "St&op", "mnuControl");
  add("mnuControlLine1", "-", "mnuControl");
  add("mnuControlUpload", "&Upload", "mnuControl");
  add("mnuControlDownload", "&Download", "mnuControl");
  add("mnuControlLine2", "-", "mnuControl");
  add("mnuControlInstStatus", "&Instrument Status", "mnuControl");
  add("mnuControlLine3", "-", "mnuControl");
  add("mnuControlSetStream", "Stream Selector &Test", "mnuControl");
  add("mnuControlPresetIO", "&Reset I/O", "mnuControl");
  add("mnuControlTestIO", "T&est I/O", "mnuControl");
  add("mnuControlResetAlarms", "Reset &Alarms", "mnuControl");
  add("mnuControlReboot", "Reboot Instrument", "mnuControl");
  // The only row of this menu that starts hidden.
  add("mnuControlStopColumnReconditioning", "Stop Column Reconditioning", "mnuControl", true);
  add("mnuControlSep4", "-", "mnuControl");
  add("mnuControlClearErrorLog", "&Clear Error log file", "mnuControl");

  add("mnuReport", "&Report", "");
  add("mnuReportIntegrationReport", "&Integration Report", "mnuReport");
  add("mnuReportApplicationReport", "&Application Report", "mnuReport");
  add("mnuReportStreamApplicationReport", "&Stream Application Report", "mnuReport");
  add("mnuReportSep1", "-", "mnuReport");
  add("mnuReportDiag", "&Diagnostics", "mnuReport");
  add("mnuReportSep2", "-", "mnuReport");
  // This entry and the next are also named as targets by the Print popup's report rows, so
  // renaming them here means renaming them in ToolbarPopupEntries.
  add("mnuReportPrintIntegrationReport", "Print Inte&gration Report", "mnuReport");
  add("mnuReportPrintApplicationReport", "&Print Application Report", "mnuReport");
  add("mnuReportSep3", "-", "mnuReport");
  add("mnuReportAutoPrintCalReport", "Auto Print Application Report on Calibration", "mnuReport");
  add("mnuReportAutoPrintAlarmReport", "Auto Print Application Report on Alarm", "mnuReport");

  add("mnuService", "&Service", "");
  add("mnuServiceCalAmounts", "Calibration Amounts", "mnuService");
  add("mnuServiceStreamsOrder", "Sample Streams", "mnuService");
  // Captions are no key: similar site information texts also occur under mnuFile and mnuAuto, and
  // only the names tell the three apart.
  add("mnuServiceSiteInfo", "&Site Information", "mnuService");
  add("mnuServiceSetTime", "Set Time", "mnuService");

  add("mnuWindow", "&Window", "");
  add("mnuWindowCascade", "&Cascade", "mnuWindow");
  add("mnuWindowTileHorizontal", "Tile &Horizontal", "mnuWindow");
  add("mnuWindowTileVertical", "Tile &Vertical", "mnuWindow");
  add("mnuWindowArrangeIcons", "&Arrange Icons", "mnuWindow");

  add("mnuHelp", "&Help", "");
  add("mnuHelpContents", "&Contents", "mnuHelp");
  add("mnuHelpSep1", "-", "mnuHelp");
  add("mnuHelpAbout", "&About ", "mnuHelp");

  // The popups: the four of the toolbar take their entries from ToolbarPopupEntries.
  for (const char* popup : {"mnuPopupNewFile", "mnuPopupOpenFile", "mnuPopupSaveFile", "mnuPopupPrint"}) {
    // Skipping three characters drops "mnu", so mnuPopupNewFile gets the caption PopupNewFile. The
    // result points into the same literal and needs no copy in names. The popup's own row comes
    // before its entries, as for the other menus.
    add(popup, popup + 3, "", true);
    // The whole popup table is scanned for each of the four popups, and matching rows keep their
    // order. A row whose popup name is not among the four would be left out of the tree without
    // any error.
    for (const PopupEntry& e : ToolbarPopupEntries())
      if (std::strcmp(e.popup, popup) == 0) add(e.name, e.caption, popup);
  }
  // The three that child windows pop; their entries forward to the window (EditorCommands).
  add("mnuPopupRefresh", "PopupRefresh", "", true);
  add("mnuPopupRefreshTable", "&Refresh Table", "mnuPopupRefresh");
  add("mnuPopupExport", "PopupExport", "", true);
  add("mnuPopupExportCopyToClipboard", "Copy to Clipboard", "mnuPopupExport");
  add("mnuPopupChannelData", "PopupChannelData", "", true);
  add("mnuPopupChannelDataCopyToClipboard", "Copy to Clipboard", "mnuPopupChannelData");
  // Each factor yields a name and a caption, both kept in names: "500" gives
  // mnuPopupChannelDataZoom500 with the caption "Zoom 500 x". The loop after it does the same for
  // Unzoom, with fewer factors.
  for (const char* zoom : {"10", "100", "500", "1000", "5000", "10000"})
    add(made(std::string("mnuPopupChannelDataZoom") + zoom), made(std::string("Zoom ") + zoom + " x"),
        "mnuPopupChannelData");
  for (const char* unzoom : {"2", "10", "100"})
    add(made(std::string("mnuPopupChannelDataUnzoom") + unzoom), made(std::string("Unzoom ") + unzoom + " x"),
        "mnuPopupChannelData");
  // The vector leaves by value, but its rows still point into names. That static is completed
  // before MenuTree's tree is, so it is also destroyed after it.
  return t;
}

}  // namespace

// Each row holds the entry's name, its caption, the popup it belongs to and the name of the
// command it stands for. New rows name the Wizard entry where the kind has one and New otherwise:
// mnuPopupNewMethod leads to mnuFileMethodWizard, mnuPopupNewFTP to mnuFileFTPNew.
// PrintConfiguration is a command name without a row in the menu tree, so FindMenuEntry returns
// null for it.
const std::vector<PopupEntry>& ToolbarPopupEntries() {
  static const std::vector<PopupEntry> entries = {
      {"mnuPopupNewMethod", "New &Method", "mnuPopupNewFile", "mnuFileMethodWizard", true},
      {"mnuPopupNewApplication", "New &Application", "mnuPopupNewFile", "mnuFileApplicationWizard", true},
      {"mnuPopupNewSequence", "New &Sequence", "mnuPopupNewFile", "mnuFileSeqWizard", true},
      {"mnuPopupNewSiteInfo", "New Site&Info", "mnuPopupNewFile", "mnuFileSiteInfoNew", true},
      {"mnuPopupNewModbus", "New M&odbus Table", "mnuPopupNewFile", "mnuFileModbusWizard", true},
      {"mnuPopupNewFTP", "New &FTP Service", "mnuPopupNewFile", "mnuFileFTPNew", true},
      {"mnuPopupNewUSB", "New &USB Storage", "mnuPopupNewFile", "mnuFileUSBNew", true},
      {"mnuPopupOpenData", "Open &Data", "mnuPopupOpenFile", "mnuFileDataOpen", true},
      {"mnuPopupOpenMethod", "Open &Method", "mnuPopupOpenFile", "mnuFileMethodOpen", true},
      {"mnuPopupOpenApplication", "Open &Application", "mnuPopupOpenFile", "mnuFileApplicationOpen", true},
      {"mnuPopupOpenSequence", "Open &Sequence", "mnuPopupOpenFile", "mnuFileSeqOpen", true},
      {"mnuPopupOpenSiteInfo", "Open Site&Info", "mnuPopupOpenFile", "mnuFileSiteInfoOpen", true},
      {"mnuPopupOpenModbus", "Open M&odbus Table", "mnuPopupOpenFile", "mnuFileModbusOpen", true},
      {"mnuPopupOpenFTP", "Open &FTP Service", "mnuPopupOpenFile", "mnuFileFTPOpen", true},
      {"mnuPopupOpenUSB", "Open &USB Storage", "mnuPopupOpenFile", "mnuFileUSBOpen", true},
      {"mnuPopupOpenSep1", "-", "mnuPopupOpenFile", "", false},
      {"mnuPopupOpenReprocess", "Open &Reprocess", "mnuPopupOpenFile", "mnuFileReprocessOpen", true},
      {"mnuPopupOpenWorkspace", "Open &Workspace", "mnuPopupOpenFile", "mnuFileWorkspaceOpen", false},
      {"mnuPopupSaveMethod", "Save &Method", "mnuPopupSaveFile", "mnuFileMethodSave", true},
      {"mnuPopupSaveApplication", "Save &Application", "mnuPopupSaveFile", "mnuFileApplicationSave", true},
      {"mnuPopupSaveSequence", "Save &Sequence", "mnuPopupSaveFile", "mnuFileSeqSave", true},
      {"mnuPopupSaveSiteInfo", "Save Site&Info", "mnuPopupSaveFile", "mnuFileSiteInfoSave", true},
      {"mnuPopupSaveModbus", "Save M&odbus Table", "mnuPopupSaveFile", "mnuFileModbusSave", true},
      {"mnuPopupSaveFTP", "Save &FTP Service", "mnuPopupSaveFile", "mnuFileFTPSave", true},
      {"mnuPopupSaveUSB", "Save &USB Storage", "mnuPopupSaveFile", "mnuFileUSBSave", true},
      {"mnuPopupSaveSep1", "-", "mnuPopupSaveFile", "", false},
      {"mnuPopupSaveReprocess", "Save &Reprocess", "mnuPopupSaveFile", "mnuFileReprocessSave", true},
      {"mnuPopupSaveWorkspace", "Save &Workspace", "mnuPopupSaveFile", "mnuFileWorkspaceSave", false},
      {"mnuPopupPrintData", "Print &Data", "mnuPopupPrint", "mnuFileDataPrint", false},
      {"mnuPopupPrintMethod", "Print &Method", "mnuPopupPrint", "mnuFileMethodPrint", false},
      {"mnuPopupPrintApplication", "Print &Application", "mnuPopupPrint", "mnuFileApplicationPrint", false},
      {"mnuPopupPrintSequence", "Print &Sequence", "mnuPopupPrint", "mnuFileSeqPrint", false},
      {"mnuPopupPrintModbus", "Print M&odbus Table", "mnuPopupPrint", "mnuFileModbusPrint", false},
      {"mnuPopupPrintFTP", "Print &FTP Service", "mnuPopupPrint", "mnuFileFTPPrint", false},
      {"mnuPopupPrintUSB", "Print &USB Storage", "mnuPopupPrint", "mnuFileUSBPrint", false},
      {"mnuPopupPrintReprocess", "Print Reprocess &list", "mnuPopupPrint", "mnuFileReprocessPrint", false},
      {"mnuPopupPrintSiteInfo", "Print Si&teInfo", "mnuPopupPrint", "mnuFileSiteInfoPrint", false},
      {"mnuPopupPrintSep1", "-", "mnuPopupPrint", "", false},
      {"mnuPopupPrintAppReport", "Print Application &Report", "mnuPopupPrint", "mnuReportPrintApplicationReport", false},
      {"mnuPopupPrintIntReport", "Print &Integration Report", "mnuPopupPrint", "mnuReportPrintIntegrationReport", false},
      {"mnuPopupPrintSep2", "-", "mnuPopupPrint", "", false},
      {"mnuPopupPrintConfiguration", "Print &Configuration", "mnuPopupPrint", "PrintConfiguration", false},
  };
  return entries;
}

// The first call builds the tree and later calls return the same vector, so references and
// pointers to its rows stay valid until the program ends. Initialisation of a local static is
// thread-safe.
const std::vector<MenuEntry>& MenuTree() {
  static const std::vector<MenuEntry> tree = buildTree();
  return tree;
}

// Returns the first row whose name matches exactly, including case, or null if there is none. The
// name itself must not be null, as strcmp reads it. Popups, their entries and separators are found
// as well.
const MenuEntry* FindMenuEntry(const char* name) {
  for (const MenuEntry& e : MenuTree())
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

// Searches the toolbar popups only. mnuPopupNewMethod is found here and by FindMenuEntry, but
// mnuPopupRefreshTable, which belongs to a child window's popup, gives null here.
const PopupEntry* FindPopupEntry(const char* name) {
  for (const PopupEntry& e : ToolbarPopupEntries())
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

// The numbers run from 1 to 25 without gaps and count the separators and the placeholder, so
// button n is at position n - 1. MainWindow::toolButton uses the same range; a button inserted in
// the middle shifts every number after it. Row 7 carries the name of the channel selector instead
// of a button's.
const std::vector<ToolButton>& Toolbar() {
  static const std::vector<ToolButton> buttons = {
      {1, "New", "New", ToolButton::Button},
      {2, "Open", "Open", ToolButton::Button},
      {3, "Save", "Save", ToolButton::Button},
      {4, "", "", ToolButton::Separator},
      {5, "Print", "Print", ToolButton::Button},
      {6, "", "", ToolButton::Separator},
      {7, "cmbChannel", "", ToolButton::Placeholder},
      {8, "", "", ToolButton::Separator},
      {9, "InstStatus", "Instrument status", ToolButton::Button},
      {10, "Download", "Download to Instrument", ToolButton::Button},
      {11, "Upload", "Upload from Instrument", ToolButton::Button},
      {12, "", "", ToolButton::Separator},
      {13, "StartAut", "Start Automation", ToolButton::Button},
      {14, "StopAutomation", "Stop Automation", ToolButton::Button},
      {15, "", "", ToolButton::Separator},
      {16, "IntegrationReport", "Integration Report", ToolButton::Button},
      {17, "SampleResults", "Sample Results", ToolButton::Button},
      {18, "", "", ToolButton::Separator},
      {19, "TileHor", "Tile Horizontally", ToolButton::Button},
      {20, "TileVert", "Tile Vertically", ToolButton::Button},
      {21, "TileCascade", "Cascade", ToolButton::Button},
      {22, "", "", ToolButton::Separator},
      {23, "Help", "Help", ToolButton::Button},
      {24, "", "", ToolButton::Separator},
      {25, "UpdateInstrStatus", "Enable/Disable updating instrument status", ToolButton::TwoState},
  };
  return buttons;
}

// Pairs the text shown with its length in seconds, in ascending order: "  5 min" is 5 * 60 = 300.
// The leading spaces belong to the text, so a comparison with an entry has to include them.
const std::vector<UpdateInterval>& UpdateIntervals() {
  static const std::vector<UpdateInterval> entries = {{"  1 sec", 1},  {"  2 sec", 2},  {"  5 sec", 5},  {"10 sec", 10},
                                                      {"30 sec", 30},  {"  1 min", 60}, {"  5 min", 300}};
  return entries;
}

}  // namespace workbench
