/*
 * Brings up the client library and its two connections, and moves parameter lists to and from the
 * analyser. ReadList and WriteList work on the control handle, so MakeConnection has to come
 * before them. A transfer fills a WorkingList with Begin and Add and hands it over; a read
 * converts every record into a Staging before any value is stored. Item failures of a read go to
 * the shared CStatus, where the first one is kept.
 */
#include "GC.h"
#include "NeededObject.h"

#include "ClientLibrary.h"
#include "Cp1252.h"
#include "Generic.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace GC {

namespace {

// One dotted-address part: 1 to 3 decimal digits, at most 255 (a leading zero stays decimal).
bool addressPart(const std::string& part, std::uint8_t& octet) {
  // The length limit also bounds the sum: three digits give at most 999, so v cannot overflow and
  // one test against 255 at the end is enough. "007" gives 7, "256" and "1a" are refused, and
  // octet is written only on success.
  if (part.empty() || part.size() > 3) return false;
  int v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 255) return false;
  octet = static_cast<std::uint8_t>(v);
  return true;
}

// Stops at the first bad part, so on false the earlier octets may already be written and the array
// must not be used.
bool configOctets(const CConfig& config, std::uint8_t octets[4]) {
  for (int i = 0; i < 4; ++i) {
    if (!addressPart(Generic::RemoveNullChars(config.IPAddress(i)), octets[i])) return false;
  }
  return true;
}

constexpr std::int32_t kConnectionTypeNetwork = 1;
constexpr std::int32_t kConnectionTypeSerial = 2;
constexpr std::int32_t kStartRefused = -1;

template <class T>
T checkedFromDouble(double value) {
  // NaN fails every comparison, so it is refused with the infinities.
  if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) &&
        value <= static_cast<double>(std::numeric_limits<T>::max())))
    throw RuntimeError(RuntimeError::Overflow);
  return static_cast<T>(value);
}
template <class T>
T checkedFromInt(std::int64_t value) {
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
    throw RuntimeError(RuntimeError::Overflow);
  return static_cast<T>(value);
}

}  // namespace

std::int32_t StartAnalyzerCore() {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  std::string command;
  if (config->EthernetSelected()) {
    // The address's octets in network order, part 0 first.
    std::uint8_t octets[4] = {};
    // A part that is not a number would become the all-ones address: nothing is started.
    if (!configOctets(*config, octets)) return kStartRefused;
    std::int32_t address = 0;
    std::memcpy(&address, octets, sizeof address);
    return ClientLibrary::startupGC(kConnectionTypeNetwork, address, 0, 1, 1, command);
  }
  return ClientLibrary::startupGC(kConnectionTypeSerial, config->Serialport(), 115200, 5, 1, command);
}

bool ServerAddress(std::string& dotted) {
  std::uint8_t octets[4] = {};
  if (!configOctets(*needed(Osprey::GetConfig(), "Osprey"), octets)) return false;
  dotted = std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
           std::to_string(octets[3]);
  return true;
}

std::int32_t MakeConnection(std::int32_t lConnectionClass) {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  config->ClientName("Lumbrel");
  // The credential is never kept in the configuration (which is saved to a file).
  config->ClientPassword("");
  std::string name = config->ClientName();
  // The credential is held in a local copy that is overwritten once the call has returned; a
  // return added in between would skip that.
  std::string password = ClientLibrary::ControlPassword();
  const std::int32_t status =
      ClientLibrary::EstablishConnection(lConnectionClass, name, password, ClientLibrary::ConnectionHandle());
  std::fill(password.begin(), password.end(), '\0');
  return status;
}

std::int32_t MakeDataStreamConnection() {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  config->ClientName("LKDLL");
  config->ClientPassword("");
  std::string name = config->ClientName();
  std::string password = ClientLibrary::DataStreamPassword();
  const std::int32_t status = ClientLibrary::DataStreamConnect(name, password, ClientLibrary::DataStreamHandle());
  std::fill(password.begin(), password.end(), '\0');
  return status;
}

// With the statuses 0, 5, 7 in that order, 5 is kept with its parameter number and 7 is dropped.
// The kept one blocks later ones until the stored number is 0 again, so a new operation needs it
// cleared first.
void StoreParamError(std::int32_t ParmID, std::int32_t Error) {
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  if (status->StoreErrorNr() != 0 || Error == 0) return;
  status->StoreParmID(ParmID);
  status->StoreErrorNr(Error);
}

// Values and item statuses stay in the records; Add wipes each slot when it is taken again.
void WorkingList::Begin(bool clearChannel) {
  for (ParamList& r : records_) {
    r.Method = 0;
    r.Step = 0;
    if (clearChannel) r.Channel = 0;
  }
  count_ = 0;
}

