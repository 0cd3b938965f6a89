/*
 * Carries out the main window's commands on instruments: fills the grid from the .cfg files, keeps
 * the control tiles in step with the module's slots, and starts the workbench, configurator and
 * emulator. Load comes first, since it sets the paths and reads the slots. Loading a configuration
 * replaces the record shared through IKeldaData, so titles and serials are read straight after
 * Loads. MoveToControl and RemoveFromControl change a copy of the slots, store it through
 * StoreSlots and show the tiles again. Poll keeps the active marks current; they block
 * configuring, deleting or opening a running instrument.
 */
#include "LauncherMain.h"

#include "Generic.h"
#include "IInstrConfig.h"
#include "IInstrMain.h"
#include "LauncherFolders.h"
#include "NamedEvent.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace launcher {
namespace {

using workbench::MsgAnswer;
using workbench::MsgButtons;
using workbench::MsgIcon;

constexpr const char* kSelectFirst = "Select first an instrument from the 'Control' window.";
constexpr const char* kSelectFirstConfigure = "Select first an instrument from the Control window.";
constexpr const char* kRunningConfigure = "Can't configure a running instrument.";
constexpr const char* kCorrupted = "Instrument configuration corrupted. Delete instrument from database and configure again";
constexpr const char* kHintTiles = "Click right mouse button on an instruments icon to perform instrument operations.";
constexpr const char* kHintNew = "Select 'File' - 'New Instrument' to configure a new instrument.";
// Holds no digits, so RunConfigurator uses serial 0 for a new instrument; the resulting 0.cfg is
// scratch and is deleted by ConfigureInstrument.
constexpr const char* kNewSerial = "xxxxxxx";
// The scratch copy of an imported file and the kept old file: names "*.cfg" does not match, so no
// instrument's own file is ever taken for them.
constexpr const char* kImportScratch = "import.cfg.scratch";
constexpr const char* kImportBackup = ".cfg.before-import";

std::string CfgName(std::int32_t serial) { return std::to_string(serial) + ".cfg"; }

// The digits at the start of a text (blanks before them skipped), 0 when there are none.
std::int32_t LeadingNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Tested after every digit, so the 64-bit value cannot overflow on a long text; "2147483648"
    // gives 0 and not a wrapped serial.
    if (value > 2147483647) return 0;
  }
  return static_cast<std::int32_t>(value);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Only switches entries off: administrator and research keep the defaults of RoleMenus, and an
// unknown role is cut down exactly like read-only.
RoleMenus MenusForRole(std::int16_t role) {
  RoleMenus m;
  if (role == kService) {
    m.gridConfigure = m.gridDelete = m.offline = false;
  } else if (role != kAdministrator && role != kResearch) {
    m.open = m.configure = m.gridConfigure = m.gridNew = m.gridDelete = m.emulator = false;
  }
  return m;
}

std::string RoleSuffix(std::int16_t role) {
  switch (role) {
    case kResearch: return " (R&D)";
    case kAdministrator: return " (Admin)";
    case kService: return " (Service)";
    case kReadOnly: return " (Read Only)";
    default: return "";
  }
}

// The event sources are handed a shared pointer to this sink, not to LauncherMain itself. Clearing
// `owner` therefore silences it even if a source still holds it.
struct LauncherMain::RootSink : RootMessageEvents {
  LauncherMain* owner = nullptr;
  void Message(const std::string& text, std::int32_t style) override {
    if (owner != nullptr) owner->RootMessage(text, style);
  }
};

LauncherMain::LauncherMain(Parts parts) : p_(std::move(parts)) {}

LauncherMain::~LauncherMain() {
  // Without a sink Load has not run, so nothing was advised.
  if (!sink_) return;
  // Cleared before the unadvise calls, so a message arriving during them does not reach a
  // half-destroyed object.
  sink_->owner = nullptr;
  if (advisedMain_) advisedMain_->Events().unadvise(mainCookie_);
  if (advisedConfig_) advisedConfig_->Events().unadvise(configCookie_);
}

