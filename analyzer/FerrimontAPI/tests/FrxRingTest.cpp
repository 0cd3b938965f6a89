// Ring files: slots, the last-record search, the header check, short reads and writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CapturedLog.h"
#include "FrxTestDevices.h"
#include "FrxTestFiles.h"
#include "ScopedTimeZone.h"
#include "TempRoot.h"

using namespace frxtest;

namespace {

// Counts read calls before forwarding them, so a failing read counts too. The counter is a plain
// int, which is enough while the ring code runs on the test's own thread.
class CountingDevice : public ForwardingDevice {
 public:
  std::uint32_t read(int handle, void* buffer, std::uint32_t length, std::uint32_t& got) override {
    reads++;
    return ForwardingDevice::read(handle, buffer, length, got);
  }
  int reads = 0;
};

// Fixture for rings in a temporary root, with the time zone held at UTC so that dates do not
// depend on the machine. The helpers open and close the file themselves, so a test gets the
// descriptor back closed and must open it before calling the slot functions directly.
class FrxRing : public ::testing::Test {
 protected:
  void SetUp() override { root.prepare("/var/halvex/x"); }

  // A headerless ring of n slots with 21-byte dated records (the alarm-chromatogram layout).
  xBufferFile ring(std::uint32_t n, std::uint32_t header = 0) {
    xBufferFile bf{};
    frx::initDescriptor(bf, frx::dataPath("RING.DAT").c_str(), header, 21, n);
    return bf;
  }
  // Writes records with the given dates (seconds) into slots 1.. in order.
  void fill(xBufferFile& bf, const std::vector<std::uint32_t>& dates) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // records written so far.
    ASSERT_EQ(0u, ApiOpenFile(&bf));
    for (std::uint32_t i = 0; i < dates.size(); ++i) {
      auto r = record(bf.ulRecordLength, dateAt(dates[i]), static_cast<std::uint8_t>(i));
      ASSERT_EQ(0u, ApiWriteFileRecord(&bf, i + 1, r.data()));
    }
    ASSERT_EQ(0u, ApiCloseFile(&bf));
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void.
  std::uint32_t lastWritten(xBufferFile& bf) {
    EXPECT_EQ(0u, ApiOpenFile(&bf));
    // No test expects 999, so a search that reports success without storing a slot is noticed.
    bf.ulLastWrittenRec = 999;
    EXPECT_EQ(0u, ApiFileGetLastWrittenRec(&bf, 0));
    EXPECT_EQ(0u, ApiCloseFile(&bf));
    return bf.ulLastWrittenRec;
  }

  testsupport::ScopedTimeZone tz{"UTC"};
  testsupport::TempRoot root;
};

TEST_F(FrxRing, MissingFileIsCreatedEmptyAndTheFirstWriteGoesToSlotOne) {
  xBufferFile bf = descriptor("ANALYSIS");
  ASSERT_EQ(0u, ApiOpenFile(&bf));
  EXPECT_NE(0, bf.hFile);
  EXPECT_EQ(0u, ApiFileGetLastWrittenRec(&bf, 0));
  EXPECT_EQ(0u, bf.ulLastWrittenRec);
  ASSERT_EQ(0u, ApiCloseFile(&bf));
  EXPECT_EQ(0, bf.hFile);
  EXPECT_TRUE(testsupport::fileExists(bf.szFileName));

  auto r = record(478, dateAt(5), 1);
  std::uint32_t slot = 0;
  // Nothing has written a header, so the record lands at offset 1024 and the bytes before it must
  // read as zeros.
  ASSERT_EQ(0u, frx::appendRecord(bf, r.data(), &slot));
  EXPECT_EQ(1u, slot);
  EXPECT_EQ(1u, bf.ulLastWrittenRec);
  const auto bytes = readBytes(bf.szFileName);
  ASSERT_EQ(1024u + 478u, bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(1024, 0), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 1024));
  EXPECT_EQ(r, std::vector<std::uint8_t>(bytes.begin() + 1024, bytes.end()));
}

