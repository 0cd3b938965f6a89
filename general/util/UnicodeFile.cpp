/*
 * Reads text files line by line in several encodings, and builds new text in memory that is then
 * written in a chosen encoding. For reading, read() loads the whole file into mFileStream and sets
 * mFileEncoding from the byte order mark, after which getLine() decodes one character at a time.
 * For writing, initForWrite() must come first, then addLine() for each line, then write(). Both
 * directions share the same stream and encoding, so starting one discards the data of the other.
 */
#include "UnicodeFile.h"

#include "ReplaceFile.h"

#include <ace/FILE_Addr.h>
#include <ace/FILE_Connector.h>
#include <ace/FILE_IO.h>
#include <ace/Log_Msg.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace General {

namespace {

const ACE_UINT32 kByteOrderMark = 0xFEFF;

// The most significant byte goes first: 0xFEFF in 2 bytes uses shifts 8 and 0 and gives FE FF.
// With 4 bytes it gives 00 00 FE FF.
void appendBigEndian(std::vector<ACE_Byte>& aOut, ACE_UINT32 aUnit, int aBytes) {
  for (int lShift = (aBytes - 1) * 8; lShift >= 0; lShift -= 8) {
    aOut.push_back(static_cast<ACE_Byte>(aUnit >> lShift));
  }
}

void appendLittleEndian(std::vector<ACE_Byte>& aOut, ACE_UINT32 aUnit, int aBytes) {
  for (int lShift = 0; lShift < aBytes * 8; lShift += 8) {
    aOut.push_back(static_cast<ACE_Byte>(aUnit >> lShift));
  }
}

// Written under a temporary name and renamed over the target, so a failed write never leaves a
// half file behind.
int replaceFile(const ACE_CString& aFileName, const std::vector<ACE_Byte>& aData) {
  const osxfile::ReplaceResult lResult = osxfile::replaceFile(
      aFileName.c_str(), 0644, [&](int aFd) { return osxfile::writeAll(aFd, aData.data(), aData.size()); });
  if (lResult == osxfile::ReplaceResult::CreateFailed) {
    ACE_DEBUG((LM_DEBUG, ACE_TEXT("UnicodeFile::write: Unable to write to file [%C] \n"), aFileName.c_str()));
    return -1;
  }
  if (lResult != osxfile::ReplaceResult::Ok) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::write: writing [%C] failed: %m\n"), aFileName.c_str()));
    return -1;
  }
  return 0;
}

}  // namespace

UnicodeFile::UnicodeFile() : mFileEncoding(eUnknown) {}

UnicodeFile::~UnicodeFile() {}

bool UnicodeFile::isCrLf(wchar_t aChar) {
  // All 32 bits count: a character beyond U+FFFF whose low 16 bits look like CR or LF (U+2000A)
  // is text, not a line end.
  const ACE_UINT32 lChar = static_cast<ACE_UINT32>(aChar);
  return lChar == 10 || lChar == 13;
}

// Up to the final setStream, failures return without touching mFileStream or mFileEncoding, so an
// earlier file stays readable.
int UnicodeFile::read(const ACE_CString& aFileName) {
  ACE_FILE_IO lFile;
  ACE_FILE_Connector lConnector;
  if (lConnector.connect(lFile, ACE_FILE_Addr(aFileName.c_str()), nullptr, ACE_Addr::sap_any, 0, O_RDONLY, 0644) != 0) {
    ACE_DEBUG((LM_DEBUG, ACE_TEXT("UnicodeFile::read: Unable to find file [%C] \n"), aFileName.c_str()));
    return -1;
  }
  ACE_FILE_Info lInfo;
  if (lFile.get_info(lInfo) != 0 || lInfo.size_ < 0) {
    ACE_DEBUG((LM_DEBUG, ACE_TEXT("UnicodeFile::read: Unable to retrieve info from the file [%C]\n"), aFileName.c_str()));
    lFile.close();
    return -1;
  }
  const size_t lSize = static_cast<size_t>(lInfo.size_);
  // malloc(0) may return null, which would look like a failed allocation, so an empty file asks
  // for one byte.
  ACE_Byte* lData = static_cast<ACE_Byte*>(std::malloc(lSize > 0 ? lSize : 1));
  if (lData == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::read: could not allocate [%u] bytes for [%C]\n"),
               static_cast<unsigned>(lSize), aFileName.c_str()));
    lFile.close();
    return -1;
  }
  const ssize_t lResult = lSize > 0 ? lFile.recv_n(lData, lSize) : 0;
  lFile.close();
  const size_t lRead = lResult > 0 ? static_cast<size_t>(lResult) : 0;
  if (lResult < 0 || lRead != lSize) {
    // The file shrank or could not be read: keep what we had rather than half a file.
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::read: read [%u] of [%u] bytes of [%C]\n"), static_cast<unsigned>(lRead),
               static_cast<unsigned>(lSize), aFileName.c_str()));
    std::free(lData);
    return -1;
  }
  // The stream takes over lData here and frees it later, so it must not be freed in this method
  // any more.
  mFileStream.setStream(lData, lSize, true);
  getFileEncodingAndMovePointerToFirstTextByte();
  return 0;
}

