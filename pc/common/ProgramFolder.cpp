/*
 * Gives the executable's folder with its closing slash; a QApplication must exist before the call.
 */
#include "ProgramFolder.h"

#include <QApplication>
#include <QDir>

namespace workbench {

std::string ProgramFolder() {
  std::string folder = QDir(QApplication::applicationDirPath()).absolutePath().toStdString();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace workbench
