// Ring addressing, record reads and writes, the header check and the last-record search.
#include "FrxFile.h"

#include <ace/Log_Msg.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "PlatformStatus.h"

namespace {

// Handle 0 means closed, so the file device must not give out 0 for an open file.
bool isOpen(const xBufferFile* pBF) { return pBF != nullptr && pBF->hFile != 0; }

// Slots count from 1. With a header of 10 bytes and records of 100, slot 3 starts at 10 + 2 * 100
// = 210. Slot 0 would wrap, which is why ApiFileSeek refuses it first.
std::uint64_t recordOffset(const xBufferFile* pBF, std::uint32_t n) {
  return pBF->ulHeaderLength + static_cast<std::uint64_t>(n - 1) * pBF->ulRecordLength;
}

std::uint32_t fileSize(xBufferFile* pBF, std::uint64_t& size) { return frx::fileDevice().size(pBF->hFile, size); }

// Whole records present behind the header; a file shorter than its header holds none.
std::uint32_t wholeRecords(const xBufferFile* pBF, std::uint64_t size) {
  if (size <= pBF->ulHeaderLength || pBF->ulRecordLength == 0) return 0;
  const std::uint64_t k = (size - pBF->ulHeaderLength) / pBF->ulRecordLength;
  return k > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(k);
}

// Reads the whole record, so buf must hold ulRecordLength bytes. On failure dt keeps its old
// value.
std::uint32_t readDateTime(xBufferFile* pBF, std::uint32_t n, std::uint32_t offset, std::vector<std::uint8_t>& buf,
                           xDateTime& dt) {
  const std::uint32_t status = ApiReadFileRecord(pBF, n, buf.data());
  if (status == 0) dt = frx::decodeDateTime(buf.data() + offset);
  return status;
}

}  // namespace

std::uint32_t ApiOpenFile(xBufferFile* pBF) {
  if (pBF == nullptr) return FRX_ERR_NO_DESCRIPTOR;
  // Opening an open file succeeds and keeps its handle, so no second handle is taken and lost.
  if (pBF->hFile != 0) return 0;
  int handle = 0;
  const std::uint32_t status = frx::fileDevice().open(pBF->szFileName, handle);
  if (status == 0) pBF->hFile = handle;
  return status;
}

std::uint32_t ApiCloseFile(xBufferFile* pBF) {
  if (pBF == nullptr) return FRX_ERR_NO_DESCRIPTOR;
  if (pBF->hFile == 0) return 0;
  const std::uint32_t status = frx::fileDevice().close(pBF->hFile);
  // After a failed close the handle stays, so the file still counts as open and the close can be
  // tried again.
  if (status == 0) pBF->hFile = 0;
  return status;
}

std::uint32_t ApiGetFirstRecNr() { return 1; }
std::uint32_t ApiGetLastRecNr(const xBufferFile* pBF) { return pBF->ulNrOfRecords; }
// Wraps from the last slot to 1. It also turns 0, the last written slot of an empty ring, into 1.
std::uint32_t ApiGetNextRecNr(const xBufferFile* pBF, std::uint32_t n) { return n < pBF->ulNrOfRecords ? n + 1 : 1; }
std::uint32_t ApiGetPrevRecNr(const xBufferFile* pBF, std::uint32_t n) { return n >= 2 ? n - 1 : pBF->ulNrOfRecords; }

std::uint32_t ApiFileSeek(xBufferFile* pBF, std::uint32_t n) {
  if (!isOpen(pBF)) return FRX_ERR_NOT_OPEN;
  if (n == 0 || n > pBF->ulNrOfRecords) return FRX_ERR_RECORD_NUMBER;
  return frx::fileDevice().seek(pBF->hFile, recordOffset(pBF, n));
}

