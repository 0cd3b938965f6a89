#pragma once
// The main window's controls as plain state: what each shows, whether it is enabled and visible.
// The rules (ConfigPresenter) read and write this; the Qt window mirrors it both ways, so every rule is
// tested without a display.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace configurator {

struct Control {
  bool enabled = true;
  bool visible = true;
};

struct TextControl : Control {
  std::string text;
  bool alert = false;  // dark red and bold: more is wanted than the instrument has
};

struct CheckControl : Control {
  bool checked = false;
};

// A drop-down list whose entries carry a text and a value; -1 is no selection.
struct ListControl : Control {
  std::vector<std::pair<std::string, std::int32_t>> entries;
  int selected = -1;

  void clear() {
    entries.clear();
    selected = -1;
  }
  void add(const std::string& text, std::int32_t value) { entries.emplace_back(text, value); }
  // Index of the first entry with that value; 0 also when there is none.
  int findItemData(std::int32_t value) const;
  // Selects `index` when it names an entry; false (selection unchanged) otherwise.
  bool select(int index);
  bool hasSelection() const { return selected >= 0 && selected < static_cast<int>(entries.size()); }
  std::int32_t selectedValue() const { return hasSelection() ? entries[static_cast<std::size_t>(selected)].second : 0; }
  std::string selectedText() const { return hasSelection() ? entries[static_cast<std::size_t>(selected)].first : ""; }
};

// Analyser port numbers, the index of the port-function lists.
constexpr int kPortCom1 = 1, kPortCom2 = 3, kPortCom3 = 4, kPortCom4 = 5, kPortUsb = 6;
constexpr int kPorts[] = {kPortCom1, kPortCom2, kPortCom3, kPortCom4, kPortUsb};
// Port function codes.
constexpr std::int32_t kFnNotUsed = 0, kFnVici = 1, kFnLcd = 2, kFnModbus = 3, kFnModbusRed = 4, kFnFieldCase = 5;

struct ConfigControls {
  std::string caption;
  // Window top and frame bottom.
  std::array<TextControl, 4> ipAddress;
  Control ipAssignment, services, calibP, upload, reset, ok, cancel;
  TextControl resetMPU, serialNr, commStatus;
  std::string commStatusTag;  // "no" while a download's re-upload runs
  Control communication, configFrame;  // with `services`, the frames a command disables
  // Hardware tab.
  Control hardware;
  std::array<CheckControl, 4> modInstalled, injHeat, backflush;
  std::array<TextControl, 4> maxColTemp;
  std::array<ListControl, 4> detector;
  CheckControl heatedSampleLine;
  TextControl offLineInstCaption;
  CheckControl offLineInst;
  // User tab.
  std::array<CheckControl, 4> chanDisabled;
  std::array<ListControl, 4> carrierGas;
  CheckControl continuousFlow, peakSim;
  ListControl flushCycles;
  Control download;
  // Application tab.
  std::array<TextControl, 4> chanDesc;
  ListControl pressUnit, instNr;
  // Automation tab.
  TextControl alarmRelays, eventRelays, digitalInputs, analogOutputs, analogInputs;
  TextControl relaysDetected, timedRelaysDetected, digInputsDetected, analog420Detected, analogInputsDetected;
  TextControl boardNumber, boardAddress;
  std::string boardTag = "0";  // the extension board shown, 0-7
  ListControl vici;
  TextControl streams;
  CheckControl externalStreamControl, externalReadyIn;
  std::array<ListControl, 7> com;  // by analyser port number; 0 and 2 stay hidden
  std::array<ListControl, 2> portType;
  Control com3FixedType, com4Label, usbLabel, usbFixedType, configUsb;
  ListControl baudRate, databits, stopbits, parity;
  Control downloadAutomation;
  // Info tab.
  TextControl revMPU, ioc, instServer, revDll;
  std::array<TextControl, 4> revChan, serialChan, chanPartNr;
};

}  // namespace configurator