void UnicodeFile::getFileEncodingAndMovePointerToFirstTextByte() {
  ACE_Byte* lData = nullptr;
  unsigned long lSize = 0;
  mFileStream.getStream(lData, lSize);
  struct Mark {
    unsigned long mLength;
    ACE_Byte mBytes[4];
    UnicodeFileEncoding mEncoding;
  };
  // The order matters: FF FE 00 00 begins with FF FE, so the four-byte marks must be tried before
  // the two-byte ones, or UTF-32 text would be taken for UTF-16.
  static const Mark kMarks[] = {
      {4, {0xFF, 0xFE, 0x00, 0x00}, eUTF32_BigEndian},
      {4, {0x00, 0x00, 0xFE, 0xFF}, eUTF32_LitleEndian},
      {3, {0xEF, 0xBB, 0xBF, 0x00}, eUTF8},
      {2, {0xFE, 0xFF, 0x00, 0x00}, eUTF16_LitleEndian},
      {2, {0xFF, 0xFE, 0x00, 0x00}, eUTF16_BigEndian},
  };
  for (const Mark& lMark : kMarks) {
    if (lSize >= lMark.mLength && std::memcmp(lData, lMark.mBytes, lMark.mLength) == 0) {
      mFileEncoding = lMark.mEncoding;
      mFileStream.setPointerToBOB();
      mFileStream.movePointer(static_cast<long>(lMark.mLength));
      return;
    }
  }
  // Without a mark the text is read as single bytes from the very start. This includes an empty
  // file, for which getLine returns -1 at once.
  mFileEncoding = eASCII;
  mFileStream.setPointerToBOB();
}

// Bytes per unit as getLine reads them. 0 means no encoding is known yet, and getLine then gives
// up instead of looping without progress.
unsigned long UnicodeFile::charWidth() const {
  switch (mFileEncoding) {
    case eUTF32_BigEndian:
    case eUTF32_LitleEndian: return 4;
    case eUTF16_BigEndian:
    case eUTF16_LitleEndian: return 2;
    case eASCII:
    case eUTF8: return 1;
    default: return 0;
  }
}

int UnicodeFile::readChar(unsigned long aWidth, ACE_UINT32& aChar) {
  ACE_Byte lBytes[4] = {0, 0, 0, 0};
  // Checking the remainder first catches a cut-off last unit, such as one single byte at the end
  // of UTF-16 text.
  if (mFileStream.getRemaining() < aWidth || mFileStream.read(lBytes, aWidth) != 0) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::getLine: error reading file stream.\n")));
    return -1;
  }
  switch (mFileEncoding) {
    case eUTF32_BigEndian:  // mark FF FE 00 00: little-endian units
      // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more
      // shifted by 24 does not fit a signed int.
      aChar = lBytes[0] | (lBytes[1] << 8) | (lBytes[2] << 16) | (static_cast<ACE_UINT32>(lBytes[3]) << 24);
      break;
    case eUTF32_LitleEndian:  // mark 00 00 FE FF: big-endian units
      aChar = (static_cast<ACE_UINT32>(lBytes[0]) << 24) | (lBytes[1] << 16) | (lBytes[2] << 8) | lBytes[3];
      break;
    case eUTF16_LitleEndian:  // mark FE FF: big-endian units
      aChar = (lBytes[0] << 8) | lBytes[1];
      break;
    case eUTF16_BigEndian:  // mark FF FE: little-endian units
      aChar = lBytes[0] | (lBytes[1] << 8);
      break;
    default:
      // UTF-8 also lands here and is not decoded: the bytes C3 A9 become two characters. write()
      // stores one byte per character for UTF-8, so lines passed on unchanged keep their bytes.
      aChar = lBytes[0];
      break;
  }
  return 1;
}

// Returns 0 with a line stripped of its line end, or -1 at the end of the data, on a read error or
// on a zero character. After an error aLine may hold the part read so far.
int UnicodeFile::getLine(ACE_WString& aLine) {
  aLine.clear();
  bool lLineEndSeen = false;
  ACE_UINT32 lLineEnd = 0;
  while (!mFileStream.isEOB()) {
    const unsigned long lWidth = charWidth();
    if (lWidth == 0) {
      return -1;
    }
    ACE_UINT32 lChar = 0;
    if (readChar(lWidth, lChar) < 0) {
      return -1;
    }
    if (lChar == 0) {
      return -1;
    }
    const wchar_t lWide = static_cast<wchar_t>(lChar);
    if (!lLineEndSeen) {
      if (!isCrLf(lWide)) {
        aLine += lWide;
        continue;
      }
      lLineEndSeen = true;
      lLineEnd = lChar;
      continue;  // at the end of the buffer the loop stops by itself
    }
    // A line end is CR, LF or the two together in either order. "a\r\nb" uses up both characters,
    // while in "a\n\nb" the second LF is put back and produces an empty line on the next call.
    if (!isCrLf(lWide) || lChar == lLineEnd) {
      // Not part of this line end: it belongs to the next line.
      mFileStream.movePointer(-static_cast<long>(lWidth));
    }
    break;
  }
  // An empty last line cannot be told from the end of the data: both give -1.
  if (aLine.length() == 0 && mFileStream.isEOB()) {
    return -1;
  }
  return 0;
}

