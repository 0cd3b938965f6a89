/*
 * Moves the system method and the channel methods between CMethod and the analyser as lists of
 * numbered parameter records, and has the analyser save, load and name its solution slots. A
 * download fills records from the method and hands them to WriteList; an upload lists the records
 * it wants, and ReadList passes the answers to a callback that only stages setter calls, so
 * conversions run before fields change. Method transfers first fetch the shared objects, then
 * clear the stored error, then build the list. Slot names read by UploadSlotNameList stay in a
 * per-thread array that ReadSlotMethodName looks up.
 */
#include "MethodTransfers.h"
#include "NeededObject.h"

#include "ClientLibrary.h"
#include "Compatibility.h"
#include "Cp1252.h"
#include "GC.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <array>
#include <cmath>

namespace GC {

namespace {

// Parameter numbers of the system method (channel 0).
constexpr std::uint32_t kSampleLineTempSetpoint = 1;
constexpr std::uint32_t kSamplingTime = 4;
constexpr std::uint32_t kEquilibratingTime = 5;
constexpr std::uint32_t kPressurizingTime = 6;
constexpr std::uint32_t kPostPumpDelayTime = 7;
constexpr std::uint32_t kStabilizationTime = 10;
// Per channel.
constexpr std::uint32_t kColumnTempSetpoint = 202;
constexpr std::uint32_t kInjectorTempSetpoint = 203;
constexpr std::uint32_t kRunTime = 204;
constexpr std::uint32_t kInjectionTime = 205;
constexpr std::uint32_t kPostSwitchValveDelay = 206;
constexpr std::uint32_t kBackflushTime = 207;
constexpr std::uint32_t kEgcMode = 208;
constexpr std::uint32_t kEgcInitialPressure = 209;
constexpr std::uint32_t kEgcInitialTime = 210;
constexpr std::uint32_t kEgcPressureRise = 211;
constexpr std::uint32_t kEgcFinalPressure = 212;
constexpr std::uint32_t kTcdPower = 215;
constexpr std::uint32_t kTcdMaxFilamentTemp = 217;
constexpr std::uint32_t kTcdSensitivity = 218;
constexpr std::uint32_t kTcdAutorange = 220;
constexpr std::uint32_t kTcdInvertSignal = 221;
constexpr std::uint32_t kTcdInvertSignalStart = 224;
constexpr std::uint32_t kTcdInvertSignalStop = 225;
// Solution slots.
constexpr std::uint32_t kSolutionSave = 1002;
constexpr std::uint32_t kSolutionLoad = 1003;
constexpr std::uint32_t kSolutionFilename = 1004;

constexpr std::int32_t kFilamentLimitOn = 350;
constexpr std::int32_t kFilamentLimitOff = 700;
constexpr std::int32_t kEgcModeConstant = 1;
constexpr std::int32_t kEgcModeProgrammed = 2;
// Sensitivity 1-4 on the wire; 0 (and anything outside 1-4) travels as automatic range.
constexpr std::array<std::int32_t, 4> kSensitivityWire = {0, 16, 256, 1024};

// A temperature set point that reads 32676 or more is the analyser's mark of no value: 30 degrees.
constexpr double kNoTemperature = 32676.0;
constexpr std::int16_t kTemperatureFallback = 30;

// The mark is tested before the conversion because 32676 to 32767 would still fit 16 bits and pass
// as real temperatures. Halves go to the even neighbour in the default rounding mode: 44.5 gives
// 44, 45.5 gives 46, and 32676 gives 30.
std::int16_t temperature16(double real) {
  if (real >= kNoTemperature) return kTemperatureFallback;
  return ToInt16(std::nearbyint(real));
}
std::int32_t temperature32(double real) {
  if (real >= kNoTemperature) return kTemperatureFallback;
  return ToInt32(std::nearbyint(real));
}

// Takes a pressure in the user's unit to pascal, and fromPa takes it back; a change to one needs
// the matching change to the other. fromPa accepts whole pascal only, so a real value has to be
// rounded before the call.
std::int32_t toPa(std::int32_t userPressure) {
  return Osprey::MethodServices()->GetUIEgcPressureValue(static_cast<double>(userPressure));
}
std::int32_t fromPa(std::int32_t pa) { return Osprey::MethodServices()->GetMetPressureValue(pa); }

// Decides whether records 224 and 225 go on a list. Both directions ask once, before their channel
// loop, so the channels of one list are all built alike.
bool invertSignalGate() { return Compatibility::CheckVersionINVERT_SIGNAL(etTrueIfValid); }

// Each thread has its own names, so a thread sees only what its own UploadSlotNameList has read,
// and empty names before that.
thread_local std::array<std::string, kSolutionSlots> slotNames;

// The system method's records in their order; the heated inlet's set point only when it is fitted.
void systemRecords(WorkingList& list, const CConfig& config, const CMethod* method) {
  // A null method means a list for reading: the same records in the same order, with 0 in place of
  // the values. One builder for both directions keeps them on the same parameters.
  list.Begin();
  list.Add(kSamplingTime).intvalue = method ? method->SamplingTime() : 0;
  // The temperature travels in realvalue and the times in intvalue; the upload callback must read
  // each from the field used here.
  if (config.HeatedSampleInlet()) list.Add(kSampleLineTempSetpoint).realvalue = method ? method->SampleInletTemp() : 0;
  list.Add(kStabilizationTime).intvalue = method ? method->StabilizingTime() : 0;
  list.Add(kPressurizingTime).intvalue = method ? method->PressurizingTime() : 0;
  list.Add(kEquilibratingTime).intvalue = method ? method->EquilibrationTime() : 0;
  list.Add(kPostPumpDelayTime).intvalue = method ? method->PostPumpDelayTime() : 0;
}

}  // namespace

// The objects are fetched before anything changes, so a missing one raises error 91 with the
// stored error number intact and nothing sent. Clearing that number ahead of WriteList keeps an
// older error from being taken for one of this transfer.
std::int32_t DownloadSystemMethod() {
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  status->StoreErrorNr(0);
  WorkingList list;
  systemRecords(list, *config, method.get());
  return WriteList(list, kDownloadSystemMethod);
}

std::int32_t UploadSystemMethod() {
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  status->StoreErrorNr(0);
  WorkingList list;
  systemRecords(list, *config, nullptr);
  const std::int32_t result = ReadList(
      list,
      [&method](const ParamList& item, Staging& staging) {
        // The raw pointer stays valid because the local reference `method` lives through the whole
        // ReadList call.
        CMethod* m = method.get();
        const std::int32_t v = item.intvalue;
        switch (item.ParmID) {
          case kSamplingTime: staging.Store([m, v] { m->SamplingTime(v); }); break;
          case kStabilizationTime: staging.Store([m, v] { m->StabilizingTime(v); }); break;
          case kPressurizingTime: staging.Store([m, v] { m->PressurizingTime(v); }); break;
          case kEquilibratingTime: staging.Store([m, v] { m->EquilibrationTime(v); }); break;
          case kPostPumpDelayTime: staging.Store([m, v] { m->PostPumpDelayTime(v); }); break;
          case kSampleLineTempSetpoint: {
            // Converted here and not inside the staged call, so a temperature that does not fit
            // raises its error before any field of the method has changed.
            const std::int32_t t = temperature32(item.realvalue);
            staging.Store([m, t] { m->SampleInletTemp(t); });
            break;
          }
          default: break;
        }
      },
      kUploadSystemMethod);
  // The count -1 asks for a report of the list's own result. It comes last because it needs that
  // result; the return value is not altered by it.
  MainServer::ReportReadParamListError(result, -1, list, kUploadSystemMethod);
  return result;
}

// Sends one group of records per channel in use, in channel order: with 1 and 3 in use, those of 1
// and then those of 3. Injector heat, backflush and pressure control add records only where the
// channel's configuration has them.
std::int32_t DownloadChanMethod() {
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  status->StoreErrorNr(0);
  const bool invertWindow = invertSignalGate();
  WorkingList list;
  list.Begin();
  for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(CMethod::kChannels); ++n) {
    const auto cc = config->Channel(static_cast<std::int32_t>(n));
    if (!cc->IsUsed()) continue;
    const auto cm = method->Channel(static_cast<std::int32_t>(n));
    list.Add(kColumnTempSetpoint, n).realvalue = cm->ColTemp();
    if (cc->InjHeatEnabled()) list.Add(kInjectorTempSetpoint, n).realvalue = cm->InjTemp();
    list.Add(kInjectionTime, n).intvalue = cm->InjTime();
    if (cc->BackflushEnabled()) list.Add(kBackflushTime, n).realvalue = cm->BFTime();
    list.Add(kRunTime, n).intvalue = cm->Runtime();
    list.Add(kTcdPower, n).intvalue = cm->DetectorOn() ? 1 : 0;
    list.Add(kTcdMaxFilamentTemp, n).intvalue = cm->LimitCheckON() ? kFilamentLimitOn : kFilamentLimitOff;
    const std::int16_t sensitivity = cm->Sensitivity();
    // Sensitivity 3 sends 220 = 0 and 218 = 256; sensitivity 0 or 7 sends 220 = 1 and no 218. The
    // same test keeps the index sensitivity - 1 inside the four-entry table.
    const bool fixedRange = sensitivity >= 1 && sensitivity <= 4;
    list.Add(kTcdAutorange, n).intvalue = fixedRange ? 0 : 1;
    if (fixedRange) list.Add(kTcdSensitivity, n).intvalue = kSensitivityWire[static_cast<std::size_t>(sensitivity - 1)];
    list.Add(kTcdInvertSignal, n).intvalue = cm->InvertSignal() ? 1 : 0;
    if (invertWindow) {
      list.Add(kTcdInvertSignalStart, n).realvalue = cm->StartTime();
      list.Add(kTcdInvertSignalStop, n).realvalue = cm->StopTime();
    }
    if (cc->Egc()) {
      list.Add(kEgcMode, n).intvalue = cm->EgcProgrammed() ? kEgcModeProgrammed : kEgcModeConstant;
      list.Add(kEgcInitialPressure, n).realvalue = toPa(cm->EgcInitP());
      // At constant pressure only the mode and the initial pressure are sent. The initial and
      // final pressures travel in realvalue but the rise in intvalue, and the upload reads them
      // from the same fields.
      if (cm->EgcProgrammed()) {
        list.Add(kEgcInitialTime, n).intvalue = cm->EgcInitTime();
        list.Add(kEgcPressureRise, n).intvalue = toPa(cm->EgcRiseP());
        list.Add(kEgcFinalPressure, n).realvalue = toPa(cm->EgcFinalP());
      }
    }
    list.Add(kPostSwitchValveDelay, n).intvalue = cm->PostSwitchValveDelayTime();
  }
  // With no channel in use there is nothing to write, which counts as success without a call.
  if (list.Count() == 0) return 0;
  return WriteList(list, kDownloadChanMethod);
}

