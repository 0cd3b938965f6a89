// Header check and conversion of the headered archive files.
#include "FrxConversion.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlatformStatus.h"
#include "ReplaceFile.h"

namespace frx {
namespace {

// A short read reported by the device is not passed on as such: the byte count decides, and too
// few bytes give FRX_ERR_SHORT_READ. Other device errors are returned unchanged.
std::uint32_t readAt(xBufferFile& bf, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t length) {
  std::uint32_t status = fileDevice().seek(bf.hFile, offset);
  if (status != 0) return status;
  std::uint32_t got = 0;
  status = fileDevice().read(bf.hFile, buffer, length, got);
  if (status != 0 && status != COMMIF_ERR_SHORT_READ) return status;
  return got < length ? static_cast<std::uint32_t>(FRX_ERR_SHORT_READ) : 0u;
}

// Writes the new file: header, then each old record mapped and sealed. The source stays open and
// untouched; a read error gives up and leaves it as it is.
std::uint32_t convert(xBufferFile& bf, std::uint64_t sourceHeader, std::uint32_t oldLength, std::uint32_t count,
                      const OldRecordMap& map) {
  // The callback can only answer true or false, so a read error is kept here and is returned in
  // place of the general write error below.
  std::uint32_t failed = 0;
  const std::uint32_t length = bf.ulRecordLength;
  const auto result = osxfile::replaceFile(bf.szFileName, 0644, [&](int fd) {
    std::uint8_t header[kFrxHeaderLength];
    buildHeader(header, bf.uVer, static_cast<std::uint16_t>(length));
    if (!osxfile::writeAll(fd, header, sizeof header)) return false;
    std::vector<std::uint8_t> old(oldLength), fresh(length);
    // With count 0 the loop does nothing and the new file is a bare header, which is why
    // startAfresh may pass a null map.
    for (std::uint32_t i = 0; i < count; ++i) {
      failed = readAt(bf, sourceHeader + static_cast<std::uint64_t>(i) * oldLength, old.data(), oldLength);
      if (failed != 0) return false;
      // The buffer is reused, so without this a map that fills only part of the record would carry
      // over bytes of the previous one.
      std::fill(fresh.begin(), fresh.end(), 0);
      map(old.data(), fresh.data());
      sealRecord(fresh.data(), length);
      if (!osxfile::writeAll(fd, fresh.data(), length)) return false;
    }
    return true;
  });
  if (result == osxfile::ReplaceResult::Ok) return 0;
  if (failed != 0) return failed;
  return result == osxfile::ReplaceResult::CreateFailed ? static_cast<std::uint32_t>(FRX_ERR_NOT_OPEN)
                                                        : static_cast<std::uint32_t>(FRX_ERR_SHORT_WRITE);
}

// Whole old records behind `header`, at most the ring's size (a ring never held more).
std::uint32_t oldRecords(const xBufferFile& bf, std::uint64_t size, std::uint64_t header, std::uint32_t oldLength) {
  // Division drops an incomplete tail: 1050 bytes behind the header with records of 100 give 10. A
  // file no longer than its header gives 0, which also keeps the unsigned subtraction from
  // wrapping.
  const std::uint64_t k = size > header ? (size - header) / oldLength : 0;
  if (k > bf.ulNrOfRecords) {
    ACE_ERROR((LM_WARNING, "%t FRX %s: %u old records, only the first %u are converted\n", bf.szFileName,
               static_cast<unsigned>(k), bf.ulNrOfRecords));
    return bf.ulNrOfRecords;
  }
  return static_cast<std::uint32_t>(k);
}

// A file without a valid header is taken as the headerless format only when it plainly is one:
// empty, or whole old records of which the first carries a valid CRC.
bool plainlyHeaderless(xBufferFile& bf, std::uint64_t size, std::uint32_t oldLength) {
  if (size == 0) return true;
  if (size % oldLength != 0) return false;
  std::vector<std::uint8_t> first(oldLength);
  return readAt(bf, 0, first.data(), oldLength) == 0 && recordCrcMatches(first.data(), oldLength);
}

// Closes the handle itself, so callers return right after it. The old file is moved to its new
// name before another is opened under the original one; if the move fails, no new file is started.
std::uint32_t startAfresh(xBufferFile& bf, const char* why) {
  ApiCloseFile(&bf);
  const std::uint32_t status = setAside(bf.szFileName);
  if (status != 0) {
    ACE_ERROR((LM_ERROR, "%t FRX %s: %s, and it cannot be set aside (error=%u); left as it is\n", bf.szFileName, why,
               status));
    return status;
  }
  ACE_ERROR((LM_ERROR, "%t FRX %s: %s; set aside as a .bad file, a new file is started\n", bf.szFileName, why));
  std::uint32_t opened = ApiOpenFile(&bf);
  if (opened != 0) return opened;
  const std::uint32_t written = convert(bf, 0, 1, 0, nullptr);
  ApiCloseFile(&bf);
  return written;
}

}  // namespace

// Takes the first free name from .bad-1 to .bad-999, so files set aside earlier survive.
std::uint32_t setAside(const char* path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string target = std::string(path) + ".bad-" + std::to_string(n);
    // link() never replaces an existing name; the original name goes only once the new one exists.
    if (::link(path, target.c_str()) == 0) {
      ::unlink(path);
      return 0;
    }
    // A taken name leads to the next number; another error ends the search.
    if (errno != EEXIST) break;
  }
  return COMMIF_ERR_FILE_OPERATION;
}

