#pragma once
// Recording doubles of the start-up's ports (settings, named events, root object, event engine,
// window, other parts' hooks), writing one shared log in call order.
#include "MainModule.h"

#include "InstrumentLinkEnums.h"

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace shelltest {

using namespace workbench;
using Log = std::vector<std::string>;

// Settings held in memory. Values are found by name alone, so the same name under two keys is one
// entry; the key shows only in `reads`. Accesses go to that list and not to the shared log.
struct ShellSettings : SettingsPort {
  std::map<std::string, std::string> values;  // by value name
  // Mutable because the const read() records here too. Writes are in the same list, marked by the
  // prefix "write ".
  mutable Log reads;
  std::optional<std::string> read(const std::string& key, const std::string& name) const override {
    reads.push_back(key + "|" + name);
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool write(const std::string& key, const std::string& name, const std::string& value) override {
    reads.push_back("write " + key + "|" + name);
    values[name] = value;
    return true;
  }
};

// A handle is the 1-based place of the name in `names`: the first Open returns 1, and 0 is never
// given out. Opening a name twice gives two handles.
struct ShellEvents : NamedEventPort {
  Log& log;
  std::vector<std::string> names;
  explicit ShellEvents(Log& l) : log(l) {}
  std::int32_t Open(const std::string& name) override {
    names.push_back(name);
    log.push_back("open " + name);
    return static_cast<std::int32_t>(names.size());
  }
  // Handle 1 reads names[0]. With 0 or a handle that was not opened, at() throws
  // std::out_of_range, so a wrong handle is not logged as a set.
  void Set(std::int32_t handle) override { log.push_back("set " + names.at(static_cast<std::size_t>(handle) - 1)); }
};

struct ShellSession : SessionPort {
  Log& log;
  CAppStatus status;
  ComRef<CKeldaDFiles> files = createObject<CKeldaDFiles>();
  bool startupResult = true;
  std::int32_t serial = 12345;                 // the command line's (CAppStatus.Inst)
  std::optional<std::int32_t> configured;     // the configuration's, when it differs
  std::int32_t runMode = armOffLine;
  bool emu = false;
  std::array<std::string, 4> address{"010", "0", "0", "7"};
  bool usb = true;
  std::map<StartupDocument, std::string> failures;  // documents that do not read, with their message
  // Runs inside Startup before the status is filled: changes it makes to runMode, emu or serial
  // still take effect, while the same fields set directly on `status` are overwritten.
  std::function<void()> duringStartup;
  explicit ShellSession(Log& l) : log(l) {}

  // The status is filled even when startupResult is false, so a failed start still leaves a serial
  // and run mode to read.
  bool Startup(const std::string& command, const std::string& appPath) override {
    log.push_back("Startup " + command + " | " + appPath);
    if (duringStartup) duringStartup();
    status.RunMode(runMode);
    status.EmuMode(emu);
    status.Inst(serial);
    return startupResult;
  }
  bool Shutdown() override {
    log.push_back("IInstrument.Shutdown");
    return true;
  }
  std::int32_t ConfiguredSerial() const override { return configured.value_or(serial); }
  CAppStatus& Status() override { return status; }
  CKeldaDFiles& Files() override { return *files; }
  std::array<std::string, 4> IPAddress() const override { return address; }
  bool UsbStorageSupported() const override { return usb; }
  std::int32_t OpenDocument(StartupDocument kind, std::string& name, std::string& message) override {
    // Indexed by the enumerator's value, so the order must follow StartupDocument.
    static const char* const kinds[] = {"Method", "Application", "Sequence", "SiteInfo", "ModbusTable", "FTPService",
                                        "USBService"};
    log.push_back(std::string("open ") + kinds[static_cast<int>(kind)] + " " + name);
    const auto it = failures.find(kind);
    if (it == failures.end()) return 0;
    // The message "throw" is a switch: it raises an exception instead of returning the failure
    // code 7 with its text.
    if (it->second == "throw") throw std::runtime_error("reader broke");
    message = it->second;
    return 7;
  }
  void OpenChromData(const std::string& name) override { log.push_back("OpenChromData " + name); }
};

struct ShellEngine : EnginePort {
  Log& log;
  bool running = false;
  bool statusEvents = false;
  std::vector<std::string> queued;  // "id prio data"
  explicit ShellEngine(Log& l) : log(l) {}
  void Startup() override {
    running = true;
    log.push_back("engine Startup");
  }
  void Shutdown() override {
    running = false;
    log.push_back("engine Shutdown");
  }
  bool Running() const override { return running; }
  void EnableStatusEvents(bool value) override {
    statusEvents = value;
    log.push_back(std::string("engine StatusEvents ") + (value ? "True" : "False"));
  }
  bool StatusEventsEnabled() const override { return statusEvents; }
  void UpdateInterval(std::int32_t seconds) override { log.push_back("engine Interval " + std::to_string(seconds)); }
  // Only a 32-bit integer payload is spelled out; other payloads read "none". Event 2 with
  // priority 1 and no number is kept as "2 1 none".
  std::int32_t AddEvent(std::int32_t id, std::int32_t priority, const EventData& data) override {
    std::string d = "none";
    if (const auto* n = std::get_if<std::int32_t>(&data)) d = std::to_string(*n);
    queued.push_back(std::to_string(id) + " " + std::to_string(priority) + " " + d);
    log.push_back("queue " + queued.back());
    return 0;
  }
};

struct ShellPortFake : ShellPort {
  Log& log;
  std::map<int, std::string> panels;
  Log panelHistory;  // panel 2's texts in order
  // Turned on by Show() as well as by Heartbeat(true).
  bool heartbeat = false;
  Placement placement{1, 300, 450, 6000, 9000};
  explicit ShellPortFake(Log& l) : log(l) {}
  void Show() override {
    heartbeat = true;
    log.push_back("Show");
  }
  void SetPanelText(int panel, const std::string& text) override {
    panels[panel] = text;
    if (panel == 2) panelHistory.push_back(text);
    log.push_back("panel " + std::to_string(panel) + " " + text);
  }
  void SetStatusButton(bool pressed) override { log.push_back(std::string("StatusButton ") + (pressed ? "1" : "0")); }
  void SelectUpdateEntry(int index) override { log.push_back("UpdateEntry " + std::to_string(index)); }
  void HidePollingControls() override { log.push_back("HidePolling"); }
  void Heartbeat(bool enabled) override {
    heartbeat = enabled;
    log.push_back(std::string("Heartbeat ") + (enabled ? "on" : "off"));
  }
  Placement CurrentPlacement() const override { return placement; }
};

struct ShellHooksFake : ShellHooks {
  Log& log;
  bool failCloseChildren = false;
  explicit ShellHooksFake(Log& l) : log(l) {}
  void OpenWorkSpace(const std::string& file) override { log.push_back("OpenWorkSpace " + file); }
  void CloseChildForms() override {
    log.push_back("CloseChildForms");
    // Thrown after the log entry, so the attempt is visible in the log even when it fails.
    if (failCloseChildren) throw std::runtime_error("child window refused");
  }
  void SaveModifiedYesNo(DocumentKind kind, const std::string& title, bool clear) override {
    log.push_back("prompt " + std::to_string(static_cast<int>(kind)) + " " + title + (clear ? " clear" : ""));
  }
  // The exit's questions: each kind logged; the kind in `stopAt` calls the exit off.
  std::optional<DocumentKind> stopAt;
  bool SaveModifiedOnExit(DocumentKind kind, const std::string& title) override {
    log.push_back("exit question " + std::to_string(static_cast<int>(kind)) + " " + title);
    // An empty `stopAt` is unequal to every kind, so by default the answer is true and the exit
    // goes on.
    return stopAt != kind;
  }
  void SaveInstParam(std::int32_t inst) override { log.push_back("SaveInstParam " + std::to_string(inst)); }
  void ReleaseGlobals() override { log.push_back("ReleaseGlobals"); }
};

}  // namespace shelltest