std::int32_t UploadChanMethod() {
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  status->StoreErrorNr(0);
  const bool invertWindow = invertSignalGate();
  WorkingList list;
  list.Begin();
  for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(CMethod::kChannels); ++n) {
    const auto cc = config->Channel(static_cast<std::int32_t>(n));
    // The upload asks for installed channels, while the download goes by IsUsed, so the two lists
    // need not cover the same channels.
    if (!cc->ChanInstalled()) continue;
    list.Add(kColumnTempSetpoint, n);
    if (cc->InjHeatEnabled()) list.Add(kInjectorTempSetpoint, n);
    list.Add(kInjectionTime, n);
    if (cc->BackflushEnabled()) list.Add(kBackflushTime, n);
    // Keep 220 ahead of 218: autoRange starts as false, so a 218 met first would be staged even
    // when the automatic range is on.
    for (std::uint32_t p : {kRunTime, kTcdPower, kTcdMaxFilamentTemp, kTcdAutorange, kTcdSensitivity, kTcdInvertSignal})
      list.Add(p, n);
    if (invertWindow) {
      list.Add(kTcdInvertSignalStart, n);
      list.Add(kTcdInvertSignalStop, n);
    }
    // Keep 208 at the head of this group: programmed starts as false, so 210 to 212 met before it
    // would be dropped although a pressure program is set.
    if (cc->Egc())
      for (std::uint32_t p : {kEgcMode, kEgcInitialPressure, kEgcInitialTime, kEgcPressureRise, kEgcFinalPressure})
        list.Add(p, n);
    list.Add(kPostSwitchValveDelay, n);
  }

  // What the walk has read so far of each channel: the range mode (220) decides whether 218 is
  // looked at, the pressure mode (208) whether 210-212 are. Both come before what they decide.
  std::array<bool, CMethod::kChannels + 1> autoRange{};
  // One element more than there are channels lets the channel number, which counts from 1, serve
  // as the index; element 0 stays unused.
  std::array<bool, CMethod::kChannels + 1> programmed{};
  // If channel 2 answers 220 = 1, its 218 is passed over; if it answers 208 = 1, its 210, 211 and
  // 212 are, and the method keeps its former values for them.
  const auto looksAt = [&](const ParamList& item) -> bool {
    switch (item.ParmID) {
      case kTcdSensitivity: return !autoRange[item.Channel];
      case kEgcInitialTime:
      case kEgcPressureRise:
      case kEgcFinalPressure: return programmed[item.Channel];
      default: return true;
    }
  };
  const std::int32_t result = ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const std::uint32_t n = item.Channel;
        if (!looksAt(item)) return;
        CChannelMethod* cm = method->Channel(static_cast<std::int32_t>(n)).get();
        const std::int32_t i = item.intvalue;
        const double r = item.realvalue;
        switch (item.ParmID) {
          case kColumnTempSetpoint: {
            const std::int16_t t = temperature16(r);
            staging.Store([cm, t] { cm->ColTemp(t); });
            break;
          }
          case kInjectorTempSetpoint: {
            const std::int16_t t = temperature16(r);
            staging.Store([cm, t] { cm->InjTemp(t); });
            break;
          }
          case kInjectionTime: staging.Store([cm, i] { cm->InjTime(i); }); break;
          case kBackflushTime: staging.Store([cm, r] { cm->BFTime(r); }); break;
          case kRunTime: staging.Store([cm, i] { cm->Runtime(i); }); break;
          case kTcdPower: staging.Store([cm, i] { cm->DetectorOn(i == 1); }); break;
          // Any reading up to 350 means the check is on; anything above, such as 700, means it is
          // off.
          case kTcdMaxFilamentTemp: staging.Store([cm, i] { cm->LimitCheckON(i < kFilamentLimitOn + 1); }); break;
          case kTcdAutorange:
            // The flag is set at once because later records of the same walk depend on it, while
            // the setter call waits in the staging.
            autoRange[n] = i == 1;
            if (autoRange[n]) staging.Store([cm] { cm->Sensitivity(0); });
            break;
          case kTcdSensitivity: {
            // The table position plus one is the stored sensitivity: 256 is found at k = 2 and
            // gives 3. A number missing from the table stages nothing, so the former sensitivity
            // remains.
            for (std::size_t k = 0; k < kSensitivityWire.size(); ++k) {
              if (kSensitivityWire[k] != i) continue;
              const auto s = static_cast<std::int16_t>(k + 1);
              staging.Store([cm, s] { cm->Sensitivity(s); });
            }
            break;
          }
          case kTcdInvertSignal: staging.Store([cm, i] { cm->InvertSignal(i == 1); }); break;
          case kTcdInvertSignalStart: staging.Store([cm, r] { cm->StartTime(r); }); break;
          case kTcdInvertSignalStop: staging.Store([cm, r] { cm->StopTime(r); }); break;
          case kEgcMode:
            // Only 2 counts as programmed; any other mode is stored as constant pressure.
            programmed[n] = i == kEgcModeProgrammed;
            staging.Store([cm, p = programmed[n]] { cm->EgcProgrammed(p); });
            break;
          case kEgcInitialPressure: {
            const std::int32_t p = fromPa(ToInt32(std::nearbyint(r)));
            staging.Store([cm, p] { cm->EgcInitP(p); });
            break;
          }
          case kEgcInitialTime:
            staging.Store([cm, i] { cm->EgcInitTime(i); });
            break;
          case kEgcPressureRise: {
            const std::int32_t p = fromPa(i);
            staging.Store([cm, p] { cm->EgcRiseP(p); });
            break;
          }
          case kEgcFinalPressure: {
            const std::int32_t p = fromPa(ToInt32(std::nearbyint(r)));
            staging.Store([cm, p] { cm->EgcFinalP(p); });
            break;
          }
          case kPostSwitchValveDelay: staging.Store([cm, i] { cm->PostSwitchValveDelayTime(i); }); break;
          default: break;
        }
      },
      kUploadChanMethod, [&](int, const ParamList& item) -> std::optional<std::int32_t> {
        // Uses the same gates as the callback, so a record passed over there gets no error number
        // here either.
        if (!looksAt(item)) return std::nullopt;
        return static_cast<std::int32_t>(item.ParmID);
      });
  MainServer::ReportReadParamListError(result, -1, list, kUploadChanMethod);
  return result;
}

