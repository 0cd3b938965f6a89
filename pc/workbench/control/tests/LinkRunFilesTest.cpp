// The run cycle's files port: each call reaches its own part (the drawing it names, the chromatogram
// data, the instrument's file transfer in its direction, the printout, the workbook, the run record).
#include "LinkRunFiles.h"
#include "DocumentDoubles.h"

#include "EventReactionsKit.h"
#include "ExportLogs.h"
#include "IInstrument.h"
#include "ResultsExport.h"

#include <gtest/gtest.h>

namespace {

using workbench::control::ResultsDrawing;

// A single LinkRunFiles is built over doubles and callbacks that append to one shared log, and a
// table then calls its methods one at a time. Each row holds the exact log line its call must
// leave, arguments included. Since the whole log is compared, a call that reaches nothing, the
// wrong part or two parts fails its row.
TEST(LinkRunFiles, EveryCallReachesItsOwnPart) {
  const std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeDateTimeClock clock;
  frametest::RecordingMessages messages;
  workbench::dataio::ExportLogs logs{*root, clock, messages, workbench::vocabulary::UserNumberStyle};
  workbench::dataio::ResultsExport results{*root, logs, clock, workbench::vocabulary::UserNumberStyle};
  // The callbacks below copy this shared pointer and the doubles are built from it, so all of them
  // write to the same list.
  const reactiontest::Log log = std::make_shared<reactiontest::Calls>();
  workbench::RecordingChromData chrom{log};
  reactiontest::FakeFiles files{log};
  reactiontest::FakeSession session{log};
  frametest::MapSettings settings;
  workbench::control::InstrumentFileTransfer transfer{files, settings, session};
  // The callbacks go in by position. The workbook's and the printout's have the same signature, so
  // swapping them would still compile; only their two rows would tell.
  workbench::control::LinkRunFiles output{{logs, results, chrom, transfer, messages,
                                  [log] { log->push_back("ExportRunToQuillsheet"); },
                                  [log] { log->push_back("PrintApplicationReport"); },
                                  [log](std::uint8_t level) { log->push_back("RunInfoCalibLevel " + std::to_string(level)); },
                                  [log](workbench::control::ResultsDrawing d) { log->push_back("draw " + std::to_string(int(d))); }}};
  // Expected text is built from the enumerator just as the drawing callback builds it, so
  // renumbering the enum does not break the rows.
  auto draw = [](workbench::control::ResultsDrawing d) { return "draw " + std::to_string(int(d)); };
  // The calls hold the port by reference, so the table must not outlive this test's locals.
  const struct {
    const char* name;
    std::function<void()> call;
    std::string reached;
  } cases[] = {
      {"ClearChannelsForReprocess", [&] { output.ClearChannelsForReprocess(); }, draw(workbench::control::ResultsDrawing::ClearForReprocess)},
      {"DrawPeakAnnotations", [&] { output.DrawPeakAnnotations(); }, draw(workbench::control::ResultsDrawing::PeakAnnotations)},
      {"DrawPeakMarkers", [&] { output.DrawPeakMarkers(); }, draw(workbench::control::ResultsDrawing::PeakMarkers)},
      {"DrawBaselines", [&] { output.DrawBaselines(); }, draw(workbench::control::ResultsDrawing::Baselines)},
      {"DrawPeakWindowMarkers", [&] { output.DrawPeakWindowMarkers(); }, draw(workbench::control::ResultsDrawing::PeakWindowMarkers)},
      {"DisplayChartTexts", [&] { output.DisplayChartTexts(); }, draw(workbench::control::ResultsDrawing::ChartTexts)},
      {"ExportRunToQuillsheet", [&] { output.ExportRunToQuillsheet(); }, "ExportRunToQuillsheet"},
      {"PrintApplicationReport", [&] { output.PrintApplicationReport(); }, "PrintApplicationReport"},
      {"RunInfoCalibLevel", [&] { output.RunInfoCalibLevel(7); }, "RunInfoCalibLevel 7"},
      {"SaveChromData", [&] { output.SaveChromData("/d/run-3.kdat"); }, "ChromData.SaveChromData /d/run-3.kdat True"},
      {"OpenChromData", [&] { output.OpenChromData("/d/run-4.kdat"); }, "ChromData.OpenChromData /d/run-4.kdat"},
      {"UploadChromFile", [&] { output.UploadChromFile("/d/run-5.kdat"); }, "FtpGetFile CHROM.DAT /d/run-5.kdat"},
      {"DownloadChromFile", [&] { output.DownloadChromFile("/d/run-6.kdat"); }, "FtpPutFile /d/run-6.kdat CHROM.DAT"},
  };
  for (const auto& c : cases) {
    // Without this, the entries of earlier rows would stay in the log and the comparison would
    // fail from the second row on.
    log->clear();
    c.call();
    EXPECT_EQ(*log, reactiontest::Calls{c.reached}) << c.name;
  }
}

}  // namespace
