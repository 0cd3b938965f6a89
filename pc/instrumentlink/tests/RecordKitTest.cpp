// The record kit on a record with every field kind: offsets checked by the independent Python
// reader, the Boolean and fixed-text rules, and the data-class base's change tracking and files.
#include "FileNumbers.h"
#include "PcFileReader.h"
#include "RuntimeError.h"
#include "TempRoot.h"
#include "TestRecordClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Drives one test record, which has fields of every supported kind, through memory-backed and real
// file numbers and compares the raw bytes, the values read back and the output of a separate
// Python reader. putToMemory turns a record into its 299-byte image; the tests then inspect it,
// alter it, cut it short or load it into a second record. Change tracking rests on a saved copy
// beside the current bytes: reading leaves that copy alone, while SaveCopy and RaiseDataChanged
// bring it up to date.
std::vector<std::uint8_t> putToMemory(const CTestRecord& r) {
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  r.DataPut(n);
  auto image = FileNumbers::MemoryImage(n);
  FileNumbers::Close(n);
  return image;
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// the Python process opens it.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RecordKitTest : public ::testing::Test {
 protected:
  // Several tests use fixed file numbers and leave them open, also when an assertion ends them
  // early. Closing all of them here frees the numbers for the next test and releases files under
  // root before root is destroyed.
  void TearDown() override { FileNumbers::CloseAll(); }
  testsupport::TempRoot root;
};

// Sets values whose bytes are hard to confuse, then lets the reader report offset and value for
// each field, so a layout error shared by the class's own let and get would still show.
TEST_F(RecordKitTest, EveryFieldLiesAtItsOffsetForTheIndependentReader) {
  CTestRecord r;
  r.Flag(true);
  r.Count(-12345);
  r.Total(-2000000001);
  r.Level(-1234.5678);
  r.Revision(200);
  r.Name("Zürich");
  r.Comment("comment");
  r.Slots(1, 11);
  r.Slots(2, -22);
  r.Slots(3, 33);
  r.Tags(0, "ab");
  // Eight characters for a five-byte field: the reader must see "abcde" and no NUL.
  r.Tags(1, "abcdefgh");
  const std::string path = root.dir() + "/record.bin";
  writeFile(path, putToMemory(r));
  const auto f = pcfile::decode("TestRecord", path);

  // Fields follow each other without padding: Revision takes byte 16 alone, so Name starts at the
  // odd offset 17. The last field ends at 294 + 5 = 299. The reader numbers the slots from 0,
  // while the class counts them from 1. "Zürich" is stored with one byte for the ü, followed by a
  // NUL and three blanks.
  const std::map<std::string, std::pair<long, std::string>> expected = {
      {"Flag", {0, "-1"}},
      {"Count", {2, "-12345"}},
      {"Total", {4, "-2000000001"}},
      {"Level", {8, "-1234.5678"}},
      {"Revision", {16, "200"}},
      {"Name", {17, pcfile::hex(pcfile::fixedField("Z\xFCrich", 10))}},
      {"Comment", {27, pcfile::hex(pcfile::fixedField("comment", 256))}},
      {"Slots[0]", {283, "11"}},
      {"Slots[1]", {285, "-22"}},
      {"Slots[2]", {287, "33"}},
      {"Tags[0]", {289, pcfile::hex(std::string("ab\0  ", 5))}},
      {"Tags[1]", {294, pcfile::hex("abcde")}},
  };
  // Comparing the counts first catches fields that the reader reports but the table does not list.
  ASSERT_EQ(expected.size(), f.size());
  for (const auto& [name, want] : expected) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, f.count(name));
    EXPECT_EQ(want.first, f.at(name).offset);
    EXPECT_EQ(want.second, f.at(name).value);
  }
}

