/*
 * Polls the analyser's state into CStatus and its channels through three parameter lists. Each
 * function fetches the shared configuration and status, lists records only for installed channels
 * and fitted options, and gives the list and a callback to readStatusList, which reads it and
 * reports the result. The callbacks convert each answer and stage a setter call, so no field
 * changes while the answers are still being converted. The last known parameter of each switch is
 * handled by default, so a parameter added to a list needs its own case or it would be stored in
 * that field.
 */
#include "StatusTransfers.h"
#include "NeededObject.h"

#include "GC.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <cmath>
#include <string>

namespace GC {

namespace {

const char* const kUploadStatus = "Upload GC Status";
const char* const kUploadAdvanced = "Upload GC Status Advanced";
const char* const kUploadSetpoints = "Upload GC Status Setpoints";

constexpr int kStatusChannels = 4;
constexpr int kAnalogInputs = 6;
// The numbers for the analog inputs run on from here: input 1 is kept as 108, input 6 as 113.
constexpr std::int32_t kFirstAnalogInputParm = 108;
constexpr std::int16_t kHighestSensitivity = 1024;
constexpr double kDefaultSetTemperature = 30.0;
constexpr double kSetTemperatureLimit = 32676.0;

// To an integer, halves to the even neighbour; overflow (6) when it cannot be one.
std::int32_t rounded(double value) { return ToInt32(std::nearbyint(value)); }
// An analyser pressure (Pa) in the user's unit.
std::int32_t metPressure(std::int32_t pascal) { return Osprey::MethodServices()->GetMetPressureValue(pascal); }
// A set temperature outside (0, 32676) is none: the display's default.
double setTemperature(double value) {
  // Both bounds are excluded: 0 and 32676 give 30, while 32675.5 stays as it is. A NaN fails the
  // comparison and gives 30 too.
  return value > 0.0 && value < kSetTemperatureLimit ? value : kDefaultSetTemperature;
}

// Status lists end with the count -1 report of their result.
std::int32_t readStatusList(WorkingList& list, const Stage& stage, const char* operation,
                            const KeepAs& keepAs = KeepAs()) {
  // The read has to come first because the report needs its result, which then goes back to the
  // caller unchanged.
  const std::int32_t result = ReadList(list, stage, operation, keepAs);
  MainServer::ReportReadParamListError(result, -1, list, operation);
  return result;
}

}  // namespace

// The stored error number is not cleared here, because the poll can run inside another operation
// whose first error must outlast it.
std::int32_t UploadStatus() {
  const auto config = needed(Osprey::GetConfig(), "GC");
  const auto status = needed(Osprey::GetStatus(), "GC");
  WorkingList list;
  list.Begin(false);
  list.Add(102);
  list.Add(132);
  list.Add(161);
  // Without a heated inlet these two are not asked for, and the sample line fields keep what they
  // held.
  if (config->HeatedSampleInlet()) {
    list.Add(100);
    list.Add(101);
  }
  for (int n = 1; n <= kStatusChannels; ++n) {
    const auto channel = config->Channel(n);
    if (!channel->ChanInstalled()) continue;
    const auto ch = static_cast<std::uint32_t>(n);
    list.Add(300, ch);
    list.Add(301, ch);
    if (channel->InjHeatEnabled()) {
      list.Add(302, ch);
      list.Add(303, ch);
    }
    list.Add(304, ch);
    list.Add(305, ch);
    list.Add(307, ch);
  }
  return readStatusList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const std::int32_t i = item.intvalue;
        const double r = item.realvalue;
        // The staged calls capture cs and status by value: cs is local to this callback, so a
        // reference to it would dangle once the callback returns.
        const auto cs = status->Channel(static_cast<std::int32_t>(item.Channel));
        switch (item.ParmID) {
          case 102: staging.Store([status, i] { status->InstrumentState(i); }); break;
          case 132: staging.Store([status, i] { status->GeneralErrorState(i); }); break;
          case 161: staging.Store([status, i] { status->CurrentRunTime(i); }); break;
          case 100: staging.Store([status, r] { status->SampleLineTemp(r); }); break;
          case 101: staging.Store([status, i] { status->SampleLineTempState(i); }); break;
          case 300: staging.Store([cs, r] { cs->ColumnTemp(r); }); break;
          case 301: staging.Store([cs, i] { cs->ColumnTempState(i); }); break;
          case 302: staging.Store([cs, r] { cs->InjectorTemp(r); }); break;
          case 303: staging.Store([cs, i] { cs->InjectorTempState(i); }); break;
          case 304: {
            // The converter works in whole numbers, so the pressure is scaled by ten first and
            // back afterwards to keep one decimal: 1234.56 becomes 12345.6, is rounded to 12346,
            // converted, then divided by 10.
            const double v = metPressure(rounded(r * 10.0)) / 10.0;
            staging.Store([cs, v] { cs->ColumnPressure(v); });
            break;
          }
          case 305: staging.Store([cs, i] { cs->ColumnPressState(i); }); break;
          default: staging.Store([cs, r] { cs->AutoZero(r); }); break;  // 307
        }
      },
      kUploadStatus);
}

