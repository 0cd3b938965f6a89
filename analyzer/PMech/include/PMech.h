#pragma once
// The persistent parameter database: a 684-block image mirrored in PDBASE.DAT and SDBASE.DAT, typed
// access by parameter index, and the nine solution slots.
//
// Every function may be called from any thread. The database serialises its own state with an internal
// mutex; a caller that also holds the data lock must have taken the data lock first.
#include <cstddef>
#include <cstdint>

#include "PdbLayout.h"
#include "SYS_Enums.h"

constexpr int PMECH_BLOCK_SIZE = pmech::kBlockSize;
constexpr int PMECH_BLOCK_COUNT = pmech::kBlockCount;
constexpr long PMECH_IMAGE_SIZE = pmech::kImageSize;
// The record layout this code reads and writes (stored at PDB_VERSION).
constexpr int PMECH_LAYOUT_VERSION = 8;

enum blockStat { eBlkStatUninit = 1, eBlkStatInvalid = 2, eBlkStatUptodate = 3, eBlkStatModified = 4 };
typedef blockStat blockStat_t;

// Block trailer at offset 504, both words little-endian.
struct dbBlkInfo {
  std::uint32_t uChecksum;
  std::uint32_t uWriteCount;
};
typedef dbBlkInfo dbBlkInfo_t;

// ---- Files and block store -------------------------------------------------------------------------
// Starts the write task, reads and repairs both files, stamps the software version, loads the slot names.
SYS_PDB_CODE_t PMechStartup();
// Hands every modified block to the write task; 0 or the first failing queue status.
int PMechCommit();
// Closes both database files.
void PMechClose();
unsigned long pmechWriteTaskInit();
// Reads one copy (0 primary, 1 secondary) from its file and sets that copy's block statuses.
unsigned long pmechRead_ValidatePDb(int index, const char* fileName);
// Sum of the 504 data bytes of block blkNum of copy dbIndex.
std::uint32_t pmechCsCalc(int blkNum, int dbIndex);

// ---- Typed access (codes of SYS_PDB_CODE_t) --------------------------------------------------------
int PMechReadUc(int iId, int iChan, unsigned char* pucValue);
int PMechReadInt(int iId, int iChan, int* piValue);
int PMechReadD(int iId, int iChan, double* pdValue);
int PMechWriteUc(int iId, int iChan, unsigned char ucNewValue);
int PMechWriteInt(int iId, int iChan, int iNewValue);
int PMechWriteD(int iId, int iChan, double dNewValue);

int PMechReadTableUc(int iId, int iChan, int iStep, unsigned char* pucValue);
int PMechReadTableInt(int iId, int iChan, int iStep, int* piValue);
int PMechReadTableD(int iId, int iChan, int iStep, double* pdValue);
int PMechWriteTableUc(int iId, int iChan, int iStep, unsigned char ucNewValue);
int PMechWriteTableInt(int iId, int iChan, int iStep, int iNewValue);
int PMechWriteTableD(int iId, int iChan, int iStep, double dNewValue);

int PMechReadTableIndexedUc(int iId, int iChan, int iStep, int iIndex, unsigned char* pucValue);
int PMechReadTableIndexedInt(int iId, int iChan, int iStep, int iIndex, int* piValue);
int PMechReadTableIndexedD(int iId, int iChan, int iStep, int iIndex, double* pdValue);
int PMechWriteTableIndexedUc(int iId, int iChan, int iStep, int iIndex, unsigned char ucNewValue);
int PMechWriteTableIndexedInt(int iId, int iChan, int iStep, int iIndex, int iNewValue);
int PMechWriteTableIndexedD(int iId, int iChan, int iStep, int iIndex, double dNewValue);

// Lookups. Rows, elements and channels outside the tables' capacities are not found.
// Row of the scalar table for (iId, iChan), or -1.
int pmechEntryFind(int iId, int iChan);
// Byte position in the image of a table / indexed value with its width, or -1 (and *dataSize = -1).
long pmechTableEntryPos(int iId, int iChan, int iStep, int* dataSize);
long pmechTableIndexedEntryPos(int iId, int iChan, int iStep, int Index, int* dataSize);
// The same as a location in the primary image (null when not found). Only for callers that hold no
// other reference into the image while the database may change.
void* pmechTableEntryFind(int iId, int iChan, int iStep, int* dataSize);
void* pmechTableIndexedEntryFind(int iId, int iChan, int iStep, int Index, int* dataSize);

// Byte writes of the version stamp; true when the write returned 0.
bool SetFirmwareVersionMajor(unsigned char major);
bool SetFirmwareVersionMinor(unsigned char minor);

// ---- Solution slots --------------------------------------------------------------------------------
// 0, 8 (slot not 1-9), 9 (slot has no name), 1 (a folder cannot be opened or created), or a file status.
int PMechSaveSolutionToSlot(int index);
// 0, 8 (slot not 1-9), or a file or queue status.
int PMechLoadSolution(int index);
// Waits until the writes queued so far are in the files; false after timeoutMs.
bool PMechWaitQueuedWrites(unsigned long timeoutMs);
void PMechLoadSolutionNameList();
// Character indexName (1-20) of slot (1-9)'s name; 0 when out of range.
char PMechReadSolutionName(unsigned slot, unsigned indexName);
// 0, or 1 when out of range.
int PMechWriteSolutionName(unsigned slot, unsigned indexName, char intvalue);
