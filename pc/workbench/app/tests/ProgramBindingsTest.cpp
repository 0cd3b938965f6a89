// KeldaInst's bindings between its parts, built as the program builds them over recording parts: for
// each callback one part hands another, which call it reaches and with what argument.
#include "ProgramBindings.h"

#include "ControlMenus.h"
#include "EditorViewCommands.h"
#include "FrameTestSupport.h"
#include "InstrumentLinkEnums.h"
#include "MenusByRunMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using Log = std::vector<std::string>;

// One printout object of the program: each call is logged under the object's name, so that a
// command reaching its neighbour's object fails.
struct RecordingPrintout {
  std::string name;
  Log& log;
  void PrintChromatograms() { log.push_back(name + ".PrintChromatograms"); }
  void PrintMethod() { log.push_back(name + ".PrintMethod"); }
  void PrintApplication() { log.push_back(name + ".PrintApplication"); }
  void PrintConfiguration() { log.push_back(name + ".PrintConfiguration"); }
  void PrintAutomation(std::int32_t kind) { log.push_back(name + ".PrintAutomation " + std::to_string(kind)); }
  void PrintIntegrationReport() { log.push_back(name + ".PrintIntegrationReport"); }
  void PrintApplicationReport() { log.push_back(name + ".PrintApplicationReport"); }
};

struct Surface {
  bool failed = false;
  bool Failed() const { return failed; }
};

// The page naming the call, printed only where no printout is bound.
struct Pages : PagePrinter {
  Log& log;
  explicit Pages(Log& l) : log(l) {}
  bool PrintPage(const std::optional<PrinterChoice>&, const std::string& text) override {
    log.push_back("page " + text);
    return true;
  }
};

// The printing services with the program's printouts bound, and the commands that reach them.
struct Printing {
  Log log;
  Pages pages{log};
  PrintServices services{[] { return std::nullopt; }, pages};
  Surface surface;
  RecordingPrintout chromatograms{"chromatograms", log}, method{"method", log}, application{"application", log},
      configuration{"configuration", log}, automation{"automation", log}, reports{"reports", log};
  Printing() {
    bindings::BindPrintouts(services, surface, chromatograms, method, application, configuration, automation,
                            reports);
  }
};

TEST(ProgramBindings, EachPrintCommandReachesItsOwnPrintout) {
  struct Row {
    const char* binding;
    std::function<bool(Printing&)> run;
    const char* printout;
  };
  const Row rows[] = {
      {"File > Print of a chromatogram", [](Printing& p) { return p.services.PrintChromatograms(); },
       "chromatograms.PrintChromatograms"},
      {"File > Print of the method", [](Printing& p) { return p.services.PrintMethod(); }, "method.PrintMethod"},
      {"File > Print of the application", [](Printing& p) { return p.services.PrintApplication(); },
       "application.PrintApplication"},
      {"the configuration's printout", [](Printing& p) { return p.services.PrintConfiguration(); },
       "configuration.PrintConfiguration"},
      {"File > Print of an automation document", [](Printing& p) { return p.services.PrintAutomation(4); },
       "automation.PrintAutomation 4"},
      {"mnuReportPrintIntegrationReport",
       [](Printing& p) { return bindings::ReportPrintsOf(p.services).integrationReport(); },
       "reports.PrintIntegrationReport"},
      {"mnuReportPrintApplicationReport",
       [](Printing& p) { return bindings::ReportPrintsOf(p.services).applicationReport(); },
       "reports.PrintApplicationReport"},
      {"the run cycle's automatic print",
       [](Printing& p) {
         bindings::ReportPrintsOf(p.services).afterRun();
         return true;
       },
       "reports.PrintApplicationReport"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.binding);
    Printing printing;
    EXPECT_TRUE(r.run(printing));
    EXPECT_EQ(Log{r.printout}, printing.log);  // one printout, no page naming the call
  }
  // A failed print surface is an answer of not printed, for every printout.
  for (const Row& r : rows) {
    if (std::string(r.binding) == "the run cycle's automatic print") continue;  // answers nothing
    SCOPED_TRACE(std::string(r.binding) + " on a failing surface");
    Printing printing;
    printing.surface.failed = true;
    EXPECT_FALSE(r.run(printing));
    EXPECT_EQ(Log{r.printout}, printing.log);
  }
}

// Kind 0 (all) reaches the automation printout, which prints nothing for it: not printed.
TEST(ProgramBindings, AllAutomationDocumentsIsNotAnswerOfPrinted) {
  Printing printing;
  EXPECT_FALSE(printing.services.PrintAutomation(0));
  EXPECT_EQ(Log{"automation.PrintAutomation 0"}, printing.log);
}

