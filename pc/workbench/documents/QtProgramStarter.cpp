/*
 * Launches outside programs through QProcess, either detached or with their output going to a
 * file. The second way returns at once; the process's signals and a timer then compete to make a
 * single report, which calls the callback and schedules the process for deletion.
 */
#include "QtProgramStarter.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace workbench {

bool QtProgramStarter::Start(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

// True means the start was requested: a program that cannot start is reported through
// finished(false). An empty program name returns false and never calls finished.
bool QtProgramStarter::RunToFile(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& outputFile, int timeoutSeconds, std::function<void(bool)> finished) {
  if (program.empty()) return false;
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  auto* process = new QProcess;
  process->setProgram(QString::fromStdString(program));
  process->setArguments(list);
  process->setStandardOutputFile(QString::fromStdString(outputFile), QIODevice::Truncate);
  process->setStandardInputFile(QProcess::nullDevice());
  // The program finds its input beside its output file.
  const std::size_t slash = outputFile.find_last_of('/');
  // The slash is kept, so "/out.txt" gives "/" and not an empty folder.
  if (slash != std::string::npos) process->setWorkingDirectory(QString::fromStdString(outputFile.substr(0, slash + 1)));
  // Shared by the copies of report in the connections below, so the first outcome wins. After a
  // time-out, kill() can already report false from within waitForFinished, and the report that
  // follows it returns early.
  auto done = std::make_shared<bool>(false);
  auto report = [process, done, finished](bool ok) {
    if (*done) return;
    *done = true;
    // Deletion is deferred because this runs inside the process's own signals. The timer is its
    // child and goes with it.
    process->deleteLater();
    if (finished) finished(ok);
  };
  QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
    report(status == QProcess::NormalExit && code == 0);
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
    // A crash or a kill also ends in finished(); only a failed start ends here.
    if (error == QProcess::FailedToStart) report(false);
  });
  auto* timer = new QTimer(process);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, process, [process, report] {
    process->kill();
    process->waitForFinished(2000);
    report(false);
  });
  process->start();
  timer->start(timeoutSeconds * 1000);
  return true;
}

}  // namespace workbench