ParamList& WorkingList::Add(std::uint32_t parmId, std::uint32_t channel, std::uint32_t step) {
  if (count_ >= kListLength) throw RuntimeError(RuntimeError::SubscriptOutOfRange, "parameter list");
  ParamList& r = records_[static_cast<std::size_t>(count_++)];
  // A record starts clean: nothing of an earlier call (values, item status) goes out again.
  r = ParamList{};
  r.ParmID = parmId;
  r.Channel = channel;
  r.Step = step;
  r.Method = 0;
  return r;
}

namespace {
// The unsigned cast keeps codes above 127 positive: byte 0xE9 gives 233, not -23.
std::int32_t codeAt(const std::string& bytes, int i) {
  return i < static_cast<int>(bytes.size()) ? static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) : 0;
}
}  // namespace

// The length counts code-page bytes, taken after the conversion from UTF-8, so an accented letter
// is one record. "AB" with length 4 from parameter 100 gives 100=65, 101=66, 102=0, 103=0; a
// longer text is cut.
void WorkingList::AddTextPerParameter(std::uint32_t firstParmId, const std::string& text, int length,
                                      std::uint32_t channel) {
  const std::string bytes = Cp1252::fromUtf8(text);
  for (int i = 0; i < length; ++i) Add(firstParmId + static_cast<std::uint32_t>(i), channel).intvalue = codeAt(bytes, i);
}

void WorkingList::AddTextByStep(std::uint32_t parmId, const std::string& text, int length, std::uint32_t channel) {
  const std::string bytes = Cp1252::fromUtf8(text);
  for (int i = 0; i < length; ++i) Add(parmId, channel, static_cast<std::uint32_t>(i)).intvalue = codeAt(bytes, i);
}

// The position travels as the channel: "AB" in slot 3 gives channel 1 = 65 and channel 2 = 66,
// both with step 3.
void WorkingList::AddTextByPosition(std::uint32_t parmId, std::uint32_t slot, const std::string& text, int length) {
  const std::string bytes = Cp1252::fromUtf8(text);
  for (int i = 0; i < length; ++i) Add(parmId, static_cast<std::uint32_t>(i + 1), slot).intvalue = codeAt(bytes, i);
}

void Staging::Commit() {
  for (auto& commit : commits_) commit();
  commits_.clear();
}

std::int16_t ToInt16(double value) { return checkedFromDouble<std::int16_t>(value); }
std::int32_t ToInt32(double value) { return checkedFromDouble<std::int32_t>(value); }
std::int16_t ToInt16(std::int64_t value) { return checkedFromInt<std::int16_t>(value); }
std::int32_t ToInt32(std::int64_t value) { return checkedFromInt<std::int32_t>(value); }

std::int32_t ReadList(WorkingList& list, const Stage& stage, const std::string& operation, const KeepAs& keepAs) {
  const int count = list.Count();
  const std::int32_t status = ClientLibrary::ReadParamList(ClientLibrary::ConnectionHandle(), list.data(), count);
  if (status != 0 && status != kListItemFailure) return status;
  Staging staging;
  for (int i = 0; i < count; ++i) stage(list[i], staging);
  // If staging throws, control never gets here: no value is stored, no status kept and no error
  // reported.
  staging.Commit();
  for (int i = 0; i < count; ++i) {
    const std::optional<std::int32_t> keep =
        keepAs ? keepAs(i, list[i]) : std::optional<std::int32_t>(static_cast<std::int32_t>(list[i].ParmID));
    if (keep)
      StoreParamError(*keep, static_cast<std::int32_t>(list[i].ServiceStatus));
    else
      list[i].ServiceStatus = 0;  // not looked at: the report below must not name it either
  }
  MainServer::ReportReadParamListError(status, count, list, operation);
  return status;
}

std::int32_t WriteList(WorkingList& list, const std::string& operation) {
  const int count = list.Count();
  const std::int32_t status = ClientLibrary::WriteParamList(ClientLibrary::ConnectionHandle(), list.data(), count);
  MainServer::ReportWriteParamListError(status, count, list, operation);
  // Status 28 is left to the item report above. For another failure the loop looks for an item
  // status, so the plain message is raised only when no item accounts for the failure.
  if (status != 0 && status != kListItemFailure) {
    bool itemReported = false;
    for (int i = 0; i < count && !itemReported; ++i) itemReported = list[i].ServiceStatus != 0;
    // A call that failed as a whole would otherwise go unreported.
    if (!itemReported)
      MainServer::RaiseMessage(operation + "; WriteParamList error=" + std::to_string(status), MainServer::kPlain);
  }
  return status;
}

}  // namespace GC