// After a queued start, Start and Download go off at once, through the router and the command targets'
// menu state; the next poll is not waited for.
TEST(ProgramBindings, AQueuedStartDisablesStartAndDownloadAtOnce) {
  MenuState menus;
  SetMenusByRunMode(menus, frametest::FullyConfigured(armControl));
  control::ControlFacts facts;
  facts.appRunMode = armControl;
  facts.instrumentState = isINST_STATE_READY;
  frametest::QuietFramePort view;
  control::ControlMenus controlMenus({[&facts] { return facts; }, menus, view});
  controlMenus.ControlMainMenu(0);
  ASSERT_TRUE(menus.enabled("mnuControlStart"));
  ASSERT_TRUE(menus.enabled("mnuControlDownload"));

  bindings::FrameCommandTargets commandTargets;
  commandTargets.controlMenus = &controlMenus;
  CommandRouter commands(commandTargets);
  bindings::ForceRunningMenus(commands)();
  EXPECT_FALSE(menus.enabled("mnuControlStart"));
  EXPECT_FALSE(menus.enabled("mnuControlDownload"));
  EXPECT_FALSE(menus.enabled("mnuControlSetStream"));
  EXPECT_TRUE(menus.enabled("mnuControlUpload"));

  // Once the menu state is gone (the program ending), the refresh does nothing.
  commandTargets.controlMenus = nullptr;
  bindings::ForceRunningMenus(commands)();
}

// The printer dialog and the configuration's printout below the router go to the program's parts.
TEST(ProgramBindings, TheRoutersRestReachesThePrintingServices) {
  Printing printing;
  bindings::FrameCommandTargets commandTargets;
  CommandRouter commands(commandTargets);
  EXPECT_FALSE(commands.SelectPrinter("Print"));  // no dialogs: nothing chosen
  commands.PrintConfiguration();
  EXPECT_TRUE(printing.log.empty());
  commandTargets.printing = &printing.services;
  commands.PrintConfiguration();
  EXPECT_EQ(Log{"configuration.PrintConfiguration"}, printing.log);
}

// A command handler that takes the commands given to it; every ask is logged.
struct RecordingHandler {
  std::string name;
  std::vector<std::string> takes;
  Log& log;
  bool Run(const std::string& control) {
    const bool taken = std::find(takes.begin(), takes.end(), control) != takes.end();
    log.push_back(name + (taken ? " runs " : " passes ") + control);
    return taken;
  }
};

// Below the handlers: the commands none took.
struct RecordingRest : FrameCommands {
  Log& log;
  explicit RecordingRest(Log& l) : log(l) {}
  void Run(const std::string& control) override { log.push_back("targets run " + control); }
  bool SelectPrinter(const std::string&) override { return false; }
  void PrintConfiguration() override {}
  void ControlMainMenu(bool) override {}
};

