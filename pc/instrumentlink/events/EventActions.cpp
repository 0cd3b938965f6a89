// The helpers the event actions share.
#include "EventActions.h"

#include "CAppStatus.h"
#include "EventControl.h"
#include "EventHandler.h"
#include "Generic.h"
#include "HostEnv.h"
#include "InstrumentLinkEnums.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace EventHandler {

namespace {

// The analyser's parameter-and-command port.
constexpr int kInstrumentPort = 6120;

}  // namespace

ModuleState& State() {
  thread_local ModuleState state;
  return state;
}

void ResetState() { State() = ModuleState{}; }

void TakeResult(Dispatch& d, std::int32_t status) {
  if (d.result == 0) d.result = status;
}

void Mark(Dispatch& d, std::int32_t marker) { RaiseInteractionRequest(d.event, marker, d.result); }

// AddEvent holds one entry per id and caller in a queue, so queueing an event that already waits
// there changes nothing, not even its data.
void QueueEvent(const Dispatch& d, std::int32_t eventId, std::int32_t priority, const EventData& data, bool atFront) {
  EventControl::AddEvent(eventId, d.event.CallingRef(), priority, data, atFront);
}

std::string DataAsText(const EventData& data) {
  if (const auto* i = std::get_if<std::int32_t>(&data)) return std::to_string(*i);
  if (const auto* r = std::get_if<double>(&data)) {
    char text[32];
    // Fifteen significant digits hide binary rounding noise, so 0.1 becomes "0.1"; the longest
    // such text, with sign and exponent, fits the 32 bytes.
    std::snprintf(text, sizeof text, "%.15g", *r);
    return text;
  }
  if (const auto* s = std::get_if<std::string>(&data)) return *s;
  return {};
}

// Numbers are returned directly; text goes through a check of its first characters before strtod
// reads it. "12 V" gives 12, "-.5" gives -0.5, and "abc" or an empty text gives 0.
double DataAsReal(const EventData& data) {
  if (const auto* i = std::get_if<std::int32_t>(&data)) return *i;
  if (const auto* r = std::get_if<double>(&data)) return *r;
  const std::string text = DataAsText(data);
  // Only a plain decimal number counts: strtod alone would also take hexadecimal, "inf" and "nan".
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // Only a probe: it steps over a sign and a decimal point to find the first digit, while the
  // conversion below still starts at the sign.
  std::size_t digits = at;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  if (digits < text.size() && text[digits] == '.') ++digits;
  if (digits >= text.size() || text[digits] < '0' || text[digits] > '9') return 0.0;
  if (text.compare(digits, 2, "0x") == 0 || text.compare(digits, 2, "0X") == 0) return 0.0;
  errno = 0;
  const double value = std::strtod(text.c_str() + at, nullptr);
  // ERANGE can also be set for a value too small to represent, so the infinity test is needed:
  // "1e999" throws, "1e-999" does not.
  if (errno == ERANGE && std::isinf(value)) throw RuntimeError(RuntimeError::Overflow, "EventHandler");
  return value;
}

std::int32_t DataAsNumber(const EventData& data) {
  if (const auto* i = std::get_if<std::int32_t>(&data)) return *i;
  const double rounded = std::nearbyint(DataAsReal(data));  // the default rounding: halves to even
  // Tested after rounding, since that can cross the limit: 2147483647.4 becomes 2147483647 and
  // passes, 2147483647.5 becomes 2147483648 and throws. The negated form also rejects a NaN, for
  // which both comparisons are false; the cast below would be undefined for either.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
    throw RuntimeError(RuntimeError::Overflow, "EventHandler");
  return static_cast<std::int32_t>(rounded);
}

bool Connected() {
  const auto app = MainServer::GetAppStatus();
  return app && app->GCConnected();
}

// Gives "?" without a configuration. The port passes through hostenv::port, so the number shown
// may differ from kInstrumentPort.
std::string AnalyserPlace() {
  const auto config = Osprey::GetConfig();
  if (!config) return "?";
  if (!config->EthernetSelected()) return "COM" + std::to_string(config->Serialport());
  std::string address;
  for (std::int32_t i = 0; i < 4; ++i) address += (i ? "." : "") + Generic::RemoveNullChars(config->IPAddress(i));
  return address + ":" + std::to_string(hostenv::port(kInstrumentPort));
}

// The instrument state is set on every call, before the early return; only the message is held
// back. A successful EstablishConnection clears outageReported, so the next outage is named again.
void ReportOutage(const std::string& what) {
  if (const auto status = Osprey::GetStatus()) status->InstrumentState(isINST_STATE_CONNECTING);
  ModuleState& state = State();
  if (state.outageReported) return;
  state.outageReported = true;
  MainServer::RaiseMessage(what, MainServer::kWarning);
}

}  // namespace EventHandler
