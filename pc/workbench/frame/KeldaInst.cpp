// KeldaInst, the workbench: one instrument session in one main window. Start-up and exit are a
// skeleton here: the session starts from the command line ("/M<mode> /I<serial> [/Emu]") with the
// program's folder as application path, the main window loads, and at exit the per-instrument
// settings file is written.
#include "ChildWindows.h"
#include "IInstrument.h"
#include "InstParamFile.h"
#include "LinkInstrument.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MdiStubWindows.h"
#include "QtMessagePort.h"
#include "QtWindowFrames.h"
#include "WorkspaceCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <cmath>

namespace {

// Menu commands owned by windows and dialogs not built yet: they do nothing.
class StandInCommands : public workbench::FrameCommands {
 public:
  workbench::WorkspaceCommands* workspace = nullptr;
  void Run(const std::string& control) override {
    if (workspace) workspace->Run(control);
  }
  bool SelectPrinter(const std::string& /*title*/) override { return false; }
  void PrintConfiguration() override {}
  void ControlMainMenu(bool /*forceState*/) override {}
};

struct MessageSink : IInstrumentEvents {
  workbench::InstrumentEventSink* frame = nullptr;
  workbench::MessagePort* boxes = nullptr;
  void Message(const std::string& text, std::int32_t buttons) override {
    if (frame) {
      frame->Message(text, buttons);
    } else if (boxes) {
      boxes->show(text, workbench::MsgButtons::OK,
                  buttons == 16 ? workbench::MsgIcon::Critical : workbench::MsgIcon::Exclamation, "");
    }
  }
  void ShutdownApplication() override {
    if (frame) frame->ShutdownApplication();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KeldaInst");
  QStringList args = QApplication::arguments();
  args.removeFirst();
  const std::string command = args.join(' ').toStdString();
  std::string appPath = QDir(QApplication::applicationDirPath()).absolutePath().toStdString();
  if (appPath.back() != '/') appPath += '/';

  workbench::QtMessagePort boxes;
  auto instrument = createObject<IInstrument>();
  auto sinkRef = std::make_shared<MessageSink>();
  MessageSink& sink = *sinkRef;
  sink.boxes = &boxes;
  instrument->Events().advise(sinkRef);
  if (!instrument->Startup(command, appPath)) return 1;

  CAppStatusGUI gui;
  CFormProperties mainForm;
  CInstSettings settings;
  StandInCommands commands;
  workbench::LinkInstrument link(*instrument);
  workbench::MainWindow window(commands);
  boxes.setParent(&window);
  workbench::MdiStubWindows stubs(window, gui, link);
  workbench::ChildWindows windows(gui, stubs.windowFactory(), stubs.channelFactory());
  stubs.setRegistry(&windows);
  const auto files = instrument->IKeldaData()->DKeldaDFiles();
  workbench::MainFrame frame({link, window, commands, boxes, gui, windows, mainForm, *files, settings});
  // The workspace and its menu entries; the file dialogs are plain Qt ones until the workbench's own.
  CWorkspace workspace;
  workbench::QtMainWindowFrame mainFrame(window);
  workbench::WorkspaceModule workspaceModule(
      {workspace, gui, windows, mainFrame, link, boxes,
       [&frame](std::int32_t channel, bool normal) { frame.EmptyChannelWindow(channel, normal); }});
  auto qtFilter = [](const std::string& filter) { return QString::fromStdString(filter.substr(0, filter.find('|'))); };
  workbench::WorkspaceCommands workspaceCommands(
      {workspaceModule, *files, *instrument->IKeldaData()->DKeldaDFilePaths(),
       [&](const workbench::FileChoice& c, std::string& path) {
         path = QFileDialog::getOpenFileName(&window, QString::fromStdString(c.title), QString::fromStdString(c.folder),
                                             qtFilter(c.filter))
                    .toStdString();
         return !path.empty();
       },
       [&](const workbench::FileChoice& c, std::string& path) {
         path = QFileDialog::getSaveFileName(&window, QString::fromStdString(c.title),
                                             QString::fromStdString(c.proposed.empty() ? c.folder : c.proposed),
                                             qtFilter(c.filter))
                    .toStdString();
         return !path.empty();
       },
       [&window] { window.MainAppCaption(); }});
  commands.workspace = &workspaceCommands;
  window.setFrame(&frame);
  sink.frame = &frame;
  window.onMainAppCaption = [&] {
    window.setWindowTitle(QString::fromStdString(link.Title().empty() ? "KeldaInst" : link.Title()));
  };
  frame.Load();
  window.show();
  const int status = QApplication::exec();

  // At exit: the window's placement into the record, then the settings file.
  const Qt::WindowStates state = window.windowState();
  mainForm.WindowState(state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0);
  const QRect g = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  mainForm.Top(window.toTwips(g.top()));
  mainForm.Left(window.toTwips(g.left()));
  mainForm.Height(window.toTwips(g.height()));
  mainForm.Width(window.toTwips(g.width()));
  InstParamFile::Save(link.AppPath(), link.Serial(), {mainForm, *files, settings}, boxes);
  sink.frame = nullptr;
  commands.workspace = nullptr;
  return status;
}
