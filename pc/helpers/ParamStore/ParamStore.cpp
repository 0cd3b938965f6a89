// The shared parameter store: 4 tables of 2000 records of 40 bytes in one named memory, mapped at
// the first call. Each record operation holds that record's lock, so a store and a reader's
// read-and-clear in two processes never mix halves of two records.
#include "ParamStore.h"

#include "PortLog.h"
#include "SharedMemory.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int32_t kTables = 4;
constexpr int32_t kRecords = 2000;
constexpr std::size_t kRecordSize = 40;
constexpr std::size_t kTableSize = kRecords * kRecordSize;  // 80000
constexpr std::size_t kStoreSize = kTables * kTableSize;    // 320000
constexpr std::size_t kNameField = 31;
// StoreParam cuts names to 24 characters although the field holds 31, so that a name with its end
// mark fits the 25-byte buffer of GetVBParamName.
constexpr std::size_t kNameMax = 24;
constexpr std::size_t kValueOffset = 32;

// One record as it lies in the memory.
struct Record {
  // One bit per reader, 0 to 7; a set bit means that reader has not yet taken the current value.
  uint8_t trigger;
  char name[kNameField];
  unsigned char value[8];  // IEEE 754 double, little-endian
};
static_assert(sizeof(Record) == kRecordSize, "record layout");
static_assert(offsetof(Record, name) == 1 && offsetof(Record, value) == kValueOffset, "record layout");

// Builds the number from the highest byte down, so the stored layout does not depend on the
// machine's byte order. For 1.0, byte 7 is 0x3F, byte 6 is 0xF0 and the rest are 0.
double decodeValue(const unsigned char* bytes) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void encodeValue(double value, unsigned char* bytes) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Opens the memory once per process, even when threads race for the first call. A failed open is
// not tried again: it is logged once, and from then on the result is nullptr. The environment
// variable is likewise read only at that first call.
pcport::SharedMemory* store() {
  static std::once_flag once;
  static std::unique_ptr<pcport::SharedMemory> memory;
  std::call_once(once, [] {
    const char* name = std::getenv("PARAMSTORE_SEGMENT");
    // The last argument asks for 8000 locks, one per record, which is why recordNumber serves as
    // lock number as well as position.
    memory = std::make_unique<pcport::SharedMemory>(name != nullptr && name[0] != '\0' ? name : "dllmemfilemap",
                                                    kStoreSize, kTables * kRecords);
    if (!memory->isOpen()) pcport::portlog::warning("ParamStore: " + memory->error());
  });
  return memory->isOpen() ? memory.get() : nullptr;
}

// Table 2, index 5 is record 4005, which starts at byte 160200. The arguments must have passed
// checkAddress, as nothing is checked here.
std::size_t recordNumber(int32_t table, int32_t index) {
  return static_cast<std::size_t>(table) * kRecords + static_cast<std::size_t>(index);
}

Record* recordAt(pcport::SharedMemory* memory, std::size_t number) {
  return reinterpret_cast<Record*>(memory->data() + number * kRecordSize);
}

// 0 when the arguments address a record, else the export's error result.
int32_t checkAddress(int32_t table, int32_t index) {
  if (table < 0 || table >= kTables) return -1;
  if (index < 0 || index >= kRecords) return -2;
  return 0;
}

// Splits a reader argument into its bit and whether to clear it; false for a reader outside 0-7
// and 128-135.
bool splitReader(int32_t reader, uint8_t& mask, bool& clear) {
  // Readers 0 to 7 read and clear their bit, while 128 to 135 only look. So 3 gives mask 8 with
  // clearing, and 130 gives mask 4 without.
  clear = reader < 128;
  if (!clear) reader -= 128;
  if (reader < 0 || reader > 7) return false;
  mask = static_cast<uint8_t>(1u << reader);
  return true;
}

// The read of a record whose lock the caller holds.
int32_t readLocked(Record* record, double* value, uint8_t mask, bool clear) {
  // The bit is tested before it is cleared, since the result depends on its old state.
  const bool isNew = (record->trigger & mask) != 0;
  // Only this reader's bit goes: 0xFF read by reader 3 becomes 0xF7, and the other seven still see
  // the value as new.
  if (isNew && clear) record->trigger = static_cast<uint8_t>(record->trigger & ~mask);
  if (value != nullptr) *value = decodeValue(record->value);
  // 0 means new for this reader and 1 means already taken; the value is delivered in both cases.
  return isNew ? 0 : 1;
}

int32_t readRecord(pcport::SharedMemory* memory, std::size_t number, double* value, uint8_t mask, bool clear) {
  pcport::SharedMemory::Guard lock(*memory, number);
  return readLocked(recordAt(memory, number), value, mask, clear);
}

// The length is bounded by the field, because another writer may have filled all 31 bytes without
// an end mark.
std::string nameOf(const Record& record) { return std::string(record.name, ::strnlen(record.name, kNameField)); }

}  // namespace

extern "C" {

// Overwrites the record whether or not its old value was read, so a reader that comes too late
// sees only the latest value. A null name is stored as an empty one.
int32_t StoreParam(int32_t table, int32_t index, const char* name, double value) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (const int32_t bad = checkAddress(table, index)) return bad;
  const std::size_t length = name != nullptr ? ::strnlen(name, kNameMax) : 0;
  const std::size_t number = recordNumber(table, index);
  pcport::SharedMemory::Guard lock(*memory, number);
  Record* record = recordAt(memory, number);
  // Marks the value as new for all eight readers at once. It may come before the value is written
  // because readers need the same lock.
  record->trigger = 0xFF;
  // Clearing the whole field removes the rest of a longer old name and supplies the end mark,
  // which the memcpy below does not copy.
  std::memset(record->name, 0, kNameField);
  if (length > 0) std::memcpy(record->name, name, length);
  encodeValue(value, record->value);
  return 0;
}

