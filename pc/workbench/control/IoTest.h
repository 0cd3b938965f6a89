#pragma once
// The I/O test dialog's logic without a display: the relay and output lists from the configured
// I/O points, the requests it queues (each relay or output change confirmed first, as it acts on
// the plant at once), and the digital inputs' list after a read.
#include "ComboBoxTypeLib.h"
#include "InstrumentCommands.h"
#include "MessagePort.h"

#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::control {

class IoTest {
 public:
  static constexpr std::int32_t kAlarmRelay = 1, kTimedRelay = 2, kDigitalInput = 3;

  struct Parts {
    const IInstrument& root;  // the configuration's counts, the inputs' last read values
    vocabulary::IOPointLookup& io;
    QueueEvent queue;
    MessagePort& messages;
  };
  // Fills the lists from the configuration at this moment.
  explicit IoTest(Parts parts);

  const std::vector<std::string>& AlarmRelays() const { return alarmRelays_; }
  const std::vector<std::string>& TimedRelays() const { return timedRelays_; }
  const std::vector<std::string>& AnalogOutputs() const { return analogOutputs_; }
  bool ReadEnabled() const;

  // A relay's state box clicked to `on` with `line` chosen in the list of `kind`: false when
  // nothing was requested (no relay chosen, the user declined, the queue refused).
  bool SwitchRelay(std::int32_t kind, const std::string& line, bool on);
  // Update with `line` chosen: the percentage's text as the box shows it afterwards (corrected
  // when outside 0 to 100).
  std::string SetAnalogOutput(const std::string& line, const std::string& percentage);
  // A read of every digital input's state, or negative flank; the list is hidden until it ends.
  void ReadInputs(bool negated);
  // The read has ended with `result`: the heading, then the inputs or the failure.
  void InputsRead(bool negated, std::int32_t result);
  const std::vector<std::string>& InputLines() const { return inputLines_; }
  bool InputsVisible() const { return inputsVisible_; }

 private:
  std::vector<std::string> list(std::int32_t kind, const char* label);
  bool queued(std::int32_t eventId, const EventData& data);

  Parts p_;
  std::vector<std::string> alarmRelays_, timedRelays_, analogOutputs_, inputLines_;
  bool inputsVisible_ = false;
};

// The number a list line starts with ("2. Alarm Relay 2" gives 2); 0 when none.
std::int32_t LineNumber(const std::string& line);

}  // namespace workbench::control
