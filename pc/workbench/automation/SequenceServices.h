#pragma once
// What the sequence window reaches outside its three tables: the instrument's configuration and
// firmware gates, the solution slots' method names, the running lock, the window's flags and help
// topic and the main window's popups. LinkSequenceServices answers from InstrumentLink and the
// workbench; tests use a fake.
#include "AutomationTables.h"
#include "ComObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace workbench::automation {

// The three tables the window edits in place.
struct SequenceTables {
  ComRef<CAutomationMain> main;
  ComRef<CAutomationVC> verification;
  ComRef<CAutomationVC> calibration;
};

class SequenceServices {
 public:
  virtual ~SequenceServices() = default;
  // An addressable stream selector: CConfig.AutoSamplerIndex above 0, ExternalStreamControl False.
  virtual bool AddressableSelector() const = 0;
  virtual std::int16_t SamplerMaxStreams() const = 0;
  // The firmware gates, asked at the moment of use.
  virtual bool MultiSolutions() const = 0;
  virtual bool GostFirmware() const = 0;
  virtual bool IgnoreCycleTimeSupported() const = 0;
  // CMethodCalibration.CalibrationMethod is 1.
  virtual bool MethodUsesGost() const = 0;
  // A sequence or a single run is in progress.
  virtual bool Running() const = 0;
  // Reads the nine slot names from the instrument; SlotName answers from the last read.
  virtual void UploadSlotNames() = 0;
  virtual std::string SlotName(std::int16_t slot) const = 0;
  virtual std::string RFCalcTypeName(std::int32_t type) const = 0;
  // CForms.Sequence of CAppStatusGUI.Modified and .Show; the help topic of the window or its tab.
  virtual void SetModified() = 0;
  virtual void SetShown(bool open) = 0;
  virtual void SetHelpTopic(std::int32_t topic) = 0;
};

// The calibration curve window's "Use GOST Calibration" change, as a plain signal: the sequence
// window subscribes while it is loaded.
class GostCalibrationSignal {
 public:
  using Slot = std::function<void(bool on)>;
  int Connect(Slot slot) {
    slots_[++last_] = std::move(slot);
    return last_;
  }
  void Disconnect(int id) { slots_.erase(id); }
  void Raise(bool on) const {
    const auto copy = slots_;  // a subscriber may leave while it is called
    for (const auto& entry : copy) entry.second(on);
  }

 private:
  std::map<int, Slot> slots_;
  int last_ = 0;
};

}  // namespace workbench::automation