void LauncherMain::RootMessage(const std::string& text, std::int32_t style) {
  const workbench::MsgStyle box = workbench::MsgStyleOf(style);
  p_.messages.show(text, box.buttons, box.icon, p_.module.ApplicationName());
}

std::string LauncherMain::AppFolder() const {
  std::string app = p_.module.InstrMain()->IKeldaData()->AppPath();
  // Callers append program names directly, so the closing slash is required: "/opt/x" becomes
  // "/opt/x/".
  if (app.empty() || app.back() != '/') app += '/';
  return app;
}

std::string LauncherMain::ConfigFolder() const {
  return p_.module.InstrMain()->IKeldaData()->DKeldaDFilePaths()->ConfigPath();
}

bool LauncherMain::EmulatorInstalled() const {
  std::error_code ignored;
  // The empty test matters: without it the bare program name would be looked up in the current
  // directory.
  return !p_.emulatorFolder.empty() && fs::is_regular_file(p_.emulatorFolder + kEmulatorProgram, ignored);
}

void LauncherMain::Message(const std::string& text) {
  p_.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, p_.module.ApplicationName());
}

// Besides answering whether the file loads, this leaves its contents in the shared data, where
// callers then read Serial, Title and DConfig. Any later call replaces them.
bool LauncherMain::Loads(const std::string& file, std::string& message) {
  std::string name = file;
  message.clear();
  return p_.module.InstrMain()->IKeldaData()->LoadSingleConfiguredInstrument(name, message);
}

void LauncherMain::Load() {
  // Advises once only; a second Load would otherwise show every root message twice. The advised
  // objects are kept so that the destructor unadvises the same ones with their cookies.
  if (!sink_) {
    sink_ = std::make_shared<RootSink>();
    sink_->owner = this;
    advisedMain_ = p_.module.InstrMain();
    advisedConfig_ = p_.module.InstrConfig();
    mainCookie_ = advisedMain_->Events().advise(sink_);
    configCookie_ = advisedConfig_->Events().advise(sink_);
  }
  auto paths = p_.module.InstrMain()->IKeldaData()->DKeldaDFilePaths();
  // The folder names must be set before ConfigPath is used, here and in FillInstrumentGrid.
  paths->SetAppDirNames(AppFolder(), 0);
  std::error_code ignored;
  for (std::string folder : {paths->ConfigPath(), paths->WorkspacePath()}) {
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!fs::exists(folder, ignored)) fs::create_directory(folder, ignored);
  }
  FillInstrumentGrid();
  // ShowControlTiles works from the module's slots, so they are read from the file first.
  p_.module.ReadInstControl();
  ShowControlTiles();
}

void LauncherMain::FillInstrumentGrid() {
  grid_.clear();
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(ConfigFolder(), error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".cfg") files.push_back(it->path().filename().string());
  // The order is by text, not by number: "10.cfg" comes before "2.cfg".
  std::sort(files.begin(), files.end());
  auto main = p_.module.InstrMain();
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string message;
    if (!Loads(files[i], message)) {
      Message(message.empty() ? "Cannot read " + files[i] : message);
      continue;
    }
    GridRow row;
    // Counts files, not rows: when the second of three files cannot be read, the rows carry 1 and
    // 3.
    row.position = static_cast<int>(i + 1);
    const std::string serial = Generic::RemoveNullChars(main->IKeldaData()->DKeldaDStoreConfig()->Serial());
    // A serial text without leading digits gives 0, which also counts as virtual.
    row.serial = LeadingNumber(serial);
    row.serialText = IsVirtualInstrument(row.serial) ? serial + " (Virtual)" : serial;
    row.title = Generic::RemoveNullChars(main->IKeldaData()->DKeldaDStoreConfig()->Title());
    auto config = main->DConfig();
    if (config->EthernetSelected()) {
      for (int b = 0; b < 4; ++b) row.connection += (b > 0 ? "." : "") + config->IPAddress(b);
    } else {
      row.connection = "Com" + std::to_string(config->Serialport());
    }
    grid_.push_back(std::move(row));
  }
}

