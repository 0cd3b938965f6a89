// The peak table and the calibration as records: block sizes and offsets, the header words, the
// extension switch, look-ups, clears, texts, Copy, the older calibration records and the change
// tests. Whole method files (and the independent reader) are in KmetFileTest.
#include "Calibration.h"
#include "PeakTable.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;
using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;

// Writes freshly built peak table and calibration objects to memory-backed file numbers and
// compares the bytes with images built by hand from literal offsets and sizes, then feeds
// hand-built images back through the read methods. bytesOf and readFrom supply the file number,
// and recordBytes takes a snapshot of a record so that a failed or ineffective call can be shown
// to have altered nothing. Both structures nest the same way: a method object holds channels 1 to
// 4, each with tables 1 to 30, and each level writes its own record before its children. Change
// tests compare a record with its saved copy, and a true argument takes in the children.
Bytes recordBytes(const Record& r) { return Bytes(r.data(), r.data() + r.size()); }

// The main block is 16 + 4 * 6290 = 25176 bytes, where a channel is 20 + 30 * 209 = 6290. The
// extension block is 16 + 4 * 7700 = 30816, where a channel is 20 + 30 * 256 = 7700. With false as
// the second argument just the object's own record is written: 16 bytes for the table, 20 for a
// channel.
TEST(PeakTable, NewBlocksAndTheirChangeState) {
  const auto t = createObject<CMethodPeakTable>();
  const Bytes block = bytesOf([&](std::int16_t n) { t->DataPut(n, true); });
  ASSERT_EQ(25176u, block.size());
  Bytes want(25176, 0);
  // The three leading 16-bit words are -1, 1 and 1, low byte first. All other bytes of a new block
  // are zero.
  want[0] = want[1] = 0xFF;
  want[2] = want[4] = 0x01;
  EXPECT_EQ(want, block);
  EXPECT_EQ(Bytes(30816, 0), bytesOf([&](std::int16_t n) { t->DataPutExt(n, true); }));
  EXPECT_EQ(16u, bytesOf([&](std::int16_t n) { t->DataPut(n, false); }).size());
  EXPECT_EQ(16u, bytesOf([&](std::int16_t n) { t->DataPutExt(n, false); }).size());
  EXPECT_EQ(20u, bytesOf([&](std::int16_t n) { t->Channel(1)->DataPut(n, false); }).size());
  EXPECT_EQ(6290u, bytesOf([&](std::int16_t n) { t->Channel(1)->DataPut(n, true); }).size());
  EXPECT_EQ(7700u, bytesOf([&](std::int16_t n) { t->Channel(1)->DataPutExt(n, true); }).size());
  // The open number n is ignored on purpose: DataPut gets 0, which stands for no file, so the
  // image stays empty.
  EXPECT_TRUE(bytesOf([&](std::int16_t) { t->DataPut(0, true); }).empty());
  // The header words differ from the zeroed saved copy; channels and rows do not.
  EXPECT_TRUE(t->IsDataChanged(false));
  // With true the channel also asks its thirty rows, so this covers row changes as well as the
  // channel's own 20 bytes.
  EXPECT_FALSE(t->Channel(4)->IsDataChanged(true));
  EXPECT_FALSE(t->Channel(4)->Tbl(30)->IsDataChanged());
  EXPECT_FALSE(createObject<CMethPeakTableRecord>()->IsDataChanged());
}