std::int32_t UploadStatusAdvanced() {
  const auto config = needed(Osprey::GetConfig(), "GC");
  const auto status = needed(Osprey::GetStatus(), "GC");
  WorkingList list;
  list.Begin(false);
  for (std::uint32_t parm : {103u, 104u, 105u, 106u, 131u, 126u, 127u, 130u}) list.Add(parm);
  // For 2209 the channel argument is the number of the input, 1 to 6, and not an analyser channel;
  // the callback uses it that way as well.
  for (std::uint32_t input = 1; input <= kAnalogInputs; ++input) list.Add(2209, input);
  list.Add(96);
  for (int n = 1; n <= kStatusChannels; ++n) {
    if (!config->Channel(n)->ChanInstalled()) continue;
    for (std::uint32_t parm : {308u, 313u, 314u, 312u, 309u, 310u}) list.Add(parm, static_cast<std::uint32_t>(n));
  }
  return readStatusList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const std::int32_t i = item.intvalue;
        const double r = item.realvalue;
        const auto cs = status->Channel(static_cast<std::int32_t>(item.Channel));
        switch (item.ParmID) {
          case 103: staging.Store([status, i] { status->CabinetTemp(i); }); break;
          case 104: {
            // Scaled by 1000000 before the conversion and by 1000 after it, a net factor of 1000
            // with three decimals kept: 1.01325 goes in as 1013250. A reading above about 2147.48
            // no longer fits 32 bits and raises the overflow error.
            const double v = metPressure(rounded(r * 1000000.0)) / 1000.0;
            staging.Store([status, v] { status->CabinetPress(v); });
            break;
          }
          case 105: staging.Store([status, r] { status->PowerSupplyVolt(r); }); break;
          // For the external signals only 1 is true; any other number is stored as false.
          case 106: staging.Store([status, v = i == 1] { status->ExternalStart(v); }); break;
          case 131: staging.Store([status, v = i == 1] { status->ExternalReadyIn(v); }); break;
          case 126: staging.Store([status, r] { status->Battery1Supply(r); }); break;
          case 127: staging.Store([status, r] { status->Battery2Supply(r); }); break;
          case 130: staging.Store([status, v = i == 1] { status->ExternalPowerSupplyOK(v); }); break;
          case 2209: {
            const auto input = static_cast<std::int32_t>(item.Channel);
            staging.Store([status, input, r] { status->AnalogInput(input, r); });
            break;
          }
          // The 16-bit conversion runs when the capture is made, not when the staged call does, so
          // a value that does not fit stops the upload before any field changes.
          case 96: staging.Store([status, v = ToInt16(static_cast<std::int64_t>(i))] { status->CleaningTimeLeft(v); }); break;
          case 308: staging.Store([cs, i] { cs->AmbientTemp(i); }); break;
          case 313: staging.Store([cs, r] { cs->TCDBridgeVoltPlus(r); }); break;
          case 314: staging.Store([cs, r] { cs->TCDBridgeVoltMin(r); }); break;
          case 312: staging.Store([cs, r] { cs->TCDBridgeCurrent(r); }); break;
          case 309: staging.Store([cs, i] { cs->RawTCDsignal(i); }); break;
          default: {  // 310
            // 1024 is stored as it is and 1025 becomes 0. Testing first also keeps large readings
            // away from the overflow error of ToInt16.
            const std::int16_t v = i > kHighestSensitivity ? std::int16_t{0} : ToInt16(static_cast<std::int64_t>(i));
            staging.Store([cs, v] { cs->TCDSensitivity(v); });
          }
        }
      },
      kUploadAdvanced, [](int, const ParamList& item) -> std::optional<std::int32_t> {
        // The analog inputs are known to the user by their own numbers.
        if (item.ParmID == 2209) return kFirstAnalogInputParm + static_cast<std::int32_t>(item.Channel) - 1;
        return static_cast<std::int32_t>(item.ParmID);
      });
}

std::int32_t UploadStatusSetpoints() {
  const auto config = needed(Osprey::GetConfig(), "GC");
  const auto status = needed(Osprey::GetStatus(), "GC");
  // Unlike the two polls above, this one starts from a cleared error number, so an error kept
  // before the call is lost.
  status->StoreErrorNr(0);
  WorkingList list;
  list.Begin(false);
  if (config->HeatedSampleInlet()) list.Add(1);
  for (int n = 1; n <= kStatusChannels; ++n) {
    const auto channel = config->Channel(n);
    if (!channel->ChanInstalled()) continue;
    const auto ch = static_cast<std::uint32_t>(n);
    list.Add(202, ch);
    if (channel->InjHeatEnabled()) list.Add(203, ch);
    if (channel->Egc()) list.Add(209, ch);
    list.Add(215, ch);
  }
  // Reached with no heated inlet and no channel installed; it counts as success and leaves the set
  // points alone.
  if (list.Count() == 0) return 0;
  return readStatusList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const auto cs = status->Channel(static_cast<std::int32_t>(item.Channel));
        switch (item.ParmID) {
          case 1: staging.Store([status, v = setTemperature(item.realvalue)] { status->SampleLineSetTemp(v); }); break;
          case 202: staging.Store([cs, v = setTemperature(item.realvalue)] { cs->ColumnSetTemp(v); }); break;
          case 203: staging.Store([cs, v = setTemperature(item.realvalue)] { cs->InjectorSetTemp(v); }); break;
          case 209: {
            // Rounded to whole pascal and converted without the scaling used for the measured
            // pressure, so the set pressure has no decimals.
            const double v = metPressure(rounded(item.realvalue));
            staging.Store([cs, v] { cs->ColumnSetPressure(v); });
            break;
          }
          default: staging.Store([cs, v = item.intvalue == 1] { cs->DetectorOn(v); }); break;  // 215
        }
      },
      kUploadSetpoints);
}

}  // namespace GC