// Passes on only the slots that differ from the module's, so an unchanged tile causes no
// SetControlSlot call.
void LauncherMain::StoreSlots(const ControlSlots& slots) {
  for (int i = 0; i < ControlTiles::kTiles; ++i)
    if (slots[static_cast<std::size_t>(i)] != p_.module.Slots()[static_cast<std::size_t>(i)])
      p_.module.SetControlSlot(i, slots[static_cast<std::size_t>(i)]);
}

void LauncherMain::ShowControlTiles() {
  ControlSlots slots = p_.module.Slots();
  titles_ = {};
  auto store = p_.module.InstrMain()->IKeldaData()->DKeldaDStoreConfig();
  // The title is taken inside the callback because the record holds this serial only until the
  // next load. The serial is matched against the module's slots, since Show may be emptying the
  // local copy meanwhile.
  const bool emptied = tiles_.Show(slots, [&](std::int32_t serial) {
    std::string message;
    if (!Loads(CfgName(serial), message)) return false;
    for (int i = 0; i < ControlTiles::kTiles; ++i)
      if (p_.module.Slots()[static_cast<std::size_t>(i)] == serial)
        titles_[static_cast<std::size_t>(i)] = Generic::RemoveNullChars(store->Title());
    return true;
  });
  // Show emptied slots in the local copy only; storing them keeps the dead serials from coming
  // back at the next call.
  if (emptied) StoreSlots(slots);
  std::error_code error;
  bool any = false;
  // One .cfg name is enough to choose the hint; the loop stops there and does not check that the
  // file loads.
  for (fs::directory_iterator it(ConfigFolder(), error), end; !error && it != end && !any; it.increment(error))
    any = it->path().extension() == ".cfg";
  hint_ = any ? kHintTiles : kHintNew;
}

std::string LauncherMain::TileSerialText(int tile) const {
  const std::int32_t serial = tiles_.Serial(tile);
  return serial < 0 ? std::string() : ControlTiles::SerialText(serial);
}

std::string LauncherMain::TileTitle(int tile) const {
  return tile >= 0 && tile < ControlTiles::kTiles && tiles_.Serial(tile) >= 0 ? titles_[static_cast<std::size_t>(tile)]
                                                                               : std::string();
}

void LauncherMain::SelectTile(int tile) {
  tiles_.Select(tile);
  hint_ = kHintTiles;
}

void LauncherMain::MoveToControl(std::int32_t serial, bool showMessages) {
  ControlSlots slots = p_.module.Slots();
  std::string message;
  const bool changed = tiles_.MoveToControl(slots, serial, showMessages, message);
  if (!message.empty()) Message(message);
  if (!changed) return;
  // Must precede ShowControlTiles, which starts from the module's slots and would otherwise show
  // the old state.
  StoreSlots(slots);
  ShowControlTiles();
}

void LauncherMain::RemoveFromControl() {
  ControlSlots slots = p_.module.Slots();
  std::string message;
  // Remembered before Remove and set again at the end, so the tile just emptied stays selected
  // after the redraw.
  const int selected = tiles_.Selected();
  if (!tiles_.Remove(slots, message)) {
    Message(message);
    return;
  }
  StoreSlots(slots);
  p_.module.ReadInstControl();
  ShowControlTiles();
  tiles_.Select(selected);
}

void LauncherMain::Poll() {
  tiles_.Poll(p_.module.RunEvents());
  // Drops the entries of ended workbenches. The tile marks do not depend on this list; they follow
  // the run events polled above.
  workbenches_.remove_if([](ChildProgram& program) { return !program.Running(); });
}

bool LauncherMain::Start(ChildProgram& program, const std::vector<std::string>& arguments, const std::string& folder) {
  std::string message;
  if (program.Start(arguments, folder, message)) return true;
  p_.messages.show(message, MsgButtons::OK, MsgIcon::Critical, p_.module.ApplicationName());
  return false;
}

