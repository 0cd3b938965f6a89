// The write procedure every guarded data-sheet write follows. The channel's record is found before
// any board is touched: a board memory is addressed by the channel number, and a number without a
// record (17, -1) must not reach another board's sheet.
#include <cmath>
#include <limits>

#include <ace/Log_Msg.h>

#include "GC_Bridge.h"
#include "GC_DataSheetSections.h"
#include "HardwareServices.h"
#include "OsifBridge.h"

namespace gceds {

namespace {
constexpr i_t kUserBytes = 512;  // the user area ends where the protected section begins
}  // namespace

// The power-fail check comes first, so that even an exempt write is refused during the sequence.
// Without an instrument instance, service mode cannot be established and the write is refused too.
bool refused(bool serviceModeExempt) {
  if (OSIF_IsPowerFailSeqActive()) return true;
  if (serviceModeExempt) return false;
  const GC_INSTR* instr = GC_instrument();
  return instr == nullptr || !instr->InServiceMode;
}

// The channel is ignored for the mainboard, which has a single record.
void* record(GC_EdsSheet sheet, i_t channel) {
  switch (sheet) {
    case GC_EdsSheet::Main: return GC_mainEds();
    case GC_EdsSheet::Channel: return GC_chanEds(channel);
    case GC_EdsSheet::Module: return GC_amEds(channel);
  }
  return nullptr;
}

GC_COLDESCR* columnDescription(i_t channel) { return GC_colDescr(channel); }

// Fills the target only on success, so callers must not use it after false.
bool find(GC_EdsSheet sheet, i_t channel, const char* op, Target* target) {
  const i_t addressed = sheet == GC_EdsSheet::Main ? 0 : channel;
  void* r = record(sheet, addressed);
  if (r == nullptr) {
    ACE_ERROR((LM_ERROR, "%t %s: no data sheet of channel %d, nothing written\n", op, channel));
    return false;
  }
  // The mainboard is never a CAN board, and the hardware domain is not asked about it.
  const bool isCan = sheet != GC_EdsSheet::Main && HDW_CHANNEL_GetChannelIsProxy(addressed);
  *target = Target{sheet, addressed, isCan, r};
  return true;
}

// Must run after the record was changed, because the sum is computed from the record's present
// values.
bool finish(const Target& target, GC_EdsSection section) {
  const GC_COLDESCR* description =
      target.sheet == GC_EdsSheet::Module ? columnDescription(target.channel) : nullptr;
  const i_t sum = checksum(target.sheet, target.record, section, description);
  // For a CAN board the write is skipped, but the sum is still stored in the record below.
  if (!target.isCan && GC_EDS_PORT_Write(target.channel, false, checksumField(target.sheet, section), sum) != 0) {
    return false;
  }
  *storedChecksum(target.sheet, target.record, section) = sum;
  return true;
}

namespace {
// The range is tested before the cast, which is undefined for NaN or a number that does not fit.
// The cast drops the fraction, so the lower limit lies one below the smallest integer:
// -2147483648.5 still becomes -2147483648.
bool whole(r_t value, i_t* out) {
  if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return false;
  *out = static_cast<i_t>(value);
  return true;
}
}  // namespace

// Parts of a quarter hour are dropped: 2.6 hours gives 10.4 and is kept as 10.
bool quarterHours(r_t hours, i_t* out) { return whole(hours * 4.0, out); }
// Adding a half before the fraction is dropped turns 36.6 into 37.1 and then 37, while 36.4 gives
// 36.
bool rounded(r_t value, i_t* out) { return whole(value + 0.5, out); }
bool truncated(r_t value, i_t* out) { return whole(value, out); }

i_t writeAll(const Target& target, std::initializer_list<FieldValue> values) {
  i_t failed = 0;
  for (const FieldValue& v : values) {
    // A later success does not clear an earlier failure.
    if (GC_EDS_PORT_Write(target.channel, target.isCan, v.field, v.value) != 0) failed = -1;
  }
  return failed;
}

bool validIndex(i_t index, i_t count, const char* op) {
  if (index >= 0 && index < count) return true;
  ACE_ERROR((LM_ERROR, "%t %s: index %d outside 0-%d, nothing done\n", op, index, count - 1));
  return false;
}

// The order of the tests matters: find fills the target before isCan is read, and a CAN board
// returns 0 before its index is checked or logged.
int readUserDatum(GC_EdsSheet sheet, i_t channel, i_t index, GC_EdsField field, const char* op) {
  Target target{};
  if (!find(sheet, channel, op, &target) || target.isCan || !validIndex(index, kUserBytes, op)) return 0;
  return GC_EDS_PORT_ReadIndexed(target.channel, false, field, index);
}

// The byte goes to the board memory alone, so no record change and no section checksum follow,
// unlike in gceds::write.
bool writeUserDatum(GC_EdsSheet sheet, i_t channel, i_t index, i_t value, GC_EdsField field, const char* op) {
  if (refused(false)) return false;
  Target target{};
  if (!find(sheet, channel, op, &target) || target.isCan || !validIndex(index, kUserBytes, op)) return false;
  return GC_EDS_PORT_WriteIndexed(target.channel, false, field, index, value) == 0;
}

}  // namespace gceds
