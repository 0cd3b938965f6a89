/*
 * Opens a text in a read-only window with a fixed-width font. Closing the window deletes it, so
 * the returned pointer ends there.
 */
#include "TextFileWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace workbench::dataio {

QWidget* ShowTextWindow(QWidget* parent, const std::string& title, const std::string& text) {
  auto* view = new QPlainTextEdit(parent);
  // Keeps the view a window of its own although it has a parent.
  view->setWindowFlag(Qt::Window);
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setReadOnly(true);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setWindowTitle(QString::fromStdString(title));
  view->setPlainText(QString::fromStdString(text));
  view->resize(640, 480);
  view->show();
  return view;
}

}  // namespace workbench::dataio
