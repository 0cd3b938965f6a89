// The timed integration events (program 0 of each used channel) and the integrator settings, both
// ways, and the translation of the integrator's event codes into the PC's event numbers.
#include "Generic.h"
#include "IntegrationEventKinds.h"
#include "MethodModule.h"
#include "PEKRFrame.h"
#include "PEKRTransfers.h"

#include <cmath>

namespace PEKR {

namespace {

using frame::IsTrue;
using frame::kSecondsPerMinute;

// Moves the timed events and the integrator settings between the method object and the instrument,
// in both directions. An event upload clears the method's events, asks a used channel for its
// entry count, reads its entries as one list and turns instrument codes into event numbers. A
// download empties the channel's program, inserts one entry per enabled event and then writes the
// values into those entries. Times are seconds in the method and minutes on the instrument. The
// settings travel as a single list for all used channels, without program-table calls.
enum EventParm : std::uint32_t {
  OnOff = 1100,
  EventTime = 1104,
  GetEventId = 1156,
  GetEventTime = 1157,
  GetEventInteger = 1158,
  GetEventReal = 1159,
  NoiseReduction = 1169,
  RelativeThreshold = 1170,
  ComputeBaselines = 1171,
  SpikeReduction = 1172,
  DeltaTime = 1173,
  DelayTime = 1174,
  AnyAppTestSample = 2300,
  AnyAppDisable = 2304,
};

constexpr std::int32_t kMaxEvents = CChannelMethIntEvents::kEvents;  // 30
// The one code whose value is converted between minutes and seconds; the other real values pass
// unscaled.
constexpr std::int32_t kPeakWidthCode = 0;
constexpr std::int32_t kNegativePeaksCode = 104;
// Lies below the largest single-precision number, about 3.4e38, so a value within this bound still
// fits when it is narrowed for the record.
constexpr double kLargestEventReal = 1e37;
// The smallest sample interval, in minutes (0.01 s), for a channel that names none.
constexpr double kDefaultDeltaTime = 1.0 / 6000.0;

// Codes whose value is the real one; every other value-carrying code takes the integer.
bool IsRealValued(std::int32_t code) {
  return code == kPeakWidthCode || code == 5 || code == 6 || code == 8 || code == 401;
}

// Null for a code the table does not know. The first entry with the code is taken; where that
// entry has a state, the caller picks the event number by code and state instead of using the
// entry's own.
const IntegrationEventKind* KindOfCode(std::int32_t code) {
  for (const auto& k : IntegrationEventKinds::All())
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

// Both values are in-out: raw on entry, as the method keeps them on return, with isInteger telling
// which one to take. An unknown code gives number 0 and leaves both values as they came; the
// download later skips such a record because it sends numbers above 0.
std::int16_t EventCodeToNumber(std::int32_t code, std::int32_t& integer, double& real, bool& isInteger) {
  isInteger = true;
  const IntegrationEventKind* kind = KindOfCode(code);
  if (kind == nullptr) return 0;
  if (kind->state >= 0) {
    // The integer chooses the state: 1 gives state 1, anything else, such as 0 or 2, gives state
    // 0.
    const std::int16_t n = IntegrationEventKinds::EventIdOfCode(code, integer == 1 ? 1 : 0);
    // The state is now part of the event number, so the integer is cleared; the negative-peaks
    // code keeps it as its value.
    if (code != kNegativePeaksCode) integer = 0;
    return n;
  }
  if (!kind->takesValue) {
    integer = 0;
    return kind->eventId;
  }
  if (IsRealValued(code)) {
    isInteger = false;
    // A width of 0.05 minutes becomes 3 seconds.
    if (code == kPeakWidthCode) real *= kSecondsPerMinute;
  }
  return kind->eventId;
}

std::int32_t UploadIntegrationEvents() {
  const auto events = frame::Needed(Method::GetIntegrationEvents(), "Method");
  // Cleared before the first read, so a channel that is not reached holds no events of an earlier
  // upload.
  events->ClearAllIntegrationEvents();
  frame::Upload upload(Text::UploadIntegrationEvents);
  GC::WorkingList list;
  std::int32_t last = 0;
  for (std::int32_t n : frame::UsedChannels()) {
    // Once a call has failed, later channels are not asked for their size and stay empty.
    if (last != 0) break;
    const auto channel = events->Channel(n);
    std::int32_t total = 0;
    last = frame::ReadProgramInfo(n, kProgramEvents, total);
    // A count out of range is dropped, not cut down: 30 is kept, 31 becomes 0 and no entry is
    // read.
    channel->TotalEvents(total >= 0 && total <= kMaxEvents ? static_cast<std::int16_t>(total) : 0);
    list.Begin();
    // The order of these four parameters is what the callback below indexes by: id at 0, time at
    // 1, real at 2, integer at 3. A full channel makes 30 x 4 = 120 items.
    for (std::int32_t e = 1; e <= channel->TotalEvents(); ++e)
      for (std::uint32_t p : {GetEventId, GetEventTime, GetEventReal, GetEventInteger})
        list.Add(p, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(e));
    // Covers both an empty program and a failed size call; after the failure, last is still set
    // and ends the loop at the next channel.
    if (list.Count() == 0) continue;
    last = upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
      // The row's four items arrive together; the row is taken at its last one.
      if (item.ParmID != GetEventInteger) return;
      // Steps back from the integer item to the entry's id item, which works because the list
      // holds the four items side by side.
      const ParamList* row = &item - 3;
      std::int32_t integer = item.intvalue;
      double real = row[2].realvalue;
      bool isInteger = true;
      const std::int16_t id = EventCodeToNumber(row[0].intvalue, integer, real, isInteger);
      double value = isInteger ? static_cast<double>(integer) : real;
      // Checked before narrowing: 2e37 is stored as 0, not as a clipped value.
      if (!isInteger && (value < -kLargestEventReal || value > kLargestEventReal)) value = 0;
      // 2.5 minutes on the instrument is 150 seconds in the method.
      const float start = Generic::SafeSingle(row[1].realvalue * kSecondsPerMinute);
      const float single = Generic::SafeSingle(value);
      const auto record = channel->Events(static_cast<std::int32_t>(item.Step));
      s.Store([record, id, start, single] {
        record->Enabled(true);
        record->EventID(id);
        record->StartTime(start);
        record->Value(single);
      });
    });
  }
  return upload.Close(list);
}

std::int32_t DownloadIntegrationEvents() {
  const auto events = frame::Needed(Method::GetIntegrationEvents(), "Method");
  GC::WorkingList list;
  // The two differ: last is the latest status and decides whether more table calls are made,
  // result is the first failure and is what the caller gets.
  std::int32_t last = 0, result = 0;
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = events->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    // The list is made first, so a value that cannot be sent fails before the table is touched.
    list.Begin();
    // Numbers the events that are sent, without gaps: if records 1 and 3 are enabled and 2 is not,
    // they become steps 1 and 2.
    std::int32_t k = 0;
    for (std::int32_t e = 1; e <= kMaxEvents; ++e) {
      const auto record = channel->Events(e);
      if (record->EventID() <= 0 || !record->Enabled()) continue;
      const auto step = static_cast<std::uint32_t>(++k);
      list.Add(EventTime, ch, step).realvalue = static_cast<double>(record->StartTime()) / kSecondsPerMinute;
      double x = static_cast<double>(record->Value());
      // The reverse of the peak-width scaling in EventCodeToNumber: 3 seconds goes out as 0.05
      // minutes.
      if (record->EventID() == 1) x /= kSecondsPerMinute;
      ParamList& item = list.Add(static_cast<std::uint32_t>(IntegrationEventKinds::ParameterOf(record->EventID())), ch, step);
      // Both fields are filled, so no choice between real and integer is needed here for the
      // event's parameter.
      item.realvalue = x;
      item.intvalue = GC::ToInt32(std::nearbyint(x));  // a half goes to the even neighbour
    }
    // The table calls stop at the first failure; a channel whose table was not rebuilt gets no
    // list, which would land on the entries it had before.
    bool rebuilt = false;
    if (last == 0) {
      // Empties the program first, then inserts k entries, because the list's steps 1 to k must
      // exist before values are written to them.
      last = frame::PresetProgram(n, kProgramEvents);
      for (std::int32_t entry = 1; last == 0 && entry <= k; ++entry)
        last = frame::InsertProgramStep(n, kProgramEvents, entry);
      rebuilt = last == 0;
    }
    GC::KeepFirst(result, last);
    // Set even when the transfer failed: it counts the method's enabled events, not those the
    // instrument accepted.
    channel->TotalEvents(static_cast<std::int16_t>(k));
    if (!rebuilt || list.Count() == 0) continue;
    // A failure here also leaves last set, so the channels after this one are not rebuilt.
    last = GC::WriteList(list, Text::DownloadIntegrationEvents);
    GC::KeepFirst(result, last);
  }
  return result;
}

