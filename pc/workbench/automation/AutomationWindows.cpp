/*
 * Builds the sequence, export and site info editors and puts each into an MDI frame. The window
 * table pairs each kind with its caption, size and maker; a maker creates the editor, and the
 * shared framing step applies the row's size and routes closing to the registry. Right-clicks in
 * the sequence and site info editors come back through one popup routine, which can trim the Edit
 * menu before the registry handles the click.
 */
#include "AutomationWindows.h"

#include "ExportServiceEditor.h"
#include "LinkSequenceServices.h"
#include "MainWindow.h"
#include "QtFrameTimer.h"
#include "QtWindowFrames.h"
#include "SequenceWindow.h"
#include "SiteInfoEditor.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace workbench::automation {

// The makers capture this, so the table must not be used after this object is gone. FTP and USB
// share one maker, which tells them apart by the row's kind.
WindowTable AutomationWindows::Kinds() {
  const WindowMaker exportWindow = [this](const WindowKind& row) { return makeExportWindow(row); };
  return {
      {FormKind::Sequence, "frmSequence", "Sequence", 8415, 4800,
       [this](const WindowKind& row) { return makeSequenceWindow(row); }},
      {FormKind::AutoFTP, "frmFTP", "FTP Service", 10860, 5700, exportWindow},
      {FormKind::AutoUSB, "frmUSB", "USB Mass Storage", 10860, 5700, exportWindow},
      {FormKind::SiteInfo, "frmSiteInfo", "Site Info", 5055, 7530,
       [this](const WindowKind& row) { return makeSiteInfoWindow(row); }},
  };
}

// The services and the clipboard port are created with the first sequence window and reused by
// later ones.
std::shared_ptr<EditorWindow> AutomationWindows::makeSequenceWindow(const WindowKind& row) {
  if (!services_) services_ = std::make_unique<LinkSequenceServices>(p_.root, p_.gui, p_.helpTopic);
  if (!clipboard_) clipboard_ = std::make_unique<grid::QtClipboardPort>();
  auto window = std::make_shared<QtSequenceEditor>(SequenceEditor::Ports{
      SequenceTablesOf(p_.root), *services_, p_.messages, *clipboard_,
      [this](EditorWindow& w, const std::string& menu, bool clipboardOnly) { popup(w, menu, clipboardOnly); },
      &p_.gost});
  MdiWindowFrame& frame = inMdiFrame(window, window->widget(), row);
  // Must follow inMdiFrame, which sets the row's size. expandedTo takes the larger value in each
  // direction: 500 x 320 with a hint of 600 x 300 becomes 600 x 320.
  frame.subWindow()->resize(frame.subWindow()->size().expandedTo(frame.subWindow()->minimumSizeHint()));
  return window;
}

MdiWindowFrame& AutomationWindows::inMdiFrame(const std::shared_ptr<EditorWindow>& window, QWidget* contents,
                                              const WindowKind& row) {
  // The close callback holds the editor weakly, so the frame does not keep it alive; once the
  // editor is gone, the callback does nothing.
  std::weak_ptr<EditorWindow> weak = window;
  MdiWindowFrame& frame = PutInMdiFrame(*window, p_.main, contents, row.form, QObject::tr(row.caption), [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  });
  frame.Width(row.width);
  frame.Height(row.height);
  return frame;
}

std::shared_ptr<EditorWindow> AutomationWindows::makeExportWindow(const WindowKind& row) {
  // Any kind other than AutoFTP is treated as USB, so a further export kind needs its own case
  // here.
  const auto service = row.kind == FormKind::AutoFTP ? automation::ExportKind::FTP : automation::ExportKind::USB;
  auto window = std::make_shared<ExportServiceEditor>(
      service, ExportServiceEditor::Places{p_.root, p_.gui, p_.messages,
                                             automation::InstrumentExportLink(p_.root, service), QtTimerFactory(),
                                             p_.helpTopic});
  inMdiFrame(window, window->widget(), row);
  return window;
}

std::shared_ptr<EditorWindow> AutomationWindows::makeSiteInfoWindow(const WindowKind& row) {
  auto window = std::make_shared<SiteInfoEditor>(SiteInfoEditor::Places{
      p_.root, p_.gui, p_.messages, p_.helpTopic, [this](EditorWindow& w) { popup(w, "mnuPopupExport", true); }});
  inMdiFrame(window, window->widget(), row);
  return window;
}

void AutomationWindows::popup(EditorWindow& window, const std::string& menu, bool clipboardOnly) {
  // The frame chooses the menu by column: the refresh popup for the slot column.
  const int column = menu == "mnuPopupRefresh" ? 6 : 1;
  // Stays null when the full menu is wanted or the main window has no mnuEdit; the click then goes
  // on with the menu untouched.
  QMenu* edit = clipboardOnly ? p_.main.findChild<QMenu*>(QStringLiteral("mnuEdit")) : nullptr;
  if (edit) {
    // Only "Copy to Clipboard" while the menu is up; the entries come back when it closes.
    for (QAction* action : edit->actions())
      if (action->objectName() != QLatin1String("mnuEditCopyToClipboard")) action->setVisible(false);
    // The handler disconnects itself on its first run; otherwise every right-click would leave one
    // more handler on the menu.
    QObject::connect(edit, &QMenu::aboutToHide, edit, [edit] {
      QObject::disconnect(edit, &QMenu::aboutToHide, edit, nullptr);
      for (QAction* action : edit->actions()) action->setVisible(true);
    });
  }
  // Comes last so that the entries are already hidden when the click is handled.
  registry_.RightClick(window, column);
}

}  // namespace workbench::automation
