/*
 * Holds the state behind the I/O test dialog. The constructor builds the choice lists once; a
 * chosen line is later turned back into its number by LineNumber, and the request is queued after
 * the user's OK. Reading inputs takes two steps: ReadInputs hides the list and queues the read,
 * and InputsRead, called when it has ended, fills the list and shows it.
 */
#include "IoTest.h"

#include "GenericNumber.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace workbench::control {

namespace {

const char* const kTitle = "Test I/O";

std::string relayName(std::int32_t kind, std::int32_t n) {
  return std::string(kind == IoTest::kAlarmRelay ? "Alarm Relay " : "Timed Relay ") + std::to_string(n);
}

std::string percentText(double p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

}  // namespace

// Digits are taken while n is below 100000, so the result stays at or below 999999 and cannot
// overflow. "0. None" gives 0, which callers treat as no choice.
std::int32_t LineNumber(const std::string& line) {
  std::int32_t n = 0;
  for (std::size_t i = 0; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && n < 100000; ++i)
    n = n * 10 + (line[i] - '0');
  return n;
}

IoTest::IoTest(Parts parts) : p_(std::move(parts)) {
  alarmRelays_ = list(kAlarmRelay, ". Alarm Relay ");
  timedRelays_ = list(kTimedRelay, ". Timed Relay ");
  analogOutputs_ = {"0. None"};
  for (std::int32_t n = 1; n <= p_.root.DConfig()->Max420mASignals(); ++n)
    analogOutputs_.push_back(std::to_string(n) + ". Analog Output " + std::to_string(n));
}

std::vector<std::string> IoTest::list(std::int32_t kind, const char* label) {
  std::vector<std::string> lines{"0. None"};
  // The count is not known beforehand: the list ends at the first n for which the lookup returns a
  // negative value.
  for (std::int32_t n = 1;; ++n) {
    std::int16_t number = 0;
    std::string text;
    // A table place of 0 is the first point; only -1 means there is none.
    if (p_.io.GetIOName(kind, n, number, text) < 0) break;
    lines.push_back(std::to_string(n) + label + std::to_string(n));
  }
  return lines;
}

bool IoTest::ReadEnabled() const { return p_.root.DConfig()->MaxDigitalInputs() > 0; }

bool IoTest::SwitchRelay(std::int32_t kind, const std::string& line, bool on) {
  const std::int32_t n = LineNumber(line);
  if (n <= 0) return false;
  std::int16_t number = 0;
  std::string text;
  // The lines hold only the position in the list, so the point is looked up again; the event
  // carries the `number` filled in here, not n.
  if (p_.io.GetIOName(kind, n, number, text) < 0) return false;
  const std::string question = "Switch " + relayName(kind, n) + (on ? " on?" : " off?");
  if (p_.messages.show(question, MsgButtons::OKCancel, MsgIcon::Exclamation, kTitle) != MsgAnswer::OK) return false;
  return queued(on ? evtSetDigitalChannel : evtResetDigitalChannel, std::int32_t{number});
}

// "150" is shown and sent as 100. "-5" is sent as 0 but stays "-5" in the box, because the clamp
// happens before the range test below. The corrected text is returned even when no output is
// chosen or the user declines.
std::string IoTest::SetAnalogOutput(const std::string& line, const std::string& percentage) {
  // A number below 0 counts as 0 and keeps its text; other text counts by its leading number.
  double p = 0;
  if (WorkbenchGeneric::IsNumeric(percentage, &p))
    p = std::max(p, 0.0);
  else
    p = WorkbenchGeneric::LeadingNumber(percentage);
  std::string shown = percentage;
  if (p > 100) {
    shown = "100";
    p = 100;
  } else if (p < 0) {
    shown = "0";
    p = 0;
  }
  const std::int32_t n = LineNumber(line);
  if (n <= 0) return shown;
  const std::string question = "Set Analog Output " + std::to_string(n) + " to " + percentText(p) + " %?";
  // Output and percentage share one number: output 2 at 37.5 % gives 2000037.5. As p lies within 0
  // to 100, it cannot spill into the output's part.
  if (p_.messages.show(question, MsgButtons::OKCancel, MsgIcon::Exclamation, kTitle) == MsgAnswer::OK)
    queued(evtSetAnalogChannel, n * 1000000.0 + p);
  return shown;
}

void IoTest::ReadInputs(bool negated) {
  inputsVisible_ = false;
  if (!ReadEnabled()) return;
  std::int16_t number = 0;
  std::string text;
  // The event carries the first input's number, or 0 when the lookup finds no such input.
  const std::int32_t first = p_.io.GetIOName(kDigitalInput, 1, number, text) < 0 ? 0 : number;
  queued(negated ? evtReadDigitalNegInputs : evtReadDigitalInputs, first);
}

void IoTest::InputsRead(bool negated, std::int32_t result) {
  // Assigning a new list drops the lines of the previous read, so a failure shows no old states.
  inputLines_ = {negated ? "Negative flank" : "Digital state"};
  if (result != 0) {
    // The values stored last are not this read's.
    inputLines_.push_back("Read failed, error " + std::to_string(result));
  } else {
    const auto status = p_.root.DAutomStatus();
    // The status record keeps 16 inputs; a configuration claiming more lists those.
    const std::int16_t count = std::min<std::int16_t>(p_.root.DConfig()->MaxDigitalInputs(), 16);
    for (std::int16_t i = 1; i <= count; ++i)
      inputLines_.push_back("DI " + std::to_string(i) + ". state=" + std::to_string(status->DigitalInput(i)));
  }
  inputsVisible_ = true;
}

// True only when the queue took the request; on any other result the user is told here, so callers
// need no message of their own.
bool IoTest::queued(std::int32_t eventId, const EventData& data) {
  const std::int32_t result = p_.queue(eventId, evLow, data);
  if (result == 0) return true;
  // The queue refuses a request whose twin still waits; said, so that it is not lost unseen.
  const std::string text = result == 1 ? "The previous request of this kind is still pending; try again when it has run."
                                       : "The request could not be queued (error " + std::to_string(result) + ").";
  p_.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, kTitle);
  return false;
}

}  // namespace workbench::control