TEST_F(FrxRing, SlotNumbersWrapBothWays) {
  xBufferFile bf = ring(5);
  // Each pair is the current slot and the expected neighbour. Slot 0 means nothing written yet:
  // its next slot is 1, and its previous slot is 5, the same as for slot 1.
  const std::uint32_t next[][2] = {{0, 1}, {1, 2}, {4, 5}, {5, 1}};
  for (auto c : next) EXPECT_EQ(c[1], ApiGetNextRecNr(&bf, c[0])) << c[0];
  const std::uint32_t prev[][2] = {{2, 1}, {5, 4}, {1, 5}, {0, 5}};
  for (auto c : prev) EXPECT_EQ(c[1], ApiGetPrevRecNr(&bf, c[0])) << c[0];
  EXPECT_EQ(1u, ApiGetFirstRecNr());
  EXPECT_EQ(5u, ApiGetLastRecNr(&bf));
}

// Rings filled with rising dates and then overwritten from slot 1 on: the search finds the slot
// written last for every fill level and several ring sizes (odd, even, 1 and 2 slots).
TEST_F(FrxRing, LastRecordSearchFindsTheSlotWrittenLast) {
  for (std::uint32_t n : {1u, 2u, 3u, 5u, 10u, 12u, 35u}) {
    for (std::uint32_t writes = 0; writes <= 2 * n; ++writes) {
      // A fresh root for each fill level keeps the file of an earlier, larger fill from being
      // searched again.
      testsupport::TempRoot fresh;
      fresh.prepare("/var/halvex/x");
      xBufferFile bf = ring(n);
      std::vector<std::uint32_t> dates(std::min(writes, n));
      // Builds the final state of the ring instead of replaying every write. With n = 5 and 7
      // writes, the dates 105 and 106 replace those in slots 1 and 2, leaving 105, 106, 102, 103,
      // 104.
      for (std::uint32_t w = 0; w < writes; ++w) dates[w % n] = 100 + w;
      fill(bf, dates);
      // For n = 5 and 7 writes this gives 6 % 5 + 1 = 2. Zero writes needs its own branch, since
      // the unsigned writes - 1 would wrap round and name a slot.
      const std::uint32_t expected = writes == 0 ? 0 : (writes - 1) % n + 1;
      EXPECT_EQ(expected, lastWritten(bf)) << "N=" << n << " writes=" << writes;
    }
  }
}

// Where neighbouring slots share a date, the later slot counts as the newer one. In 4, 5, 5, 5, 3
// the search must pass slots 2 and 3 and stop at 4, because slot 5 is older.
TEST_F(FrxRing, EqualDatesMoveTheSearchForward) {
  struct Case {
    std::vector<std::uint32_t> dates;
    std::uint32_t last;
  } cases[] = {
      {{7, 7, 3, 4, 5}, 2},  // two records of one second after the wrap
      {{5, 5, 5, 5, 5}, 5},  // every record of one second
      {{4, 5, 5, 5, 3}, 4},
      {{1, 2, 3, 4, 4}, 5},
  };
  for (const auto& c : cases) {
    testsupport::TempRoot fresh;
    fresh.prepare("/var/halvex/x");
    xBufferFile bf = ring(5);
    fill(bf, c.dates);
    EXPECT_EQ(c.last, lastWritten(bf)) << ::testing::PrintToString(c.dates);
  }
}

// The file size alone gives the answer: 1024 + 839 * 917 = 770387 bytes, so 839 whole records
// follow the header. The count of reads covers the open and the close as well, so not even the
// header may be read.
TEST_F(FrxRing, ARingNotYetFullIsCountedWithoutReadingRecords) {
  xBufferFile bf = descriptor("HOURST", 2);
  std::vector<std::uint8_t> bytes = header(4003, 917);
  for (std::uint32_t i = 0; i < 839; ++i) {
    auto r = record(917, dateAt(i), 0);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  writeBytes(bf.szFileName, bytes);
  CountingDevice counting;
  DeviceScope scope(counting);
  EXPECT_EQ(839u, lastWritten(bf));
  EXPECT_EQ(0, counting.reads);
}

// 500 bytes is less than the 1024-byte header, so taking the header off the size must not wrap
// round to a huge record count.
TEST_F(FrxRing, AFileShorterThanItsHeaderHoldsNoRecords) {
  xBufferFile bf = descriptor("ANALYSIS");
  writeBytes(bf.szFileName, std::vector<std::uint8_t>(500, 0));
  EXPECT_EQ(0u, lastWritten(bf));
}

// Seeking is bounded by the ring, reading by the file. Two records make 42 bytes, so slot 3 starts
// exactly at the end and slot 5 at 84: both seeks succeed and both reads come up short. Slots 0
// and 6 are refused by either call.
TEST_F(FrxRing, SeekAndReadOutsideTheRingOrTheFileAreRefused) {
  xBufferFile bf = ring(5);
  fill(bf, {1, 2});
  std::vector<std::uint8_t> buf(21);
  EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NOT_OPEN), ApiFileSeek(&bf, 1));
  EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NOT_OPEN), ApiReadFileRecord(&bf, 1, buf.data()));
  ASSERT_EQ(0u, ApiOpenFile(&bf));
  struct Case {
    std::uint32_t slot;
    std::uint32_t seek;
    std::uint32_t read;
  } cases[] = {{0, FRX_ERR_RECORD_NUMBER, FRX_ERR_RECORD_NUMBER},
               {6, FRX_ERR_RECORD_NUMBER, FRX_ERR_RECORD_NUMBER},
               {2, 0, 0},
               {3, 0, FRX_ERR_SHORT_READ},
               {5, 0, FRX_ERR_SHORT_READ}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.seek, ApiFileSeek(&bf, c.slot)) << c.slot;
    EXPECT_EQ(c.read, ApiReadFileRecord(&bf, c.slot, buf.data())) << c.slot;
  }
  std::uint32_t size = 0;
  EXPECT_EQ(0u, ApiFileGetSize(&bf, &size));
  EXPECT_EQ(42u, size);
  ASSERT_EQ(0u, ApiCloseFile(&bf));
}