std::uint32_t ApiReadFileRecord(xBufferFile* pBF, std::uint32_t n, void* buffer) {
  if (!isOpen(pBF)) return FRX_ERR_NOT_OPEN;
  if (buffer == nullptr) return FRX_ERR_ARGUMENT;
  std::uint32_t status = ApiFileSeek(pBF, n);
  if (status != 0) return status;
  std::uint32_t got = 0;
  status = frx::fileDevice().read(pBF->hFile, buffer, pBF->ulRecordLength, got);
  // The platform reports a short read as its own failure; the archive names it as a short record.
  if (status != 0 && status != COMMIF_ERR_SHORT_READ) return status;
  // The count decides even when the device reports success. After a short read the buffer may be
  // partly filled.
  return got < pBF->ulRecordLength ? static_cast<std::uint32_t>(FRX_ERR_SHORT_READ) : 0u;
}

std::uint32_t ApiWriteFileRecord(xBufferFile* pBF, std::uint32_t n, const void* buffer) {
  if (!isOpen(pBF)) return FRX_ERR_NOT_OPEN;
  if (buffer == nullptr) return FRX_ERR_ARGUMENT;
  std::uint32_t status = ApiFileSeek(pBF, n);
  if (status != 0) return status;
  // A write past the end leaves a hole, which reads back as zeros.
  std::uint32_t put = 0;
  status = frx::fileDevice().write(pBF->hFile, buffer, pBF->ulRecordLength, put);
  // A partly written record is named as such before the device's own code, because the slot now
  // holds a mix of new and old bytes.
  if (put > 0 && put < pBF->ulRecordLength) return FRX_ERR_SHORT_WRITE;
  if (status != 0) return status;
  return put < pBF->ulRecordLength ? static_cast<std::uint32_t>(FRX_ERR_SHORT_WRITE) : 0u;
}

std::uint32_t ApiFileGetSize(xBufferFile* pBF, std::uint32_t* size) {
  if (!isOpen(pBF)) return FRX_ERR_NOT_OPEN;
  if (size == nullptr) return FRX_ERR_ARGUMENT;
  std::uint64_t s = 0;
  const std::uint32_t status = fileSize(pBF, s);
  if (status == 0) *size = s > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(s);
  return status;
}

// Finds the newest record from the file alone and keeps its slot in ulLastWrittenRec, which stays
// unchanged on failure. Until the ring is full, slots fill in order and the count of whole records
// is the answer, 0 for none. A full ring is searched by the date at offset.
std::uint32_t ApiFileGetLastWrittenRec(xBufferFile* pBF, std::uint32_t offset) {
  if (pBF == nullptr) return FRX_ERR_NO_DESCRIPTOR;
  if (!isOpen(pBF)) return FRX_ERR_NOT_OPEN;
  std::uint64_t size = 0;
  std::uint32_t status = fileSize(pBF, size);
  if (status != 0) return status;
  const std::uint32_t n = pBF->ulNrOfRecords;
  const std::uint32_t k = wholeRecords(pBF, size);
  if (k < n) {
    pBF->ulLastWrittenRec = k;
    return 0;
  }
  if (n == 1) {  // one slot: nothing to search, and such records carry no date
    pBF->ulLastWrittenRec = 1;
    return 0;
  }
  // The length is tested first, as the subtraction would wrap for a record shorter than a date.
  if (pBF->ulRecordLength < kFrxDateTimeSize || offset > pBF->ulRecordLength - kFrxDateTimeSize)
    return FRX_ERR_ARGUMENT;
  std::vector<std::uint8_t> buf(pBF->ulRecordLength);
  xDateTime lb{}, m{};
  std::uint32_t LB = 1, UB = n, M = (LB + UB) / 2;
  // Halves the range towards the place where the dates drop. With dates 60 70 30 40 50, LB 1 and M
  // 3 compare 60 with 30, so UB becomes 3; then 60 against 70 moves LB to 2, M stays 2 and the
  // loop ends at slot 2.
  while (LB != M) {
    if ((status = readDateTime(pBF, LB, offset, buf, lb)) != 0) return status;
    if ((status = readDateTime(pBF, M, offset, buf, m)) != 0) return status;
    // Equal dates move LB up, so the later of two slots with the same date counts as the newer.
    if (CompareDateTime(&lb, &m) <= 0) {
      LB = M;
    } else {
      UB = M;
    }
    M = (LB + UB) / 2;
  }
  std::uint32_t last = LB;
  // M rounds down and never reaches slot n, so the loop cannot pick it. With dates 10 20 30 40 50
  // it ends at LB 4, and this comparison moves the result to 5.
  if (n >= 2 && LB == n - 1) {
    xDateTime lastDt{};
    if ((status = readDateTime(pBF, LB, offset, buf, lb)) != 0) return status;
    if ((status = readDateTime(pBF, n, offset, buf, lastDt)) != 0) return status;
    last = CompareDateTime(&lb, &lastDt) > 0 ? LB : n;
  }
  // The search assumes rising dates; a clock set back breaks that. It is kept, and said.
  if (n >= 2) {
    xDateTime found{}, after{};
    // In a full ring the slot after the newest should hold the oldest record. Equal dates raise
    // the warning too, while a failed read here only skips it.
    if (readDateTime(pBF, last, offset, buf, found) == 0 &&
        readDateTime(pBF, ApiGetNextRecNr(pBF, last), offset, buf, after) == 0 && CompareDateTime(&after, &found) >= 0) {
      ACE_ERROR((LM_WARNING, "%t FRX %s: the record after slot %u is not older; the clock may have been set back\n",
                 pBF->szFileName, last));
    }
  }
  pBF->ulLastWrittenRec = last;
  return 0;
}