// Gives each channel and row a number of its own, c * 100 + r, so a child written at another
// child's place shows up as a wrong value. The largest, 430, needs both bytes of the 16-bit field.
TEST(PeakTable, ChildrenStandAtTheirOffsets) {
  const auto t = createObject<CMethodPeakTable>();
  for (int c = 1; c <= 4; ++c) {
    t->Channel(c)->TotalPeaks(static_cast<std::int16_t>(c));
    for (int r = 1; r <= 30; ++r) {
      t->Channel(c)->Tbl(r)->PeakID(static_cast<std::int16_t>(c * 100 + r));
      t->Channel(c)->Tbl(r)->IsolateFromC6plus(VariantBool::FromRaw(static_cast<std::int16_t>(c * 100 + r)));
    }
  }
  const Bytes block = bytesOf([&](std::int16_t n) { t->DataPut(n, true); });
  const Bytes ext = bytesOf([&](std::int16_t n) { t->DataPutExt(n, true); });
  // Joins two bytes, low byte first; the shift binds tighter than the or, so no parentheses are
  // needed.
  auto i16 = [](const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); };
  for (int c = 1; c <= 4; ++c) {
    const std::size_t channel = 16 + (c - 1) * 6290;
    EXPECT_EQ(c, i16(block, channel)) << c;
    for (int r = 1; r <= 30; ++r) {
      // Channel 2, row 3 lies at 16 + 6290 + 20 + 2 * 209 + 22 = 6766 in the main block and must
      // hold 203.
      EXPECT_EQ(c * 100 + r, i16(block, channel + 20 + (r - 1) * 209 + 22)) << c << "/" << r;
      // The extension block uses the same nesting with larger rows: channel 2, row 3 is at 16 +
      // 7700 + 20 + 2 * 256 + 32 = 8280.
      EXPECT_EQ(c * 100 + r, i16(ext, 16 + (c - 1) * 7700 + 20 + (r - 1) * 256 + 32)) << c << "/" << r;
    }
  }
}

// The header words as read: anything but ExtensionFlag -1 becomes -1, 1, 1, so the extension block
// is read too; a header of -1 keeps its words.
TEST(PeakTable, HeaderWordsAsRead) {
  // Each case gives the first six bytes of the header and the three words expected after the read.
  // Words 7 and 9 differ from the default 1, so it shows whether they were kept or replaced.
  struct Case {
    Bytes head;
    std::int16_t flag, word2, word3;
  } const cases[] = {
      {{0x00, 0x00, 0x07, 0x00, 0x09, 0x00}, -1, 1, 1},
      {{0x05, 0x00, 0x07, 0x00, 0x09, 0x00}, -1, 1, 1},
      {{0xFF, 0xFF, 0x07, 0x00, 0x09, 0x00}, -1, 7, 9},
  };
  for (const Case& c : cases) {
    Bytes block(25176, 0);
    std::copy(c.head.begin(), c.head.end(), block.begin());
    block[16 + 20 + 22] = 42;  // row 1's PeakID
    Bytes ext(30816, 0);
    ext[16 + 20] = 0x11;  // row 1's first extension byte
    Bytes file = block;
    // The extension block follows the main block directly, because DataGetExt continues at the
    // position where DataGet stopped.
    file.insert(file.end(), ext.begin(), ext.end());
    const auto t = createObject<CMethodPeakTable>();
    // Starts with the switch off. If DataGet did not set the flag to -1, DataGetExt would skip its
    // block and the position would stop at 25176 instead of 55992.
    t->SetExtensionFlag(0);
    EXPECT_EQ(static_cast<std::int64_t>(file.size()), readFrom(file, [&](std::int16_t n) {
                t->DataGet(n, true);
                t->DataGetExt(n, true);
              }));
    EXPECT_EQ(c.flag, t->ExtensionFlag());
    EXPECT_EQ(c.word2, t->HeaderWord2());
    EXPECT_EQ(c.word3, t->HeaderWord3());
    EXPECT_EQ(42, t->Channel(1)->Tbl(1)->PeakID());
    EXPECT_EQ(0x11, t->Channel(1)->Tbl(1)->extRecord().data()[0]);
  }
}

