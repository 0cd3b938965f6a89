/*
 * Checks how UnicodeFile splits text files into lines and writes lines back out, comparing against
 * hand-built byte strings and against files converted by the system's iconv. Reading goes through
 * read and then getLine until it returns -1; writing goes through initForWrite, addLine and then
 * write with a target encoding. The fixture supplies the folder, the input files and the
 * conversions. Where a refusal or a read error is expected, a ThreadLogCapture is created before
 * the failing call so that the message can be checked too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CapturedLog.h"
#include "TempRoot.h"
#include "UnicodeFile.h"

namespace {

using General::UnicodeFile;

// Built with an explicit length (the literal constructor trips a false compiler warning in ACE).
ACE_WString wide(const std::wstring& aText) { return ACE_WString(aText.c_str(), aText.size()); }

// GoogleTest builds a fresh fixture for each test, so tests may use the same file names. Inside
// one test a repeated name overwrites the earlier file.
class UnicodeFileTest : public ::testing::Test {
 protected:
  // Only joins the name to the folder and creates nothing, so it also serves for files that have
  // to be missing.
  std::string path(const std::string& aName) const { return mRoot.dir() + "/" + aName; }

  std::string put(const std::string& aName, const std::string& aBytes) const {
    const std::string lPath = path(aName);
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a caller reads it. Binary mode keeps CR and LF as given, and streaming a std::string
    // also writes its zero bytes.
    std::ofstream(lPath, std::ios::binary) << aBytes;
    return lPath;
  }

  // Runs the system's iconv on a file; true when it succeeded.
  bool iconv(const std::string& aFrom, const std::string& aTo, const std::string& aIn, const std::string& aOut) const {
    testsupport::ChildProcess lIconv({"/usr/bin/iconv", "-f", aFrom, "-t", aTo, "-o", aOut, aIn});
    // The exit code is looked at only after wait has returned true, so a conversion that isn't
    // finished within 20 seconds counts as failed.
    return lIconv.wait(std::chrono::seconds(20)) && lIconv.exitCode() == 0;
  }

  // Every line getLine hands out until it reports -1.
  static std::vector<std::wstring> lines(UnicodeFile& aFile) {
    std::vector<std::wstring> lLines;
    ACE_WString lLine;
    while (aFile.getLine(lLine) == 0) {
      // Built from pointer and length, so a zero character inside a line would show up in the
      // comparison instead of cutting the text short.
      lLines.push_back(std::wstring(lLine.c_str(), lLine.length()));
      // Stops at 101 lines, so a getLine that never reports the end makes the comparison fail
      // instead of hanging the test.
      if (lLines.size() > 100) break;
    }
    return lLines;
  }

  testsupport::TempRoot mRoot;
};

// CR LF and LF CR pair up into one line end, while two equal characters count as two: A CR CR B
// gives A, an empty line and B. A last line without a line end is still handed out.
TEST_F(UnicodeFileTest, ReadsLinesByByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    // For reading, the mark FF FE is expected as eUTF16_BigEndian and FE FF as eUTF16_LitleEndian.
    // The table in WritesEachEncoding pairs the same enumerators with the opposite marks, so don't
    // copy rows from one table to the other.
    UnicodeFile::UnicodeFileEncoding encoding;
    std::vector<std::wstring> lines;
  };
  // Rows with zero bytes pass an explicit length, because the string would otherwise end at the
  // first zero. Literals are split before A and B, since a hex escape would take those letters as
  // further digits.
  const Case kCases[] = {
      {"no mark, mixed line ends", std::string("A\r\nB\n\nC"), UnicodeFile::eASCII, {L"A", L"B", L"", L"C"}},
      {"LF CR is one line end", std::string("A\n\rB"), UnicodeFile::eASCII, {L"A", L"B"}},
      {"CR CR is two", std::string("A\r\rB\n"), UnicodeFile::eASCII, {L"A", L"", L"B"}},
      {"UTF-8 mark", std::string("\xEF\xBB\xBFOK\r\n"), UnicodeFile::eUTF8, {L"OK"}},
      {"UTF-8 bytes are not combined", std::string("\xEF\xBB\xBF\xC2\xB0"), UnicodeFile::eUTF8, {L"\u00c2\u00b0"}},
      {"FF FE", std::string("\xFF\xFE" "A\0\r\0\n\0", 8), UnicodeFile::eUTF16_BigEndian, {L"A"}},
      {"FE FF", std::string("\xFE\xFF\0A\0\n\x03\xA9", 8), UnicodeFile::eUTF16_LitleEndian, {L"A", L"\u03a9"}},
      {"FF FE 00 00", std::string("\xFF\xFE\0\0" "B\0\0\0\n\0\0\0\xAC\x20\0\0", 16), UnicodeFile::eUTF32_BigEndian,
       {L"B", L"\u20ac"}},
      {"00 00 FE FF", std::string("\0\0\xFE\xFF\0\0\0H\0\0\0i\0\0\0\r\0\0\0\n", 20), UnicodeFile::eUTF32_LitleEndian,
       {L"Hi"}},
      {"mark only", std::string("\xFF\xFE"), UnicodeFile::eUTF16_BigEndian, {}},
      {"empty file", std::string(), UnicodeFile::eASCII, {}},
  };
  for (const Case& c : kCases) {
    UnicodeFile lFile;
    ASSERT_EQ(lFile.read(ACE_CString(put("in.txt", c.bytes).c_str())), 0) << c.what;
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the four-byte row fails if
    // only the first two bytes decide.
    EXPECT_EQ(lFile.getFileEncoding(), c.encoding) << c.what;
    EXPECT_EQ(lines(lFile), c.lines) << c.what;
    ACE_WString lLine;
    // After the end, one more call must report -1 again rather than repeat the last line or start
    // over.
    EXPECT_EQ(lFile.getLine(lLine), -1) << c.what;
    EXPECT_TRUE(lFile.isEOB()) << c.what;
  }
}

// Characters beyond U+FFFF whose low 16 bits are those of CR or LF stay in the line.
TEST_F(UnicodeFileTest, SupplementaryCharactersAreNotLineEnds) {
  // The text holds U+2000A and U+1000D, whose low 16 bits are 0x000A and 0x000D. Only the LF
  // between C and D ends a line, so two lines are expected. The leading U+FEFF turns into the mark
  // FF FE 00 00 that read needs to recognise UTF-32.
  const std::string lSource = put("cjk.txt", "\xEF\xBB\xBF" "A\xF0\xA0\x80\x8A" "B\xF0\x90\x80\x8D" "C\nD");
  const std::string lUtf32 = path("cjk32.txt");
  ASSERT_TRUE(iconv("UTF-8", "UTF-32LE", lSource, lUtf32));
  UnicodeFile lFile;
  ASSERT_EQ(lFile.read(ACE_CString(lUtf32.c_str())), 0);
  // Each supplementary character is expected as a single wchar_t, which needs a 32-bit wchar_t as
  // on Linux.
  EXPECT_EQ(lines(lFile), (std::vector<std::wstring>{L"A\U0002000AB\U0001000DC", L"D"}));

  struct Case {
    wchar_t c;
    bool lineEnd;
  };
  // 0x010A and 0x0A0A catch a test that looks only at the low byte; 0x2000A and 0x1000D catch one
  // that cuts the character to 16 bits.
  const Case kCases[] = {{L'\n', true}, {L'\r', true}, {L'a', false}, {0x010A, false},
                         {0x0A0A, false}, {0x2000A, false}, {0x1000D, false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(UnicodeFile::isCrLf(c.c), c.lineEnd) << std::hex << static_cast<unsigned>(c.c);
  }
}

// A file without a mark is read byte by byte, which decodes ISO 8859-1 exactly.
TEST_F(UnicodeFileTest, ReadsIso8859FileMadeByIconv) {
  // The source carries no leading U+FEFF, which ISO 8859-1 could not represent. The converted file
  // therefore starts directly with text and is reported as eASCII.
  const std::string lSource = put("latin.txt", "25 \xC2\xB0" "C\r\n\xC2\xB5V \xC3\xA9t\xC3\xA9\n");
  const std::string lLatin = path("latin1.txt");
  ASSERT_TRUE(iconv("UTF-8", "ISO-8859-1", lSource, lLatin));
  UnicodeFile lFile;
  ASSERT_EQ(lFile.read(ACE_CString(lLatin.c_str())), 0);
  EXPECT_EQ(lFile.getFileEncoding(), UnicodeFile::eASCII);
  EXPECT_EQ(lines(lFile), (std::vector<std::wstring>{L"25 \u00b0C", L"\u00b5V \u00e9t\u00e9"}));
}

TEST_F(UnicodeFileTest, ZeroCharacterEndsWithError) {
  UnicodeFile lFile;
  // The length of 5 gets the zero byte into the file. It stands in the first line, so the very
  // first getLine must fail although AB comes before it.
  ASSERT_EQ(lFile.read(ACE_CString(put("nul.txt", std::string("AB\0CD", 5)).c_str())), 0);
  ACE_WString lLine;
  EXPECT_EQ(lFile.getLine(lLine), -1);
}

TEST_F(UnicodeFileTest, TruncatedCharacterIsAReadError) {
  UnicodeFile lFile;
  // After the mark come A, LF, CR and a single byte 42, which is half a UTF-16 character. LF CR is
  // one line end, so the first getLine returns A and the second one meets the half character.
  ASSERT_EQ(lFile.read(ACE_CString(put("odd.txt", std::string("\xFF\xFE" "A\0\n\0\r\0B", 9)).c_str())), 0);
  testsupport::ThreadLogCapture lLog;
  ACE_WString lLine;
  EXPECT_EQ(lFile.getLine(lLine), 0);
  EXPECT_EQ(std::wstring(lLine.c_str()), L"A");
  EXPECT_EQ(lFile.getLine(lLine), -1);
  // The plain end of the file also returns -1; only the message tells a read error apart from it.
  EXPECT_TRUE(lLog.contains("UnicodeFile::getLine: error reading file stream.")) << lLog.text();
}

TEST_F(UnicodeFileTest, FailedReadKeepsThePreviousFile) {
  UnicodeFile lFile;
  ASSERT_EQ(lFile.read(ACE_CString(put("ok.txt", "one\ntwo\n").c_str())), 0);
  ACE_WString lLine;
  ASSERT_EQ(lFile.getLine(lLine), 0);
  // A failed read has to leave content, encoding and reading position alone. The line one is
  // already taken, so the next getLine must return two, not one again.
  EXPECT_EQ(lFile.read(ACE_CString(path("missing.txt").c_str())), -1);
  EXPECT_EQ(lFile.getFileEncoding(), UnicodeFile::eASCII);
  ASSERT_EQ(lFile.getLine(lLine), 0);
  EXPECT_EQ(std::wstring(lLine.c_str()), L"two");
}

TEST_F(UnicodeFileTest, WritesEachEncoding) {
  struct Case {
    UnicodeFile::UnicodeFileEncoding encoding;
    std::string bytes;
  };
  // Every row is AB plus the LF that addLine appends. With UTF-16 that is a 2-byte mark and three
  // 2-byte units, 8 bytes; with UTF-32 it is 4 + 3 * 4 = 16. The eASCII row has no mark.
  const Case kCases[] = {
      {UnicodeFile::eUTF16_BigEndian, std::string("\xFE\xFF\0A\0B\0\n", 8)},
      {UnicodeFile::eUTF16_LitleEndian, std::string("\xFF\xFE" "A\0B\0\n\0", 8)},
      {UnicodeFile::eUTF32_BigEndian, std::string("\0\0\xFE\xFF\0\0\0A\0\0\0B\0\0\0\n", 16)},
      {UnicodeFile::eUTF32_LitleEndian, std::string("\xFF\xFE\0\0" "A\0\0\0B\0\0\0\n\0\0\0", 16)},
      {UnicodeFile::eASCII, std::string("AB\n")},
      {UnicodeFile::eUTF8, std::string("\xEF\xBB\xBF" "AB\n")},
  };
  for (const Case& c : kCases) {
    UnicodeFile lFile;
    lFile.initForWrite();
    ASSERT_EQ(lFile.addLine(wide(L"AB")), 0);
    // All rows write to the same file. The 3-byte eASCII output follows a 16-byte one, so leftover
    // bytes would fail the comparison.
    const std::string lPath = path("out.txt");
    ASSERT_EQ(lFile.write(ACE_CString(lPath.c_str()), c.encoding), 0) << c.encoding;
    EXPECT_EQ(testsupport::readFile(lPath), c.bytes) << c.encoding;
  }
}

TEST_F(UnicodeFileTest, AddLineEndsEachLineOnce) {
  UnicodeFile lFile;
  lFile.initForWrite();
  // This line already ends in LF and gets no second one, while the empty text becomes a bare LF
  // and y gets its own.
  EXPECT_EQ(lFile.addLine(wide(L"x\n")), 0);
  EXPECT_EQ(lFile.addLine(wide(L"")), 0);
  EXPECT_EQ(lFile.addLine(wide(L"y")), 0);
  const std::string lPath = path("lines.txt");
  ASSERT_EQ(lFile.write(ACE_CString(lPath.c_str()), UnicodeFile::eASCII), 0);
  EXPECT_EQ(testsupport::readFile(lPath), "x\n\ny\n");
}

TEST_F(UnicodeFileTest, RefusalsAreLoggedAndLeaveNoFile) {
  // All refused writes aim at this one path, so the single check near the end shows that none of
  // them created the file.
  const std::string lPath = path("refused.txt");
  {
    // Without initForWrite a new object is not in the internal form, so both addLine and write
    // refuse.
    UnicodeFile lFile;
    testsupport::ThreadLogCapture lLog;
    EXPECT_EQ(lFile.addLine(wide(L"x")), -1);
    EXPECT_TRUE(lLog.contains("UnicodeFile::addLine: File is not initialized for using UTF 32 Big Endian!"));
    EXPECT_EQ(lFile.write(ACE_CString(lPath.c_str()), UnicodeFile::eASCII), -1);
    EXPECT_TRUE(lLog.contains("UnicodeFile::write: internal data not in UTF32 Big Endian format!"));
  }
  {
    UnicodeFile lFile;
    lFile.initForWrite();
    lFile.addLine(wide(L"x"));
    testsupport::ThreadLogCapture lLog;
    // An unsupported encoding yields no bytes, so the same call goes on to log the missing data as
    // well.
    EXPECT_EQ(lFile.write(ACE_CString(lPath.c_str()), static_cast<UnicodeFile::UnicodeFileEncoding>(7)), -1);
    EXPECT_TRUE(lLog.contains("UnicodeFile::write: conversion to encoding[7] not supported!"));
    EXPECT_TRUE(lLog.contains("UnicodeFile::write: No data to write to file!"));
  }
  {
    UnicodeFile lFile;
    lFile.initForWrite();
    testsupport::ThreadLogCapture lLog;
    // An initialised object without lines is refused; no empty file is written.
    EXPECT_EQ(lFile.write(ACE_CString(lPath.c_str()), UnicodeFile::eASCII), -1);
    EXPECT_TRUE(lLog.contains("UnicodeFile::write: No data to write to file!"));
  }
  {
    // A file read in big-endian UTF-32 is not the internal form.
    UnicodeFile lFile;
    ASSERT_EQ(lFile.read(ACE_CString(put("be32.txt", std::string("\0\0\xFE\xFF\0\0\0A", 8)).c_str())), 0);
    EXPECT_EQ(lFile.getFileEncoding(), UnicodeFile::eUTF32_LitleEndian);
    testsupport::ThreadLogCapture lLog;
    EXPECT_EQ(lFile.write(ACE_CString(lPath.c_str()), UnicodeFile::eUTF16_BigEndian), -1);
    EXPECT_TRUE(lLog.contains("UnicodeFile::write: internal data not in UTF32 Big Endian format!"));
  }
  EXPECT_FALSE(testsupport::fileExists(lPath));
  UnicodeFile lFile;
  lFile.initForWrite();
  lFile.addLine(wide(L"x"));
  // Missing folders are not created by write; the call fails.
  EXPECT_EQ(lFile.write(ACE_CString(path("no/such/dir/out.txt").c_str()), UnicodeFile::eASCII), -1);
}

TEST_F(UnicodeFileTest, WriteReplacesTheFileWhole) {
  // The old content is far longer than the new 4 bytes, so writing over it without truncating
  // would leave some of it behind.
  const std::string lPath = put("replace.txt", std::string(5000, 'o'));
  UnicodeFile lFile;
  lFile.initForWrite();
  lFile.addLine(wide(L"new"));
  ASSERT_EQ(lFile.write(ACE_CString(lPath.c_str()), UnicodeFile::eASCII), 0);
  EXPECT_EQ(testsupport::readFile(lPath), "new\n");
  // Nothing but the file itself is left in the folder.
  UnicodeFile lAgain;
  lAgain.initForWrite();
  lAgain.addLine(wide(L"x"));
  EXPECT_EQ(lAgain.write(ACE_CString(lPath.c_str()), UnicodeFile::eASCII), 0);
  int lEntries = 0;
  for (const auto& lEntry : std::filesystem::directory_iterator(mRoot.dir())) {
    (void)lEntry;
    ++lEntries;
  }
  EXPECT_EQ(lEntries, 1);
}

const wchar_t* const kText[] = {L"Methane 25 \u00b0C", L"\u00b5V \u03a9 \u20ac", L"", L"end"};
// The lines of kText in UTF-8, each ended by LF as addLine does, so the two must be changed
// together. The literal is split before C because the escape for B0 would take it as another hex
// digit.
const char kTextUtf8[] = "Methane 25 \xC2\xB0" "C\n\xC2\xB5V \xCE\xA9 \xE2\x82\xAC\n\nend\n";

TEST_F(UnicodeFileTest, WrittenFilesDecodeWithIconv) {
  struct Case {
    UnicodeFile::UnicodeFileEncoding encoding;
    const char* iconvName;  // iconv finds the byte order from the mark
  };
  const Case kCases[] = {
      {UnicodeFile::eUTF16_BigEndian, "UTF-16"},
      {UnicodeFile::eUTF16_LitleEndian, "UTF-16"},
      {UnicodeFile::eUTF32_BigEndian, "UTF-32"},
      {UnicodeFile::eUTF32_LitleEndian, "UTF-32"},
  };
  for (const Case& c : kCases) {
    UnicodeFile lFile;
    lFile.initForWrite();
    for (const wchar_t* lLine : kText) lFile.addLine(wide(lLine));
    const std::string lOut = path("written.txt");
    const std::string lDecoded = path("decoded.txt");
    ASSERT_EQ(lFile.write(ACE_CString(lOut.c_str()), c.encoding), 0);
    // Under the plain names UTF-16 and UTF-32 iconv uses up the mark, so the decoded text must
    // equal kTextUtf8 without a leading U+FEFF. A mark that didn't fit the byte order would give
    // swapped characters.
    ASSERT_TRUE(iconv(c.iconvName, "UTF-8", lOut, lDecoded)) << c.encoding;
    EXPECT_EQ(testsupport::readFile(lDecoded), kTextUtf8) << c.encoding;
  }
}

TEST_F(UnicodeFileTest, ReadsFilesMadeByIconv) {
  // A leading U+FEFF becomes the byte-order mark; line ends are mixed.
  const std::string lSource = put("source.txt", "\xEF\xBB\xBF" "Methane 25 \xC2\xB0" "C\r\n\xC2\xB5V \xCE\xA9 \xE2\x82\xAC\n\rnext\rend");
  // CR LF, LF CR and a lone CR each end one line here, and the last line has no line end.
  const std::vector<std::wstring> lExpected = {L"Methane 25 \u00b0C", L"\u00b5V \u03a9 \u20ac", L"next", L"end"};
  struct Case {
    const char* iconvName;
    UnicodeFile::UnicodeFileEncoding stored;
  };
  // With an explicit byte order in the name iconv adds no mark of its own, so the mark in the file
  // is the converted U+FEFF of the source: FF FE for UTF-16LE.
  const Case kCases[] = {
      {"UTF-16LE", UnicodeFile::eUTF16_BigEndian},
      {"UTF-16BE", UnicodeFile::eUTF16_LitleEndian},
      {"UTF-32LE", UnicodeFile::eUTF32_BigEndian},
      {"UTF-32BE", UnicodeFile::eUTF32_LitleEndian},
  };
  for (const Case& c : kCases) {
    const std::string lConverted = path("converted.txt");
    ASSERT_TRUE(iconv("UTF-8", c.iconvName, lSource, lConverted)) << c.iconvName;
    UnicodeFile lFile;
    ASSERT_EQ(lFile.read(ACE_CString(lConverted.c_str())), 0);
    EXPECT_EQ(lFile.getFileEncoding(), c.stored) << c.iconvName;
    EXPECT_EQ(lines(lFile), lExpected) << c.iconvName;
  }
  // UTF-8 is read byte by byte: the mark is recognised, multi-byte characters stay single bytes.
  UnicodeFile lUtf8;
  ASSERT_EQ(lUtf8.read(ACE_CString(lSource.c_str())), 0);
  EXPECT_EQ(lUtf8.getFileEncoding(), UnicodeFile::eUTF8);
  const std::vector<std::wstring> lBytes = lines(lUtf8);
  // Line ends are single bytes in UTF-8 too, so the split into four lines holds although C2 B0
  // arrives as two characters.
  ASSERT_EQ(lBytes.size(), 4u);
  EXPECT_EQ(lBytes[0], L"Methane 25 \u00c2\u00b0C");
  EXPECT_EQ(lBytes[3], L"end");
}

// A file starting with FF FE 00 00 is read into the form that write accepts, so it can be written
// again without initForWrite.
TEST_F(UnicodeFileTest, LittleEndianUtf32FileCanBeWrittenAgain) {
  const std::string lSource = put("source.txt", std::string("\xEF\xBB\xBF") + kTextUtf8);
  const std::string lUtf32 = path("utf32.txt");
  ASSERT_TRUE(iconv("UTF-8", "UTF-32LE", lSource, lUtf32));
  UnicodeFile lFile;
  ASSERT_EQ(lFile.read(ACE_CString(lUtf32.c_str())), 0);
  const std::string lOut = path("again.txt");
  const std::string lDecoded = path("decoded.txt");
  ASSERT_EQ(lFile.write(ACE_CString(lOut.c_str()), UnicodeFile::eUTF16_BigEndian), 0);
  ASSERT_TRUE(iconv("UTF-16", "UTF-8", lOut, lDecoded));
  // An exact match also shows that the mark of the input was not carried along as a character of
  // the text, which would leave a second U+FEFF after the new mark.
  EXPECT_EQ(testsupport::readFile(lDecoded), kTextUtf8);
}

}  // namespace
