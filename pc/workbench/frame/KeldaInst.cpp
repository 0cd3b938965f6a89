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
#include "MdiStubWindow.h"
#include "PrintStandIns.h"
#include "QtDialogPort.h"
#include "QtFrameTimer.h"
#include "QtHelpPort.h"
#include "QtMessagePort.h"
#include "QtPagePrinter.h"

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
  void Run(const std::string& /*control*/) override {}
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
  // The editors are stand-ins in the MDI area until they are built; each sets its help topic.
  workbench::EditorViewCommands* editorCommands = nullptr;
  workbench::ChildWindows* registry = nullptr;
  workbench::ChildWindows windows(
      gui, workbench::WithHelpTopics(
               [&](FormKind kind) {
                 return std::make_shared<workbench::MdiStubWindow>(
                     kind, nullptr, window.mdiArea(),
                     [&registry, kind] {
                       if (registry) registry->Unload(kind);
                     },
                     [&editorCommands](workbench::EditorWindow& w, int column) {
                       if (editorCommands) editorCommands->RightClick(w, column);
                     });
               },
               window, link));
  registry = &windows;
  const auto files = instrument->IKeldaData()->DKeldaDFiles();
  workbench::MainFrame frame({link, window, commands, boxes, gui, windows, mainForm, *files, settings});
  window.setFrame(&frame);
  workbench::QtHelpPort help(&window);
  workbench::WorkspacePort workspace;
  workbench::EditorViewCommands handlers({frame, windows, gui, window, link, *files, help, workspace,
                                          [&window] { workbench::ShowAbout(&window); }});
  editorCommands = &handlers;
  commands.Route(&handlers);
  sink.frame = &frame;
  workbench::QtDialogPort dialogPort(&window);
  workbench::CommonDialogs dialogs(dialogPort, boxes);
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
  return status;
}