// A flag of 0 makes the table's DataPutExt write nothing and its DataGetExt read nothing, while
// the values held in memory stay.
TEST(PeakTable, ExtensionFlagZeroSkipsTheExtensionBlock) {
  const auto t = createObject<CMethodPeakTable>();
  t->Channel(2)->Tbl(3)->GOST7_UA_T2(1.5);
  t->SetExtensionFlag(0);
  EXPECT_TRUE(bytesOf([&](std::int16_t n) { t->DataPutExt(n, true); }).empty());
  // The filler 0x33 would overwrite the 1.5 set above if the block were read; position 0 shows
  // that no byte was consumed.
  EXPECT_EQ(0, readFrom(Bytes(30816, 0x33), [&](std::int16_t n) { t->DataGetExt(n, true); }));
  EXPECT_EQ(1.5, t->Channel(2)->Tbl(3)->GOST7_UA_T2());
  // The channel and the row have no switch of their own.
  EXPECT_EQ(7700u, bytesOf([&](std::int16_t n) { t->Channel(2)->DataPutExt(n, true); }).size());
}

// Channels count from 1 to 4 and rows from 1 to 30. An index just outside gives a null pointer
// rather than an error, so a caller must test the result before using it.
TEST(PeakTable, LookupsOutsideTheirRangeGiveNothing) {
  const auto t = createObject<CMethodPeakTable>();
  EXPECT_EQ(nullptr, t->Channel(0));
  EXPECT_EQ(nullptr, t->Channel(5));
  const auto ch = t->Channel(4);
  EXPECT_EQ(cChannel4, ch->ChannelNumber());
  EXPECT_EQ(nullptr, ch->Tbl(0));
  EXPECT_EQ(nullptr, ch->Tbl(31));
  ASSERT_NE(nullptr, ch->Tbl(30));
  // Repeated look-ups return the same object, so a value set through one pointer is seen through
  // the next.
  EXPECT_EQ(ch->Tbl(30), ch->Tbl(30));
  EXPECT_NE(ch->Tbl(29), ch->Tbl(30));
  // Row 30 is written last in its channel.
  ch->Tbl(30)->PeakID(30);
  const Bytes b = bytesOf([&](std::int16_t n) { ch->DataPut(n, true); });
  // 20 + 29 * 209 + 22 = 6103 is the low byte of row 30's PeakID; 30 fits in one byte.
  EXPECT_EQ(30, b[20 + 29 * 209 + 22]);
}

// The argument is the last row to keep: 2 clears rows 3 to 30, and 0 clears all thirty. A negative
// index clears nothing, as do 30 and 31.
TEST(PeakTable, ClearPeakTablesClearsTheRowsAfterTheIndex) {
  struct Case {
    std::int32_t from;
    int firstCleared;  // 31: none
  } const cases[] = {{2, 3}, {-1, 31}, {30, 31}, {31, 31}, {29, 30}, {0, 1}};
  for (const Case& c : cases) {
    const auto ch = createObject<CChannelMethPeakTable>();
    ch->TotalPeaks(9);
    ch->ReferenceMode(true);
    // Fills every row with values that depend on its number, so a cleared field and a row mix-up
    // can both be told from a kept value.
    for (int r = 1; r <= 30; ++r) {
      const auto row = ch->Tbl(r);
      row->Enabled(true);
      row->PeakID(static_cast<std::int16_t>(r));
      row->RetTime(static_cast<float>(r) + 0.5f);
      row->PkName("C" + std::to_string(r));
      row->Level3(r * 2.0);
      row->LinearCoeff(r * 3.0);
      row->GOST7_UB_T2(r * 4.0);
    }
    ch->ClearPeakTables(c.from);
    for (int r = 1; r <= 30; ++r) {
      const auto row = ch->Tbl(r);
      const bool cleared = r >= c.firstCleared;
      // Clearing resets Enabled and PeakID. The checks that follow show that time, name, level,
      // coefficient and extension value survive in cleared rows too.
      EXPECT_EQ(!cleared, static_cast<bool>(row->Enabled())) << c.from << " row " << r;
      EXPECT_EQ(cleared ? 0 : r, row->PeakID()) << c.from << " row " << r;
      EXPECT_EQ(static_cast<float>(r) + 0.5f, row->RetTime());
      EXPECT_EQ("C" + std::to_string(r), row->PkName());
      EXPECT_EQ(r * 2.0, row->Level3());
      EXPECT_EQ(r * 3.0, row->LinearCoeff());
      EXPECT_EQ(r * 4.0, row->GOST7_UB_T2());
    }
    // ClearPeakTables works on rows alone and leaves the channel's peak count; ClearAllPeakTables
    // below does set that count to 0.
    EXPECT_EQ(9, ch->TotalPeaks());
  }
  const auto t = createObject<CMethodPeakTable>();
  t->Channel(3)->TotalPeaks(5);
  t->Channel(3)->ReferenceMode(true);
  t->Channel(3)->TotalPeakWindows(4);
  t->Channel(3)->Tbl(1)->Enabled(true);
  t->Channel(3)->Tbl(1)->PeakID(7);
  // Across the whole method, the count and the rows' Enabled and PeakID are reset, while
  // ReferenceMode and TotalPeakWindows keep their values.
  t->ClearAllPeakTables();
  EXPECT_EQ(0, t->Channel(3)->TotalPeaks());
  EXPECT_TRUE(t->Channel(3)->ReferenceMode());
  EXPECT_EQ(4, t->Channel(3)->TotalPeakWindows());
  EXPECT_FALSE(t->Channel(3)->Tbl(1)->Enabled());
  EXPECT_EQ(0, t->Channel(3)->Tbl(1)->PeakID());
}