// A let with true stores -1, both bytes FF, whereas a value read from a file keeps its bits: 05 00
// reads as True and is written back as 05 00.
TEST_F(RecordKitTest, BooleanLetWritesMinusOneAndBytesReadStayAsRead) {
  CTestRecord r;
  r.Flag(true);
  EXPECT_EQ(0xFF, r.record().data()[0]);
  EXPECT_EQ(0xFF, r.record().data()[1]);
  r.Flag(false);
  EXPECT_EQ(0, r.record().data()[0]);

  std::vector<std::uint8_t> image(CTestRecord::kSize, 0);
  image[0] = 0x05;  // a True that is not -1
  FileNumbers::OpenMemory(3, image);
  r.DataGet(3);
  FileNumbers::Close(3);
  EXPECT_TRUE(r.Flag());
  const auto back = putToMemory(r);
  EXPECT_EQ(0x05, back[0]);
  EXPECT_EQ(0x00, back[1]);
  // A new let replaces both bytes, so nothing of the earlier 5 remains.
  r.Flag(true);
  EXPECT_EQ(0xFF, putToMemory(r)[1]);
}

// A Boolean let keeps any 16 bits it is given: written as they are, read back as they are, True
// for every non-zero value, and so through a file and the independent reader.
TEST_F(RecordKitTest, BooleanLetKeepsAny16BitValue) {
  // lo and hi are the two stored bytes, low byte first. 0x100 matters because its low byte is 0: a
  // truth test on one byte would call it False.
  struct Case {
    VariantBool value;
    std::uint8_t lo, hi;
    std::int16_t raw;
    bool truth;
  } const cases[] = {
      {true, 0xFF, 0xFF, -1, true},
      {false, 0x00, 0x00, 0, false},
      {VariantBool::FromRaw(5), 0x05, 0x00, 5, true},
      {VariantBool::FromRaw(1), 0x01, 0x00, 1, true},
      {VariantBool::FromRaw(0x100), 0x00, 0x01, 256, true},
      {VariantBool::FromRaw(32767), 0xFF, 0x7F, 32767, true},
      {VariantBool::FromRaw(-32768), 0x00, 0x80, -32768, true},
  };
  // Collects all files into one argument list, so Python is started once and not once per case.
  std::string args = "decode-each";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    CTestRecord r;
    r.Flag(c.value);
    EXPECT_EQ(c.raw, r.Flag().raw());
    EXPECT_EQ(c.truth, static_cast<bool>(r.Flag()));
    const auto image = putToMemory(r);
    EXPECT_EQ(c.lo, image[0]);
    EXPECT_EQ(c.hi, image[1]);
    CTestRecord back;
    FileNumbers::OpenMemory(4, image);
    back.DataGet(4);
    FileNumbers::Close(4);
    EXPECT_EQ(c.raw, back.Flag().raw());
    // The raw value is different in each case, so each file gets a name of its own.
    const std::string path = root.dir() + "/flag" + std::to_string(c.raw) + ".bin";
    writeFile(path, image);
    args += " TestRecord '" + path + "'";
    // A changed Boolean is a changed record, whichever non-zero value it holds.
    EXPECT_EQ(c.raw != 0, r.IsDataChanged());
  }
  // The reader prints each file's fields in turn; its Flag lines, in the cases' order.
  std::istringstream lines(pcfile::run(args));
  std::size_t k = 0;
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can match only at the start of the line, so this keeps
    // the Flag lines and skips the other fields.
    if (line.rfind("TestRecord:Flag\t", 0) != 0) continue;
    // Stops before cases is indexed past its end if the reader prints more Flag lines than
    // expected.
    ASSERT_LT(k, std::size(cases));
    EXPECT_EQ(std::to_string(cases[k].raw), line.substr(line.rfind('\t') + 1)) << k;
    ++k;
  }
  // Fails when the reader printed too few lines, which the loop alone would not notice.
  EXPECT_EQ(std::size(cases), k);
}

