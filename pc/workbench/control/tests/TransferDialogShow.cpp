// The download dialog with Solution ticked, for the test under Xvfb. Without a window manager the
// screen draws no caption for a top-level window, so the dialog sits in a sub-window of an MDI area,
// whose frame Qt draws with the dialog's own caption. Prints "shown" once it is up; runs until ended.
#include "FrameTestSupport.h"
#include "DocumentDoubles.h"
#include "TransferCommands.h"
#include "TransferKit.h"
#include "TransferDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  transfertest::FakeLink link;
  link.names = {"Gas A", "--", "Peak gas", "--", "--", "--", "--", "--", "--"};
  CInstSettings settings;
  settings.Download().InstMethod(VariantBool(true));
  settings.Download().Automation(VariantBool(true));
  workbench::AgreeingComponentTables tables;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  workbench::control::TransferCommands commands{{link, settings, tables, gui, messages, [] { return "PGC 7"; }, nullptr}};
  workbench::control::TransferPresenter dialog(link, messages, false);
  commands.PresetDownload(dialog);

  QMdiArea area;
  area.resize(700, 560);
  area.move(0, 0);
  auto* window = new workbench::control::TransferDialog(dialog, "Download to PGC 7", "", nullptr);
  QMdiSubWindow* sub = area.addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint);
  area.show();
  sub->move(10, 10);
  sub->show();
  window->findChild<QCheckBox*>("solutionCheck")->click();
  sub->adjustSize();
  QTimer::singleShot(500, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
