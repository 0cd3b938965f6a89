#include "AutomationWindows.h"

#include "ExportServiceWindow.h"
#include "LinkSequenceServices.h"
#include "MainWindow.h"
#include "QtFrameTimer.h"
#include "QtWindowFrames.h"
#include "SequenceWindow.h"
#include "SiteInfoWindow.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace workbench::automation {

namespace {

// The window's size as it opens, in twips.
constexpr double kSequenceWidth = 8415;
constexpr double kSequenceHeight = 4800;
constexpr double kExportWidth = 10860;
constexpr double kExportHeight = 5700;
constexpr double kSiteInfoWidth = 5055;
constexpr double kSiteInfoHeight = 7530;

}  // namespace

std::shared_ptr<EditorWindow> AutomationWindows::makeWindow(FormKind kind) {
  if (kind == FormKind::AutoFTP || kind == FormKind::AutoUSB) return makeExportWindow(kind);
  if (kind == FormKind::SiteInfo) return makeSiteInfoWindow();
  if (kind != FormKind::Sequence) return inner_ ? inner_(kind) : nullptr;
  if (!services_) services_ = std::make_unique<LinkSequenceServices>(p_.root, p_.gui, p_.helpTopic);
  if (!clipboard_) clipboard_ = std::make_unique<grid::QtClipboardPort>();
  auto window = std::make_shared<QtSequenceEditor>(SequenceEditor::Ports{
      SequenceTablesOf(p_.root), *services_, p_.messages, *clipboard_,
      [this](EditorWindow& w, const std::string& menu, bool clipboardOnly) { popup(w, menu, clipboardOnly); },
      &p_.gost});
  MdiWindowFrame& frame = inMdiFrame(window, window->widget(), QStringLiteral("frmSequence"), QObject::tr("Sequence"),
                                     kSequenceWidth, kSequenceHeight);
  frame.subWindow()->resize(frame.subWindow()->size().expandedTo(frame.subWindow()->minimumSizeHint()));
  return window;
}

MdiWindowFrame& AutomationWindows::inMdiFrame(const std::shared_ptr<EditorWindow>& window, QWidget* contents,
                                              const QString& objectName, const QString& title, double width,
                                              double height) {
  std::weak_ptr<EditorWindow> weak = window;
  MdiWindowFrame& frame = PutInMdiFrame(*window, p_.main, contents, objectName, title, [this, weak] {
    if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
  });
  frame.Width(width);
  frame.Height(height);
  return frame;
}

std::shared_ptr<EditorWindow> AutomationWindows::makeExportWindow(FormKind kind) {
  const auto service = kind == FormKind::AutoFTP ? ::automation::ExportKind::FTP : ::automation::ExportKind::USB;
  auto window = std::make_shared<QtExportServiceWindow>(
      service, QtExportServiceWindow::Places{p_.root, p_.gui, p_.messages,
                                             ::automation::InstrumentExportLink(p_.root, service), QtTimerFactory(),
                                             p_.helpTopic});
  const bool ftp = service == ::automation::ExportKind::FTP;
  inMdiFrame(window, window->widget(), ftp ? QStringLiteral("frmFTP") : QStringLiteral("frmUSB"),
             ftp ? QObject::tr("FTP Service") : QObject::tr("USB Mass Storage"), kExportWidth, kExportHeight);
  return window;
}

std::shared_ptr<EditorWindow> AutomationWindows::makeSiteInfoWindow() {
  auto window = std::make_shared<QtSiteInfoWindow>(QtSiteInfoWindow::Places{
      p_.root, p_.gui, p_.messages, p_.helpTopic, [this](EditorWindow& w) { popup(w, "mnuPopupExport", true); }});
  inMdiFrame(window, window->widget(), QStringLiteral("frmSiteInfo"), QObject::tr("Site Info"), kSiteInfoWidth,
             kSiteInfoHeight);
  return window;
}

void AutomationWindows::popup(EditorWindow& window, const std::string& menu, bool clipboardOnly) {
  if (!rightClick_) return;
  // The frame chooses the menu by column: the refresh popup for the slot column.
  const int column = menu == "mnuPopupRefresh" ? 6 : 1;
  QMenu* edit = clipboardOnly ? p_.main.findChild<QMenu*>(QStringLiteral("mnuEdit")) : nullptr;
  if (edit) {
    // Only "Copy to Clipboard" while the menu is up; the entries come back when it closes.
    for (QAction* action : edit->actions())
      if (action->objectName() != QLatin1String("mnuEditCopyToClipboard")) action->setVisible(false);
    QObject::connect(edit, &QMenu::aboutToHide, edit, [edit] {
      QObject::disconnect(edit, &QMenu::aboutToHide, edit, nullptr);
      for (QAction* action : edit->actions()) action->setVisible(true);
    });
  }
  rightClick_(window, column);
}

}  // namespace workbench::automation
