/*
 * Drives an in-memory byte stream through bounded reads and moves, insertion, and the hand-over of
 * its buffer. The tests share no state, but calls within one depend on order, because a successful
 * read, write or move leaves the pointer where the next call starts. Refused calls are checked by
 * their result, by the unmoved pointer and by the logged text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FileStream.h"
#include "CapturedLog.h"

namespace {

std::string contents(const General::FileStream& aStream) {
  ACE_Byte* lData = nullptr;
  unsigned long lSize = 0;
  aStream.getStream(lData, lSize);
  return std::string(reinterpret_cast<const char*>(lData), lSize);
}

TEST(FileStreamTest, ReadAndMoveStayInsideTheBuffer) {
  ACE_Byte lBytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The array lives on the stack, so the last argument must be false: a stream that adopted it
  // would later free memory that malloc never gave out.
  General::FileStream lStream(lBytes, sizeof lBytes, false);
  EXPECT_EQ(lStream.getSize(), 10u);
  EXPECT_TRUE(lStream.isBOB());
  ASSERT_EQ(lStream.movePointer(8), 0);

  testsupport::ThreadLogCapture lLog;
  ACE_Byte lOut[3] = {0xAA, 0xAA, 0xAA};
  EXPECT_EQ(lStream.read(lOut, 3), -1);
  EXPECT_EQ(lOut[0], 0xAA);
  EXPECT_EQ(lStream.getPointer(), 8u);
  EXPECT_TRUE(lLog.contains("FileStream::read: Trying to read outside the boundaries. mPointer[8] + aNrOfBytes[3] > mAllocedBytes[10]"));

  // The refused read left the pointer at 8, so two bytes remain: 8 + 2 reaches exactly 10 and is
  // allowed, while 8 + 3 was not.
  EXPECT_EQ(lStream.read(lOut, 2), 0);
  EXPECT_EQ(lOut[0], 8);
  EXPECT_EQ(lOut[1], 9);
  EXPECT_TRUE(lStream.isEOB());
  // The pointer goes 10, 0, 8, 10; then -11 would land on -1 and +1 on 11, so both are refused and
  // it stays at 10.
  EXPECT_EQ(lStream.movePointer(-10), 0);
  EXPECT_EQ(lStream.movePointer(8), 0);
  EXPECT_EQ(lStream.movePointer(2), 0);
  EXPECT_EQ(lStream.movePointer(-11), -1);
  EXPECT_EQ(lStream.movePointer(1), -1);
  EXPECT_EQ(lStream.getPointer(), 10u);
  EXPECT_TRUE(lLog.contains("FileStream::movePointer: Trying to move outside the boundaries. mPointer[10], mAllocedBytes[10], move aNrOfBytes[-11]"));
}

TEST(FileStreamTest, WriteInsertsAtThePosition) {
  struct Case {
    unsigned long position;
    const char* expected;
    unsigned long newPosition;
  };
  // Writing inserts and shifts the tail rather than overwriting: at position 1, "abc" becomes
  // "aXYbc" and the pointer ends behind the new bytes, at 1 + 2 = 3.
  const Case kCases[] = {
      {0, "XYabc", 2},
      {1, "aXYbc", 3},
      {3, "abcXY", 5},
  };
  for (const Case& c : kCases) {
    ACE_Byte lStart[] = {'a', 'b', 'c'};
    General::FileStream lStream(lStart, 3, false);
    lStream.movePointer(static_cast<long>(c.position));
    const ACE_Byte lNew[] = {'X', 'Y'};
    EXPECT_EQ(lStream.write(lNew, 2), 0);
    EXPECT_EQ(contents(lStream), c.expected);
    EXPECT_EQ(lStream.getPointer(), c.newPosition);
  }
  General::FileStream lEmpty;
  const ACE_Byte lNew[] = {'Q'};
  EXPECT_EQ(lEmpty.write(lNew, 1), 0);
  EXPECT_EQ(contents(lEmpty), "Q");
}

TEST(FileStreamTest, OwnershipOfTheBuffer) {
  ACE_Byte* lOwned = static_cast<ACE_Byte*>(std::malloc(4));
  std::memcpy(lOwned, "wxyz", 4);
  General::FileStream lStream(lOwned, 4, true);
  ACE_Byte* lData = nullptr;
  unsigned long lSize = 0;
  lStream.getStream(lData, lSize);
  EXPECT_EQ(lData, lOwned);

  ACE_Byte lCopied[] = {'1', '2'};
  lStream.setStream(lCopied, 2, false);  // frees the adopted buffer
  lStream.getStream(lData, lSize);
  EXPECT_NE(lData, lCopied);
  EXPECT_EQ(contents(lStream), "12");

  lStream.movePointer(1);
  lStream.releaseStream(lData, lSize);
  EXPECT_EQ(lSize, 2u);
  EXPECT_EQ(lStream.getSize(), 0u);
  EXPECT_EQ(lStream.getPointer(), 0u);
  EXPECT_TRUE(lStream.isBOB() && lStream.isEOB());
  // Releasing passes ownership to the caller, who has to free the buffer; the stream is left
  // empty, at its beginning and end at once.
  std::free(lData);
}

}  // namespace