int32_t GetParamVal(int32_t table, int32_t index, double* value, int32_t reader) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (const int32_t bad = checkAddress(table, index)) return bad;
  uint8_t mask;
  bool clear;
  if (!splitReader(reader, mask, clear)) return -3;
  return readRecord(memory, recordNumber(table, index), value, mask, clear);
}

int32_t FindParamVal(int32_t table, const char* name, double* value, int32_t reader) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (table < 0 || table >= kTables) return -1;
  if (name == nullptr) return -4;
  const std::size_t length = std::strlen(name);
  // A name of 31 or more characters cannot match, and record->name[length] would lie outside the
  // field.
  if (length >= kNameField) return -4;
  uint8_t mask = 0;
  bool clear = false;
  // Kept for later, so an unknown name gives -4 even with a bad reader; -3 appears only once the
  // name was found.
  const bool readerValid = splitReader(reader, mask, clear);
  // Each name is compared under its record's lock, and the record found is read under the same
  // hold, so a store in between cannot hand over another name's value.
  for (int32_t index = 0; index < kRecords; ++index) {
    const std::size_t number = recordNumber(table, index);
    pcport::SharedMemory::Guard lock(*memory, number);
    Record* record = recordAt(memory, number);
    // The zero after the compared part makes it a full match: "Temp" does not find "Temperature".
    // With duplicate names the lowest index wins.
    if (std::memcmp(record->name, name, length) != 0 || record->name[length] != '\0') continue;
    if (!readerValid) return -3;
    return readLocked(record, value, mask, clear);
  }
  return -4;
}

int32_t GetParamName(int32_t table, int32_t index, std::string& name) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (const int32_t bad = checkAddress(table, index)) return bad;
  const std::size_t number = recordNumber(table, index);
  pcport::SharedMemory::Guard lock(*memory, number);
  name = nameOf(*recordAt(memory, number));
  return 0;
}

int32_t GetVBParamName(int32_t table, int32_t index, char* name) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (const int32_t bad = checkAddress(table, index)) return bad;
  const std::size_t number = recordNumber(table, index);
  pcport::SharedMemory::Guard lock(*memory, number);
  // Another writer of the memory may have left a longer name: the caller's buffer holds 25 bytes.
  const std::string text = nameOf(*recordAt(memory, number)).substr(0, kNameMax);
  // The size plus one copies the end mark too. A null name is accepted and still returns 0.
  if (name != nullptr) std::memcpy(name, text.c_str(), text.size() + 1);
  return 0;
}

// Here 1 means new, the reverse of GetParamVal's result, and the bit is never cleared. Readers 128
// to 135 are refused, as there is no clearing to switch off.
int32_t GetTrigger(int32_t table, int32_t index, int32_t reader) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (const int32_t bad = checkAddress(table, index)) return bad;
  if (reader < 0 || reader > 7) return -3;
  const std::size_t number = recordNumber(table, index);
  pcport::SharedMemory::Guard lock(*memory, number);
  return (recordAt(memory, number)->trigger >> reader) & 1;
}

int32_t GetTriggerByte(int32_t table, int32_t index) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (const int32_t bad = checkAddress(table, index)) return bad;
  const std::size_t number = recordNumber(table, index);
  pcport::SharedMemory::Guard lock(*memory, number);
  return recordAt(memory, number)->trigger;
}

// Writes one line per record with prefix, name and value, separated by tabs. The range is half
// open: first 5 and last 8 write records 5, 6 and 7. No trigger bit is cleared.
int32_t ExportParamRange(int32_t table, int32_t first, int32_t last, const char* path, const char* prefix,
                         int32_t mode) {
  pcport::SharedMemory* memory = store();
  if (memory == nullptr) return kParamStoreUnavailable;
  if (table < 0 || table >= kTables) return -1;
  if (first < 0 || first >= kRecords || last < first || last >= kRecords) return -2;
  if (path == nullptr) return -5;
  // Mode 0 or below replaces the file, any other mode appends, and mode 2 also adds the trigger
  // byte as a last column.
  std::FILE* file = std::fopen(path, mode <= 0 ? "w" : "a");
  if (file == nullptr) return -5;
  const char* lead = prefix != nullptr ? prefix : "";
  for (int32_t index = first; index < last; ++index) {
    Record copy;
    {
      const std::size_t number = recordNumber(table, index);
      pcport::SharedMemory::Guard lock(*memory, number);
      // Copied whole so that the lock is released before formatting and file output; a slow disk
      // then does not hold up the other users of the record.
      copy = *recordAt(memory, number);
    }
    // Fixed notation with six decimals and a point, whatever the locale says.
    char number[400];
    // The largest double takes 309 digits, so with sign, point and six decimals 317 characters are
    // needed and 400 are enough. to_chars writes no end mark, so it is added below.
    const auto written =
        std::to_chars(number, number + sizeof number, decodeValue(copy.value), std::chars_format::fixed, 6);
    *written.ptr = '\0';
    std::fprintf(file, "%s\t%s\t%s", lead, nameOf(copy).c_str(), number);
    if (mode == 2) std::fprintf(file, "\t%d", copy.trigger);
    std::fputc('\n', file);
  }
  // Buffered lines may reach the disk only at the close, so a failure here counts as a failed
  // export.
  return std::fclose(file) == 0 ? 0 : -5;
}

// Also opens the store when it is the first call, so it can be used to test whether the memory is
// available.
int32_t GetDLLVersion() { return store() != nullptr ? 102 : kParamStoreUnavailable; }

}  // extern "C"
