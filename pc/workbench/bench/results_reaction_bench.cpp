// The results reaction (evtReadPEKR, in between 2) through the frame's handler with both report
// windows open, 4 channels x 29 peaks, the results report written into a temporary folder: expected
// under 100 ms.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "ReportFixtures.h"
#include "ReportEditors.h"
#include "RunCycleKit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The session's results report written for real.
struct ReportingSession : runtest::FakeRunSession {
  ReportingSession(reactiontest::Log l, ComRef<CPEKRResults> r) : FakeRunSession(std::move(l)), results(std::move(r)) {}
  ComRef<CPEKRResults> results;
  void ExportSampleResultsReport(const std::string& file) override { results->ExportSampleResultsReport(file); }
};

void BM_ResultsReactionWithBothReports(benchmark::State& state) {
  frametest::offscreenQtApp();
  char pattern[] = "/tmp/results-reaction-XXXXXX";
  // mkdtemp fills in the X's of this buffer in place, so the name must sit in a writable array and
  // is copied into dir only once the call has succeeded.
  if (!::mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string dir = pattern;
  // The session's shared objects: the results report takes the sample and energy results from them.
  const auto root = createObject<IInstrument>();
  const workbench::results::ReportSources sources = workbench::results::ReportSourcesOf(*root);
  for (std::int32_t ch = 1; ch <= 4; ++ch) {
    reporttest::Peaks(sources, ch, 29);
    reporttest::Windows(sources, ch, 29);
  }
  frametest::MapSettings reportSettings;
  reporttest::IsoFixtureFiller filler;
  runtest::RunFrame f;
  // The factory captures the sources, settings and filler by reference. They are declared before
  // f, so they outlive it. It has to be set before the windows are opened below; for other kinds
  // it gives no window.
  f.make = [&](FormKind kind) -> std::shared_ptr<workbench::EditorWindow> {
    if (kind == FormKind::IntegrationReport) return std::make_shared<workbench::results::IntegrationReportEditor>(sources, false);
    if (kind == FormKind::AnyAppReport)
      return std::make_shared<workbench::results::ApplicationReportEditor>(reportSettings, sources, &filler);
    return nullptr;
  };
  for (FormKind kind : {FormKind::IntegrationReport, FormKind::AnyAppReport}) {
    // The cast is unchecked. It holds because this loop opens just the two kinds for which the
    // factory builds a report editor.
    auto& w = static_cast<workbench::results::ReportEditorBase&>(f.windows.Open(kind));
    w.Widget()->show();
  }
  // Built on sources.pekr, the same results object the open report windows were given, so the file
  // and the windows come from one set of peaks.
  ReportingSession session(f.log, sources.pekr);
  session.dataFile = dir + "/Run_01.kdat";
  // The cycle is given the reporting session, while the reactions below get f.session and can
  // reach the reporting one only through the cycle pointer.
  workbench::control::RunCycle cycle({f.frame, f.link, f.commands, f.messages, f.gui, f.windows, f.settings, f.files, f.view,
                             session, f.output, f.machine, f.clock});
  workbench::control::EventReactions reactions({f.frame, f.view, f.link, f.messages, f.gui, f.windows, f.settings, f.files,
                                       f.session, f.wizards, f.chromData, f.transfer, f.exports, nullptr, nullptr,
                                       &cycle});
  f.frame.SetReactions(&reactions);
  for (auto _ : state) {
    // Emptied on each pass, so the recorded calls don't pile up over the iterations.
    f.log->clear();
    std::int32_t result = 0;
    f.frame.InteractionRequestExecEvent(evtReadPEKR, irInBetween2, result);
  }
  // This overload of file_size throws when the file is missing, so a run that wrote no report
  // can't end quietly. It must come before the folder is removed.
  state.counters["report bytes"] =
      static_cast<double>(std::filesystem::file_size(dir + "/Run_01.krslt"));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResultsReactionWithBothReports)->Unit(benchmark::kMillisecond);

}  // namespace
