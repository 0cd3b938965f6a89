/*
 * Writes an instrument's serial numbers, status and stream data into the parameter store, and lets
 * other programs reach the same store through IParamStore. Each module operation takes the slot
 * from the configuration and sends its values one by one through store(), while the front's single
 * calls go straight to the library and narrow its result to 16 bits. Text is UTF-8 on the caller's
 * side and Windows-1252 on the library's. The StoreStatusIntoParamStore switch is tested only in
 * AfterConnect, AtRunStart and AfterStatusUpdate, so the front's methods store regardless of it.
 */
#include "ParamStoreBridge.h"

#include "Cp1252.h"
#include "DebugOutput.h"
#include "EventLogFile.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <atomic>
#include <limits>
#include <utility>

namespace ParamStore {
namespace {

// The address blocks are packed for these counts. A fifth controller serial would go to 1200 + 5 =
// 1205, which is the first module serial, and a seventh analog input to 1237, the first run-start
// input.
constexpr int kChannels = 4;
constexpr int kAnalogInputs = 6;

// The configuration's slot. One outside 0-3 is passed on all the same (the library refuses every
// store); it is worth one line to a developer, not a message to the user.
std::int32_t slotOf(const CConfig& config) {
  const std::int32_t slot = config.InstNrParamStore();
  if (slot < 0 || slot >= kMaxInstruments) {
    // exchange() returns false to one caller only, so the line is written once per process even
    // when several threads meet a bad slot.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
      const std::string line = "ParamStore: instrument slot " + std::to_string(slot) +
                               " is outside 0-3; the parameter store refuses its values\n";
      DebugOutput::write(line.data(), line.size());
    }
  }
  return slot;
}

// `name` is single-byte text already; the library gets at most 30 characters of it.
void store(ParamStoreLibrary& library, std::int32_t slot, std::int32_t address, const std::string& name,
           double value) {
  // The cut counts bytes, which are characters only because the text is single-byte by now. The
  // library's result is dropped here.
  library.StoreParam(slot, address, name.substr(0, kNameChars), value);
}

std::string numbered(const char* text, int number) { return text + std::to_string(number); }

// A stream name as the store keeps it: filled with blanks to 30 characters.
std::string padded(const std::string& utf8) {
  // Converting comes before cutting: in UTF-8 a cut at 30 bytes could split a character and would
  // count umlauts twice. "Öl" is 3 bytes in UTF-8, 2 after conversion, and is then followed by 28
  // blanks.
  std::string name = Cp1252::fromUtf8(utf8).substr(0, kNameChars);
  name.resize(kNameChars, ' ');
  return name;
}

}  // namespace

// Makes 13 stores: the instrument's serial number at 1200, then three blocks of four at 1201-1204,
// 1205-1208 and 1209-1212.
void StoreSerialNumbers(ParamStoreLibrary& library, const CConfig& config) {
  const std::int32_t slot = slotOf(config);
  const auto info = config.InstrInfo();
  store(library, slot, kInstrumentSerial, "Instrument #", info->InstSerialNumber());
  // Every channel, installed or not.
  for (int c = 1; c <= kChannels; ++c)
    store(library, slot, kControllerSerial + c, numbered("Channel Controller #", c), info->Channel(c)->CCSerial());
  for (int c = 1; c <= kChannels; ++c)
    store(library, slot, kModuleSerial + c, numbered("Analytical Module #", c),
          info->Channel(c)->ModuleSerialNumber());
  for (int c = 1; c <= kChannels; ++c)
    store(library, slot, kModulePartNr + c, numbered("Analytical Partnr #", c), info->Channel(c)->AMPartNr());
}

void UpdateExternalStatus(ParamStoreLibrary& library, const CConfig& config, const CStatus& status) {
  const std::int32_t slot = slotOf(config);
  // Read once, so that the stored state and the communication error derived from it agree: a state
  // of -1 is stored as -1 with an error of 1.
  const std::int32_t state = status.InstrumentState();
  store(library, slot, kSampleLineTemp, "Sample Line temp.", status.SampleLineTemp());
  store(library, slot, kAmbientPressure, "Ambient Pressure", status.CabinetPress());
  store(library, slot, kAmbientTemp, "Ambient temperature", status.CabinetTemp());
  store(library, slot, kPowerSupply, "Power supply", status.PowerSupplyVolt());
  store(library, slot, kInstrumentState, "Instrument state", state);
  store(library, slot, kGeneralErrorState, "General error state", status.GeneralErrorState());
  // A negative state: the instrument is being connected.
  store(library, slot, kCommError, "Comm.Error", state < 0 ? 1 : 0);
  store(library, slot, kReadyIn, "Ready In state", status.ExternalReadyIn() ? 1 : 0);
  // With false only the current values are written; those kept from the start of the run stay as
  // they are.
  StoreAnalogInputAndVICIpos(library, config, status, false);
  for (int c = 1; c <= kChannels; ++c) {
    // A channel that is not installed is skipped, not zeroed, so this call leaves its three
    // addresses untouched.
    if (!config.Channel(c)->ChanInstalled()) continue;
    const auto channel = status.Channel(c);
    store(library, slot, kColumnTemp + c, numbered("Col.Temp.Chan ", c), channel->ColumnTemp());
    store(library, slot, kInjectorTemp + c, numbered("Inj.Temp.Chan ", c), channel->InjectorTemp());
    store(library, slot, kColumnPressure + c, numbered("Col.Press.Chan ", c), channel->ColumnPressure());
  }
}