void LauncherMain::StartWorkbench(int tile, WorkbenchStart command) {
  // One workbench per tile: the mark is set right after a successful start, so a second click is
  // stopped even before the first status poll.
  if (tiles_.Active(tile)) return;
  std::error_code ignored;
  const std::string program = AppFolder() + kWorkbenchProgram;
  if (!fs::is_regular_file(program, ignored)) return;
  const std::int32_t serial = tiles_.Serial(tile);
  const auto arguments =
      p_.module.HandOver(kWorkbenchProgram, serial, WorkbenchArguments(AppFolder(), serial, command, p_.module.UserType()));
  // The program is started in place inside the list, which then keeps it until Poll finds it
  // ended; a failed start takes the entry out again.
  workbenches_.emplace_back();
  if (Start(workbenches_.back(), arguments, AppFolder())) {
    tiles_.SetActive(tile, true);
  } else {
    workbenches_.pop_back();
  }
}

void LauncherMain::Open() {
  const int tile = tiles_.Selected();
  if (tile < 0) return Message(kSelectFirst);
  const std::int32_t serial = tiles_.Serial(tile);
  if (serial <= 0) return Message("Cannot control instrument with serial number 0");
  std::string message;
  // Checked before the start, so a damaged configuration is reported here and no workbench is
  // launched for it.
  if (!Loads(CfgName(serial), message)) return Message(kCorrupted);
  StartWorkbench(tile, WorkbenchStart::Open);
}

void LauncherMain::OpenReadOnly() {
  const int tile = tiles_.Selected();
  if (tile < 0) return Message(kSelectFirst);
  // An empty tile can be selected but has serial -1, and then nothing happens.
  if (tiles_.Serial(tile) < 1) return;
  StartWorkbench(tile, WorkbenchStart::OpenReadOnly);
}

void LauncherMain::OpenOffline() {
  const int tile = tiles_.Selected();
  if (tile < 0) return Message(kSelectFirst);
  if (tiles_.Serial(tile) < 1) return;
  StartWorkbench(tile, WorkbenchStart::OpenOffline);
}

void LauncherMain::OpenByDoubleClick(int tile) {
  // Selects first, because Open and OpenReadOnly both act on the selected tile.
  SelectTile(tile);
  if (p_.module.UserType() >= kService && p_.module.UserType() <= kResearch) {
    Open();
  } else {
    OpenReadOnly();
  }
}

void LauncherMain::ConfigureTile() {
  const int tile = tiles_.Selected();
  if (tile < 0) return Message(kSelectFirstConfigure);
  if (tiles_.Active(tile)) return Message(kRunningConfigure);
  ConfigureInstrument(tiles_.Serial(tile));
}

void LauncherMain::ConfigureRow(std::int32_t serial) {
  if (serial <= 0) return;
  if (tiles_.IsRunning(serial)) return Message(kRunningConfigure);
  ConfigureInstrument(serial);
}

void LauncherMain::OpenEmulation() {
  const int tile = tiles_.Selected();
  if (tile < 0) return Message(kSelectFirst);
  const std::int32_t serial = tiles_.Serial(tile);
  if (serial <= 0) return Message("Cannot emulate instrument with serial number 0");
  // The file is checked only when a new emulator would be started; with one running, Open either
  // reuses it or refuses.
  if (!emulator_.Running()) {
    std::string message;
    if (!Loads(CfgName(serial), message)) return Message(kCorrupted);
  }
  std::string message;
  switch (emulator_.Open(serial, EmulatorArguments(p_.emulatorFolder, ConfigFolder(), serial), p_.emulatorFolder,
                         message)) {
    case EmulatorSession::Outcome::Started:
    // Both outcomes mean the emulator runs for this serial, so the workbench is started in either
    // case.
    case EmulatorSession::Outcome::AlreadyRunning: break;
    case EmulatorSession::Outcome::Another: return Message(message);
    case EmulatorSession::Outcome::Failed:
      p_.messages.show(message, MsgButtons::OK, MsgIcon::None, "");
      return;
  }
  StartWorkbench(tile, WorkbenchStart::OpenEmulation);
}

void LauncherMain::CloseEmulator() {
  if (!emulator_.Running()) return;
  if (p_.messages.show("Do you want to close the Osprey Emulator?", MsgButtons::OKCancel, MsgIcon::None,
                       p_.module.ApplicationName()) != MsgAnswer::OK)
    return;
  emulator_.Close();
}