// The name fills bytes 2 to 21 of the row record. "C1" is stored as 43 31 00 and then 17 blanks,
// and reading stops at the NUL.
TEST(PeakTable, PeakNameFollowsTheFixedTextRule) {
  CMethPeakTableRecord row;
  EXPECT_EQ("", row.PkName());
  row.PkName("C1");
  Bytes want{0x43, 0x31, 0x00};
  want.resize(20, 0x20);
  EXPECT_EQ(want, Bytes(row.record().data() + 2, row.record().data() + 22));
  EXPECT_EQ("C1", row.PkName());
  // 25 letters are cut to the field's 20. No room is left for a NUL, so the read takes the full
  // width.
  row.PkName("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", row.PkName());
}

// Copy must carry the raw bytes, not just what the properties expose, so the source gets a Boolean
// of raw value 5 and marks in bytes that are set directly.
TEST(PeakTable, CopyTakesBothRecordsExactly) {
  const auto source = createObject<CMethPeakTableRecord>();
  source->RelRFToOtherPeak(0.25);
  source->GOST7_UB_TA1(3.5);
  source->PkName("N2");
  source->IsolateFromC6plus(VariantBool::FromRaw(5));
  source->record().data()[203] = 0x9D;  // Spare
  source->extRecord().data()[255] = 0x81;
  const Bytes image = source->GetDataBytes();
  // GetDataBytes covers both records: 209 + 256 = 465 bytes.
  ASSERT_EQ(465u, image.size());
  const auto target = createObject<CMethPeakTableRecord>();
  // Gives the target a value that the source does not have, so that Copy must overwrite it with 0
  // and not merge.
  target->Level1(9.0);
  target->Copy(source);
  EXPECT_EQ(image, target->GetDataBytes());
  EXPECT_EQ(0.25, target->RelRFToOtherPeak());
  EXPECT_EQ(3.5, target->GOST7_UB_TA1());
  EXPECT_EQ(5, target->IsolateFromC6plus().raw());
  EXPECT_EQ(0.0, target->Level1());
  EXPECT_EQ(image, source->GetDataBytes());
  // The saved copy is not part of Copy. It stays zero, and so the target counts as changed
  // afterwards.
  EXPECT_EQ(Bytes(209, 0), recordBytes(target->savedCopy()));
  EXPECT_TRUE(target->IsDataChanged());
  // A null source fails and leaves the target as it was.
  EXPECT_EQ(91, runtimeErrorOf([&] { target->Copy(nullptr); }));
  EXPECT_EQ(image, target->GetDataBytes());
}

