#pragma once
// The launcher's main window without a display (frmMain): the grid of configured instruments, the
// four control tiles, the commands that start the workbench, the configurator and the emulator, and
// the instrument records (new, configure, import, delete). Dialogs, file choice and message boxes are
// reached through ports, so every rule runs in tests over real files and test programs.
#include "ChildProgram.h"
#include "ControlTiles.h"
#include "EmulatorSession.h"
#include "LaunchCommands.h"
#include "LauncherModule.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace launcher {

// The emulator's folder in the settings store: the value Path of this key; none when missing.
constexpr const char* kEmulatorKey = "SOFTWARE\\Quorvane\\AnalyzerEmulator";

// One row of the grid of configured instruments.
struct GridRow {
  int position = 0;  // 1-based place of the file in the folder's sorted listing
  std::int32_t serial = 0;
  std::string serialText;  // the serial, " (Virtual)" appended for a virtual instrument
  std::string title;
  std::string connection;  // the dotted address, or "Com" and the port
};

// dlgSelInst, "Configure Instrument": the fields the user sees.
struct ConfigureDialogState {
  std::string instrumentName;
  std::string serial;  // txtSerial, not editable; "xxxxxxx" for a new instrument
  std::string title;   // txtTitle
};

class ConfigureDialogPort {
 public:
  virtual ~ConfigureDialogPort() = default;
  // Shows the dialog modally; its Configure button calls `configure`, which may change `state`.
  // True when the user left it with OK.
  virtual bool Show(ConfigureDialogState& state, const std::function<void()>& configure) = 0;
};

class FileChooserPort {
 public:
  virtual ~FileChooserPort() = default;
  // The chosen file's path; "" for Cancel.
  virtual std::string OpenFile(const std::string& caption, const std::string& filter, const std::string& folder) = 0;
};

// Which commands the logged-in role may use (the rest are open to every role).
struct RoleMenus {
  bool open = true, configure = true, gridConfigure = true, gridNew = true, gridDelete = true, offline = true,
       emulator = true;
};
RoleMenus MenusForRole(std::int16_t role);
// The window caption's suffix for the role: " (R&D)", " (Admin)", " (Service)", " (Read Only)".
std::string RoleSuffix(std::int16_t role);

class LauncherMain {
 public:
  struct Parts {
    LauncherModule& module;
    workbench::MessagePort& messages;
    ConfigureDialogPort& dialog;
    FileChooserPort& files;
    std::string emulatorFolder;  // ends with "/"; "" when no emulator is installed
    std::function<void()> pump;  // keeps the windows painted while the configurator runs
  };
  explicit LauncherMain(Parts parts);
  ~LauncherMain();
  LauncherMain(const LauncherMain&) = delete;
  LauncherMain& operator=(const LauncherMain&) = delete;

  // The shared folders, the grid, the control slots and the tiles; from here on the root objects'
  // Message events are shown.
  void Load();
  // A root object's Message event: the text in a box of the given style (buttons and icon flags).
  void RootMessage(const std::string& text, std::int32_t style);

  // Rebuilds the grid from "*.cfg" in the configuration folder; a file that does not load is shown
  // once and gets no row.
  void FillInstrumentGrid();
  const std::vector<GridRow>& Grid() const { return grid_; }
  // Redraws the tiles from the control slots; a slot whose file no longer loads is dropped.
  void ShowControlTiles();
  const ControlTiles& Tiles() const { return tiles_; }
  std::string TileSerialText(int tile) const;
  std::string TileTitle(int tile) const;
  // The status bar's hint.
  const std::string& Hint() const { return hint_; }
  bool EmulatorInstalled() const;
  std::string ConfigFolder() const;

  void SelectTile(int tile);
  void MoveToControl(std::int32_t serial, bool showMessages);
  void RemoveFromControl();
  // One status tick; also forgets workbenches that ended.
  void Poll();

  // The Control menu on the selected tile.
  void Open();
  void OpenReadOnly();
  void OpenOffline();
  void ConfigureTile();
  void OpenEmulation();
  void CloseEmulator();
  bool EmulatorRunning() { return emulator_.Running(); }
  std::int32_t EmulatorSerial() const { return emulator_.Serial(); }
  pid_t EmulatorPid() const { return emulator_.Pid(); }
  // Double-click on a tile: Open, or Open as Read only for the read-only role.
  void OpenByDoubleClick(int tile);

  // The grid's menu on a row's serial.
  void ConfigureRow(std::int32_t serial);
  void DeleteRow(std::int32_t serial);
  // File menu.
  void NewInstrument() { ConfigureInstrument(-1); }
  void ImportInstrument();

  // Exit: asked when a tile is active; false keeps the window. Ends a running emulator.
  bool Exit();

  std::int32_t SelectedSerial() const { return tiles_.Serial(tiles_.Selected()); }

 private:
  void Message(const std::string& text);
  bool Loads(const std::string& file, std::string& message);
  std::string AppFolder() const;
  void StartWorkbench(int tile, WorkbenchStart command);
  bool Start(ChildProgram& program, const std::vector<std::string>& arguments, const std::string& folder);
  void ConfigureInstrument(std::int32_t serial, bool import = false);
  void RunConfigurator(ConfigureDialogState& state);
  void StoreSlots(const ControlSlots& slots);

  Parts p_;
  std::vector<GridRow> grid_;
  ControlTiles tiles_;
  std::array<std::string, ControlTiles::kTiles> titles_;
  std::string hint_;
  EmulatorSession emulator_;
  struct RootSink;
  std::shared_ptr<RootSink> sink_;
  // The root objects the sink is advised on, held until it is unadvised: the module may be gone first.
  std::shared_ptr<IInstrMain> advisedMain_;
  std::shared_ptr<IInstrConfig> advisedConfig_;
  std::uint32_t mainCookie_ = 0, configCookie_ = 0;
  // Started workbenches, kept only to reap them when they end.
  std::list<ChildProgram> workbenches_;
};

}  // namespace launcher
