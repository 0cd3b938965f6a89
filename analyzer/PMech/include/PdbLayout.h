#pragma once
// The parameter database's layout as data: tables, scalar rows, table fields and indexed fields.
// The arrays are generated at build time from the "parameterDatabase" member of analyzer/xtUML/models/enums/SystemEnums.json.
#include <cstdint>

namespace pmech {

constexpr int kBlockSize = 512;
constexpr int kDataBytes = 504;
constexpr int kBlockCount = 684;
constexpr long kImageSize = static_cast<long>(kBlockSize) * kBlockCount;  // 350208
constexpr int kPdbIndexCount = 305;  // SYS_PDB_INDEX_COUNT
constexpr int kChannelCount = 4;

// One addressable table. Row r of channel c lies in block
// firstBlock + (c - 1) * blocksPerChannel + r / perBlock at offsetInBlock + (r % perBlock) * recordSize;
// tables without channels (channels 0) ignore c.
struct PdbTable {
  const char* name;
  int firstBlock;
  int blocksPerChannel;
  int channels;         // 0 or 4
  int recordSize;
  int perBlock;
  int offsetInBlock;
  int rows;             // rows per channel (or of the whole table)
  int pointRows;        // calibration points only: rows per channel (else 0)
  int pointsPerRow;     // calibration points only: points per row (else 0)
};

// A scalar entry: one value per (index, channel) at a fixed place of the image.
struct PdbScalarRow {
  int id;
  int chan;
  int imagePos;  // byte position in the image
  int size;      // 1, 4 or 8
};

// A table entry by parameter index; table -1 when the index is no table entry.
struct PdbTableField {
  int table;
  int fieldOffset;
  int width;
};

// An element of an array field (or, for calibration points, a point of a row).
struct PdbIndexedField {
  int id;
  int table;
  int fieldOffset;
  int width;
  int firstElement;
  int lastElement;
  bool points;  // element is the point number within the row's 80 points
};

struct PdbByteRange {
  int begin;
  int end;  // one past the last byte
};
struct PdbBlockRange {
  int first;
  int count;
};

extern const PdbTable kPdbTables[];
extern const int kPdbTableCount;
extern const PdbScalarRow kPdbScalarRows[];
extern const int kPdbScalarRowCount;
extern const PdbTableField kPdbTableFields[kPdbIndexCount];
extern const PdbIndexedField kPdbIndexedFields[];
extern const int kPdbIndexedFieldCount;
// What a solution load copies: byte ranges of the system method (block 0) and whole regions.
extern const PdbByteRange kSolutionSystemRanges[];
extern const int kSolutionSystemRangeCount;
extern const PdbBlockRange kSolutionWholeRegions[];
extern const int kSolutionWholeRegionCount;

}  // namespace pmech
