// KeldaMain, the station launcher: started without options, it logs the user in, shows its splash
// and its main window, from which the workbench, the configurator and the emulator are started for
// the chosen instrument. Path (the application folder) and Owner (the branding edition) come from
// the machine's settings; the logins from the user's.
#include "IInstrMain.h"
#include "LauncherMainWindow.h"
#include "LauncherModule.h"
#include "LoginPresenter.h"
#include "QtLauncherPorts.h"
#include "ProgramFolder.h"
#include "QtMessagePort.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QDir>

#include <iostream>

// The system libraries Qt's desktop platform loads keep their font configuration and message-bus
// connection to the end of the process; the leak checker of the sanitizer build would report them as
// ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}
// A second launcher ends silently; the checker's list of suppressions used would break that silence.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(launcher::LauncherModule::kInstanceName);
  // The splash closes before the main window opens: that is no reason to end.
  QApplication::setQuitOnLastWindowClosed(false);
  const std::string programFolder = workbench::ProgramFolder();

  pcport::SettingsStore machine(pcport::SettingsStore::Scope::Machine);
  workbench::StoreSettings settings(machine);
  workbench::Branding branding;
  workbench::QtMessagePort boxes;
  pcport::SettingsStore user(pcport::SettingsStore::Scope::User);
  launcher::LauncherModule* started = nullptr;
  // IKeldaData.AppPath, which the start-up sets before the login shows.
  const auto appPath = [&started] {
    return started != nullptr && started->InstrMain() ? started->InstrMain()->IKeldaData()->AppPath() : std::string();
  };
  launcher::LoginPresenter logins({user, settings, branding, programFolder, appPath, std::cerr});
  launcher::QtLogin login(logins, boxes, branding);
  launcher::QtSplash splash(branding);
  launcher::LauncherMainWindow window(boxes, settings);
  launcher::LauncherModule module({settings, branding, login, splash, window, boxes, std::cerr}, programFolder);
  started = &module;
  window.setModule(&module);

  if (module.Main() != launcher::LauncherModule::Outcome::Running) return 0;
  boxes.setParent(&window);
  QApplication::setQuitOnLastWindowClosed(true);
  return QApplication::exec();
}
