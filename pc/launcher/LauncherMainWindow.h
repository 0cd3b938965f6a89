#pragma once
// frmMain on Qt Widgets: four control tiles over the grid of configured instruments, the branding on
// the right, menus and toolbar by role, and the status timer. Every rule is LauncherMain's; the
// window draws its state and hands it the user's commands.
#include "LauncherMain.h"
#include "RegAccess.h"

#include <QDialog>
#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;

namespace launcher {

// dlgSelInst, "Configure Instrument".
class ConfigureDialog : public QDialog {
 public:
  ConfigureDialog(ConfigureDialogState& state, std::function<void()> configure, QWidget* parent = nullptr);
  QLineEdit* serialBox() const { return txtSerial_; }
  QLineEdit* titleBox() const { return txtTitle_; }
  QPushButton* configureButton() const { return cmdConfigure_; }

 private:
  ConfigureDialogState& state_;
  QComboBox* cmbInst_ = nullptr;
  QLineEdit* txtSerial_ = nullptr;
  QLineEdit* txtTitle_ = nullptr;
  QPushButton* cmdConfigure_ = nullptr;
};

class LauncherMainWindow : public QMainWindow,
                           public MainWindowPort,
                           private ConfigureDialogPort,
                           private FileChooserPort {
 public:
  LauncherMainWindow(workbench::MessagePort& messages, const workbench::SettingsPort& settings);
  ~LauncherMainWindow() override;
  // The start-up's module; the logic is made here, once the root objects exist.
  void setModule(LauncherModule* module);
  void Load() override;
  void Show() override { show(); }

  LauncherMain* logic() const { return logic_.get(); }
  QFrame* tile(int i) const { return tiles_[static_cast<std::size_t>(i)].frame; }
  QLabel* tileStatus(int i) const { return tiles_[static_cast<std::size_t>(i)].status; }
  QLabel* tileSerial(int i) const { return tiles_[static_cast<std::size_t>(i)].serial; }
  QTableWidget* grid() const { return grid_; }
  QTimer* statusTimer() const { return timer_; }
  // One poll of the tiles, as the status timer makes every two seconds.
  void Tick();
  QAction* action(const char* name) const;
  // Redraws grid, tiles and menus from the logic.
  void Refresh();
  void ShowAbout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Tile {
    QFrame* frame = nullptr;
    QLabel* picture = nullptr;
    QLabel* serial = nullptr;
    QLabel* title = nullptr;
    QLabel* status = nullptr;
  };
  bool Show(ConfigureDialogState& state, const std::function<void()>& configure) override;
  std::string OpenFile(const std::string& caption, const std::string& filter, const std::string& folder) override;
  QAction* Add(QMenu* menu, const char* name, const QString& caption, void (LauncherMain::*command)());
  void BuildMenus();
  void FillGrid();
  void ShowTiles();
  void ShowStatus();
  void EnableByRole();
  std::int32_t RowSerial() const;

  workbench::MessagePort& messages_;
  const workbench::SettingsPort& settings_;
  LauncherModule* module_ = nullptr;
  std::unique_ptr<LauncherMain> logic_;
  std::array<Tile, ControlTiles::kTiles> tiles_;
  QTableWidget* grid_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* picTitle_ = nullptr;
  QLabel* imgLogo_ = nullptr;
  QLabel* lblCompanyRights_ = nullptr;
  QMenu* mnuControl_ = nullptr;
  QMenu* mnuSubEmulator_ = nullptr;
  QMenu* mnuOptionsDB_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace launcher