std::int32_t DownloadSlotMethod(std::int16_t Slot, const std::string& filename) {
  // Slot goes into the records as given; keeping it within 1-9 is left to the caller.
  const auto slot = static_cast<std::uint32_t>(static_cast<std::int32_t>(Slot));
  WorkingList list;
  list.Begin();
  // Converted to the code page first, then cut at 20 characters.
  list.AddTextByPosition(kSolutionFilename, slot, filename, kSlotNameLength);
  // The save record carries 0 as its value and names the slot in Add's third argument. It follows
  // the name records, so the list gives the name before the save.
  list.Add(kSolutionSave, 0, slot).intvalue = 0;
  return WriteList(list, kDownloadSlotMethod);
}

std::int32_t UploadSlotMethod(std::int16_t Slot) {
  WorkingList list;
  list.Begin();
  // Loading is itself a write of one record. CMethod is not touched, so the loaded values reach it
  // only through the upload functions.
  list.Add(kSolutionLoad, 0, static_cast<std::uint32_t>(static_cast<std::int32_t>(Slot))).intvalue = 0;
  return WriteList(list, kUploadSlotMethod);
}

std::string ReadSlotName(std::int16_t Slot) {
  const auto slot = static_cast<std::uint32_t>(static_cast<std::int32_t>(Slot));
  WorkingList list;
  list.Begin();
  // One record per character, with its position 1-20 in the channel argument and the slot in the
  // third.
  for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(kSlotNameLength); ++k) list.Add(kSolutionFilename, k, slot);
  const std::int32_t status =
      ClientLibrary::ReadParamList(ClientLibrary::ConnectionHandle(), list.data(), list.Count());
  // A failure of single items still lets the name be built from the records; any other non-zero
  // status gives an empty name.
  if (status != 0 && status != kListItemFailure) return std::string();
  // Built only from the 20 records: a code outside 1-255 leaves its position NUL, 0 or 10 ends it.
  std::string buffer(static_cast<std::size_t>(kSlotNameLength), '\0');
  for (int k = 0; k < kSlotNameLength; ++k) {
    const ParamList& item = list[k];
    const std::int32_t code = item.intvalue;
    if (code == 0 || code == 10) break;
    // Codes 65, 66, 300, 67 end up as "AB": 300 leaves a NUL in the third place, the loop goes on
    // to store 67, and the cut below stops at the NUL.
    if (code >= 1 && code <= 255) buffer[static_cast<std::size_t>(k)] = static_cast<char>(code);
    StoreParamError(static_cast<std::int32_t>(item.ParmID), static_cast<std::int32_t>(item.ServiceStatus));
  }
  // The name is the text before the first NUL, without blanks around it.
  std::string name = buffer.substr(0, buffer.find('\0'));
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // For "  Run 1 " the first non-blank is at 2 and the last at 6, so 5 characters are kept.
  // Trimming works on code-page bytes, which is why the conversion to UTF-8 comes last.
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  return Cp1252::toUtf8(name);
}

void UploadSlotNameList() {
  // A slot whose read fails gets an empty name, which replaces the one held before.
  for (int slot = 1; slot <= kSolutionSlots; ++slot)
    slotNames[static_cast<std::size_t>(slot - 1)] = ReadSlotName(static_cast<std::int16_t>(slot));
}

std::string ReadSlotMethodName(std::int16_t Index) {
  // The check keeps Index - 1 inside the array. No call is made to the analyser, so the name is as
  // old as this thread's last UploadSlotNameList.
  if (Index < 1 || Index > kSolutionSlots) return std::string();
  return slotNames[static_cast<std::size_t>(Index - 1)];
}

}  // namespace GC