// Slot 4 starts at 3 * 21 = 63, so the unwritten slots 2 and 3 become the 42 zero bytes from
// offset 21 to 62.
TEST_F(FrxRing, AWritePastTheEndZeroFillsTheGap) {
  xBufferFile bf = ring(10);
  fill(bf, {1});
  ASSERT_EQ(0u, ApiOpenFile(&bf));
  auto r = record(21, dateAt(9), 3);
  ASSERT_EQ(0u, ApiWriteFileRecord(&bf, 4, r.data()));
  ASSERT_EQ(0u, ApiCloseFile(&bf));
  const auto bytes = readBytes(bf.szFileName);
  ASSERT_EQ(4u * 21u, bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(42, 0), std::vector<std::uint8_t>(bytes.begin() + 21, bytes.begin() + 63));
  EXPECT_EQ(r, std::vector<std::uint8_t>(bytes.begin() + 63, bytes.end()));
}

TEST_F(FrxRing, AFailedWriteKeepsTheLastWrittenSlot) {
  struct Case {
    // With limit 0 the device's own code comes through; with limit 10, only 10 of the 21 bytes
    // reach the file and the ring reports a short write.
    std::uint32_t limit;
    std::uint32_t code;
  } cases[] = {{0, 10108}, {10, FRX_ERR_SHORT_WRITE}};
  for (const auto& c : cases) {
    testsupport::TempRoot fresh;
    fresh.prepare("/var/halvex/x");
    xBufferFile bf = ring(5);
    fill(bf, {1, 2});
    auto r = record(21, dateAt(3), 9);
    ASSERT_EQ(0u, frx::appendRecord(bf, r.data()));
    EXPECT_EQ(3u, bf.ulLastWrittenRec);
    {
      ShortWriteDevice shortWrites(c.limit);
      DeviceScope scope(shortWrites);
      auto next = record(21, dateAt(4), 10);
      EXPECT_EQ(c.code, frx::appendRecord(bf, next.data())) << c.limit;
      EXPECT_EQ(3u, bf.ulLastWrittenRec);
      // The append has to close the file on its failure path too, or the handle would stay in the
      // descriptor.
      EXPECT_EQ(0, bf.hFile);
    }
    auto again = record(21, dateAt(5), 11);
    std::uint32_t slot = 0;
    ASSERT_EQ(0u, frx::appendRecord(bf, again.data(), &slot));
    // The slot did not advance on the failure, so the next append reuses slot 4 and overwrites
    // whatever part of the record got there.
    EXPECT_EQ(4u, slot);
  }
}

TEST_F(FrxRing, AppendAfterTheFileWasEmptiedStartsAgainAtSlotOne) {
  xBufferFile bf = ring(5);
  fill(bf, {1, 2, 3});
  // The descriptor still remembers slot 3 although the file is gone. Trusting it would put the
  // record in slot 4 behind a gap.
  bf.ulLastWrittenRec = 3;
  ASSERT_EQ(0u, ApiDeleteFile(bf.szFileName));
  auto r = record(21, dateAt(4), 1);
  std::uint32_t slot = 0;
  ASSERT_EQ(0u, frx::appendRecord(bf, r.data(), &slot));
  EXPECT_EQ(1u, slot);
}