// Needs an open handle. A file whose descriptor has another header length, or one that already has
// content, is left alone and gives 0.
std::uint32_t writeHeaderWhenEmpty(xBufferFile& bf) {
  if (bf.ulHeaderLength != kFrxHeaderLength) return 0;
  std::uint32_t size = 0;
  std::uint32_t status = ApiFileGetSize(&bf, &size);
  if (status != 0 || size != 0) return status;
  std::uint8_t header[kFrxHeaderLength];
  buildHeader(header, bf.uVer, static_cast<std::uint16_t>(bf.ulRecordLength));
  if ((status = fileDevice().seek(bf.hFile, 0)) != 0) return status;
  std::uint32_t put = 0;
  status = fileDevice().write(bf.hFile, header, kFrxHeaderLength, put);
  if (status != 0) return status;
  return put < kFrxHeaderLength ? static_cast<std::uint32_t>(FRX_ERR_SHORT_WRITE) : 0u;
}

// Opens the file and lets the header check decide between leaving, converting and starting afresh.
// headerlessLength must not be zero, as it is used as a divisor.
std::uint32_t setUpHeaderedFile(xBufferFile& bf, const OldFormats& formats) {
  std::uint32_t status = ApiOpenFile(&bf);
  if (status != 0) return status;
  const std::uint32_t check = ApiCheckFileHeader(&bf);
  if (check == 0) return ApiCloseFile(&bf);
  std::uint64_t size = 0;
  if ((status = fileDevice().size(bf.hFile, size)) != 0) {
    ApiCloseFile(&bf);
    return status;
  }
  if (check == FRX_ERR_HEADER) {
    if (!plainlyHeaderless(bf, size, formats.headerlessLength)) return startAfresh(bf, "header damaged");
    if (size > 0)
      ACE_ERROR((LM_INFO, "%t FRX %s: converting %u records of the headerless format\n", bf.szFileName,
                 static_cast<unsigned>(size / formats.headerlessLength)));
    // An empty file gives count 0 here, so the conversion writes just the header.
    const std::uint32_t count = oldRecords(bf, size, 0, formats.headerlessLength);
    status = convert(bf, 0, formats.headerlessLength, count, formats.headerless);
  } else if (check == FRX_ERR_HEADER_FORMAT) {
    const std::uint32_t oldLength = bf.uloldRecordLength;
    // Two bytes of a record are its CRC, so a length below 3 leaves no data, and the subtraction
    // for keep below would yield zero or wrap.
    if (oldLength < 3) return startAfresh(bf, ("header names record length " + std::to_string(oldLength)).c_str());
    std::uint8_t version[2] = {};
    readAt(bf, 2, version, 2);
    // Low byte first: bytes 2 and 1 make 258. The number serves the log lines and does not steer
    // the conversion.
    const unsigned v = static_cast<unsigned>(version[0] | version[1] << 8);
    if (oldLength > bf.ulRecordLength)
      ACE_ERROR((LM_WARNING, "%t FRX %s: version %u records of %u bytes are cut to %u bytes\n", bf.szFileName, v,
                 oldLength, bf.ulRecordLength));
    ACE_ERROR((LM_INFO, "%t FRX %s: converting version %u, record length %u\n", bf.szFileName, v, oldLength));
    // The old CRC is not copied. From 100 to 80 bytes keep is 78 and the tail is lost; from 60 to
    // 80 it is 58, bytes 58 to 77 stay zero, and the new CRC follows.
    const std::uint32_t keep = std::min(oldLength, bf.ulRecordLength) - 2;
    const std::uint32_t count = oldRecords(bf, size, kFrxHeaderLength, oldLength);
    status = convert(bf, kFrxHeaderLength, oldLength, count,
                     [keep](const std::uint8_t* old, std::uint8_t* fresh) { std::copy(old, old + keep, fresh); });
  } else {
    status = check;
  }
  // The handle is closed after a failure too; an error from the conversion takes precedence over
  // one from the close.
  const std::uint32_t closed = ApiCloseFile(&bf);
  if (status != 0) ACE_ERROR((LM_ERROR, "%t FRX %s: set-up failed, error=%u; the file is left as it is\n", bf.szFileName, status));
  return status != 0 ? status : closed;
}

}  // namespace frx