void UnicodeFile::initForWrite() {
  mFileStream.resetData();
  mFileEncoding = eUTF32_BigEndian;
  const ACE_UINT32 lMark = kByteOrderMark;
  // The mark is stored in the byte order of the machine, like the units from addLine, and write()
  // copies units out the same way.
  mFileStream.write(reinterpret_cast<const ACE_Byte*>(&lMark), sizeof lMark);
}

int UnicodeFile::addLine(const ACE_WString& aLine) {
  if (mFileEncoding != eUTF32_BigEndian) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::addLine: File is not initialized for using UTF 32 Big Endian!\n")));
    return -1;
  }
  std::vector<ACE_UINT32> lUnits;
  lUnits.reserve(aLine.length() + 1);
  for (size_t i = 0; i < aLine.length(); ++i) {
    lUnits.push_back(static_cast<ACE_UINT32>(aLine[i]));
  }
  // A line that already ends in LF gets no second one; an empty line becomes a single LF.
  if (lUnits.empty() || lUnits.back() != 10) {
    lUnits.push_back(10);
  }
  // FileStream::write inserts at the position, so it must be at the end or the new line would land
  // inside earlier text.
  mFileStream.setPointerToEOB();
  if (mFileStream.write(reinterpret_cast<const ACE_Byte*>(lUnits.data()), lUnits.size() * sizeof(ACE_UINT32)) != 0) {
    return -1;
  }
  return 0;
}

int UnicodeFile::write(const ACE_CString& aFileName, UnicodeFileEncoding aEncoding) {
  // Only 32-bit units can be converted below, so text loaded from a file in another encoding is
  // refused.
  if (mFileEncoding != eUTF32_BigEndian) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::write: internal data not in UTF32 Big Endian format!\n")));
    return -1;
  }
  ACE_Byte* lData = nullptr;
  unsigned long lSize = 0;
  mFileStream.getStream(lData, lSize);
  const size_t lUnitCount = lSize / sizeof(ACE_UINT32);
  std::vector<ACE_Byte> lOut;
  switch (aEncoding) {
    case eUTF32_BigEndian:
    case eUTF32_LitleEndian:
      lOut.reserve(lUnitCount * 4);
      break;
    case eUTF16_BigEndian:
    case eUTF16_LitleEndian:
      lOut.reserve(lUnitCount * 2);
      break;
    case eUTF8:
      lOut.push_back(0xEF);
      lOut.push_back(0xBB);
      lOut.push_back(0xBF);
      lOut.reserve(lUnitCount + 3);
      break;
    case eASCII:
      lOut.reserve(lUnitCount);
      break;
    default:
      ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::write: conversion to encoding[%d] not supported!\n"),
                 static_cast<int>(aEncoding)));
      ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::write: No data to write to file!\n")));
      return -1;
  }
  for (size_t i = 0; i < lUnitCount; ++i) {
    ACE_UINT32 lUnit;
    // lData is a plain byte buffer, and memcpy reads a unit from it without breaking aliasing
    // rules.
    std::memcpy(&lUnit, lData + i * sizeof lUnit, sizeof lUnit);
    switch (aEncoding) {
      // For the 32-bit and 16-bit encodings the stored mark is converted like any other unit, so
      // the output starts with a mark in matching byte order.
      case eUTF32_BigEndian: appendBigEndian(lOut, lUnit, 4); break;
      case eUTF32_LitleEndian: appendLittleEndian(lOut, lUnit, 4); break;
      case eUTF16_BigEndian: appendBigEndian(lOut, lUnit & 0xFFFF, 2); break;
      case eUTF16_LitleEndian: appendLittleEndian(lOut, lUnit & 0xFFFF, 2); break;
      default:
        // Single bytes: the leading mark is dropped (UTF-8 got its own above).
        if (i > 0 || lUnit != kByteOrderMark) {
          lOut.push_back(static_cast<ACE_Byte>(lUnit));
        }
        break;
    }
  }
  // An ASCII file of no lines.
  if (lOut.empty()) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("UnicodeFile::write: No data to write to file!\n")));
    return -1;
  }
  return replaceFile(aFileName, lOut);
}

}  // namespace General