void LauncherMain::RunConfigurator(ConfigureDialogState& state) {
  // The serial names both the event and the file to check afterwards: "1204" gives KeldaConfig1204
  // and 1204.cfg.
  const std::int32_t serial = AllDigits(state.serial) ? LeadingNumber(state.serial) : 0;
  pcport::NamedEvent done(ConfigDoneEventName(serial));
  // Cleared before the program starts: a signal left from an earlier run would end the wait at
  // once, and a reset after the start could lose the new one.
  done.reset();
  ChildProgram configurator;
  const auto arguments = p_.module.HandOver(kConfiguratorProgram, serial,
                                            ConfiguratorArguments(AppFolder(), serial, p_.module.UserType()));
  if (!Start(configurator, arguments, AppFolder())) return;
  if (WaitForConfigurator(done, configurator, p_.pump) == ConfiguratorWait::Done) {
    std::string message;
    // The signal alone is not enough; the configuration must also load. The load fills the data
    // from which the serial is read below.
    if (!Loads(CfgName(serial), message)) {
      Message("Instrument configuration failed. Configuration Manager was not exited by selecting 'OK'");
    } else {
      auto main = p_.module.InstrMain();
      state.serial = std::to_string(main->DConfig()->InstrInfo()->InstSerialNumber());
      // ConfigureInstrument stores the record after OK only when this flag is set.
      main->IKeldaData()->DKeldaDStoreConfig()->Configured(true);
    }
  } else {
    Message("Instrument configuration failed. Configuration Manager was not exited by selecting 'OK'");
  }
  done.reset();
}

// Runs the configure dialog for a known serial, a new instrument (serial below 1 or a file that
// does not load) or an import, whose serial comes from the file. OK stores the configuration and
// sets up folders and tile; Cancel puts back an overwritten file or removes an imported one.
void LauncherMain::ConfigureInstrument(std::int32_t serial, bool import) {
  auto data = p_.module.InstrMain()->IKeldaData();
  auto record = data->DKeldaDStoreConfig();
  const std::string config = ConfigFolder();
  std::string backup;           // the old file of an imported serial, put back on Cancel
  std::int32_t imported = -1;   // the serial an import wrote, removed on Cancel when it had no file
  std::error_code ignored;
  bool known = false;
  if (import) {
    std::string message;
    // Leaves the imported record in the shared data, where ImportedSerial and later the dialog
    // state take it from.
    const bool loaded = Loads(kImportScratch, message);
    std::string reason = message;
    std::optional<std::int32_t> number;
    if (loaded) number = ImportedSerial(record->Serial(), reason);
    if (!number) {
      Message("Invalid format of configuration file: " + reason);
      fs::remove(config + kImportScratch, ignored);
      return;
    }
    serial = *number;
    const std::string target = config + CfgName(serial);
    if (fs::exists(target, ignored)) {
      if (p_.messages.show("This instrument does already exist. Overwrite its configuration file?", MsgButtons::YesNoDefaultNo,
                           MsgIcon::Exclamation, "Configuration Exists") != MsgAnswer::Yes) {
        fs::remove(config + kImportScratch, ignored);
        return;
      }
      // The old file stays until OK: the configurator works on the imported one meanwhile.
      backup = config + std::to_string(serial) + kImportBackup;
      // For serial 42 the old file becomes 42.cfg.before-import, which frees 42.cfg for the
      // imported one.
      fs::rename(target, backup, ignored);
    } else {
      imported = serial;
    }
    fs::rename(config + kImportScratch, target, ignored);
    known = true;
  } else if (serial >= 1) {
    std::string message;
    known = Loads(CfgName(serial), message);
  }
  if (!known) {
    record->Serial(kNewSerial);
    record->Title(p_.module.InstrumentName());
    record->Configured(false);
  }

  ConfigureDialogState state;
  state.instrumentName = p_.module.InstrumentName();
  state.serial = Generic::RemoveNullChars(record->Serial());
  state.title = Generic::RemoveNullChars(record->Title());
  // The callback shares `state` with the dialog, so a serial the configurator assigns is there
  // when Show returns.
  const bool ok = p_.dialog.Show(state, [&] { RunConfigurator(state); });

  if (ok) {
    if (!backup.empty()) fs::remove(backup, ignored);
    if (record->Configured()) {
      const std::int32_t number = LeadingNumber(state.serial);
      record->Serial(std::to_string(number));
      record->Title(state.title);
      std::string file = CfgName(number);
      data->StoreConfiguredInstrument(file);
      const std::string error = CreateInstrumentDirectory(AppFolder(), number);
      if (!error.empty()) p_.messages.show(error, MsgButtons::OK, MsgIcon::None, p_.module.ApplicationName());
      // Removed before the grid is filled, or the scratch 0.cfg would appear as an instrument.
      std::string scratch = CfgName(0);
      data->KillFile(scratch);
      FillInstrumentGrid();
      if (number > 0) {
        const int tile = tiles_.TileOf(number);
        if (tile < 0) {
          // No messages are wanted here: with all tiles taken, the instrument is simply left in
          // the grid.
          MoveToControl(number, false);
        } else {
          // The slot already holds this serial, so only the title can have changed.
          titles_[static_cast<std::size_t>(tile)] = state.title;
        }
      }
    }
  } else if (!backup.empty()) {
    fs::rename(backup, config + CfgName(serial), ignored);
  } else if (imported > 0) {
    std::string file = CfgName(imported);
    data->KillFile(file);
  }
  // Repeated for the paths that skip the removal above, such as Cancel after the configurator
  // wrote 0.cfg.
  std::string scratch = CfgName(0);
  data->KillFile(scratch);
}

