/*
 * Starts an outside program detached from this one, refusing an empty program name.
 */
#include "QtProgramStarter.h"

#include <QProcess>
#include <QStringList>

namespace workbench {

bool QtProgramStarter::Start(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  // True means only that the program started; its end is not awaited.
  return QProcess::startDetached(QString::fromStdString(program), list);
}

}  // namespace workbench