void StoreAnalogInputAndVICIpos(ParamStoreLibrary& library, const CConfig& config, const CStatus& status,
                                bool bStartOfRun) {
  const std::int32_t slot = slotOf(config);
  // With external stream control the stream is somebody else's to publish.
  if (config.AutoSamplerIndex() > 0 && !config.ExternalStreamControl()) {
    // Read once, so the current and the run-start entry hold the same position.
    const std::int32_t vial = status.SamplerVial();
    store(library, slot, kStreamPosition, padded(status.VICIstream()), vial);
    if (bStartOfRun)
      store(library, slot, kStreamPositionAtStart, Cp1252::fromUtf8(status.VICIstream()) + "_start", vial);
  }
  // Independent of the stream part above: either, both or neither may be stored. Input 3 goes to
  // 1233, and at the start of a run also to 1239.
  if (config.ScanTraces()) {
    for (int n = 1; n <= kAnalogInputs; ++n) {
      store(library, slot, kAnalogIn + n, numbered("Ext.AnalogIn ", n), status.AnalogInput(n));
      if (bStartOfRun)
        store(library, slot, kAnalogInAtStart + n, numbered("Ext.AnalogIn_Start ", n), status.AnalogInput(n));
    }
  }
}

// The stream's name travels as the parameter's name and the position as its value.
void StoreCurrentValvePos(ParamStoreLibrary& library, const CConfig& config, std::int16_t nValvePos,
                          const std::string& strStream) {
  store(library, slotOf(config), kValvePosition, padded(strStream), nValvePos);
}

// The switch is read at each event, so a change in the configuration takes effect at the next one.
void AfterConnect(ParamStoreLibrary& library, const CConfig& config) {
  if (config.StoreStatusIntoParamStore()) StoreSerialNumbers(library, config);
}

void AtRunStart(ParamStoreLibrary& library, const CConfig& config, const CStatus& status) {
  // Passing true also fills the run-start addresses, which no status update writes.
  if (config.StoreStatusIntoParamStore()) StoreAnalogInputAndVICIpos(library, config, status, true);
}

void AfterStatusUpdate(ParamStoreLibrary& library, const CConfig& config, const CStatus& status) {
  if (config.StoreStatusIntoParamStore()) UpdateExternalStatus(library, config, status);
}

}  // namespace ParamStore

namespace {

// The front's results are 16-bit; a library result beyond that is an overflow, not a wrapped number.
std::int16_t result16(std::int32_t result) {
  // Both limits are allowed: 32767 passes and 32768 raises Overflow. The library has already done
  // its work by then, so an overflow does not undo a store.
  if (result < std::numeric_limits<std::int16_t>::min() || result > std::numeric_limits<std::int16_t>::max())
    throw RuntimeError(RuntimeError::Overflow, "parameter store result " + std::to_string(result));
  return static_cast<std::int16_t>(result);
}

// Only blanks are removed, not tabs or line ends. Text of nothing but blanks needs its own return,
// because substr would throw on npos. For "  Flow  " the first index is 2 and the last 5, giving 4
// characters.
std::string trimmedBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The library is held by reference and must outlive this object; the shared one is never
// destroyed. An empty configuration or status is accepted here and raises an error only when an
// operation needs it.
IParamStore::IParamStore(ComRef<CConfig> config, ComRef<CStatus> status, MessageRaiser raiseMessage,
                         ParamStoreLibrary& library)
    : config_(std::move(config)), status_(std::move(status)), raiseMessage_(std::move(raiseMessage)),
      library_(library) {}

const MemberTable& IParamStore::memberTable() const {
  // Built on first use and then shared by all objects. The entries must be kept in step with the
  // method signatures by hand: "Long" stands for a 32-bit argument, "Integer" for a 16-bit one.
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    const MemberTable::Argument inst{"nInst", "Long"}, address{"nAddress", "Long"};
    MemberTable t("IParamStore");
    t.property("MaxInstruments", "Long", Access::GetOnly);
    t.method("GetDLLVersion", "Integer");
    t.method("StoreParam", "Integer", {inst, address, {"tStr", "String"}, {"dVal", "Double"}});
    t.method("GetParamVal", "Integer", {inst, address, {"dValue", "Double"}, {"nTrigger", "Long"}});
    t.method("GetTrigger", "Integer", {inst, address, {"nTrigger", "Long"}});
    t.method("GetTriggerByte", "Integer", {inst, address});
    t.method("GetVBParamName", "Integer", {inst, address, {"tStr", "String"}});
    t.method("GetParamStoreInstalled", "Boolean");
    t.method("StoreSerialNumbers");
    t.method("UpdateExternalStatus");
    t.method("StoreAnalogInputAndVICIpos", "", {{"bStartOfRun", "Boolean"}});
    t.method("StoreCurrentValvePos", "", {{"nValvePos", "Integer"}, {"strStream", "String"}});
    t.method("MyEvent", "", {{"strMethod", "String"}});
    return t;
  }();
  return table;
}