// Each case sets one field and then puts it back to zero. The row must follow both ways, since the
// test compares contents and keeps no flag that a let would set for good.
TEST(PeakTable, RowChangeTestCoversBothRecords) {
  struct Case {
    const char* what;
    std::function<void(CMethPeakTableRecord&, bool)> touch;
  } const cases[] = {
      {"RelRFToOtherPeak", [](CMethPeakTableRecord& r, bool on) { r.RelRFToOtherPeak(on ? 0.5 : 0); }},
      {"RwFactor", [](CMethPeakTableRecord& r, bool on) { r.RwFactor(on ? 2 : 0); }},
      {"GOST7_UA_TA1", [](CMethPeakTableRecord& r, bool on) { r.GOST7_UA_TA1(on ? 1 : 0); }},
      {"IsolateFromC6plus", [](CMethPeakTableRecord& r, bool on) { r.IsolateFromC6plus(on); }},
  };
  for (const auto& c : cases) {
    const auto t = createObject<CMethodPeakTable>();
    auto& row = *t->Channel(2)->Tbl(17);
    c.touch(row, true);
    EXPECT_TRUE(row.IsDataChanged()) << c.what;
    EXPECT_TRUE(t->Channel(2)->IsDataChanged(true)) << c.what;
    // With false the channel looks at its own record alone, so a changed row does not show.
    EXPECT_FALSE(t->Channel(2)->IsDataChanged(false)) << c.what;
    c.touch(row, false);
    EXPECT_FALSE(row.IsDataChanged()) << c.what;
  }
  // The channel's extension record is not compared; the table's header extension neither.
  const auto t = createObject<CMethodPeakTable>();
  t->Channel(1)->extRecord().data()[0] = 1;
  EXPECT_FALSE(t->Channel(1)->IsDataChanged(true));
}

// ---- Calibration

TEST(Calibration, NewBlockIsZerosButTheMarkers) {
  // The first change test has to come before the write, because DataPut itself alters the channel
  // records.
  const auto cal = createObject<CMethodCalibration>();
  EXPECT_FALSE(cal->IsDataChanged(true));
  const Bytes block = bytesOf([&](std::int16_t n) { cal->DataPut(n, true); });
  ASSERT_EQ(272242u, block.size());
  Bytes want(272242, 0);
  // A channel takes 64 + 30 * 2266 = 68044 bytes after the 66-byte method record. The marker 80 is
  // a 16-bit word at byte 30 of each channel, so channel 2's is at 66 + 68044 + 30 = 68140.
  for (int c = 0; c < 4; ++c) want[66 + c * 68044 + 30] = 80;
  EXPECT_EQ(want, block);
  // The markers set by the write count as a change.
  EXPECT_TRUE(cal->IsDataChanged(true));
  // The markers lie in the channel records, so the method's own record still equals its saved
  // copy.
  EXPECT_FALSE(cal->IsDataChanged(false));
}