// Separates a header that is missing, cut or damaged from an intact one of another layout. Only
// the intact one yields its record length in uloldRecordLength; for the others it stays 0.
TEST_F(FrxRing, HeaderCheck) {
  auto good = header(4003, 917);
  auto badSum = good;
  // Flipping one bit is enough to break the checksum while version and record length stay right.
  badSum[1022] ^= 1;
  auto cut = std::vector<std::uint8_t>(good.begin(), good.begin() + 1000);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint32_t code;
    std::uint32_t oldLength;
  } cases[] = {
      {"good", good, 0, 917},
      {"good with records", [&] { auto b = good; b.resize(1024 + 917 * 2, 1); return b; }(), 0, 917},
      {"empty", {}, FRX_ERR_HEADER, 0},
      {"cut at 1000", cut, FRX_ERR_HEADER, 0},
      {"wrong checksum", badSum, FRX_ERR_HEADER, 0},
      {"version 4002", header(4002, 869), FRX_ERR_HEADER_FORMAT, 869},
      {"version 9999", header(9999, 917), FRX_ERR_HEADER_FORMAT, 917},
      {"other record length", header(4003, 478), FRX_ERR_HEADER_FORMAT, 478},
  };
  for (const auto& c : cases) {
    xBufferFile bf = descriptor("DAYST", 1);
    writeBytes(bf.szFileName, c.bytes);
    ASSERT_EQ(0u, ApiOpenFile(&bf));
    EXPECT_EQ(c.code, ApiCheckFileHeader(&bf)) << c.what;
    EXPECT_EQ(c.oldLength, bf.uloldRecordLength) << c.what;
    ApiCloseFile(&bf);
  }
}

// Closing a file that was never opened succeeds, whereas checking its header or writing to it is
// refused.
TEST_F(FrxRing, MissingDescriptorOrClosedFileIsRefused) {
  EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NO_DESCRIPTOR), ApiFileGetLastWrittenRec(nullptr, 0));
  EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NO_DESCRIPTOR), ApiOpenFile(nullptr));
  xBufferFile bf = ring(5);
  EXPECT_EQ(0u, ApiCloseFile(&bf));
  EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NOT_OPEN), ApiCheckFileHeader(&bf));
  std::vector<std::uint8_t> buf(21);
  EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NOT_OPEN), ApiWriteFileRecord(&bf, 1, buf.data()));
}

TEST_F(FrxRing, AFullRingWhoseNextSlotIsNotOlderIsReported) {
  testsupport::ProcessLogCapture log;
  xBufferFile bf = ring(5);
  // Slot 3 is the newest and slot 4 holds date 1, which is older, so nothing is logged. In the
  // second fill the slot after 5 is slot 1 with the same date, which gives one message.
  fill(bf, {3, 4, 5, 1, 2});
  EXPECT_EQ(3u, lastWritten(bf));
  EXPECT_EQ(0u, log.count("not older"));
  fill(bf, {5, 5, 5, 5, 5});
  EXPECT_EQ(5u, lastWritten(bf));
  EXPECT_EQ(1u, log.count("RING.DAT: the record after slot 5 is not older"));
}

TEST_F(FrxRing, DescriptorNamesThatDoNotFitAreRefused) {
  xBufferFile bf{};
  // 255 characters still fit with the terminator; 256 do not, and the refusal also clears the name
  // stored by the first call.
  EXPECT_TRUE(frx::initDescriptor(bf, std::string(255, 'a').c_str(), 0, 9, 10));
  EXPECT_FALSE(frx::initDescriptor(bf, std::string(256, 'a').c_str(), 0, 9, 10));
  EXPECT_EQ('\0', bf.szFileName[0]);
}

TEST_F(FrxRing, DeletingAMissingFileSucceeds) {
  EXPECT_EQ(0u, ApiDeleteFile(frx::dataPath("NOPE.DAT").c_str()));
  // A directory in the file's place shows that only a missing file is forgiven, not every failed
  // delete.
  testsupport::makeDirs(frx::dataPath("DIR.DAT"));
  EXPECT_NE(0u, ApiDeleteFile(frx::dataPath("DIR.DAT").c_str()));
}

}  // namespace
