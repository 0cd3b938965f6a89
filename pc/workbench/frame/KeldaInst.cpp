// KeldaInst, the workbench: one instrument session in one main window. Start-up and exit are a
// skeleton here: the session starts from the command line ("/M<mode> /I<serial> [/Emu]") with the
// program's folder as application path, the main window loads, and at exit the per-instrument
// settings file is written.
#include "AboutBox.h"
#include "CaptionView.h"
#include "ChildWindows.h"
#include "CommonDialogs.h"
#include "EditorViewCommands.h"
#include "IInstrument.h"
#include "InformationWindow.h"
#include "InstParamFile.h"
#include "LinkInstrument.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MdiStubWindows.h"
#include "PrintStandIns.h"
#include "QtDialogPort.h"
#include "QtFrameTimer.h"
#include "QtHelpPort.h"
#include "QtMessagePort.h"
#include "QtPagePrinter.h"
#include "QtWindowFrames.h"
#include "WorkspaceCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QStringList>

#include <cmath>

namespace {

// Menu commands owned by windows and dialogs not built yet do nothing; the printer dialog and the
// configuration's printout are here.
class StandInCommands : public workbench::FrameCommands {
 public:
  workbench::CommonDialogs* dialogs = nullptr;
  workbench::PrintStandIns* printing = nullptr;
  workbench::WorkspaceCommands* workspace = nullptr;
  void Run(const std::string& control) override {
    if (workspace) workspace->Run(control);
  }
  bool SelectPrinter(const std::string& title) override { return dialogs && dialogs->Selectprinter(title); }
  void PrintConfiguration() override {
    if (printing) printing->PrintConfiguration();
  }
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
  StandInCommands standIns;
  workbench::CommandRouter commands(standIns);
  workbench::LinkInstrument link(*instrument);
  workbench::MainWindow window(commands);
  boxes.setParent(&window);
  // The editors are stand-ins in the MDI area until they are built; each sets its help topic, and a
  // right click pops its menu.
  workbench::MdiStubWindows stubs(window, gui, link);
  workbench::ChildWindows windows(gui, workbench::WithHelpTopics(stubs.windowFactory(), window, link),
                                  workbench::WithHelpTopics(stubs.channelFactory(), window, link));
  stubs.setRegistry(&windows);
  const auto files = instrument->IKeldaData()->DKeldaDFiles();
  workbench::MainFrame frame({link, window, commands, boxes, gui, windows, mainForm, *files, settings});
  // The editor, window and help commands first; the rest, the View menu's among them, pass on.
  workbench::QtHelpPort help(&window);
  workbench::EditorViewCommands handlers(
      {frame, windows, gui, window, link, help, [&window] { workbench::ShowAbout(&window); }});
  commands.Route(&handlers);
  stubs.setRightClick([&handlers](workbench::EditorWindow& w, int column) { handlers.RightClick(w, column); });
  // The common dialogs in front of every document command, the workspace's among them.
  workbench::QtDialogPort dialogPort(&window);
  workbench::CommonDialogs dialogs(dialogPort, boxes);
  // The workspace and its menu entries.
  CWorkspace workspace;
  workbench::QtMainWindowFrame mainFrame(window);
  workbench::WorkspaceModule workspaceModule(
      {workspace, gui, windows, mainFrame, link, boxes,
       [&frame](std::int32_t channel, bool normal) { frame.EmptyChannelWindow(channel, normal); }});
  workbench::WorkspaceCommands workspaceCommands(
      {workspaceModule, *files, *instrument->IKeldaData()->DKeldaDFilePaths(),
       [&dialogs](const workbench::FileChoice& c, std::string& path) {
         return dialogs.FileOpen(path, c.title, c.filter, c.folder);
       },
       [&dialogs](const workbench::FileChoice& c, std::string& path) {
         path = c.proposed;
         return dialogs.FileSaveAs(path, c.title, c.filter, c.folder);
       },
       [&window] { window.MainAppCaption(); }});
  standIns.workspace = &workspaceCommands;
  window.setFrame(&frame);
  sink.frame = &frame;
  workbench::QtPagePrinter pages;
  workbench::PrintStandIns printing([&dialogs] { return dialogs.Printer(); }, pages);
  standIns.dialogs = &dialogs;
  standIns.printing = &printing;
  workbench::InformationMessages information(&window, workbench::QtTimerFactory(),
                                             [&gui](bool open) { gui.Show().Set(FormKind::ErrorDialog, open); });
  window.onErrorWindow = [&information](const std::string& text) { information.Show(text); };
  // Branding is not read yet: the plain edition's caption.
  window.onMainAppCaption = [&] {
    workbench::ApplyCaption(window, workbench::MainAppCaption(workbench::CaptionInputsOf(
                                        *instrument, window.isMinimized(), false, std::string())));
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
  standIns.workspace = nullptr;
  return status;
}
