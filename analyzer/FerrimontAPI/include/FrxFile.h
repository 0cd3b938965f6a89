#pragma once
// Ring files of fixed-size records: the storage layer every archive file shares. Files are opened
// for each operation and closed right after it; a descriptor is never shared between threads.
#include <cstdint>

#include "FrxDateTime.h"
#include "FrxReturnCodes.h"

constexpr std::uint32_t kFrxFileNameSize = 256;
constexpr std::uint32_t kFrxHeaderLength = 1024;
constexpr std::uint16_t kFrxHeaderVersion = 4003;

struct xBufferFile {
  int hFile;                      // file handle; 0 means closed
  std::uint32_t ulHeaderLength;   // bytes before record 1 (0 or 1024)
  std::uint32_t ulRecordLength;   // bytes per record
  std::uint32_t ulNrOfRecords;    // ring size N
  std::uint32_t ulLastWrittenRec; // slot written last (1..N), 0 when none is known
  char szFileName[kFrxFileNameSize];
  std::uint32_t uloldRecordLength;  // record length named by the header last checked
  std::uint16_t uVer;             // version the header must carry
};

struct xCRC {
  std::uint8_t ucLowByte;
  std::uint8_t ucHighByte;
};

std::uint32_t ApiOpenFile(xBufferFile* pBF);
std::uint32_t ApiCloseFile(xBufferFile* pBF);
std::uint32_t ApiGetFirstRecNr();
std::uint32_t ApiGetLastRecNr(const xBufferFile* pBF);
std::uint32_t ApiGetNextRecNr(const xBufferFile* pBF, std::uint32_t n);
std::uint32_t ApiGetPrevRecNr(const xBufferFile* pBF, std::uint32_t n);
std::uint32_t ApiFileSeek(xBufferFile* pBF, std::uint32_t n);
std::uint32_t ApiReadFileRecord(xBufferFile* pBF, std::uint32_t n, void* buffer);
// Writing a slot beyond the end of the file leaves the gap zero-filled.
std::uint32_t ApiWriteFileRecord(xBufferFile* pBF, std::uint32_t n, const void* buffer);
std::uint32_t ApiFileGetSize(xBufferFile* pBF, std::uint32_t* size);
// Sets ulLastWrittenRec from the file; offset is where the record's date-time sits.
std::uint32_t ApiFileGetLastWrittenRec(xBufferFile* pBF, std::uint32_t offset);
std::uint32_t ApiCheckFileHeader(xBufferFile* pBF);
// A file that does not exist counts as deleted.
std::uint32_t ApiDeleteFile(const char* name);
// Replaces target with an exact copy of source (temporary beside it, flushed, renamed); 0 and nothing
// copied while the copy switch is off.
std::uint32_t ApiCopyFile(const char* source, const char* target);

int CalculateCRC(const void* data, std::uint32_t length, xCRC* pCRC);
std::uint32_t ChecksumCalc(const void* buffer, std::uint16_t length, std::uint16_t* sum);

namespace frx {

// Fills a descriptor (closed, nothing written known) for a path of the data folder. False, with the
// descriptor's name left empty, when the path does not fit the name field.
bool initDescriptor(xBufferFile& bf, const char* path, std::uint32_t headerLength, std::uint32_t recordLength,
                    std::uint32_t nrOfRecords, std::uint16_t version = kFrxHeaderVersion);

// The archive file header: zeros, version, record length, byte-sum checksum at 1022.
void buildHeader(std::uint8_t (&header)[kFrxHeaderLength], std::uint16_t version, std::uint16_t recordLength);

// Stores a record's CRC in its last two bytes (low byte first); length is the whole record.
void sealRecord(std::uint8_t* record, std::uint32_t length);
bool recordCrcMatches(const std::uint8_t* record, std::uint32_t length);

// One record appended the way every ring writer does it: open, find the last record anew when the
// file holds fewer than N records, write the next slot, advance ulLastWrittenRec only when the write
// succeeded, close. *slot (optional) receives the slot written.
std::uint32_t appendRecord(xBufferFile& bf, const void* record, std::uint32_t* slot = nullptr);

// The file device the ring layer works through (the platform's comm interface by default).
class FileDevice {
 public:
  virtual ~FileDevice() = default;
  // Opens read-write, creating a missing file, never truncating. handle > 0 on success.
  virtual std::uint32_t open(const char* path, int& handle) = 0;
  virtual std::uint32_t close(int handle) = 0;
  virtual std::uint32_t seek(int handle, std::uint64_t offset) = 0;
  virtual std::uint32_t read(int handle, void* buffer, std::uint32_t length, std::uint32_t& got) = 0;
  virtual std::uint32_t write(int handle, const void* buffer, std::uint32_t length, std::uint32_t& put) = 0;
  virtual std::uint32_t size(int handle, std::uint64_t& size) = 0;
};

FileDevice& platformFileDevice();
FileDevice& fileDevice();
// Replaces the device (null restores the platform's); returns the one in use before.
FileDevice* setFileDevice(FileDevice* device);

}  // namespace frx
