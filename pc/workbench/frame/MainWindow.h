#pragma once
// frmMain on Qt Widgets: a QMainWindow around a QMdiArea, built from the menu, toolbar and popup
// tables; it shows what MainFrame decides (FramePort) and hands its clicks to MainFrame. Actions,
// toolbar buttons, the selectors and the status panels carry the control names as object names.
#include "FramePorts.h"

#include <QMainWindow>
#include <QMap>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace workbench {

class MainFrame;

class MainWindow : public QMainWindow, public FramePort {
 public:
  // Design size in twips; positions and sizes are stored in twips.
  static constexpr int kDesignWidth = 12330;
  static constexpr int kDesignHeight = 7875;

  explicit MainWindow(FrameCommands& commands, QWidget* parent = nullptr);
  // The logic that receives the clicks; set before the window is shown.
  void setFrame(MainFrame* frame) { frame_ = frame; }

  QAction* action(const QString& controlName) const { return actions_.value(controlName); }
  QMenu* menu(const QString& controlName) const { return menus_.value(controlName); }
  QAction* toolButton(int index) const;  // 1-25 (separators included)
  QComboBox* channelSelector() const { return cmbChannel_; }
  QComboBox* updateSelector() const { return cboUpdateSeq_; }
  QStatusBar* mainStatusBar() const { return sbStatusBar_; }
  QStatusBar* fileStatusBar() const { return sbStatusFiles_; }
  QLabel* panel(int index) const;       // sbStatusBar, 1-4
  QLabel* filePanel(int index) const;   // sbStatusFiles, 1-8
  QMdiArea* mdiArea() const { return mdi_; }
  QTimer* heartbeat() const { return heartbeat_; }
  const std::string& helpFile() const { return helpFile_; }
  std::int32_t helpContext() const { return helpContext_; }

  // Twips and pixels of this window's screen (1440 twips per logical inch).
  int toPixels(std::int32_t twips) const;
  std::int32_t toTwips(int pixels) const;

  // Hooks other parts of the workbench fill: the caption (MainAppCaption) and the exit path.
  std::function<void()> onMainAppCaption;
  std::function<void()> onExitApplication;
  // While a call to the analyser waits: takes a menu command to run later (true) or lets it run now;
  // `exits` for File > Exit.
  std::function<bool(std::function<void()> command, bool exits)> holdCommand;
  std::function<void(const std::string&)> onErrorWindow;

  // FramePort.
  void ApplyPlacement(const Placement& placement) override;
  std::optional<ScreenArea> Screen() const override;
  void ApplyMenuState(const MenuState& state) override;
  void ApplyMenuItems(const MenuState& state, const std::vector<std::string>& names) override;
  void MainAppCaption() override;
  void SetChannelEntries(const std::vector<std::string>& entries) override;
  std::string ChannelText() const override;
  void SetPanelText(int panel, const std::string& text) override;
  void SetHelp(const std::string& helpFile, std::int32_t topic) override;
  void PopupMenu(const std::string& name) override;
  void Arrange(Arrangement arrangement) override;
  void ShowErrorWindow(const std::string& text) override;
  void Unload() override;
  void ExitApplication() override;

 private:
  void buildMenus();
  void buildToolbar();
  void buildStatusBars();
  void menuTriggered(const QString& controlName);
  void applyItem(const std::string& name, const MenuState::Item& item);

  FrameCommands& commands_;
  MainFrame* frame_ = nullptr;
  QMap<QString, QAction*> actions_;
  QMap<QString, QMenu*> menus_;
  QMdiArea* mdi_ = nullptr;
  QToolBar* tbToolBar_ = nullptr;
  QComboBox* cmbChannel_ = nullptr;
  QComboBox* cboUpdateSeq_ = nullptr;
  QStatusBar* sbStatusBar_ = nullptr;
  QStatusBar* sbStatusFiles_ = nullptr;
  QTimer* heartbeat_ = nullptr;
  std::string helpFile_;
  std::int32_t helpContext_ = 0;
};

}  // namespace workbench
