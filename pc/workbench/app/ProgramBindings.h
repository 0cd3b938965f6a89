#pragma once
// KeldaInst's bindings between its parts: which call of one part each callback of another reaches,
// and with what argument. Written once here, so that the program and its test build the same
// bindings; the templates take the program's printouts and chromatogram data, the test its recorders.
#include "CommonDialogs.h"
#include "ControlMenus.h"
#include "EditorViewCommands.h"
#include "FramePorts.h"
#include "IInstrument.h"
#include "LinkRunFiles.h"
#include "PrintServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace workbench {
class WorkspaceCommands;
}

namespace workbench::bindings {

// The commands below the command handlers: the workspace's menu entries (a command that no handler
// and not the workspace takes does nothing), the printer dialog, the configuration's printout and the
// instrument commands' menu state. A part not set (yet, or any more) does nothing.
class FrameCommandTargets : public FrameCommands {
 public:
  CommonDialogs* dialogs = nullptr;
  PrintServices* printing = nullptr;
  WorkspaceCommands* workspace = nullptr;
  control::ControlMenus* controlMenus = nullptr;
  void Run(const std::string& control) override;
  bool SelectPrinter(const std::string& title) override;
  void PrintConfiguration() override;
  void ControlMainMenu(bool forceState) override;
};

// The root object's events: while the start-up runs they are collected for its failure message,
// afterwards they go to the main window; the window is not shut down from inside the start-up.
template <class Module>
struct RootSink : IInstrumentEvents {
  Module* module = nullptr;
  IInstrumentEvents* frame = nullptr;
  void Message(const std::string& text, std::int32_t buttons) override {
    if (module && module->Starting())
      module->RootMessage(text);
    else if (frame)
      frame->Message(text, buttons);
  }
  void ShutdownApplication() override {
    if (frame && module && !module->Starting()) frame->ShutdownApplication();
  }
};

// A run's first chromatogram block of a channel empties that channel's window first; before the run
// cycle exists, and after it went, nothing is emptied.
template <class RunCycle>
std::function<void(std::int32_t)> StartOfRunOn(RunCycle*& runCycle) {
  return [&runCycle](std::int32_t channel) {
    if (runCycle) runCycle->PrepareTeechartForStartOfRun(channel);
  };
}

// The command handlers after the editor, window and help commands, in the order the router asks them:
// the first that takes a command runs it; one that none takes goes on to the commands below them.
template <class StartStop, class Reports, class Documents, class Transfers, class NewAndWizard, class Instrument,
          class DataTransfer>
void AddCommandHandlers(CommandRouter& router, StartStop& startStop, Reports reports, Documents& documents,
                        Transfers& transfers, NewAndWizard& newAndWizard, Instrument& instrument,
                        DataTransfer& dataTransfer) {
  router.Add([&startStop](const std::string& control) { return startStop.Run(control); });
  router.Add(std::move(reports));
  router.Add([&documents](const std::string& control) { return documents.Run(control); });
  router.Add([&transfers](const std::string& control) { return transfers.Run(control); });
  router.Add([&newAndWizard](const std::string& control) { return newAndWizard.Run(control); });
  router.Add([&instrument](const std::string& control) { return instrument.Run(control); });
  router.Add([&dataTransfer](const std::string& control) { return dataTransfer.Run(control); });
}

// The channels a column reconditioning offers: installed and not disabled.
std::array<bool, 4> ChannelsInUse(const std::array<ChannelFacts, 4>& channels);

// After a start is queued, the run-control menus go to the running state at once (Start and Download
// disabled) instead of at the next status poll.
std::function<void()> ForceRunningMenus(FrameCommands& commands);

// The Report menu's print commands and the run cycle's automatic print of the application report.
struct ReportPrints {
  std::function<bool()> integrationReport;
  std::function<bool()> applicationReport;
  std::function<void()> afterRun;
};
ReportPrints ReportPrintsOf(PrintServices& printing);

// The printing services' real printouts: each prints through its own printout object and answers
// printed unless the print surface failed.
template <class Surface, class Chromatograms, class Method, class Application, class Configuration, class Automation,
          class Reports>
void BindPrintouts(PrintServices& printing, Surface& surface, Chromatograms& chromatograms, Method& method,
                   Application& application, Configuration& configuration, Automation& automation, Reports& reports) {
  printing.Chromatograms([&chromatograms, &surface] {
    chromatograms.PrintChromatograms();
    return !surface.Failed();
  });
  printing.Method([&method, &surface] {
    method.PrintMethod();
    return !surface.Failed();
  });
  printing.Application([&application, &surface] {
    application.PrintApplication();
    return !surface.Failed();
  });
  printing.Configuration([&configuration, &surface] {
    configuration.PrintConfiguration();
    return !surface.Failed();
  });
  printing.Automation([&automation, &surface](std::int32_t kind) {
    automation.PrintAutomation(kind);
    // Kind 0 (all) passes the printing service's guard and prints nothing here: not an answer of printed.
    return IsAutomationDocument(kind) && !surface.Failed();
  });
  printing.IntegrationReport([&reports, &surface] {
    reports.PrintIntegrationReport();
    return !surface.Failed();
  });
  printing.ApplicationReport([&reports, &surface] {
    reports.PrintApplicationReport();
    return !surface.Failed();
  });
}

// The run cycle's drawing of the results, on every open chromatogram window.
template <class ChromData>
std::function<void(control::ResultsDrawing)> DrawOnEveryWindow(ChromData& chromData) {
  return [&chromData](control::ResultsDrawing what) {
    constexpr std::int32_t kEveryWindow = -1;
    switch (what) {
      case control::ResultsDrawing::ClearForReprocess:
        return chromData.ClearChannelsForReprocess(kEveryWindow);
      case control::ResultsDrawing::PeakAnnotations:
        return chromData.DrawPeakAnnotations(kEveryWindow);
      case control::ResultsDrawing::PeakMarkers:
        return chromData.DrawPeakMarkers(kEveryWindow);
      case control::ResultsDrawing::Baselines:
        return chromData.DrawBaselines(kEveryWindow);
      case control::ResultsDrawing::PeakWindowMarkers:
        return chromData.DrawPeakWindowMarkers(kEveryWindow);
      case control::ResultsDrawing::ChartTexts:
        return chromData.DisplayChartTexts(kEveryWindow);
    }
  };
}

}  // namespace workbench::bindings
