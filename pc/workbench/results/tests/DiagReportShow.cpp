// The diagnostics report window on a real X server with three fixture files in a temporary export
// folder. Prints "shown" once the window is up and ends when its standard input closes.
#include "DiagReportEditor.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <iostream>
#include <unistd.h>

// fontconfig and D-Bus keep memory to the program's end.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  const std::string dir = folder.path().toStdString() + "/";
  std::ofstream(dir + "errorlog.txt", std::ios::binary) << "17-12-26 10:02:11 Oven temperature low\r\n"
                                                           "17-12-26 10:05:40 Carrier pressure restored\r\n";
  std::ofstream(dir + "samprslt.txt", std::ios::binary) << "Stream 1  Methane   90.1234 %\n"
                                                           "Stream 1  Ethane     5.0021 %\n";
  std::ofstream(dir + "ErrorList.txt", std::ios::binary) << "17-12 11:00:00\tLink lost\n";
  workbench::results::DiagReportEditor window([dir] { return dir; });
  window.SetResults();
  QWidget& w = *window.Widget();
  // Without an MDI frame the window's own frame holds the outer size the layout reads.
  window.Frame().Width(9000);
  window.Frame().Height(8000);
  w.resize(workbench::results::TwipsToPixels(w, 9000), workbench::results::TwipsToPixels(w, 8000));
  w.move(0, 0);
  w.show();
  QTimer::singleShot(200, [] { std::cout << "shown" << std::endl; });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
    char c;
    if (::read(STDIN_FILENO, &c, 1) <= 0) app.quit();
  });
  return app.exec();
}