std::uint32_t ApiCheckFileHeader(xBufferFile* pBF) {
  if (pBF == nullptr) return FRX_ERR_NO_DESCRIPTOR;
  if (!isOpen(pBF)) return FRX_ERR_NOT_OPEN;
  const std::uint32_t length = pBF->ulHeaderLength;
  std::uint64_t size = 0;
  if (fileSize(pBF, size) != 0 || size < length) return FRX_ERR_HEADER;
  if (length == 0) return 0;
  std::vector<std::uint8_t> header(length);
  std::uint32_t status = frx::fileDevice().seek(pBF->hFile, 0);
  if (status != 0) return status;
  std::uint32_t got = 0;
  status = frx::fileDevice().read(pBF->hFile, header.data(), length, got);
  if (status != 0) return status;
  if (length <= 2) return 0;
  std::uint16_t sum = 0;
  ChecksumCalc(header.data(), static_cast<std::uint16_t>(length - 2), &sum);
  const std::uint16_t stored = static_cast<std::uint16_t>(header[length - 2] | header[length - 1] << 8);
  if (sum != stored || length < 6) return FRX_ERR_HEADER;
  const std::uint16_t version = static_cast<std::uint16_t>(header[2] | header[3] << 8);
  const std::uint16_t recordLength = static_cast<std::uint16_t>(header[4] | header[5] << 8);
  // Kept before the comparison, so that after FRX_ERR_HEADER_FORMAT the caller can see which
  // record length the file has.
  pBF->uloldRecordLength = recordLength;
  if (version != pBF->uVer || recordLength != pBF->ulRecordLength) return FRX_ERR_HEADER_FORMAT;
  return 0;
}

std::uint32_t ApiDeleteFile(const char* name) {
  if (name == nullptr) return FRX_ERR_ARGUMENT;
  // A file that is already gone counts as deleted.
  if (::unlink(name) == 0 || errno == ENOENT) return 0;
  return COMMIF_ERR_FILE_OPERATION;
}

// The CRC-16 known from Modbus: start value 0xFFFF, reflected polynomial 0xA001, so the text
// "123456789" gives 0x4B37. No data gives 0xFFFF. pCRC may be null when the return value is
// enough.
int CalculateCRC(const void* data, std::uint32_t length, xCRC* pCRC) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint16_t crc = 0xFFFF;
  for (std::uint32_t i = 0; i < length; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : crc >> 1;
  }
  if (pCRC != nullptr) {
    pCRC->ucLowByte = static_cast<std::uint8_t>(crc & 0xFF);
    pCRC->ucHighByte = static_cast<std::uint8_t>(crc >> 8);
  }
  return crc;
}

// Adds the bytes modulo 65536. It does not notice swapped bytes, and a block of zeros has the sum
// 0.
std::uint32_t ChecksumCalc(const void* buffer, std::uint16_t length, std::uint16_t* sum) {
  if (sum == nullptr || (buffer == nullptr && length > 0)) return FRX_ERR_ARGUMENT;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::uint16_t s = 0;
  for (std::uint16_t i = 0; i < length; ++i) s = static_cast<std::uint16_t>(s + p[i]);
  *sum = s;
  return 0;
}

