#pragma once
// The configurator's main window as rules over its controls (ConfigControls) and the root object's
// configuration record: the lists, the factory defaults, record to window by user type and firmware,
// window to record with its checks, the change detection and validation before OK, OK, Cancel and
// closing. Message boxes go through a port; nothing here needs a display.
#include "ConfigControls.h"
#include "MessagePort.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CConfig;
class IInstrConfig;

namespace configurator {

constexpr const char* kProgramTitle = "KeldaConfig";

struct UserChanges {
  std::uint8_t carrierGasMask = 0;
  std::uint8_t disabledMask = 0;
  bool continuousFlow = false, peakSimulation = false, flushCycles = false;
};

struct AutomationChanges {
  bool streamSelector = false, lcdPort = false, modbusPort = false, modbusRedundantPort = false,
       modbusSerial = false, portTypes = false, fieldCasePort = false;
};

class ConfigPresenter {
 public:
  struct Parts {
    IInstrConfig& root;
    workbench::MessagePort& messages;
    std::string instrumentName;   // branding
    std::string applicationName;  // branding
    std::string userName;         // the account that runs the program: a new record's host name
  };
  // `onDone` is called when the window closes (OK after the store, Cancel, the close box).
  ConfigPresenter(Parts parts, std::int16_t userType, std::int32_t instSerial, std::function<void()> onDone);

  ConfigControls& controls() { return c_; }
  const ConfigControls& controls() const { return c_; }
  std::int16_t userType() const { return userType_; }
  CConfig& config() const;

  // The window's loading: lists, defaults for an unconfigured record, enabling, the virtual box,
  // the library versions (`dllVersion` as the client library reports it).
  void Load(double dllVersion);
  void FillSettingLists();
  void InitConfigSettings();
  void ShowConfigSettings();
  void SetConfigSettings();

  // Window to record: 0 when every check passed, 1 when one failed (all settings still stored).
  std::int16_t StoreNetworkSettings(bool withMessage);
  std::int16_t StoreConfigSettings();
  bool GetConfigSettings() { return StoreConfigSettings() == 0; }
  // 0 accepted, -1 below 1, 1 above the stream selector's maximum.
  std::int16_t CheckNumberOfStreams(std::int16_t streams, bool withMessage);
  std::int16_t MaxNumberOfStreams() const;
  bool UserSettingsChanged(UserChanges& out) const;
  bool AutomationSettingsChanged(AutomationChanges& out) const;
  bool ValidateConfigSettings();

  std::string FormatConfigSettings() const;
  std::int16_t GetTotalNumberOfChromTraces() const;
  std::int16_t GetTotalNumberOfAuxTraces() const;

  // A port-function list was clicked: only the USB row matters, its "Configure USB" shows while
  // the row is used.
  void ComClicked(int port);
  // The serial-port lists after an upload: field case, COM3/COM4 port types and USB as the
  // firmware now in the record allows.
  void AdjustPortsToFirmware();

  // True when the window closes.
  bool OkClicked();
  // Cancel and the close box: true when the window may close (it then has signalled done).
  bool QueryClose();
  // A download of the user or automation settings: from then on only OK closes the window.
  void DownloadDone() { c_.cancel.enabled = false; }
  bool closed() const { return closed_; }

  // The numeric value of a text box: its leading number rounded half to even into 16 bits.
  static std::int16_t BoxValue(const std::string& text);

 private:
  int FindPortWithRole(std::int32_t role, int& count) const;
  void ShowPort(int port);
  bool modbusSerialSupport() const;
  bool com4Support() const;
  bool usbSupport() const;
  bool fieldCaseSupport() const;
  void message(const std::string& text, const std::string& title = "");

  Parts p_;
  std::int16_t userType_;
  std::int32_t instSerial_;
  std::function<void()> onDone_;
  ConfigControls c_;
  bool closed_ = false;
};

}  // namespace configurator
