#pragma once
// What the gas-quality grid windows share on Qt: a clipboard that takes nothing (until the main
// window hands its own), the instrument's running lock and run mode, and a watcher that runs a step
// on every resize of a widget.
#include "GridSurface.h"
#include "IInstrument.h"
#include "RunGoing.h"

#include <QEvent>
#include <QObject>

#include <functional>
#include <string>
#include <utility>

namespace gasquality {

struct NoClipboard : grid::ClipboardPort {
  void Clear() override {}
  void SetText(const std::string&) override {}
};

// The tables' running lock: a sequence or a single run is going.
inline std::function<bool()> RunningOf(IInstrument& root) {
  return [&root] { return workbench::RunGoing(root); };
}
inline bool ResearchMode(IInstrument& root) {
  const auto status = root.DAppStatus();
  return status && status->RunMode() == armResearch;
}

class OnResize : public QObject {
 public:
  OnResize(std::function<void()> step, QObject* parent) : QObject(parent), step_(std::move(step)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) step_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> step_;
};

}  // namespace gasquality
