#pragma once
// Window frames over Qt widgets: a child window's QMdiSubWindow in the main window's MDI area,
// and the main window itself with its screen. Twips and pixels at 1440 twips per logical inch
// of the main window's screen; states map to Qt's normal, minimised and maximised.
#include "WindowFrame.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace workbench {

class MainWindow;

class MdiWindowFrame : public WindowFrame {
 public:
  // A new sub-window of `main`'s MDI area, named `objectName`, not shown yet.
  MdiWindowFrame(MainWindow& main, const QString& objectName, const QString& title);
  // The sub-window leaves the MDI area and is deleted.
  ~MdiWindowFrame() override;
  MdiWindowFrame(const MdiWindowFrame&) = delete;
  MdiWindowFrame& operator=(const MdiWindowFrame&) = delete;

  QMdiSubWindow* subWindow() const { return sub_; }
  // Shown (the first time) and made the active child.
  void show();
  void Show() override { show(); }
  // At least the size the contents' layout needs (title bar and borders included), where the design
  // size is smaller (a larger font).
  void KeepContentsWhole();
  void Activate() override;
  // A new window is brought within the MDI area as it is first shown, unless the frame's owner lays
  // it out itself (the chromatogram windows, placed side by side by the frame and the workspace).
  bool keepInside = true;
  // A right click on the window's contents.
  std::function<void()> onContextMenu;
  // The user asked the window to close; the window stays until its owner closes it. Runs after
  // the close event, from the event loop.
  std::function<void()> onCloseRequest;

  std::int32_t WindowState() const override;
  void WindowState(std::int32_t state) override;
  double Top() const override;
  double Left() const override;
  double Height() const override;
  double Width() const override;
  void Top(double twips) override;
  void Left(double twips) override;
  void Height(double twips) override;
  void Width(double twips) override;

 private:
  MainWindow& main_;
  QPointer<QMdiSubWindow> sub_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class EditorWindow;

// An editor's `contents` put in a new sub-window of `main` that becomes the editor's frame (the
// sub-window's own placeholder goes); the user's close asks `onCloseRequest`. Not shown yet.
MdiWindowFrame& PutInMdiFrame(EditorWindow& window, MainWindow& main, QWidget* contents, const QString& objectName,
                              const QString& title, std::function<void()> onCloseRequest);
// Shown in its MDI frame, or `contents` as a window of its own when the editor has none.
void ShowInFrame(EditorWindow& window, QWidget* contents);

class QtMainWindowFrame : public MainWindowFrame {
 public:
  explicit QtMainWindowFrame(MainWindow& main) : main_(main) {}
  // A screen size (twips) used instead of the window's screen: the tests' fake screen.
  void setScreenSize(std::optional<std::pair<double, double>> widthHeight) { screen_ = widthHeight; }

  std::int32_t WindowState() const override;
  void WindowState(std::int32_t state) override;
  double Top() const override;
  double Left() const override;
  double Height() const override;
  double Width() const override;
  void Top(double twips) override;
  void Left(double twips) override;
  void Height(double twips) override;
  void Width(double twips) override;
  double ScreenWidth() const override;
  double ScreenHeight() const override;
  double ClientWidth() const override;
  double ClientHeight() const override;
  ScreenArea AvailableArea() const override;

 private:
  MainWindow& main_;
  std::optional<std::pair<double, double>> screen_;
};

}  // namespace workbench
