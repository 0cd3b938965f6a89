/*
 * Opens a topic's local page through a replaceable opener, or reports it through a replaceable
 * teller when no such file exists.
 */
#include "QtHelpPort.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>

namespace workbench {

QtHelpPort::QtHelpPort(QWidget* owner, Opener opener, Teller tell)
    : owner_(owner), opener_(std::move(opener)), tell_(std::move(tell)) {
  if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // The lambda captures this and reads owner_ only when it runs, so the port must stay at its
  // address while tell_ can be called.
  if (!tell_)
    tell_ = [this](const QString& text) { QMessageBox::information(owner_, QApplication::applicationName(), text); };
}

void QtHelpPort::SetBusy(bool busy) {
  // The QPointer becomes null once the widget is destroyed.
  if (!owner_) return;
  if (busy)
    owner_->setCursor(Qt::WaitCursor);
  else
    owner_->unsetCursor();
}

void QtHelpPort::ShowTopic(const std::string& helpFolder, std::int32_t topic) {
  const QUrl page = PageUrl(helpFolder, topic);
  // A folder of that name also counts as missing.
  if (!QFileInfo(page.toLocalFile()).isFile()) {
    tell_(tr("No help is installed: the help page %1 was not found.").arg(page.toLocalFile()));
    return;
  }
  opener_(page);
}

QUrl QtHelpPort::PageUrl(const std::string& helpFolder, std::int32_t topic) {
  return QUrl::fromLocalFile(QString::fromStdString(HelpPagePath(helpFolder, topic)));
}

}  // namespace workbench