// Shows how far each write reaches. The method's DataPut stops at file number 0 before any channel
// is called, but a channel's own DataPut sets its marker to 80 even for number 0, and so becomes
// changed without writing a byte.
TEST(Calibration, WhatEachDataPutWrites) {
  const auto cal = createObject<CMethodCalibration>();
  EXPECT_EQ(66u, bytesOf([&](std::int16_t n) { cal->DataPut(n, false); }).size());
  EXPECT_TRUE(bytesOf([&](std::int16_t) { cal->DataPut(0, true); }).empty());
  EXPECT_EQ(0, cal->Channel(1)->MultiLevelCalibPoints()) << "a write without a file reaches no channel";
  EXPECT_FALSE(cal->IsDataChanged(true));
  const auto ch = cal->Channel(2);
  EXPECT_EQ(64u, bytesOf([&](std::int16_t n) { ch->DataPut(n, false); }).size());
  const auto other = cal->Channel(3);
  EXPECT_TRUE(bytesOf([&](std::int16_t) { other->DataPut(0, true); }).empty());
  EXPECT_EQ(80, other->MultiLevelCalibPoints());
  EXPECT_TRUE(other->IsDataChanged(false));
  EXPECT_EQ(2266u, bytesOf([&](std::int16_t n) { ch->Tbl(1)->DataPut(n); }).size());
}

// Channels and tables count from 1, but points count from 0 to 79. An index outside gives a null
// pointer for the former and run-time error 9 for the latter.
TEST(Calibration, LookupsAndPointIndexes) {
  const auto cal = createObject<CMethodCalibration>();
  EXPECT_EQ(nullptr, cal->Channel(0));
  EXPECT_EQ(nullptr, cal->Channel(5));
  EXPECT_EQ(cChannel2, cal->Channel(2)->ChannelNumber());
  EXPECT_EQ(nullptr, cal->Channel(1)->Tbl(0));
  EXPECT_EQ(nullptr, cal->Channel(1)->Tbl(31));
  ASSERT_NE(nullptr, cal->Channel(1)->Tbl(30));
  const auto t = cal->Channel(1)->Tbl(30);
  t->Area(79, 1.25);
  t->Amount(0, 2.5);
  t->LevelNr(79, 7);
  // Snapshot taken after the valid lets, so that the failing ones below can be shown to have
  // written nothing, not even into a neighbouring array.
  const Bytes before = recordBytes(t->record());
  struct Case {
    const char* what;
    std::function<void()> call;
  } const cases[] = {
      {"Area(80)", [&] { t->Area(80); }},          {"Area(80) let", [&] { t->Area(80, 1.0); }},
      {"Area(-1)", [&] { t->Area(-1); }},          {"Amount(80) let", [&] { t->Amount(80, 1.0); }},
      {"LevelNr(-1)", [&] { t->LevelNr(-1); }},    {"LevelNr(-1) let", [&] { t->LevelNr(-1, 3); }},
      {"LevelNr(80) let", [&] { t->LevelNr(80, 3); }},
  };
  for (const auto& c : cases) EXPECT_EQ(9, runtimeErrorOf(c.call)) << c.what;
  EXPECT_EQ(before, recordBytes(t->record()));
  EXPECT_EQ(1.25, t->Area(79));
  EXPECT_EQ(2.5, t->Amount(0));
  EXPECT_EQ(7, t->LevelNr(79));
  // Point 79's area is the last of the area array, just before the amounts.
  double v;
  // The area array starts at byte 26, so point 79 is at 26 + 632 = 658 and the amounts start at
  // 666. Copying the bytes avoids reading a double at an address that is not a multiple of 8.
  std::memcpy(&v, t->record().data() + 26 + 79 * 8, 8);
  EXPECT_EQ(1.25, v);
}

// A change in the deepest table, the last row of the last channel, reaches the method through the
// true argument. With false, each level answers for its own record alone.
TEST(Calibration, ChangeTestsOfNewObjects) {
  const auto cal = createObject<CMethodCalibration>();
  EXPECT_FALSE(cal->IsDataChanged(true));
  cal->TotalCalibLevels(1);
  EXPECT_TRUE(cal->IsDataChanged(false));
  const auto cal2 = createObject<CMethodCalibration>();
  cal2->Channel(4)->Tbl(30)->LevelNr(0, 1);
  EXPECT_TRUE(cal2->IsDataChanged(true));
  EXPECT_FALSE(cal2->IsDataChanged(false));
  EXPECT_FALSE(cal2->Channel(4)->IsDataChanged(false));
}

