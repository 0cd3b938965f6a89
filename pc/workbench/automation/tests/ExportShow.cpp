// The main window with the FTP service window after a test that the analyser answered "Success"
// (--window ftp), or with the site information window on firmware without the calibration gas
// values (--window site), for the tests under Xvfb. Prints "shown" once the window is up and runs
// until ended.
#include "AutomationWindows.h"
#include "ExportServiceEditor.h"
#include "ExportTestKit.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "QtFrameTimer.h"
#include "SiteInfo.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string which = "ftp";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--window") == 0) which = argv[i + 1];
  auto root = createObject<IInstrument>();
  root->DAppStatus()->GCConnected(true);
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  workbench::MainWindow main(commands);
  CAppStatusGUI gui;
  workbench::automation::GostCalibrationSignal gost;
  frametest::TestRegistry registry(gui, main);
  workbench::automation::AutomationWindows factory({main, *root, gui, messages, gost, {}}, registry.registry);
  registry.registry.Add(factory.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  exporttest::ScriptedAnalyser analyser;
  std::unique_ptr<workbench::automation::ExportServiceEditor> ftpWindow;
  main.resize(1020, 700);
  main.move(0, 0);
  main.show();
  if (which == "site") {
    root->DConfig()->InstrInfo()->MPUFirmware(1.40044);
    root->DConfig()->HostNameOsprey("gc-north");
    root->DConfig()->AutoSamplerIndex(1);
    root->DConfig()->SamplerMaxStreams(3);
    root->DSiteInfo()->CustomerID("Metering");
    root->DSiteInfo()->StreamTAG(0, "North line");
    windows.Open(FormKind::SiteInfo);
    if (auto* sub = main.findChild<QMdiSubWindow*>("frmSiteInfo")) sub->setGeometry(0, 0, 360, 540);
  } else {
    root->DConfig()->InstrInfo()->MPUFirmware(5.0);
    const auto ftp = root->DFTPClient();
    ftp->FTPEnabled(true);
    ftp->FTPServer("127.0.0.1");
    ftp->TCPPort(2121);
    ftp->LoginName("gc");
    ftp->Password("Secret7");
    ftp->ServerDir("results");
    ftp->SendChromFile(true);
    ftp->FileNameFormat(1);
    ftp->MaxFiles(3);
    // The analyser's answers: the transfer idle and "Success"; the window shown on its own.
    ftpWindow = std::make_unique<workbench::automation::ExportServiceEditor>(
        workbench::automation::ExportKind::FTP, workbench::automation::ExportServiceEditor::Places{
                                         *root, gui, messages, analyser.link(), workbench::QtTimerFactory(), {}});
    ftpWindow->Show();
    ftpWindow->widget()->move(0, 0);
    ftpWindow->widget()->findChild<QPushButton*>("cmdTriggerAction")->click();
  }
  QTimer::singleShot(800, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
