#pragma once
// Which menu entries and toolbar buttons are visible and enabled, and the rules that set them by
// run mode and by the instrument's configuration (a data table per mode, then the rules of every
// mode).
#include <cstdint>
#include <map>
#include <string>

namespace workbench {

class MenuState {
 public:
  // Every entry of the menu tree as designed: visible unless designed hidden, enabled; every
  // toolbar button visible and enabled.
  MenuState();

  bool visible(const std::string& name) const;
  bool enabled(const std::string& name) const;
  void setVisible(const std::string& name, bool value);
  void setEnabled(const std::string& name, bool value);
  bool buttonEnabled(int index) const;
  bool buttonVisible(int index) const;
  void setButtonEnabled(int index, bool value);
  void setButtonVisible(int index, bool value);
  // The document status bar's panels, 1-8.
  bool filePanelVisible(int index) const;
  void setFilePanelVisible(int index, bool value);

  struct Item {
    bool visible = true;
    bool enabled = true;
  };
  const std::map<std::string, Item>& items() const { return items_; }

 private:
  Item& at(const std::string& name);
  std::map<std::string, Item> items_;
  Item buttons_[26];
  bool filePanels_[9] = {true, true, true, true, true, true, true, true, true};
};

// What the rules read: the run mode (EAppRunMode), the configuration's counts and stream
// selection, and the firmware's USB storage support.
struct ModeFacts {
  std::int32_t runMode = 0;
  std::int16_t max420mASignals = 0;
  std::int16_t maxTXEvents = 0;
  std::int16_t maxDigitalInputs = 0;
  std::int16_t maxAnalogInputs = 0;
  std::int16_t lcdComport = 0;
  std::int16_t autoSamplerIndex = 0;
  bool externalStreamControl = false;
  bool usbStorageSupported = true;
};

// The document status bar's panel of the USB storage file.
constexpr int kUsbFilePanel = 7;

void SetMenusByRunMode(MenuState& state, const ModeFacts& facts);

}  // namespace workbench
