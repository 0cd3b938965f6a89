// KeldaInst, the workbench: one instrument session in one main window. The launcher starts it with
// "/I<serial> /M<mode> [/Emu]"; MainModule runs the start-up and, from the window's close request,
// the exit path.
#include "AboutBox.h"
#include "BatchExportResultsView.h"
#include "CalibChangeList.h"
#include "AppWizardDialog.h"
#include "CalorificTables.h"
#include "NormEditor.h"
#include "CalorificEditor.h"
#include "CaptionView.h"
#include "ChromData.h"
#include "ChromHeaderPresenter.h"
#include "ChromatogramWindowChannels.h"
#include "ForeignFormats.h"
#include "IntegrateConsole.h"
#include "NimbraChannelDialog.h"
#include "ReprocessEditor.h"
#include "QtInputBoxPort.h"
#include "ChildWindows.h"
#include "ClientLibrary.h"
#include "ComboBoxTypeLib.h"
#include "CommonDialogs.h"
#include "ControlDialogs.h"
#include "ControlMenus.h"
#include "DataTransferCommands.h"
#include "DateTimeClock.h"
#include "DocumentCommands.h"
#include "DocumentPorts.h"
#include "EditorViewCommands.h"
#include "EventReactions.h"
#include "ExportLogs.h"
#include "IInstrument.h"
#include "InformationWindow.h"
#include "InstParamFile.h"
#include "InstrumentCommands.h"
#include "InstrumentFolders.h"
#include "LinkDocumentStore.h"
#include "LinkChromatogram.h"
#include "LinkInstrument.h"
#include "LinkReactions.h"
#include "LinkRunCycle.h"
#include "LinkRunFiles.h"
#include "LinkShell.h"
#include "LinkTransfer.h"
#include "MainFrame.h"
#include "MainModule.h"
#include "MainWindow.h"
#include "MdiChromatogramEditors.h"
#include "AppPrint.h"
#include "AutomationPrint.h"
#include "ReprocessList.h"
#include "ConfigurationPrint.h"
#include "MethodPrint.h"
#include "ReportPrint.h"
#include "MethodWizardDialog.h"
#include "ModbusWizardView.h"
#include "NewAndWizardCommands.h"
#include "PrintFrame.h"
#include "PrintServices.h"
#include "ProgramBindings.h"
#include "ProgramWindowKinds.h"
#include "ProgramVersion.h"
#include "QtDialogPort.h"
#include "QuillsheetRunFile.h"
#include "QtEventLoop.h"
#include "QtFrameTimer.h"
#include "QtHelpPort.h"
#include "ProgramFolder.h"
#include "QtMessagePort.h"
#include "QtPagePrinter.h"
#include "QtPrintSurface.h"
#include "QtProgramStarter.h"
#include "QtShellPort.h"
#include "QtWindowFrames.h"
#include "ReportCommands.h"
#include "ResultsExport.h"
#include "TextFileWindow.h"
#include "RuntimeError.h"
#include "SequenceWizardView.h"
#include "SettingsStore.h"
#include "StartStopWindows.h"
#include "TransferCommands.h"
#include "TransferDialog.h"
#include "WaitPump.h"
#include "WindowRegistry.h"
#include "WorkspaceCommands.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <iostream>

// The system libraries Qt's desktop platform loads keep their font configuration and message-bus
// connection to the end of the process; the leak checker of the sanitizer build would report them as
// ours. Qt's own message-bus thread, cut off at exit, leaves its connection's data too; its stacks are
// only complete with the slow unwinder.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

// The pieces of other parts of the workbench that the exit path calls.
struct ProgramHooks : workbench::ShellHooks {
  workbench::MainFrame* frame = nullptr;
  workbench::WorkspaceModule* workspace = nullptr;
  std::function<void(std::int32_t)> saveInstParam;
  void OpenWorkSpace(const std::string& file) override {
    if (workspace) workspace->OpenWorkSpace(file);
  }
  void CloseChildForms() override {
    if (workspace) workspace->CloseChildForms();
  }
  void SaveModifiedYesNo(workbench::DocumentKind kind, const std::string& title, bool clearFlag) override {
    if (frame) frame->SaveModifiedYesNo(kind, title, clearFlag);
  }
  bool SaveModifiedOnExit(workbench::DocumentKind kind, const std::string& title) override {
    return !frame || frame->SaveModifiedOnExit(kind, title);
  }
  void SaveInstParam(std::int32_t inst) override {
    if (saveInstParam) saveInstParam(inst);
  }
};