namespace frx {

bool initDescriptor(xBufferFile& bf, const char* path, std::uint32_t headerLength, std::uint32_t recordLength,
                    std::uint32_t nrOfRecords, std::uint16_t version) {
  // Clearing also sets the handle to 0, which makes the descriptor a closed one. It must not be
  // used on an open file, whose handle would be lost.
  std::memset(&bf, 0, sizeof bf);
  bf.ulHeaderLength = headerLength;
  bf.ulRecordLength = recordLength;
  bf.ulNrOfRecords = nrOfRecords;
  bf.uVer = version;
  // The name needs room for its end mark. When it does not fit, the sizes are set but the name
  // stays empty.
  if (path == nullptr || std::strlen(path) >= kFrxFileNameSize) return false;
  std::strcpy(bf.szFileName, path);
  return true;
}

void buildHeader(std::uint8_t (&header)[kFrxHeaderLength], std::uint16_t version, std::uint16_t recordLength) {
  std::memset(header, 0, sizeof header);
  header[2] = static_cast<std::uint8_t>(version & 0xFF);
  header[3] = static_cast<std::uint8_t>(version >> 8);
  header[4] = static_cast<std::uint8_t>(recordLength & 0xFF);
  header[5] = static_cast<std::uint8_t>(recordLength >> 8);
  std::uint16_t sum = 0;
  // The sum comes last, as it covers the version and length bytes set above. It is stored low byte
  // first, the way ApiCheckFileHeader reads it back.
  ChecksumCalc(header, kFrxHeaderLength - 2, &sum);
  header[kFrxHeaderLength - 2] = static_cast<std::uint8_t>(sum & 0xFF);
  header[kFrxHeaderLength - 1] = static_cast<std::uint8_t>(sum >> 8);
}

// length includes the two CRC bytes at the end and must be at least 2, or the subtraction wraps.
// Any change to the record after this call makes the CRC wrong.
void sealRecord(std::uint8_t* record, std::uint32_t length) {
  xCRC crc{};
  CalculateCRC(record, length - 2, &crc);
  record[length - 2] = crc.ucLowByte;
  record[length - 1] = crc.ucHighByte;
}

// A slot of zeros never matches: the CRC starts at 0xFFFF and zero bytes cannot bring it to 0.
// Holes left by a write past the end are thus told from records.
bool recordCrcMatches(const std::uint8_t* record, std::uint32_t length) {
  if (length < 3) return false;
  xCRC crc{};
  CalculateCRC(record, length - 2, &crc);
  return record[length - 2] == crc.ucLowByte && record[length - 1] == crc.ucHighByte;
}

// Writes one record to the slot after the newest, opening and closing the file around it. The
// record must already carry its CRC if its kind has one.
std::uint32_t appendRecord(xBufferFile& bf, const void* record, std::uint32_t* slot) {
  std::uint32_t status = ApiOpenFile(&bf);
  if (status != 0) return status;
  std::uint64_t size = 0;
  status = fileSize(&bf, size);
  // While the ring fills, the last slot is taken anew from the file size, so a cut record at the
  // end is overwritten. Once it is full, the remembered ulLastWrittenRec is used without a search
  // and must have been set before.
  if (status == 0 && size < bf.ulHeaderLength + static_cast<std::uint64_t>(bf.ulRecordLength) * bf.ulNrOfRecords) {
    status = ApiFileGetLastWrittenRec(&bf, 0);
  }
  if (status == 0) {
    const std::uint32_t n = ApiGetNextRecNr(&bf, bf.ulLastWrittenRec);
    status = ApiWriteFileRecord(&bf, n, record);
    if (status == 0) {
      // Moves on only after a complete write, so a failed one is tried again in the same slot.
      bf.ulLastWrittenRec = n;
      if (slot != nullptr) *slot = n;
    }
  }
  const std::uint32_t closeStatus = ApiCloseFile(&bf);
  // The first failure wins. A failed close is returned even though the record was written and the
  // slot has moved on.
  return status != 0 ? status : closeStatus;
}

}  // namespace frx
