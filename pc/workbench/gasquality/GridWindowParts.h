#pragma once
// What the gas-quality grid windows share on Qt: the table's clipboard and Edit pop-up, with a
// clipboard that takes nothing until the main window hands its own, the instrument's running lock
// and run mode, and a watcher that runs a step on every resize of a widget.
#include "GridSurface.h"
#include "GridEditor.h"
#include "IInstrument.h"
#include "RunGoing.h"

#include <QEvent>
#include <QObject>

#include <functional>
#include <string>
#include <utility>

namespace workbench::gasquality {

struct NoClipboard : grid::ClipboardPort {
  void Clear() override {}
  void SetText(const std::string&) override {}
};

// The clipboard and Edit pop-up a window factory hands to each table window it makes.
class GridPorts {
 public:
  GridPorts() = default;
  GridPorts(const GridPorts&) = delete;  // the default clipboard is its own member
  GridPorts& operator=(const GridPorts&) = delete;

  void Set(grid::ClipboardPort& clipboard, grid::GridEditor::PopupPort popup) {
    clipboard_ = &clipboard;
    popup_ = std::move(popup);
  }
  grid::ClipboardPort& Clipboard() const { return *clipboard_; }
  const grid::GridEditor::PopupPort& Popup() const { return popup_; }

 private:
  NoClipboard none_;
  grid::ClipboardPort* clipboard_ = &none_;
  grid::GridEditor::PopupPort popup_;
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

}  // namespace workbench::gasquality