// The calibration change list's message boxes on the program's for as long as they both live.
struct CalibChangeListMessages {
  explicit CalibChangeListMessages(workbench::MessagePort& boxes) { workbench::calibration::SingletonManager::SetMessagePort(&boxes); }
  ~CalibChangeListMessages() { workbench::calibration::SingletonManager::SetMessagePort(nullptr); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(workbench::MainModule::kProgramTitle);
  std::vector<std::string> arguments;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) arguments.push_back(args[i].toStdString());
  const std::optional<std::string> command = workbench::MainModule::AcceptCommandLine(arguments, std::cerr);
  if (!command) return workbench::MainModule::kUsageStatus;
  const std::string programFolder = workbench::ProgramFolder();

  QtEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  pcport::SettingsStore machine(pcport::SettingsStore::Scope::Machine);
  workbench::StoreSettings settings(machine);
  workbench::Branding branding;
  workbench::PortNamedEvents events;
  workbench::QtMessagePort boxes;

  auto instrument = createObject<IInstrument>();
  workbench::LinkSession session(*instrument);
  workbench::LinkEngine engine(instrument->IEventControl(), instrument);
  CAppStatusGUI gui;
  CFormProperties mainForm;
  CInstSettings instSettings;
  workbench::bindings::FrameCommandTargets commandTargets;
  workbench::CommandRouter commands(commandTargets);
  workbench::LinkInstrument link(*instrument, workbench::calibration::SingletonManager::ClearCalibChangeList);
  workbench::MainWindow window(commands);
  boxes.setParent(&window);
  CalibChangeListMessages listMessages(boxes);
  // The export folder's logs and error list: every window that reports to the error list writes there.
  workbench::SystemDateTimeClock wallClock;
  workbench::dataio::ExportLogs exportLogs(*instrument, wallClock, boxes, workbench::vocabulary::UserNumberStyle);
  // The chromatogram windows take the live blocks through one feed; a run's first block of a channel
  // empties that channel's window first (the run cycle, made below).
  workbench::results::LinkChromatogram chromatogramLink(*instrument);
  workbench::control::RunCycle* runCycle = nullptr;
  auto chromatogramFeed = std::make_shared<workbench::results::ChromatogramFeed>(
      chromatogramLink,
      workbench::bindings::StartOfRunOn(runCycle),
      &std::cerr);
  const workbench::control::QueueEvent queueEvent = [&instrument](std::int32_t id, std::int32_t priority,
                                                                  const EventData& data) {
    return instrument->IEventControl()->AddEvent(id, priority, data);
  };
  // The child windows: each subsystem's table of window kinds, made through one registry that gives
  // every window its help topic, its close and its right click. The windows go before their makers.
  workbench::ProgramWindowKinds windowKinds(
      {window, *instrument, gui, link, boxes, settings, wallClock, chromatogramLink, chromatogramFeed,
       [&branding] { return branding.Text(workbench::Branding::kApplicationName); },
       [&branding] { return branding.Text(workbench::Branding::kInstrumentName); },
       [&exportLogs](const std::string& text) { exportLogs.AddToErrorList(text, false); }, queueEvent, &std::cerr});
  workbench::WindowRegistry& registry = windowKinds.Registry();
  workbench::ChildWindows& windows = windowKinds.Windows();
  workbench::results::MdiChromatogramEditors& chromatograms = windowKinds.Chromatograms();
  const workbench::vocabulary::ComboBoxTypeLib& reportNames = windowKinds.ReportNames();
  const auto files = instrument->IKeldaData()->DKeldaDFiles();
  workbench::MainFrame frame({link, window, commands, boxes, gui, windows, mainForm, *files, instSettings});
  window.setFrame(&frame);
  windowKinds.SetEvaluationDownload([&frame](std::int32_t value) { frame.DownloadEvaluationSettings(value); });
  windowKinds.Calorific().setFramePorts([&frame] { frame.SetAllAppTablesModified(false); },
                                        [&frame](workbench::EditorWindow& w) { frame.ChildForm(w); });
  workbench::control::ControlMenus controlMenus(
      {[&instrument] { return workbench::control::ControlFactsOf(*instrument); }, frame.Menus(), window, &std::cerr});
  commandTargets.controlMenus = &controlMenus;
  // Control, Start and Stop; a column reconditioning offers the channels in use (installed, not disabled).
  workbench::control::StartStopCommands startStop(
      {&window,
       {*instrument, instSettings, boxes, exportLogs, wallClock, [&frame] { frame.GetMethodFromForms(); },
        workbench::bindings::ForceRunningMenus(commands),
        [&window, &link, &boxes] {
          workbench::HelpOnLoad("dlgBakeOut", nullptr, window, workbench::HelpFolder(link.AppPath()));
          return workbench::control::RunReconditioningDialog(&window, workbench::bindings::ChannelsInUse(link.Channels()),
                                                             boxes);
        },
        [&gui] { gui.Modified().MetAdvanced(true); }},
       [&window, &link](const char* form) {
         workbench::HelpOnLoad(form, nullptr, window, workbench::HelpFolder(link.AppPath()));
       },
       workbench::QtTimerFactory()});
  // The editor, window and help commands first; the rest, the View menu's among them, pass on.
  workbench::QtHelpPort help(&window);
  workbench::EditorViewCommands handlers(
      {frame, windows, gui, window, link, help, [&window] { workbench::ShowAbout(&window); }});
  commands.Route(&handlers);
  registry.SetRightClick([&handlers](workbench::EditorWindow& w, int column) { handlers.RightClick(w, column); });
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
  commandTargets.workspace = &workspaceCommands;
  workbench::QtPagePrinter pages;
  workbench::PrintServices printing([&dialogs] { return dialogs.Printer(); }, pages);
  // The chromatogram pages print through the print frame, their run lines from the chromatogram
  // data's run record (set below).
  const workbench::ChromDataPort* chromRecord = nullptr;
  workbench::printing::QtPrintSurface printSurface([&dialogs] { return dialogs.Printer(); });
  // The printed pages name the user the launcher logged in, kept with the user's own settings.
  pcport::SettingsStore userStore(pcport::SettingsStore::Scope::User);
  const workbench::StoreSettings loginSettings(userStore);
  workbench::printing::PrintFrame printFrame({printSurface, boxes, settings, wallClock, *instrument, gui,
                                    [&branding] { return branding.Text(workbench::Branding::kApplicationName); },
                                    [&branding] { return branding.Text(workbench::Branding::kInstrumentName); },
                                    [&chromRecord] { return chromRecord ? chromRecord->RunInfo() : workbench::ChromRunInfo{}; },
                                    &loginSettings});
  workbench::printing::PrintSelection peakColumns;
  workbench::printing::MethodPrint methodPrint({printFrame, *instrument, peakColumns});
  workbench::printing::AppPrint appPrint({printFrame, *instrument, reportNames});
  workbench::printing::ConfigurationPrint configurationPrint(
      {printFrame, *instrument, [&branding] { return branding.Text(workbench::Branding::kInstrumentName); }});
  workbench::dataio::ReprocessListReader printedReprocessList;
  workbench::printing::AutomationPrint automationPrint({printFrame, *instrument, reportNames, printedReprocessList, boxes});
  workbench::printing::ReportPrint reportPrint(
      {printFrame, *instrument, [&exportLogs](const std::string& text) { exportLogs.AddToErrorList(text, false); },
       &settings, &reportNames});
  workbench::bindings::BindPrintouts(printing, printSurface, printFrame, methodPrint, appPrint, configurationPrint,
                                     automationPrint, reportPrint);
  const workbench::bindings::ReportPrints reportPrints = workbench::bindings::ReportPrintsOf(printing);
  commandTargets.dialogs = &dialogs;
  commandTargets.printing = &printing;
  // The File menu's Open, Save, Save As and Print over InstrumentLink's files.
  workbench::LinkDocumentStore documentFiles(*instrument);
  workbench::QtProgramStarter programs;
  // The chromatogram data file over the chromatogram windows, with the foreign text formats and the
  // integration console.
  workbench::dataio::ChromatogramWindowChannels chromWindows(
      gui, [&frame](std::int32_t channel, bool normal) { frame.EmptyChannelWindow(channel, normal); });
  workbench::QtInputBoxPort consoleChannel(&window);
  workbench::dataio::IntegrateConsole console({programs, settings, boxes, [&window](const std::string& title, const std::string& text) {
                                      workbench::dataio::ShowTextWindow(&window, title, text);
                                    }});
  workbench::dataio::ForeignFormats foreignFormats(
      {chromWindows, boxes, workbench::vocabulary::UserNumberStyle,
       [&branding] { return branding.Text(workbench::Branding::kApplicationName); },
       [] { return QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm:ss").toStdString(); }, &consoleChannel,
       [&instrument](std::int32_t channel) { return workbench::dataio::MethodConsoleEvents(*instrument, channel); },
       [&console](const std::string& file) { console.Run(file); }});
  workbench::dataio::ChromData chromData({*instrument, chromWindows, boxes, gui, &foreignFormats});
  chromRecord = &chromData;
  session.SetChromData(&chromData);
  // The chromatogram information dialog (a double click on a chart) over the data's run record; the
  // chromatogram windows label their peaks from the same data.
  workbench::results::ChromHeaderPresenter chromHeader({&window, gui, chromData, *instrument->IAutomation()});
  chromData.SetChromHeader(&chromHeader);
  chromatograms.setChromData(&chromData);
  chromatograms.setDoubleClick([&chromHeader] { chromHeader.Show(); });
  workbench::dataio::OpenReprocessList reprocessList(
      [&windows] { return dynamic_cast<workbench::dataio::ReprocessEditor*>(windows.Find(FormKind::Reprocess)); });
  workbench::gasquality::CalorificTables componentTables(
      *instrument->DAppl(), [&windowKinds] { return windowKinds.Calorific().openModel(); },
      [&windowKinds] { return windowKinds.Norm().SyncToEMTableYesNo(); });
  workbench::MainFrameDocuments documentFrame(frame, window);
  workbench::DocumentCommands documents(
      {*files, *instrument->IKeldaData()->DKeldaDFilePaths(), gui, windows, documentFrame, dialogs, boxes,
       documentFiles, chromData, reprocessList, componentTables, printing,
       [&workspaceCommands](const std::string& control) { return workspaceCommands.Run(control); },
       [&branding] { return branding.Text(workbench::Branding::kApplicationName); },
       [&branding] { return branding.Text(workbench::Branding::kInstrumentName); }});
  // Upload and download: the dialog, then the choices queued at the session's event queue.
  workbench::control::LinkTransferInstrument transferLink(*instrument);
  workbench::control::DownloadBatch downloads;
  workbench::control::TransferCommands transfers(
      {transferLink, instSettings, componentTables, gui, boxes,
       [&branding] { return branding.Text(workbench::Branding::kInstrumentName); },
       [&](workbench::control::TransferPresenter& d, const std::string& caption) {
         workbench::HelpOnLoad("dlgUpDownload", nullptr, window, workbench::HelpFolder(link.AppPath()));
         workbench::control::TransferDialog::Show(d, caption, branding.PicturePath(workbench::Branding::kInstrumentPicName),
                                         &window);
       },
       &downloads});
  windowKinds.SetReprocessSaveAs([&documents] { documents.mnuFileReprocessSaveAs_Click(); });
  struct ForgetSaveAs {
    workbench::ProgramWindowKinds& windowKinds;
    ~ForgetSaveAs() { windowKinds.SetReprocessSaveAs(nullptr); }
  } forgetSaveAs{windowKinds};
  // New and Wizard: the resets on the session's objects; the method defaults, the method wizard,
  // the application wizard, the sequence wizard and the Modbus wizard, each wrapping the next; the
  // innermost is never reached, as the wizards above it answer every member.
  workbench::LinkDocumentDefaults documentDefaults(*instrument);
  workbench::NoWizards otherWizards;
  workbench::gasquality::AppWizard appWizard(workbench::gasquality::AppWizardObjectsOf(*instrument), boxes);
  workbench::gasquality::WithAppWizard withAppWizard(otherWizards, appWizard, [&] {
    return workbench::gasquality::RunAppWizard(appWizard, workbench::MainModule::RegistryOwner(settings), &window, [&] {
      workbench::HelpOnLoad("dlgAppWizard", nullptr, window, workbench::HelpFolder(link.AppPath()));
    });
  });
  workbench::automation::WithSequenceWizard sequenceWizard(withAppWizard, *instrument, [&] {
    return workbench::automation::RunSequenceWizard(*instrument, boxes, &window, [&] {
      workbench::HelpOnLoad("dlgSeqWizard", nullptr, window, workbench::HelpFolder(link.AppPath()));
    });
  });
  workbench::modbus::WithModbusWizard modbusWizard(sequenceWizard, [&] {
    return workbench::modbus::RunModbusWizard(*instrument, boxes, &window, [&] {
      workbench::HelpOnLoad("dlgModbusWizard", nullptr, window, workbench::HelpFolder(link.AppPath()));
    });
  });
  workbench::method::MethodWizard wizards(workbench::method::DefaultObjectsOf(*instrument), &std::cerr, &modbusWizard);
  wizards.setDialog([&] {
    return workbench::method::RunMethodWizard(wizards, instrument->DConfig(), &window, [&] {
      workbench::HelpOnLoad("dlgMethWizard", nullptr, window, workbench::HelpFolder(link.AppPath()));
    });
  });
  workbench::NewAndWizardCommands newAndWizard(
      {frame, windows, gui, commands, boxes, documentDefaults, wizards});
  // The results export and the batch export window.
  workbench::dataio::ResultsExport resultsExport(*instrument, exportLogs, wallClock, workbench::vocabulary::UserNumberStyle);
  workbench::dataio::BatchExport batch(*instrument, resultsExport, exportLogs, boxes);
  workbench::dataio::MdiBatchExportResults batchExport(
      *window.mdiArea(),
      {batch, [&branding] { return branding.Text(workbench::Branding::kApplicationName); },
       [&instrument] { return instrument->IKeldaData()->DKeldaDFilePaths()->DataPath(); }, {}});
  // The reactions to InstrumentLink's events beyond the frame's own.
  struct ExportFilesOnLogs : workbench::control::ExportFiles {
    explicit ExportFilesOnLogs(workbench::dataio::ExportLogs& l) : logs(l) {}
    void AddToErrorList(const std::string& text, bool deleteFirst) override { logs.AddToErrorList(text, deleteFirst); }
    void ExportInstrumentStatusToFile(const std::string& tag) override { logs.ExportInstrumentStatusToFile(tag); }
    workbench::dataio::ExportLogs& logs;
  } exports(exportLogs);
  workbench::control::LinkReactionInstrument reactionInstrument(*instrument);
  workbench::control::LinkInstrumentFiles instrumentFiles(*instrument);
  workbench::control::InstrumentFileTransfer fileTransfer(instrumentFiles, settings, reactionInstrument);
  // The run cycle. A failed workbook file goes to
  // the error list, as the export module's other files do. The results are drawn on every open
  // chromatogram window.
  workbench::dataio::QuillsheetRunFile quillsheet(*instrument, *instrument->IParamStore(), wallClock, workbench::vocabulary::UserNumberStyle,
                                       {branding.Text(workbench::Branding::kApplicationName),
                                        workbench::ProgramVersion::kMajor});
  workbench::control::LinkRunSession runSession(*instrument);
  workbench::control::LinkRunFiles runFiles({exportLogs, resultsExport, chromData, fileTransfer, boxes,
                                    [&quillsheet, &exportLogs] {
                                      try {
                                        quillsheet.ExportRunToQuillsheet();
                                      } catch (const RuntimeError& e) {
                                        exportLogs.AddToErrorList(
                                            "ExportRunToQuillsheet: Runtime error nr " + std::to_string(e.number()), false);
                                      }
                                    },
                                    reportPrints.afterRun,
                                    [&chromData](std::uint8_t level) { chromData.RunInfoCalibLevel(level); },
                                    workbench::bindings::DrawOnEveryWindow(chromData)});
  workbench::control::RunCycle cycle({frame, link, commands, boxes, gui, windows, instSettings, *files, window, runSession, runFiles,
                             settings, wallClock, &std::cerr});
  runCycle = &cycle;
  // The Control, Report and Service menus' direct commands.
  workbench::QtInputBoxPort inputBox(&window);
  workbench::control::InstrumentCommands instrumentCommands(
      {*instrument, queueEvent, boxes, inputBox, instSettings, windows, gui, commands,
       reportPrints.integrationReport, reportPrints.applicationReport, cycle.Prints(),
       [&window](const std::string& control, bool checked) {
         if (QAction* a = window.action(QString::fromStdString(control))) {
           a->setCheckable(true);
           a->setChecked(checked);
         }
       },
       [&window, &gui, &link](const std::string& caption) {
         workbench::HelpOnLoad("dlgIOService", nullptr, window, workbench::HelpFolder(link.AppPath()));
         return workbench::control::RunIoServiceDialog(&window, caption, &gui);
       },
       [&windows](const std::string& caption) { workbench::control::RunIoTestDialog(windows, caption); }});
  workbench::control::EventReactions reactions({frame, window, link, boxes, gui, windows, instSettings, *files,
                                       reactionInstrument, wizards, chromData, fileTransfer, exports, nullptr,
                                       &std::cerr, &cycle, &downloads});
  frame.SetReactions(&reactions);
  // Whatever way main ends, the frame and the feed let go of the reactions before they go.
  struct DetachReactions {
    workbench::MainFrame& frame;
    workbench::control::RunCycle*& runCycle;
    ~DetachReactions() {
      frame.SetReactions(nullptr);
      runCycle = nullptr;
    }
  } detachReactions{frame, runCycle};
  // The data imports and exports, with the channel dialog of the one-channel text format.
  workbench::dataio::NimbraChannelDialog channelDialog(boxes, workbench::vocabulary::UserNumberStyle, &window);
  workbench::DataTransferCommands dataTransfer({dialogs, boxes, *files, *instrument->IKeldaData()->DKeldaDFilePaths(),
                                                gui, chromData, channelDialog, batchExport, window});
  workbench::bindings::AddCommandHandlers(
      commands, startStop,
      [&windows](const std::string& control) { return workbench::results::RunReportCommand(control, windows); }, documents,
      transfers, newAndWizard, instrumentCommands, dataTransfer);
  workbench::InformationMessages information(&window, workbench::QtTimerFactory(),
                                             [&gui](bool open) { gui.Show().Set(FormKind::ErrorDialog, open); });
  window.onErrorWindow = [&information](const std::string& text) { information.Show(text); };
  workbench::QtShellPort view(window, frame);
  ProgramHooks hooks;
  hooks.frame = &frame;
  hooks.workspace = &workspaceModule;
  hooks.saveInstParam = [&](std::int32_t inst) {
    InstParamFile::Save(link.AppPath(), inst, {mainForm, *files, instSettings}, boxes);
  };
  workbench::MainModule module({settings, branding, events, session, engine, view, boxes, hooks, mainForm, std::cerr},
                               programFolder);
  view.setModule(&module);
  window.onMainAppCaption = [&] {
    workbench::ApplyCaption(window, workbench::MainAppCaption(workbench::CaptionInputsOf(
                                        *instrument, window.isMinimized(), module.BrandedEdition(),
                                        branding.Text(workbench::Branding::kApplicationName))));
  };
  // InstrumentLink's ShutdownApplication: the exit path, then the window goes.
  window.onExitApplication = [&] {
    module.ExitApplication();
    window.close();
  };

  auto rootSink = std::make_shared<workbench::bindings::RootSink<workbench::MainModule>>();
  rootSink->module = &module;
  rootSink->frame = &frame;
  instrument->Events().advise(rootSink);
  // The frame lives as long as the engine's front runs: a reference that owns nothing.
  instrument->IEventControl()->Events().advise(std::shared_ptr<IEventControlEvents>(std::shared_ptr<void>(), &frame));
  instrument->IEventControl()->Events().advise(chromatogramFeed);

  // Calls to the analyser wait with the window's events going; removed before the pump goes.
  workbench::WaitPump pump(&window);
  window.holdCommand = [&pump](std::function<void()> run, bool exits) { return pump.Hold(std::move(run), exits); };
  ClientLibrary::WaitHookSet(&workbench::WaitPump::Hook, &pump);
  struct RemoveWaitHook {
    ~RemoveWaitHook() { ClientLibrary::WaitHookSet(nullptr, nullptr); }
  } removeWaitHook;

  const int started = module.Main(*command);
  if (started != 0) return started;
  // Started without the launcher, the instrument may have no folders yet; without them the file
  // dialogs would open in the working folder.
  std::string folderFailure;
  if (!workbench::MakeInstrumentFolders(*instrument->IKeldaData()->DKeldaDFilePaths(), folderFailure))
    std::cerr << "KeldaInst: the instrument's folders could not be made: " << folderFailure << '\n';
  const int status = QApplication::exec();
  commandTargets.workspace = nullptr;
  registry.SetRightClick(nullptr);
  commandTargets.controlMenus = nullptr;
  hooks.workspace = nullptr;
  pcport::EventLoop::setCurrent(nullptr);
  return status;
}
