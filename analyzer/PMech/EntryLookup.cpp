// Where a value lives: (parameter index, channel[, row[, element]]) to a byte position in the image.
// Rows, elements and channels are checked against the tables' capacities before any arithmetic.
#include "DbState.h"

namespace pmech {
namespace {

bool validId(int iId) { return iId >= 0 && iId < kPdbIndexCount; }

// Position of a field of row `row` of a table, or -1 when row or channel lies outside the table.
long rowPosition(const PdbTable& t, int chan, int row, int fieldOffset) {
  if (row < 0 || row >= t.rows) return -1;
  int channelBlocks = 0;
  if (t.channels > 0) {
    if (chan < 1 || chan > t.channels) return -1;
    channelBlocks = (chan - 1) * t.blocksPerChannel;
  }
  const long block = t.firstBlock + channelBlocks + row / t.perBlock;
  const long offset = t.offsetInBlock + static_cast<long>(row % t.perBlock) * t.recordSize + fieldOffset;
  return block * kBlockSize + offset;
}

// Calibration points: channel c owns pointRows rows of pointsPerRow points in one flat numbering.
long pointPosition(const PdbTable& t, const PdbIndexedField& f, int chan, int row, int element) {
  if (chan < 1 || chan > t.channels || row < 0 || row >= t.pointRows) return -1;
  const long point = static_cast<long>(chan - 1) * t.pointRows * t.pointsPerRow +
                     static_cast<long>(row) * t.pointsPerRow + (element - f.firstElement);
  if (point >= t.rows) return -1;
  const long block = t.firstBlock + point / t.perBlock;
  return block * kBlockSize + (point % t.perBlock) * t.recordSize + f.fieldOffset;
}

}  // namespace
}  // namespace pmech

using namespace pmech;

int pmechEntryFind(int iId, int iChan) {
  for (int i = 0; i < kPdbScalarRowCount; ++i) {
    if (kPdbScalarRows[i].id == iId && kPdbScalarRows[i].chan == iChan) return i;
  }
  return -1;
}

long pmechTableEntryPos(int iId, int iChan, int iStep, int* dataSize) {
  *dataSize = -1;
  if (!validId(iId)) return -1;
  const PdbTableField& f = kPdbTableFields[iId];
  if (f.table < 0) return -1;
  const long pos = rowPosition(kPdbTables[f.table], iChan, iStep, f.fieldOffset);
  if (pos >= 0) *dataSize = f.width;
  return pos;
}

long pmechTableIndexedEntryPos(int iId, int iChan, int iStep, int Index, int* dataSize) {
  *dataSize = -1;
  for (int i = 0; i < kPdbIndexedFieldCount; ++i) {
    const PdbIndexedField& f = kPdbIndexedFields[i];
    if (f.id != iId || Index < f.firstElement || Index > f.lastElement) continue;
    const PdbTable& t = kPdbTables[f.table];
    const long pos = f.points ? pointPosition(t, f, iChan, iStep, Index)
                              : rowPosition(t, iChan, iStep, f.fieldOffset + (Index - f.firstElement) * f.width);
    if (pos >= 0) *dataSize = f.width;
    return pos;
  }
  return -1;
}

void* pmechTableEntryFind(int iId, int iChan, int iStep, int* dataSize) {
  const long pos = pmechTableEntryPos(iId, iChan, iStep, dataSize);
  return pos < 0 ? nullptr : PDbase[0].PDb.data() + pos;
}

void* pmechTableIndexedEntryFind(int iId, int iChan, int iStep, int Index, int* dataSize) {
  const long pos = pmechTableIndexedEntryPos(iId, iChan, iStep, Index, dataSize);
  return pos < 0 ? nullptr : PDbase[0].PDb.data() + pos;
}
