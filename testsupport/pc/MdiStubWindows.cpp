/*
 * Builds stub windows that live in MDI sub-windows: each factory makes the stub, and attach gives
 * it a frame whose close and context-menu requests lead back to the registry and the right-click
 * handler.
 */
#include "MdiStubWindows.h"

#include "QtWindowFrames.h"
#include "ResultsViewStubs.h"

namespace workbench {

namespace {

// A stub whose Show also shows its sub-window.
template <class Base>
class MdiShown : public Base {
 public:
  using Base::Base;
  void Show() override {
    Base::Show();
    // With a frame of another type the cast gives null and only the base Show runs.
    if (auto* frame = dynamic_cast<MdiWindowFrame*>(&this->Frame())) frame->show();
  }
};

}  // namespace

void MdiStubWindows::attach(const std::shared_ptr<EditorWindow>& window, const char* form) {
  auto frame = std::make_unique<MdiWindowFrame>(main_, QString::fromUtf8(form), QString::fromUtf8(form));
  // The window owns its frame, so a shared pointer in the frame's callbacks would keep both alive
  // forever.
  std::weak_ptr<EditorWindow> weak = window;
  frame->onCloseRequest = [this, weak] {
    if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
  };
  frame->onContextMenu = [this, weak] {
    if (const auto w = weak.lock(); w && rightClick_) rightClick_(*w, 0);
  };
  window->SetFrame(std::move(frame));
}

std::shared_ptr<EditorWindow> MdiStubWindows::makeWindow(FormKind kind) {
  auto window = std::make_shared<MdiShown<StubWindow>>(kind, log_);
  attach(window, FormName(kind));
  return window;
}

std::shared_ptr<ChannelEditor> MdiStubWindows::makeChannelWindow() {
  auto window = std::make_shared<MdiShown<ChromDataStub>>(gui_, instrument_, log_);
  attach(window, "frmChannelData");
  return window;
}

}  // namespace workbench