// Covers shorter, longer, exact and empty texts and one with trailing blanks. A text of 256 or
// more fills the field without a NUL. "ab  " keeps its two blanks because the NUL comes after them
// and marks where the text ends.
TEST_F(RecordKitTest, FixedTextsFollowTheRule) {
  struct Case {
    std::string value;
    std::string stored;  // the 256 bytes of the field
    std::string readBack;
  };
  const std::string s10 = "0123456789";
  const std::string s256(256, 'x');
  // Two different letters, so a wrong cut would show a z.
  const std::string s300 = std::string(256, 'y') + std::string(44, 'z');
  const Case cases[] = {
      {s10, pcfile::fixedField(s10, 256), s10},
      {s300, s300.substr(0, 256), s300.substr(0, 256)},
      {s256, s256, s256},
      {"", pcfile::fixedField("", 256), ""},
      {"ab  ", pcfile::fixedField("ab  ", 256), "ab  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.size());
    CTestRecord r;
    r.Comment(c.value);
    EXPECT_EQ(c.stored, std::string(reinterpret_cast<const char*>(r.record().data()) + 27, 256));
    EXPECT_EQ(c.readBack, r.Comment());
  }
  // 10 characters in the 256-byte field: those, one NUL, 245 blanks.
  CTestRecord r;
  r.Comment(s10);
  const auto* field = r.record().data() + 27;
  EXPECT_EQ(0, field[10]);
  EXPECT_EQ(245, std::count(field + 11, field + 256, ' '));
}

TEST_F(RecordKitTest, AFieldWithoutNulReadsAllItsCharactersBlanksIncluded) {
  std::vector<std::uint8_t> image(CTestRecord::kSize, 0);
  const std::string name = "ab        ";  // ten characters, no NUL
  std::copy(name.begin(), name.end(), image.begin() + 17);
  // If the read of Name ran past its ten bytes, this letter would appear at its end.
  image[17 + 10] = 'Q';  // the next field's first byte is not part of Name
  CTestRecord r;
  FileNumbers::OpenMemory(4, image);
  r.DataGet(4);
  EXPECT_EQ(name, r.Name());
  EXPECT_EQ("Q", r.Comment());
}

// Slots accepts 1 to 3 and Tags 0 to 1. Outside that, a let is ignored and a get gives 0 or an
// empty text, with no error.
TEST_F(RecordKitTest, ArrayIndexesOutsideTheArrayAddressNothing) {
  CTestRecord r;
  for (int index : {0, 4, -1, 1000000}) {
    r.Slots(index, 99);
    EXPECT_EQ(0, r.Slots(index));
  }
  r.Tags(2, "zz");
  r.Tags(-1, "zz");
  EXPECT_EQ("", r.Tags(2));
  EXPECT_FALSE(r.IsDataChanged());
  // The record's own accessors are strict where the properties are lenient. Four bytes at 297
  // would end at 301, past the 299 of the record; the text below would end at 300.
  EXPECT_THROW(r.record().getInt32(CTestRecord::kSize - 2), std::out_of_range);
  EXPECT_THROW(r.record().letText(CTestRecord::kSize - 4, 5, "x"), std::out_of_range);
}

TEST_F(RecordKitTest, IsDataChangedComparesBytes) {
  CTestRecord r;
  EXPECT_FALSE(r.IsDataChanged());
  r.Tags(1, "x");  // the last field
  EXPECT_TRUE(r.IsDataChanged());
  // Setting an empty text does not restore the new state: it stores one NUL and four blanks in
  // bytes 294 to 298.
  r.Tags(1, "");
  EXPECT_TRUE(r.IsDataChanged());  // NUL and blanks differ from the zero bytes of a new record
  r.record().data()[CTestRecord::kSize - 1] = 0;
  r.record().data()[CTestRecord::kSize - 2] = 0;
  r.record().data()[CTestRecord::kSize - 3] = 0;
  r.record().data()[CTestRecord::kSize - 4] = 0;
  r.record().data()[CTestRecord::kSize - 5] = 0;
  EXPECT_FALSE(r.IsDataChanged());
  // The very last byte counts as well, so the comparison covers the full length.
  r.record().data()[CTestRecord::kSize - 1] = 1;
  EXPECT_TRUE(r.IsDataChanged());
  r.record().data()[CTestRecord::kSize - 1] = 0;
  EXPECT_FALSE(r.IsDataChanged());
  r.Count(7);
  // SaveCopy makes the current bytes the new base, so the 7 no longer counts as a change.
  r.SaveCopy();
  EXPECT_FALSE(r.IsDataChanged());
}

// Counts the notifications, so a test can tell none from one and one from two.
struct CountingSink : DataChangedSink {
  int count = 0;
  void DataChanged() override { ++count; }
};

TEST_F(RecordKitTest, DataGetTouchesNoSavedCopyAndRaisesNothing) {
  CTestRecord source;
  source.Total(42);
  const auto image = putToMemory(source);

  CTestRecord r;
  auto sink = std::make_shared<CountingSink>();
  r.Events().advise(sink);
  FileNumbers::OpenMemory(5, image);
  r.DataGet(5);
  EXPECT_EQ(42, r.Total());
  EXPECT_EQ(0, sink->count);
  // Offset 4 is Total. The saved copy still holds 0 there while the record holds 42, so the record
  // counts as changed after the read.
  EXPECT_EQ(0, r.savedCopy().getInt32(4));
  EXPECT_TRUE(r.IsDataChanged());
  // The first call notifies the sink and brings the saved copy up to date. The second finds no
  // difference and stays silent.
  r.RaiseDataChanged();
  EXPECT_EQ(1, sink->count);
  r.RaiseDataChanged();
  EXPECT_EQ(1, sink->count);
  EXPECT_FALSE(r.IsDataChanged());
}

// Zero and negative numbers stand for no file and are passed over quietly, whereas an unopened
// positive number fails with error 52.
TEST_F(RecordKitTest, FileNumberZeroOrLessWritesAndReadsNothing) {
  CTestRecord r;
  r.Total(5);
  for (std::int16_t n : {0, -1, -32768}) {
    EXPECT_NO_THROW(r.DataPut(n));
    EXPECT_NO_THROW(r.DataGet(n));
  }
  EXPECT_EQ(5, r.Total());
  // A positive number that is not open is a bad file number.
  try {
    r.DataPut(77);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(52, e.number());
  }
}

TEST_F(RecordKitTest, ARecordCutShortLeavesTheRecordUnchanged) {
  CTestRecord source;
  source.Total(1);
  source.Comment("new");
  auto image = putToMemory(source);
  // Leaves 298 of the 299 bytes, the smallest possible shortfall.
  image.pop_back();
  CTestRecord r;
  r.Total(9);
  FileNumbers::OpenMemory(6, image);
  try {
    r.DataGet(6);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(62, e.number());
  }
  EXPECT_EQ(9, r.Total());
  EXPECT_EQ("", r.Comment());
  // The failed read also leaves the position at the start, so it consumes none of the bytes that
  // were there.
  EXPECT_EQ(0, FileNumbers::Position(6));
}

TEST_F(RecordKitTest, DataPutThenDataGetThroughARealFileRestoresEveryField) {
  CTestRecord a;
  a.Flag(true);
  a.Count(3);
  a.Total(-4);
  a.Level(0.1);
  a.Revision(255);
  // Both characters take several bytes in UTF-8 but one each in the file, and must come back as
  // the same text.
  a.Name("ä€");
  a.Comment(std::string(256, 'c'));
  a.Slots(3, -1);
  a.Tags(0, "12345");
  const std::string path = root.dir() + "/two.bin";
  FileNumbers::OpenBinary(7, path, FileNumbers::Access::Create);
  a.DataPut(7);
  // Writes the record twice, so that the read can start at the second one and show that the
  // position is respected.
  a.DataPut(7);
  EXPECT_EQ(2 * 299, FileNumbers::Length(7));
  // Positions count from 0, so 299 is the first byte of the second record. Reading it ends exactly
  // at the end of the 598-byte file.
  FileNumbers::Seek(7, 299);
  CTestRecord b;
  b.DataGet(7);
  EXPECT_TRUE(FileNumbers::Eof(7));
  EXPECT_TRUE(b.record().sameAs(a.record()));
  EXPECT_EQ("ä€", b.Name());
  EXPECT_EQ(0.1, b.Level());
}

}  // namespace