// An older 670-byte record: totals and points 0-27 from it, FieldCalibFactor 1, points 28-79 zero
// whatever was there, Spare kept.
TEST(Calibration, OldRecordsConvert) {
  CPeakCalibrationRslt t;
  // Fills all 80 points first, so that points 28 to 79 can read as zero later only if the
  // conversion clears them.
  for (int k = 0; k < 80; ++k) {
    t.Area(k, 1000 + k);
    t.Amount(k, 2000 + k);
    t.LevelNr(k, static_cast<std::int16_t>(k + 1));
  }
  t.FieldCalibFactor(0.5);
  // Bytes 1466 and 2265 are the first and last after the level array, which ends at 26 + 640 + 640
  // + 160 = 1466.
  t.record().data()[1466] = 0x81;
  t.record().data()[2265] = 0x9D;
  Bytes old(670, 0);
  // The total is 27 although 28 points are stored, and point 27 must still arrive: the count does
  // not limit what is converted.
  const std::int16_t total = 27;
  std::memcpy(old.data(), &total, 2);
  const double initial = 3.5, current = 4.5;
  std::memcpy(old.data() + 2, &initial, 8);
  std::memcpy(old.data() + 10, &current, 8);
  // The older layout packs 28 areas from byte 18, 28 amounts from 242 and 28 levels from 466,
  // ending at 522.
  for (int k = 0; k < 28; ++k) {
    const double area = 10 + k, amount = 20 + k;
    const std::int16_t level = static_cast<std::int16_t>(100 + k);
    std::memcpy(old.data() + 18 + k * 8, &area, 8);
    std::memcpy(old.data() + 242 + k * 8, &amount, 8);
    std::memcpy(old.data() + 466 + k * 2, &level, 2);
  }
  // The remaining 148 bytes get a filler that must not appear in any field, though the read still
  // consumes them.
  std::fill(old.begin() + 522, old.end(), 0x77);
  EXPECT_EQ(670, readFrom(old, [&](std::int16_t n) { t.DataGetOldFormat(n); }));
  EXPECT_EQ(27, t.TotalCalibPoints());
  EXPECT_EQ(3.5, t.InitialRF());
  EXPECT_EQ(4.5, t.CurrentRF());
  EXPECT_EQ(1.0, t.FieldCalibFactor());
  for (int k = 0; k < 80; ++k) {
    EXPECT_EQ(k < 28 ? 10 + k : 0, t.Area(k)) << k;
    EXPECT_EQ(k < 28 ? 20 + k : 0, t.Amount(k)) << k;
    EXPECT_EQ(k < 28 ? 100 + k : 0, t.LevelNr(k)) << k;
  }
  EXPECT_EQ(0x81, t.record().data()[1466]);
  EXPECT_EQ(0x9D, t.record().data()[2265]);
  // A record cut short changes nothing.
  const Bytes before = recordBytes(t.record());
  // One byte short gives error 62. The read must fail before the conversion touches the record, as
  // the comparison below confirms.
  EXPECT_EQ(62, runtimeErrorOf([&] { readFrom(Bytes(669, 1), [&](std::int16_t n) { t.DataGetOldFormat(n); }); }));
  EXPECT_EQ(before, recordBytes(t.record()));
}

