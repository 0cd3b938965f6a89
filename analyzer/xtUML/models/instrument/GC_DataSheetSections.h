#pragma once
// The sections of the cached data sheets: which record values each section's checksum covers (a
// table per section), the checksum rule, and the write procedure every guarded data-sheet write
// follows. Shared by the checksum, integrity, bridge and logging sources of the domain.
#include <cstdint>
#include <initializer_list>

#include "GC_Classes.h"
#include "GC_DataSheetPorts.h"

enum class GC_EdsSheet { Main, Channel, Module };
enum class GC_EdsSection { Config, Log, Prot, Part2, Prot2 };

namespace gceds {

// The checksum of one section of a record, computed from the record (the module's protected
// section also covers its column description, when given).
i_t checksum(GC_EdsSheet sheet, const void* record, GC_EdsSection section, const GC_COLDESCR* description = nullptr);
// The record's stored checksum of the section, and the board field that holds it.
i_t* storedChecksum(GC_EdsSheet sheet, void* record, GC_EdsSection section);
GC_EdsField checksumField(GC_EdsSheet sheet, GC_EdsSection section);

// One write's target: the record found for the channel (0: the mainboard) and the board's kind.
struct Target {
  GC_EdsSheet sheet;
  i_t channel;
  bool isCan;
  void* record;
};

// Whether the write must be refused: a power-fail sequence, or (unless exempt) not in service mode.
bool refused(bool serviceModeExempt);
// Finds the record a write or a board read addresses; false (with a log line naming the operation)
// when the channel has none, so that no board is touched for it.
bool find(GC_EdsSheet sheet, i_t channel, const char* op, Target* target);
// After the record was changed: recomputes the section's checksum, writes it to a board memory (a
// CAN board is never sent one), and stores it in the record when that succeeded.
bool finish(const Target& target, GC_EdsSection section);

// The write procedure: refusal, record, board writes (`board` returns 0 when all succeeded), then
// the record change (`store`) and the section checksum.
template <typename Board, typename Store>
bool write(GC_EdsSheet sheet, i_t channel, const char* op, GC_EdsSection section, Board&& board, Store&& store,
           bool serviceModeExempt = false) {
  if (refused(serviceModeExempt)) return false;
  Target target{};
  if (!find(sheet, channel, op, &target)) return false;
  if (board(target) != 0) return false;
  store(target.record);
  return finish(target, section);
}

// Conversions of the write arguments; false for a value the sheet cannot hold (not finite, or
// outside 32 bits), which refuses the write.
bool quarterHours(r_t hours, i_t* out);
bool rounded(r_t value, i_t* out);
bool truncated(r_t value, i_t* out);

// Record lookups by channel (null when the channel has none).
void* record(GC_EdsSheet sheet, i_t channel);
GC_COLDESCR* columnDescription(i_t channel);

// One value of a multi-field write.
struct FieldValue {
  GC_EdsField field;
  r_t value;
};
// Makes every board write even after a failure; 0 only when all of them succeeded.
i_t writeAll(const Target& target, std::initializer_list<FieldValue> values);

// An index within 0..count-1; otherwise false with a log line naming the operation.
bool validIndex(i_t index, i_t count, const char* op);
// The user bytes (index 0-511) of a board: the channel's record is found first, and a CAN board has
// none (reads 0, writes refused). Writes take the write procedure's refusal; nothing is cached.
int readUserDatum(GC_EdsSheet sheet, i_t channel, i_t index, GC_EdsField field, const char* op);
bool writeUserDatum(GC_EdsSheet sheet, i_t channel, i_t index, i_t value, GC_EdsField field, const char* op);

}  // namespace gceds
