#pragma once
// Reads a text file in one of the common Unicode encodings (recognised by its byte-order mark) line
// by line into wide strings, and collects wide lines in memory to write them in a chosen encoding.
//
// The encoding stored by read() names the mark's byte order read as a little-endian number, which
// is the opposite of the file's order for the UTF-16 and UTF-32 marks; decoding follows the file.
// While writing, the buffer holds 32-bit units in host order beginning with U+FEFF, marked by
// eUTF32_BigEndian.
#include <ace/SString.h>

#include "FileStream.h"

namespace General {

class UnicodeFile {
 public:
  enum UnicodeFileEncoding {
    eUnknown = 0,
    eASCII = 1,
    eUTF8 = 2,
    eUTF16_BigEndian = 3,
    eUTF16_LitleEndian = 4,
    eUTF32_BigEndian = 5,
    eUTF32_LitleEndian = 6
  };

  UnicodeFile();
  virtual ~UnicodeFile();
  UnicodeFile(const UnicodeFile&) = delete;
  UnicodeFile& operator=(const UnicodeFile&) = delete;

  // Loads the whole file and recognises its mark. 0, or -1 (logged; buffer and encoding unchanged).
  int read(const ACE_CString& aFileName);
  void getFileEncodingAndMovePointerToFirstTextByte();
  // The next line without its line end (CR, LF, CR LF or LF CR). 0, or -1 when nothing is left,
  // at a zero character, or on a truncated character.
  int getLine(ACE_WString& aLine);

  void initForWrite();
  // Appends the line and a line feed (unless it already ends with one). 0, or -1 when the buffer
  // is not prepared for writing.
  int addLine(const ACE_WString& aLine);
  // Writes the collected lines in aEncoding (replacing the file as a whole). 0, or -1 (logged).
  int write(const ACE_CString& aFileName, UnicodeFileEncoding aEncoding);

  bool isEOB() const { return mFileStream.isEOB(); }
  void clearBuffer() { mFileStream.resetData(); }
  static bool isCrLf(wchar_t aChar);

  UnicodeFileEncoding getFileEncoding() const { return mFileEncoding; }

 private:
  // 1 a character was read, -1 (logged) when the buffer ends inside one.
  int readChar(unsigned long aWidth, ACE_UINT32& aChar);
  unsigned long charWidth() const;

  FileStream mFileStream;
  UnicodeFileEncoding mFileEncoding;
};

}  // namespace General