// Turns a missing object into a run-time error instead of a null dereference. It is called while
// the arguments are evaluated, so the operation fails before its first store.
const CConfig& IParamStore::config() const {
  if (!config_) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "IParamStore has no configuration");
  return *config_;
}

const CStatus& IParamStore::status() const {
  if (!status_) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "IParamStore has no status");
  return *status_;
}

std::int16_t IParamStore::GetDLLVersion() { return result16(library_.GetDLLVersion()); }

std::int16_t IParamStore::StoreParam(std::int32_t& nInst, std::int32_t& nAddress, std::string& tStr, double& dVal) {
  return result16(library_.StoreParam(nInst, nAddress, Cp1252::fromUtf8(tStr), dVal));
}

std::int16_t IParamStore::GetParamVal(std::int32_t& nInst, std::int32_t& nAddress, double& dValue,
                                      std::int32_t& nTrigger) {
  // Only dValue is handed on for writing; the trigger goes by value, so the caller's nTrigger
  // keeps its value.
  return result16(library_.GetParamVal(nInst, nAddress, dValue, nTrigger));
}

std::int16_t IParamStore::GetTrigger(std::int32_t& nInst, std::int32_t& nAddress, std::int32_t& nTrigger) {
  return result16(library_.GetTrigger(nInst, nAddress, nTrigger));
}

std::int16_t IParamStore::GetTriggerByte(std::int32_t& nInst, std::int32_t& nAddress) {
  return result16(library_.GetTriggerByte(nInst, nAddress));
}

std::int16_t IParamStore::GetVBParamName(std::int32_t& nInst, std::int32_t& nAddress, std::string& tStr) {
  // The library's text is collected separately because it needs converting. tStr is assigned
  // before the result is narrowed, so the name arrives even if result16 throws; if the library
  // call itself throws, tStr stays unchanged.
  std::string name;
  const std::int32_t result = library_.GetVBParamName(nInst, nAddress, name);
  tStr = trimmedBlanks(Cp1252::toUtf8(name));
  return result16(result);
}

// Asks the library directly, not through GetDLLVersion, so a version above 16 bits still counts as
// installed. The question itself loads the library if it is not loaded yet.
bool IParamStore::GetParamStoreInstalled() {
  try {
    // A library that cannot map its store answers with an error instead of a version.
    return library_.GetDLLVersion() > 0;
  } catch (const RuntimeError&) {
    // Covers both a library that cannot be loaded and one without the version function.
    return false;
  }
}

void IParamStore::StoreSerialNumbers() { ParamStore::StoreSerialNumbers(library_, config()); }

void IParamStore::UpdateExternalStatus() { ParamStore::UpdateExternalStatus(library_, config(), status()); }

void IParamStore::StoreAnalogInputAndVICIpos(bool& bStartOfRun) {
  ParamStore::StoreAnalogInputAndVICIpos(library_, config(), status(), bStartOfRun);
}

void IParamStore::StoreCurrentValvePos(std::int16_t& nValvePos, std::string& strStream) {
  ParamStore::StoreCurrentValvePos(library_, config(), nValvePos, strStream);
}

void IParamStore::MyEvent(std::string& strMethod) {
  try {
    EventLogFile::Append(strMethod);
  } catch (const RuntimeError& e) {
    // With no raiser set the failure is dropped silently. Exceptions other than RuntimeError still
    // reach the caller.
    if (raiseMessage_) raiseMessage_(PcFileIo::RuntimeErrorMessage("MyEvent", e), 16);
  }
}
