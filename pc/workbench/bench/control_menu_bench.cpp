// The instrument commands' menu state, worked out after every status event (every 2 s): the pure
// step over the full menu set, and the same on the main window (offscreen) with the actions it
// touched counted. Expected well under 0.1 ms a call; a status event that changes no state touches
// no action ("actions/call" 0).
#include "ControlMainMenu.h"
#include "ControlWindowKit.h"
#include "InstrumentLinkEnums.h"
#include "OffscreenQtApp.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace workbench;

MenuState loadedControlMenus() {
  MenuState s;
  SetMenusByRunMode(s, frametest::FullyConfigured(armControl));
  return s;
}

// range(0): 0 the state stays ready, 1 it moves between ready and cleaning at every call.
void BM_ControlMainMenuStep(benchmark::State& state) {
  const bool changing = state.range(0) == 1;
  MenuState menus = loadedControlMenus();
  control::ControlFacts facts;
  facts.appRunMode = armControl;
  facts.instrumentState = isINST_STATE_READY;
  menus = control::ControlMainMenu(menus, facts, 0);
  std::size_t changed = 0;
  for (auto _ : state) {
    if (changing)
      facts.instrumentState = facts.instrumentState == isINST_STATE_READY ? isINST_STATE_CLEANING : isINST_STATE_READY;
    MenuState next = control::ControlMainMenu(menus, facts, 0);
    changed += control::ChangedEntries(menus, next).size();
    menus = std::move(next);
    benchmark::DoNotOptimize(menus);
  }
  state.counters["entries/call"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ControlMainMenuStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The status event on the main window: the facts read from the session, the step, the window.
void BM_ControlMainMenuOnTheWindow(benchmark::State& state) {
  frametest::offscreenQtApp();
  const bool changing = state.range(0) == 1;
  QTemporaryDir folder;
  QDir(folder.path()).mkpath("Config");
  controltest::ControlWindow w(folder.path().toStdString() + "/", armControl);
  w.frame.Load();
  w.statusEvent(isINST_STATE_READY);
  std::size_t touched = 0;
  for (QAction* a : w.window.findChildren<QAction*>())
    QObject::connect(a, &QAction::changed, [&touched] { ++touched; });
  std::int32_t instrumentState = isINST_STATE_READY;
  for (auto _ : state) {
    if (changing) instrumentState = instrumentState == isINST_STATE_READY ? isINST_STATE_CLEANING : isINST_STATE_READY;
    w.root->DStatus()->InstrumentState(instrumentState);
    w.menus.ControlMainMenu(0);
  }
  state.counters["actions/call"] = benchmark::Counter(static_cast<double>(touched), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ControlMainMenuOnTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
