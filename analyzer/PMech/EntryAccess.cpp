// Typed reads and writes of single values. A write changes the primary image, refreshes the block's
// checksum and marks the block modified; a value written unchanged marks nothing.
#include <cstdio>

#include "DbState.h"

namespace pmech {
namespace {

// Serves typed reads and writes from the primary image in memory; files are reached later, when a
// commit queues the modified blocks. The public functions fix the value type and pass through a
// scalar, table or indexed helper. That helper takes dbMutex, turns the indices into a byte
// position, compares the stored width with the type, and hands the position to readAtLocked or
// writeAtLocked. The load and store functions convert between the image's little-endian bytes and
// host values. A read sees a written value at once, committed or not.
template <typename T>
T load(const std::uint8_t* p);
template <>
unsigned char load<unsigned char>(const std::uint8_t* p) {
  return *p;
}
template <>
int load<int>(const std::uint8_t* p) {
  return static_cast<int>(getLe32(p));
}
// The bits are copied rather than the pointer cast, since a position in the image need not be
// aligned for a double.
template <>
double load<double>(const std::uint8_t* p) {
  const std::uint64_t bits = getLe64(p);
  double v;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

// The overload is chosen by the value's type, so it writes exactly 1, 4 or 8 bytes, matching the
// width checked before.
void store(std::uint8_t* p, unsigned char v) { *p = v; }
void store(std::uint8_t* p, int v) { putLe32(p, static_cast<std::uint32_t>(v)); }
void store(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof(v));
  putLe64(p, bits);
}

// Needs dbMutex held and a position that came from the row or table lookup.
template <typename T>
int readAtLocked(long pos, T* out) {
  *out = load<T>(PDbase[0].PDb.data() + pos);
  return SYS_PDB_CODE_SUCCESS_e;
}

// Needs dbMutex held. With 512-byte blocks, position 1030 lies in block 2, and only that block is
// given a new checksum and marked.
template <typename T>
int writeAtLocked(long pos, T value) {
  // Checked before the old value is compared, which reads the image.
  const long block = pos / kBlockSize;
  // The sign needs its own test: division truncates toward zero, so position -5 would pass as
  // block 0.
  if (pos < 0 || block >= kBlockCount) return SYS_PDB_CODE_BADBLOCK_e;
  std::uint8_t* p = PDbase[0].PDb.data() + pos;
  // Integer equality for bytes and integers; floating-point equality for doubles (-0.0 == 0.0, NaN != NaN).
  if (load<T>(p) == value) return SYS_PDB_CODE_SUCCESS_e;
  store(p, value);
  // The write count stays as it is, because commitBlockLocked raises it when the block is queued.
  // Several changes between two commits therefore count as one write. The checksum must follow the
  // store, as it covers the new bytes.
  blockUpdate(blockOf(PDbase[0], static_cast<int>(block)), false);
  // commitLocked queues only blocks with this status; without it the change would stay in memory.
  PDbase[0].blkStat[block] = eBlkStatModified;
  return SYS_PDB_CODE_SUCCESS_e;
}

void printError(const char* op, int iId, int code) { std::printf("%s Error: index %d returned %d\n", op, iId, code); }

// Scalar entry: 7 without a row, 4 when the row's width differs.
template <typename T, typename Op>
int scalarAccess(const char* opName, int iId, int iChan, Op op) {
  // The lock spans lookup and access. It is not recursive, so a caller holding dbMutex must not
  // come here; PMechStartup releases it before stampVersion uses these functions.
  std::lock_guard<std::mutex> lock(dbMutex());
  const int row = pmechEntryFind(iId, iChan);
  int code;
  if (row < 0) {
    code = SYS_PDB_CODE_NOTFOUND_e;
  } else if (kPdbScalarRows[row].size != static_cast<int>(sizeof(T))) {
    code = SYS_PDB_CODE_BADITEM_SZ_e;
  } else {
    code = op(static_cast<long>(kPdbScalarRows[row].imagePos));
  }
  // A null name suppresses the message, for a caller that prints its own.
  if (code != 0 && opName != nullptr) printError(opName, iId, code);
  return code;
}

// Table or indexed entry: 7 when not found or of another width.
template <typename T, typename Op>
int locatedAccess(const char* opName, int iId, long pos, int width, Op op) {
  int code = SYS_PDB_CODE_NOTFOUND_e;
  if (pos >= 0 && width == static_cast<int>(sizeof(T))) code = op(pos);
  if (code != 0) printError(opName, iId, code);
  return code;
}

template <typename T>
int readTable(const char* opName, int iId, int iChan, int iStep, T* out) {
  std::lock_guard<std::mutex> lock(dbMutex());
  // Matches no type's size, so a lookup that leaves the width unset ends as not found.
  int width = -1;
  const long pos = pmechTableEntryPos(iId, iChan, iStep, &width);
  return locatedAccess<T>(opName, iId, pos, width, [&](long p) { return readAtLocked(p, out); });
}

template <typename T>
int writeTable(const char* opName, int iId, int iChan, int iStep, T value) {
  // Taken here because locatedAccess expects the lock to be held already.
  std::lock_guard<std::mutex> lock(dbMutex());
  int width = -1;
  const long pos = pmechTableEntryPos(iId, iChan, iStep, &width);
  return locatedAccess<T>(opName, iId, pos, width, [&](long p) { return writeAtLocked(p, value); });
}

template <typename T>
int readIndexed(const char* opName, int iId, int iChan, int iStep, int iIndex, T* out) {
  std::lock_guard<std::mutex> lock(dbMutex());
  int width = -1;
  const long pos = pmechTableIndexedEntryPos(iId, iChan, iStep, iIndex, &width);
  return locatedAccess<T>(opName, iId, pos, width, [&](long p) { return readAtLocked(p, out); });
}

template <typename T>
int writeIndexed(const char* opName, int iId, int iChan, int iStep, int iIndex, T value) {
  std::lock_guard<std::mutex> lock(dbMutex());
  int width = -1;
  const long pos = pmechTableIndexedEntryPos(iId, iChan, iStep, iIndex, &width);
  return locatedAccess<T>(opName, iId, pos, width, [&](long p) { return writeAtLocked(p, value); });
}

}  // namespace
}  // namespace pmech

