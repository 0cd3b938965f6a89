/*
 * Declares the adapter that lets the transfer presenter work against its own port while the values
 * come from the session's objects. It keeps no copies, so its answers can change between two
 * calls.
 */
#pragma once
// The upload and download's port over one session's InstrumentLink root object.
#include "IInstrument.h"
#include "TransferPresenter.h"

namespace workbench::control {

class LinkTransferInstrument : public TransferInstrument {
 public:
  explicit LinkTransferInstrument(IInstrument& root) : root_(root) {}
  std::int32_t AppRunMode() const override;
  bool EmuMode() const override;
  bool NoUsbStorage() const override;
  bool MultiSolutions() const override;
  bool C6PlusSupported() const override;
  std::int16_t AutoSamplerIndex() const override;
  std::int16_t SamplerMaxStreams() const override;
  std::int32_t AutomationRunMode() const override;
  std::int16_t ServiceModeLock() const override;
  void UploadSlotNameList() override;
  std::string SlotName(std::int16_t slot) const override;
  void SetSlot(std::uint8_t number) override;
  void SetSlotName(const std::string& name) override;
  std::string DataPath() const override;
  void SetDataFile(const std::string& file) override;
  // Returned by value, as is Contents, so the caller holds a snapshot that later changes to the
  // session do not alter.
  C6Split ApplicationC6Split() const override;
  DownloadContents Contents() const override;
  std::int32_t AddEvent(std::int32_t id, std::int32_t priority, const EventData& data) override;

 private:
  // Not owned; the root must outlive this object.
  IInstrument& root_;
};

}  // namespace workbench::control