void LauncherMain::ImportInstrument() {
  const std::string chosen =
      p_.files.OpenFile("Open Configuration file", p_.module.InstrumentName() + " config files (*.cfg)|*.cfg", ConfigFolder());
  if (chosen.empty()) return;
  std::error_code error;
  // Works on a copy, so the chosen file itself is not renamed or changed; a leftover scratch file
  // is overwritten.
  fs::copy_file(chosen, ConfigFolder() + kImportScratch, fs::copy_options::overwrite_existing, error);
  if (error) {
    Message("Invalid format of configuration file: " + error.message());
    return;
  }
  // The 2 has no effect: with `import` set, the serial read from the file replaces it before use.
  ConfigureInstrument(2, true);
}

void LauncherMain::DeleteRow(std::int32_t serial) {
  if (serial < 0) return;
  if (tiles_.IsRunning(serial)) return Message("Can't delete a running instrument.");
  if (p_.messages.show("Delete Instrument " + std::to_string(serial) + " ?", MsgButtons::OKCancel, MsgIcon::Exclamation,
                       p_.module.ApplicationName()) != MsgAnswer::OK)
    return;
  const int tile = tiles_.TileOf(serial);
  auto data = p_.module.InstrMain()->IKeldaData();
  std::string cfg = CfgName(serial);
  std::string dat = std::to_string(serial) + ".dat";
  data->KillFile(cfg);
  data->KillFile(dat);
  if (tile >= 0) {
    tiles_.Select(-1);
    // The slot is emptied before ShowControlTiles runs, so the tile does not try to load the
    // deleted file.
    p_.module.SetControlSlot(tile, -1);
    p_.module.ReadInstControl();
  }
  FillInstrumentGrid();
  ShowControlTiles();
}

// False means the user chose to stay. The question comes once, at the first active tile, however
// many are active; after that a running emulator is closed without asking.
bool LauncherMain::Exit() {
  for (int i = 0; i < ControlTiles::kTiles; ++i) {
    if (!tiles_.Active(i)) continue;
    if (p_.messages.show("There are still instruments active!\nDo you still want to exit?", MsgButtons::OKCancel,
                         MsgIcon::Exclamation, p_.module.ApplicationName()) != MsgAnswer::OK)
      return false;
    break;
  }
  if (emulator_.Running()) emulator_.Close();
  p_.module.RunEvents().CloseRunEvents(0, true);
  return true;
}

}  // namespace launcher
