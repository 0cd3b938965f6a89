/*
 * Stands in for the instrument in tests of the transfer dialog and commands. A test fills public
 * fields beforehand, the getters mostly hand them back, and the setters overwrite fields that the
 * test reads afterwards.
 */
#pragma once
// The upload and download's port as a test sets it: the instrument's facts as fields, the slot names
// and what the commands hand over recorded; queued operations go to a real event front when given.
#include "IEventControl.h"
#include "InstrumentLinkEnums.h"
#include "TransferPresenter.h"

#include <array>
#include <string>

namespace transfertest {

using workbench::control::C6Split;

struct FakeLink : workbench::control::TransferInstrument {
  ComRef<IEventControl> front;
  std::int32_t appRunMode = armControl;
  bool emu = false, noUsb = false, multi = true, c6Supported = false;
  std::int16_t selector = 1, maxStreams = 4, serviceLock = 1;
  std::int32_t automation = 0;
  std::array<std::string, 9> names{"--", "--", "--", "--", "--", "--", "--", "--", "--"};
  int nameListReads = 0;
  // -1 lies outside the std::uint8_t that SetSlot takes, so an untouched slot differs from any
  // number handed over. "<unset>" does the same for the two strings below, where an empty text
  // could be a real result.
  int slot = -1;
  std::string slotName = "<unset>", dataFile = "<unset>";
  workbench::control::C6Split c6;
  workbench::control::DownloadContents contents{true, true, 10, 10};

  std::int32_t AppRunMode() const override { return appRunMode; }
  bool EmuMode() const override { return emu; }
  bool NoUsbStorage() const override { return noUsb; }
  bool MultiSolutions() const override { return multi; }
  bool C6PlusSupported() const override { return c6Supported; }
  std::int16_t AutoSamplerIndex() const override { return selector; }
  std::int16_t SamplerMaxStreams() const override { return maxStreams; }
  std::int32_t AutomationRunMode() const override { return automation; }
  std::int16_t ServiceModeLock() const override { return serviceLock; }
  void UploadSlotNameList() override { ++nameListReads; }
  // Slots count from 1, the array from 0: slot 2 reads names[1]. A number outside 1 to 9 makes
  // at() throw std::out_of_range instead of reading beyond the array.
  std::string SlotName(std::int16_t n) const override { return names.at(n - 1); }
  void SetSlot(std::uint8_t number) override { slot = number; }
  void SetSlotName(const std::string& name) override { slotName = name; }
  std::string DataPath() const override { return "/data/"; }
  void SetDataFile(const std::string& file) override { dataFile = file; }
  workbench::control::C6Split ApplicationC6Split() const override { return c6; }
  workbench::control::DownloadContents Contents() const override { return contents; }
  // Without a front nothing is queued and the caller gets -10.
  std::int32_t AddEvent(std::int32_t id, std::int32_t priority, const EventData& data) override {
    return front ? front->AddEvent(id, priority, data) : -10;
  }
};

}  // namespace transfertest
