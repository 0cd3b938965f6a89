#pragma once
// Shared body of the stored-method accessors: range checks and typed reads and writes of one item,
// each returning the caller's failure value or false.
#include <cmath>

#include "PekrDb.h"
#include "PekrStore.h"
#include "SYS_Enums.h"

namespace pekr {

inline bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
inline bool validRow(int row) { return inRange(row, 1, kMethodRows); }
inline bool validChannelRow(int c, int row) { return validChannel(c) && validRow(row); }

// Scalars (channel 0 for items kept once for the system, 1-4 per channel).
inline int readByte(int id, int chan, int fail) {
  unsigned char v = 0;
  return db().readUc(id, chan, &v) == 0 ? v : fail;
}
inline int readInt(int id, int chan, int fail) {
  int v = 0;
  return db().readInt(id, chan, &v) == 0 ? v : fail;
}
inline double readReal(int id, int chan, double fail) {
  double v = 0.0;
  return db().readD(id, chan, &v) == 0 ? v : fail;
}
inline bool writeByte(int id, int chan, int v) {
  return db().writeUc(id, chan, static_cast<unsigned char>(v)) == 0;
}
inline bool writeInt(int id, int chan, int v) { return db().writeInt(id, chan, v) == 0; }
inline bool writeReal(int id, int chan, double v) { return std::isfinite(v) && db().writeD(id, chan, v) == 0; }

// Table rows, 1-based.
inline int readRowByte(int id, int chan, int row, int fail) {
  unsigned char v = 0;
  return db().readTableUc(id, chan, row - 1, &v) == 0 ? v : fail;
}
inline int readRowInt(int id, int chan, int row, int fail) {
  int v = 0;
  return db().readTableInt(id, chan, row - 1, &v) == 0 ? v : fail;
}
inline double readRowReal(int id, int chan, int row, double fail) {
  double v = 0.0;
  return db().readTableD(id, chan, row - 1, &v) == 0 ? v : fail;
}
inline bool writeRowByte(int id, int chan, int row, int v) {
  return db().writeTableUc(id, chan, row - 1, static_cast<unsigned char>(v)) == 0;
}
inline bool writeRowInt(int id, int chan, int row, int v) { return db().writeTableInt(id, chan, row - 1, v) == 0; }
inline bool writeRowReal(int id, int chan, int row, double v) {
  return std::isfinite(v) && db().writeTableD(id, chan, row - 1, v) == 0;
}

// Elements of a row's array (level, point or character), 1-based.
inline int readElementByte(int id, int chan, int row, int index, int fail) {
  unsigned char v = 0;
  return db().readIndexedUc(id, chan, row - 1, index, &v) == 0 ? v : fail;
}
inline double readElementReal(int id, int chan, int row, int index, double fail) {
  double v = 0.0;
  return db().readIndexedD(id, chan, row - 1, index, &v) == 0 ? v : fail;
}
inline bool writeElementByte(int id, int chan, int row, int index, int v) {
  return db().writeIndexedUc(id, chan, row - 1, index, static_cast<unsigned char>(v)) == 0;
}
inline bool writeElementReal(int id, int chan, int row, int index, double v) {
  return std::isfinite(v) && db().writeIndexedD(id, chan, row - 1, index, v) == 0;
}

// Row counts of the three tables: what the store holds, clamped to the rows that are addressed.
inline int clampedCount(int stored) { return stored < 0 ? 0 : (stored > kMethodRows ? kMethodRows : stored); }

}  // namespace pekr