using namespace pmech;

int PMechReadUc(int iId, int iChan, unsigned char* pucValue) {
  return scalarAccess<unsigned char>("PMechReadUc", iId, iChan, [&](long p) { return readAtLocked(p, pucValue); });
}

// Prints its own message in order to add the stored width, looked up again after the failure.
// Reading a one-byte entry reports code 4 and size 1; an unknown entry reports code 7 and size 0.
int PMechReadInt(int iId, int iChan, int* piValue) {
  int width = 0;
  const int code = scalarAccess<int>(nullptr, iId, iChan, [&](long p) { return readAtLocked(p, piValue); });
  if (code != 0) {
    const int row = pmechEntryFind(iId, iChan);
    width = row < 0 ? 0 : kPdbScalarRows[row].size;
    std::printf("PMechReadInt Error: index %d returned %d size %d\n", iId, code, width);
  }
  return code;
}

int PMechReadD(int iId, int iChan, double* pdValue) {
  return scalarAccess<double>("PMechReadD", iId, iChan, [&](long p) { return readAtLocked(p, pdValue); });
}

int PMechWriteUc(int iId, int iChan, unsigned char ucNewValue) {
  return scalarAccess<unsigned char>("PMechWriteUc", iId, iChan,
                                     [&](long p) { return writeAtLocked(p, ucNewValue); });
}

int PMechWriteInt(int iId, int iChan, int iNewValue) {
  return scalarAccess<int>("PMechWriteInt", iId, iChan, [&](long p) { return writeAtLocked(p, iNewValue); });
}

// As NaN never equals itself, writing NaN over NaN still marks the block modified.
int PMechWriteD(int iId, int iChan, double dNewValue) {
  return scalarAccess<double>("PMechWriteD", iId, iChan, [&](long p) { return writeAtLocked(p, dNewValue); });
}

// The type is deduced from the pointer, so the signature alone decides that the entry must be one
// byte wide.
int PMechReadTableUc(int iId, int iChan, int iStep, unsigned char* pucValue) {
  return readTable("PMechReadTableUc", iId, iChan, iStep, pucValue);
}
int PMechReadTableInt(int iId, int iChan, int iStep, int* piValue) {
  return readTable("PMechReadTableInt", iId, iChan, iStep, piValue);
}
int PMechReadTableD(int iId, int iChan, int iStep, double* pdValue) {
  return readTable("PMechReadTableD", iId, iChan, iStep, pdValue);
}
int PMechWriteTableUc(int iId, int iChan, int iStep, unsigned char ucNewValue) {
  return writeTable("PMechWriteTableUc", iId, iChan, iStep, ucNewValue);
}
int PMechWriteTableInt(int iId, int iChan, int iStep, int iNewValue) {
  return writeTable("PMechWriteTableInt", iId, iChan, iStep, iNewValue);
}
int PMechWriteTableD(int iId, int iChan, int iStep, double dNewValue) {
  return writeTable("PMechWriteTableD", iId, iChan, iStep, dNewValue);
}

// iIndex only takes part in finding the position; width check, locking and error codes are those
// of the table functions.
int PMechReadTableIndexedUc(int iId, int iChan, int iStep, int iIndex, unsigned char* pucValue) {
  return readIndexed("PMechReadTableIndexedUc", iId, iChan, iStep, iIndex, pucValue);
}
int PMechReadTableIndexedInt(int iId, int iChan, int iStep, int iIndex, int* piValue) {
  return readIndexed("PMechReadTableIndexedInt", iId, iChan, iStep, iIndex, piValue);
}
int PMechReadTableIndexedD(int iId, int iChan, int iStep, int iIndex, double* pdValue) {
  return readIndexed("PMechReadTableIndexedD", iId, iChan, iStep, iIndex, pdValue);
}
int PMechWriteTableIndexedUc(int iId, int iChan, int iStep, int iIndex, unsigned char ucNewValue) {
  return writeIndexed("PMechWriteTableIndexedUc", iId, iChan, iStep, iIndex, ucNewValue);
}
int PMechWriteTableIndexedInt(int iId, int iChan, int iStep, int iIndex, int iNewValue) {
  return writeIndexed("PMechWriteTableIndexedInt", iId, iChan, iStep, iIndex, iNewValue);
}
int PMechWriteTableIndexedD(int iId, int iChan, int iStep, int iIndex, double dNewValue) {
  return writeIndexed("PMechWriteTableIndexedD", iId, iChan, iStep, iIndex, dNewValue);
}

// True also when the stored value was already the same. The change is in memory only: stampVersion
// sets both parts and then commits once.
bool SetFirmwareVersionMajor(unsigned char major) {
  return PMechWriteUc(SYS_PDB_INDEX_PEKR_FIRMWAREVERSION_MAJOR_e, 0, major) == 0;
}
bool SetFirmwareVersionMinor(unsigned char minor) {
  return PMechWriteUc(SYS_PDB_INDEX_PEKR_FIRMWAREVERSION_MINOR_e, 0, minor) == 0;
}
