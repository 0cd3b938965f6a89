#pragma once
// An editor kind not built yet, as a child window of the main window: it records the calls as
// StubWindow does, shows itself in the MDI area titled with its form name, comes to the front and
// restores when asked, pops its popup on a right click, and unloads itself when the user closes it.
#include "ChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>


namespace workbench {

class MdiStubWindow : public StubWindow {
 public:
  // `closed` unloads the window from the registry; `rightClick` is the frame's popup for a child
  // window (EditorViewCommands::RightClick).
  MdiStubWindow(FormKind kind, std::shared_ptr<std::vector<std::string>> log, QMdiArea* area,
                std::function<void()> closed, std::function<void(EditorWindow&, int)> rightClick);
  ~MdiStubWindow() override;

  // Null until first shown, and again once Qt has deleted it.
  QMdiSubWindow* subWindow() const { return sub_; }

  void Show() override;
  void SetFocus() override;
  void SetNormalState() override;

 private:
  QPointer<QMdiArea> area_;
  QPointer<QMdiSubWindow> sub_;
  std::function<void()> closed_;
  std::function<void(EditorWindow&, int)> rightClick_;
};

}  // namespace workbench