std::int32_t UploadIntegrationSpecial() {
  const auto events = frame::Needed(Method::GetIntegrationEvents(), "Method");
  frame::Upload upload(Text::UploadIntegrationSpecial);
  GC::WorkingList list;
  // One list serves all channels: 3 general items plus 6 per channel, 27 with four channels in
  // use.
  list.Begin();
  list.Add(OnOff, 0);
  list.Add(AnyAppDisable, 0);
  list.Add(AnyAppTestSample, 0);
  for (std::int32_t n : frame::UsedChannels())
    for (std::uint32_t p : {NoiseReduction, ComputeBaselines, RelativeThreshold, SpikeReduction, DeltaTime, DelayTime})
      list.Add(p, static_cast<std::uint32_t>(n));
  upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
    const std::int32_t i = item.intvalue;
    const double r = item.realvalue;
    // The callback sees items of all channels, so the target comes from the item itself.
    const auto channel = events->Channel(static_cast<std::int32_t>(item.Channel));
    switch (item.ParmID) {
      case OnOff: s.Store([events, i] { events->PEKROnOff(IsTrue(i)); }); break;
      case AnyAppDisable: s.Store([events, i] { events->AnyAppDisabled(IsTrue(i)); }); break;
      case AnyAppTestSample: s.Store([events, i] { events->AnyAppTestConc(IsTrue(i)); }); break;
      case NoiseReduction: s.Store([channel, i] { channel->NoiseReduction(i); }); break;
      case ComputeBaselines: s.Store([channel, i] { channel->ComputeBaseline(i); }); break;
      case RelativeThreshold: s.Store([channel, i] { channel->RelativeThreshold(i); }); break;
      case SpikeReduction: s.Store([channel, r] { channel->SpikeReduction(r); }); break;
      case DeltaTime: s.Store([channel, r] { channel->DeltaTime(r); }); break;
      // DelayTime is the one requested parameter without a case of its own.
      default: s.Store([channel, r] { channel->DelayTime(r); }); break;
    }
  });
  return upload.Close(list);
}

