#include "UsbTable.h"

#include "IInstrConfig.h"

#include <algorithm>

namespace configurator {

UsbTable::UsbTable(Parts parts) : p_(std::move(parts)), link_(p_.root, p_.messages) {}

void UsbTable::SetLUI() {
  CConfig& cfg = *p_.root.DConfig();
  const int size = cfg.USBDeviceActualListSize();
  // The record holds entries 0-14; a larger count from the instrument is shown cut and noted.
  const int shown = std::max(0, std::min(size, kMaxEntries));
  if (size > kMaxEntries && p_.log)
    p_.log("USB device list: " + std::to_string(size) + " entries reported, " + std::to_string(size - kMaxEntries) +
           " not shown (at most " + std::to_string(kMaxEntries) + ")");
  rows_.clear();
  for (int i = 0; i < shown; ++i) {
    const auto entry = static_cast<std::int16_t>(i);
    rows_.push_back({std::to_string(i + 1), cfg.USBDeviceSerialNumber(entry), cfg.USBDeviceIsDetected(entry), false});
  }
  // The grid grows a row before each entry until it has 15: one empty row stays below fewer entries.
  if (shown < kMaxEntries) rows_.emplace_back();
}

void UsbTable::UploadFromInstrument() {
  if (link_.Make(1) == 0 && p_.root.IGC()->UploadUSBConfiguration() == 0) SetLUI();
  link_.Break();
}

void UsbTable::Load() {
  SetLUI();
  UploadFromInstrument();
}

}  // namespace configurator