// A channel record with another marker is followed by thirty older records.
TEST(Calibration, ChannelMarkerDecidesTheTableForm) {
  for (const std::int16_t marker : {std::int16_t{0}, std::int16_t{28}, std::int16_t{80}}) {
    Bytes block(64, 0);
    std::memcpy(block.data() + 30, &marker, 2);
    const std::size_t table = marker == 80 ? 2266 : 670;
    for (int k = 0; k < 30; ++k) {
      Bytes rec(table, 0);
      // Numbers the tables 1 to 30 in their first word. A wrong record length would shift the
      // reads and break this sequence.
      rec[0] = static_cast<std::uint8_t>(k + 1);
      block.insert(block.end(), rec.begin(), rec.end());
    }
    CChannelCalibration ch;
    // The channel must consume 64 + 30 * 2266 = 68044 bytes for marker 80 and 64 + 30 * 670 =
    // 20164 for the other markers.
    EXPECT_EQ(static_cast<std::int64_t>(block.size()), readFrom(block, [&](std::int16_t n) { ch.DataGet(n, true); }));
    for (int k = 1; k <= 30; ++k) {
      EXPECT_EQ(k, ch.Tbl(k)->TotalCalibPoints()) << marker;
      // The factor reveals which form was read: conversion sets it to 1, while the current form
      // takes the zero from the file.
      EXPECT_EQ(marker == 80 ? 0.0 : 1.0, ch.Tbl(k)->FieldCalibFactor()) << marker;
    }
    // Reading keeps the marker as found, even after the tables were converted; it becomes 80 when
    // the channel is written.
    EXPECT_EQ(marker, ch.MultiLevelCalibPoints());
    std::size_t size = 0;
    Bytes whole(66, 0);
    for (int c = 0; c < 4; ++c) whole.insert(whole.end(), block.begin(), block.end());
    // BlockSizeAt finds the length from the bytes alone: 66 + 4 * 68044 = 272242 or 66 + 4 * 20164
    // = 80722. With one byte missing it returns false.
    EXPECT_TRUE(CMethodCalibration::BlockSizeAt(whole.data(), whole.size(), size));
    EXPECT_EQ(whole.size(), size);
    EXPECT_FALSE(CMethodCalibration::BlockSizeAt(whole.data(), whole.size() - 1, size));
  }
}

// Clearing a channel's tables, from any position, or all of a method's, leaves every field as it was.
TEST(Calibration, ClearingTheTablesChangesNoValue) {
  // Start positions at both ends, in the middle and below zero.
  const std::int32_t starts[] = {0, 2, 29, 30, -1};
  auto fill = [](CChannelCalibration& ch) {
    for (int k = 1; k <= 30; ++k) {
      const auto t = ch.Tbl(k);
      t->TotalCalibPoints(static_cast<std::int16_t>(k));
      t->InitialRF(1.5 * k);
      t->CurrentRF(2.5 * k);
      t->FieldCalibFactor(0.75);
      t->Area(79, 9.0 + k);
      t->Amount(0, 8.0 + k);
      t->LevelNr(40, static_cast<std::int16_t>(7 + k));
      // Marks a byte beyond the level array, so the comparison also covers the part of the record
      // that these lets do not reach.
      t->record().data()[2000] = 0x42;
    }
  };
  for (const std::int32_t from : starts) {
    CChannelCalibration ch;
    fill(ch);
    auto bytes = [&ch](int k) {
      const auto& r = ch.Tbl(k)->record();
      return Bytes(r.data(), r.data() + r.size());
    };
    std::vector<Bytes> before;
    for (int k = 1; k <= 30; ++k) before.push_back(bytes(k));
    ch.ClearCalibPeakTables(from);
    ch.ClearAllCalibrationTables();
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(before[k - 1], bytes(k)) << from << "/" << k;
    // Checks one known value, 9 + 20 = 29, so the test cannot pass merely because both snapshots
    // were empty of data.
    EXPECT_EQ(29.0 + 0.0, ch.Tbl(20)->Area(79)) << from;
  }
  const auto cal = createObject<CMethodCalibration>();
  cal->Channel(4)->Tbl(30)->Area(5, 1.0);
  cal->Channel(1)->Tbl(1)->TotalCalibPoints(6);
  cal->ClearAllCalibrationTables();
  EXPECT_EQ(1.0, cal->Channel(4)->Tbl(30)->Area(5));
  EXPECT_EQ(6, cal->Channel(1)->Tbl(1)->TotalCalibPoints());
}

}  // namespace