// Each command reaches the handler that takes it, the handlers asked in the program's order, and one
// that none takes reaches the command targets (the workspace's entries among them).
TEST(ProgramBindings, EachCommandReachesItsHandlerInTheProgramsOrder) {
  const char* const order[] = {"startStop", "reports", "documents", "transfers", "newAndWizard", "instrument",
                               "dataTransfer", "targets"};
  struct Row {
    const char* control;
    const char* handler;
  };
  const Row rows[] = {
      {"mnuControlStart", "startStop"},
      {"mnuControlStopRun", "startStop"},
      {"mnuReportApplicationReport", "reports"},
      {"mnuReportIntegrationReport", "reports"},
      {"mnuFileMethodSave", "documents"},
      {"mnuControlDownload", "transfers"},
      {"mnuControlUpload", "transfers"},
      {"mnuFileApplicationWizard", "newAndWizard"},
      {"mnuReportPrintIntegrationReport", "instrument"},
      {"mnuControlInstStatus", "instrument"},
      {"mnuFileDataExportNimbra", "dataTransfer"},
      {"mnuFileWorkspaceOpen", "targets"},
  };
  Log log;
  std::map<std::string, RecordingHandler> handlers;
  for (const char* name : order) handlers.emplace(name, RecordingHandler{name, {}, log});
  for (const Row& r : rows) handlers.at(r.handler).takes.push_back(r.control);
  // The first handler asked wins a command two would take.
  handlers.at("dataTransfer").takes.push_back("mnuControlStart");
  RecordingRest rest(log);
  CommandRouter router(rest);
  RecordingHandler& reports = handlers.at("reports");
  bindings::AddCommandHandlers(
      router, handlers.at("startStop"), [&reports](const std::string& control) { return reports.Run(control); },
      handlers.at("documents"), handlers.at("transfers"), handlers.at("newAndWizard"), handlers.at("instrument"),
      handlers.at("dataTransfer"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    log.clear();
    router.Run(r.control);
    Log expected;
    for (const char* name : order) {
      if (std::string(name) == r.handler) {
        expected.push_back(std::string(name) + (std::string(name) == "targets" ? " run " : " runs ") + r.control);
        break;
      }
      expected.push_back(std::string(name) + " passes " + r.control);
    }
    EXPECT_EQ(expected, log);
  }
}

// The start-up's module: collects the root's messages while it runs.
struct RecordingModule {
  bool starting = true;
  Log log;
  bool Starting() const { return starting; }
  void RootMessage(const std::string& text) { log.push_back("start-up collects " + text); }
};

struct RecordingWindow : IInstrumentEvents {
  Log log;
  void Message(const std::string& text, std::int32_t buttons) override {
    log.push_back("window shows " + text + " " + std::to_string(buttons));
  }
  void ShutdownApplication() override { log.push_back("window shuts down"); }
};

TEST(ProgramBindings, RootEventsGoToTheStartUpWhileItRunsThenToTheWindow) {
  RecordingModule module;
  RecordingWindow window;
  bindings::RootSink<RecordingModule> sink;
  sink.Message("before anything", 16);  // nothing to take it yet
  sink.module = &module;
  sink.frame = &window;
  sink.Message("no licence", 48);
  sink.ShutdownApplication();  // not from inside the start-up
  EXPECT_EQ(Log{"start-up collects no licence"}, module.log);
  EXPECT_TRUE(window.log.empty());
  module.starting = false;
  sink.Message("connection lost", 64);
  sink.ShutdownApplication();
  EXPECT_EQ((Log{"window shows connection lost 64", "window shuts down"}), window.log);
  EXPECT_EQ(1u, module.log.size());
}

struct RecordingRunCycle {
  std::vector<std::int32_t> prepared;
  void PrepareTeechartForStartOfRun(std::int32_t channel) { prepared.push_back(channel); }
};

TEST(ProgramBindings, AStartOfRunEmptiesTheChannelsWindowOnceTheRunCycleExists) {
  RecordingRunCycle* runCycle = nullptr;
  const auto startOfRun = bindings::StartOfRunOn(runCycle);
  startOfRun(2);  // before the run cycle is made
  RecordingRunCycle cycle;
  runCycle = &cycle;
  startOfRun(3);
  startOfRun(1);
  EXPECT_EQ((std::vector<std::int32_t>{3, 1}), cycle.prepared);
  runCycle = nullptr;
  startOfRun(4);
  EXPECT_EQ(2u, cycle.prepared.size());
}

TEST(ProgramBindings, ReconditioningOffersTheInstalledChannelsNotDisabled) {
  std::array<ChannelFacts, 4> channels{};
  channels[0] = {true, "C1", false};
  channels[1] = {true, "C2", true};   // installed but disabled
  channels[2] = {false, "", false};   // not installed
  channels[3] = {true, "C4", false};
  EXPECT_EQ((std::array<bool, 4>{true, false, false, true}), bindings::ChannelsInUse(channels));
  channels[2].disabled = true;
  channels[0].disabled = true;
  EXPECT_EQ((std::array<bool, 4>{false, false, false, true}), bindings::ChannelsInUse(channels));
}

// The chromatogram data's drawing calls, each logged with the window it was given.
struct RecordingChromData {
  Log log;
  void add(const char* call, std::int32_t window) { log.push_back(std::string(call) + " " + std::to_string(window)); }
  void ClearChannelsForReprocess(std::int32_t w) { add("ClearChannelsForReprocess", w); }
  void DrawPeakAnnotations(std::int32_t w) { add("DrawPeakAnnotations", w); }
  void DrawPeakMarkers(std::int32_t w) { add("DrawPeakMarkers", w); }
  void DrawBaselines(std::int32_t w) { add("DrawBaselines", w); }
  void DrawPeakWindowMarkers(std::int32_t w) { add("DrawPeakWindowMarkers", w); }
  void DisplayChartTexts(std::int32_t w) { add("DisplayChartTexts", w); }
};

TEST(ProgramBindings, TheRunCycleDrawsEachResultOnEveryWindow) {
  const std::pair<control::ResultsDrawing, const char*> rows[] = {
      {control::ResultsDrawing::ClearForReprocess, "ClearChannelsForReprocess -1"},
      {control::ResultsDrawing::PeakAnnotations, "DrawPeakAnnotations -1"},
      {control::ResultsDrawing::PeakMarkers, "DrawPeakMarkers -1"},
      {control::ResultsDrawing::Baselines, "DrawBaselines -1"},
      {control::ResultsDrawing::PeakWindowMarkers, "DrawPeakWindowMarkers -1"},
      {control::ResultsDrawing::ChartTexts, "DisplayChartTexts -1"},
  };
  for (const auto& [what, call] : rows) {
    SCOPED_TRACE(call);
    RecordingChromData chromData;
    bindings::DrawOnEveryWindow(chromData)(what);
    EXPECT_EQ(Log{call}, chromData.log);
  }
}

}  // namespace
