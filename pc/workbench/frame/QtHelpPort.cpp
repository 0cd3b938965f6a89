/*
 * Opens help topics as local file URLs through a replaceable opener and shows the wait cursor on
 * the owner window.
 */
#include "QtHelpPort.h"

#include <QDesktopServices>

namespace workbench {

QtHelpPort::QtHelpPort(QWidget* owner, Opener opener) : owner_(owner), opener_(std::move(opener)) {
  // Guarantees a callable opener, which ShowTopic relies on without a check.
  if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void QtHelpPort::SetBusy(bool busy) {
  // The QPointer turns null when the owner widget is destroyed.
  if (!owner_) return;
  if (busy)
    owner_->setCursor(Qt::WaitCursor);
  else
    owner_->unsetCursor();
}

void QtHelpPort::ShowTopic(const std::string& helpFolder, std::int32_t topic) {
  // Whether the page exists is the viewer's to report.
  opener_(PageUrl(helpFolder, topic));
}

QUrl QtHelpPort::PageUrl(const std::string& helpFolder, std::int32_t topic) {
  return QUrl::fromLocalFile(QString::fromStdString(HelpPagePath(helpFolder, topic)));
}

}  // namespace workbench