std::int32_t DownloadIntegrationSpecial() {
  const auto events = frame::Needed(Method::GetIntegrationEvents(), "Method");
  GC::WorkingList list;
  list.Begin();
  list.Add(OnOff, 0).intvalue = events->PEKROnOff() ? 1 : 0;
  list.Add(AnyAppDisable, 0).intvalue = events->AnyAppDisabled() ? 1 : 0;
  list.Add(AnyAppTestSample, 0).intvalue = events->AnyAppTestConc() ? 1 : 0;
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = events->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    list.Add(NoiseReduction, ch).intvalue = channel->NoiseReduction();
    list.Add(ComputeBaselines, ch).intvalue = channel->ComputeBaseline();
    list.Add(RelativeThreshold, ch).intvalue = channel->RelativeThreshold();
    list.Add(SpikeReduction, ch).realvalue = channel->SpikeReduction();
    // The default is written back to the method as well as sent, so after a download the channel
    // no longer shows 0.
    if (channel->DeltaTime() == 0) channel->DeltaTime(kDefaultDeltaTime);
    list.Add(DeltaTime, ch).realvalue = channel->DeltaTime();
    list.Add(DelayTime, ch).realvalue = channel->DelayTime();
  }
  return GC::WriteList(list, Text::DownloadIntegrationSpecial);
}

}  // namespace PEKR
