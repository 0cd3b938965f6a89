#pragma once
// The upload and download dialog as a plain presenter: which documents and readings may be chosen
// (locked by the run mode, the instrument's state and its firmware), the solution slots and the
// stream of the last stream results. The Qt dialog only mirrors it; tests drive it directly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CEvent.h"
#include "MessagePort.h"

namespace workbench::control {

// The check boxes, by index.
enum TransferBox : int {
  kTransferMethod = 0,
  kTransferApplication,
  kTransferSequence,
  kTransferSiteInfo,
  kTransferModbus,
  kTransferFtp,
  kTransferChromData,
  kTransferClock,
  kTransferSampleResults,
  kTransferDiagnostics,
  kTransferStreamResults,
  kTransferUsb,
  kTransferBoxCount
};

// The boxes' captions by index; the screen order is TransferScreenOrder.
const std::array<const char*, kTransferBoxCount>& TransferCaptions();
const std::array<int, kTransferBoxCount>& TransferScreenOrder();

// The application's C6+ split as the application object holds it.
struct C6Split {
  bool split = false;
  double values[4] = {0, 0, 0, 0};
};

// What a method or application download would leave on the analyser: whether a document of each
// kind is current, and the components the application's download writes.
struct DownloadContents {
  bool methodOpen = true;
  bool applicationOpen = true;
  std::int16_t normComponents = 0;
  std::int16_t energyComponents = 0;
};

// What the dialog and the commands read of InstrumentLink and hand to it. Read afresh on each call:
// the status poll goes on while the dialog is open.
class TransferInstrument {
 public:
  virtual ~TransferInstrument() = default;
  virtual std::int32_t AppRunMode() const = 0;         // CAppStatus.RunMode
  virtual bool EmuMode() const = 0;                    // CAppStatus.EmuMode
  virtual bool NoUsbStorage() const = 0;               // CheckVersionUSB_Storage_Support(etFalseIfValid)
  virtual bool MultiSolutions() const = 0;             // CheckVersionMulti_Solutions_Support(etTrueIfValid)
  virtual bool C6PlusSupported() const = 0;            // CheckVersionC6PLUS_Support(etTrueIfValid)
  virtual std::int16_t AutoSamplerIndex() const = 0;   // CConfig
  virtual std::int16_t SamplerMaxStreams() const = 0;  // CConfig
  virtual std::int32_t AutomationRunMode() const = 0;  // CAutomationStatus.RunMode
  virtual std::int16_t ServiceModeLock() const = 0;    // CAutomationStatus
  virtual void UploadSlotNameList() = 0;
  virtual std::string SlotName(std::int16_t slot) const = 0;
  virtual void SetSlot(std::uint8_t number) = 0;            // CAnyAppStatus.SlotNum
  virtual void SetSlotName(const std::string& name) = 0;    // CAnyAppStatus.SlotName
  virtual std::string DataPath() const = 0;                 // CKeldaDFilePaths.DataPath
  virtual void SetDataFile(const std::string& file) = 0;    // CKeldaDFiles.Data
  virtual C6Split ApplicationC6Split() const = 0;           // CAnyApp
  virtual DownloadContents Contents() const = 0;            // CKeldaDFiles, CAnyApp
  virtual std::int32_t AddEvent(std::int32_t id, std::int32_t priority, const EventData& data) = 0;
};

struct TransferBoxState {
  bool checked = false;
  bool enabled = true;
};

class TransferPresenter {
 public:
  static constexpr const char* kInvalidSolutionName = "Invalid solution name detected!";
  static constexpr const char* kNoSlotSelected = "No solution slot selected.";
  static constexpr std::int32_t kHelpTopic = 317;

  // Loading: every box unchecked and enabled, the slot list empty, the stream frame hidden; the slot
  // names are read when the firmware keeps several solutions.
  TransferPresenter(TransferInstrument& link, MessagePort& messages, bool upload);

  bool upload() const { return upload_; }
  const TransferBoxState& box(int index) const { return boxes_.at(index); }
  void setBox(int index, bool checked, bool enabled) { boxes_.at(index) = {checked, enabled}; }
  // Unchecked and disabled.
  void lock(int index) { setBox(index, false, false); }

  bool solutionVisible = false;
  bool solutionChecked = false;
  bool solutionEnabled = true;
  bool slotVisible() const { return slotVisible_; }
  bool nameVisible() const { return nameVisible_; }
  const std::vector<std::string>& slotEntries() const { return slots_; }
  int slotIndex() const { return slotIndex_; }
  std::string name;
  bool streamVisible() const { return streamVisible_; }
  std::string streamText = "1";
  bool ok() const { return ok_; }

  // The user's clicks.
  void ClickSolution(bool checked);
  void ClickSlot(int index);
  void ClickBox(int index, bool checked);
  // OK: false (a message shown) when the dialog must stay open.
  bool Confirm();

 private:
  TransferInstrument& link_;
  MessagePort& messages_;
  bool upload_;
  std::array<TransferBoxState, kTransferBoxCount> boxes_{};
  bool slotVisible_ = false;
  bool nameVisible_ = false;
  std::vector<std::string> slots_;
  int slotIndex_ = -1;
  bool streamVisible_ = false;
  bool ok_ = false;
};

// The number at the start of a slot entry ("3.name"); 0 without one.
std::uint8_t SlotNumberOf(const std::string& entry);
// The stream of txtStream: its leading number rounded half to even; false when it does not fit 16 bits.
bool StreamNumberOf(const std::string& text, std::int16_t& stream);
// The four fractions added in extended precision and rounded once to a double.
double C6SplitSum(const double (&values)[4]);

}  // namespace workbench::control
