// One status event as the main window takes it every 2 s, with every window open: the poll's
// irAfter reaction (status and instrument setup windows refreshed with the result), then the status
// update (the caption on every second event, the command menus from the session, the take-over
// gate). Offscreen; the windows the reactions refresh are the test kit's recording windows. Expected
// well under 2 ms an event.
#include "CaptionView.h"
#include "ControlWindowKit.h"
#include "DocumentDoubles.h"
#include "EventReactions.h"
#include "EventReactionsKit.h"
#include "InstrumentLinkEnums.h"
#include "MainAppCaption.h"
#include "OffscreenQtApp.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void BM_StatusEventEveryWindowOpen(benchmark::State& state) {
  frametest::offscreenQtApp();
  QTemporaryDir app;
  QDir(app.path()).mkpath("Config");
  controltest::ControlWindow w(app.path().toStdString() + "/", armControl);
  w.window.onMainAppCaption = [&w] {
    workbench::ApplyCaption(w.window, workbench::MainAppCaption(workbench::CaptionInputsOf(
                                          *w.root, w.window.isMinimized(), false, std::string())));
  };
  w.window.show();
  for (int k = 0; k < kFormKindCount; ++k)
    if (k < static_cast<int>(FormKind::InstChanChrom1) || k > static_cast<int>(FormKind::InstChanChrom4))
      w.windows.Open(static_cast<FormKind>(k));
  auto log = std::make_shared<reactiontest::Calls>();
  reactiontest::FakeSession session(log);
  reactiontest::FakeFiles files(log);
  reactiontest::FakeExports exports(log);
  frametest::MapSettings machine;
  workbench::control::InstrumentFileTransfer transfer(files, machine, session);
  workbench::RecordingWizards wizards;
  workbench::RecordingChromData chromData(nullptr);
  workbench::control::EventReactions reactions({w.frame, w.window, w.instrument, w.messages, w.gui, w.windows, w.settings,
                                       w.files, session, wizards, chromData, transfer, exports, nullptr, nullptr});
  w.frame.SetReactions(&reactions);
  w.root->DAppStatus()->GCConnected(true);
  w.root->DStatus()->InstrumentState(isINST_STATE_READY);
  std::int32_t polls = 0;
  for (auto _ : state) {
    // Each poll another run second, so the caption's text changes when it is rebuilt.
    w.root->DAppStatus()->RunDataCnt(++polls * 100);
    std::int32_t result = 0;
    w.frame.InteractionRequestExecEvent(evtGetInstrumentStatus, irAfter, result);
    w.frame.UpdateInstrumentStatus();
  }
  w.frame.SetReactions(nullptr);
}
BENCHMARK(BM_StatusEventEveryWindowOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
