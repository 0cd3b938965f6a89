// The two buffers under the serializer: growth of the write buffer and the ownership forms of the read buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "InStream.h"
#include "CapturedLog.h"
#include "OutStream.h"

namespace {

// The cases fit a capacity of (size / 1024 + 1) * 1024, so an exact multiple still takes one more
// step: 1023 bytes give 1024, but 1024 bytes give 2048.
TEST(InStreamGrowth, FirstAllocationIsTheNextWholeKibAboveTheSize) {
  struct Case {
    long bytes;
    long capacity;
  };
  for (const Case& c : {Case{1, 1024}, Case{1023, 1024}, Case{1024, 2048}, Case{5000, 5120}}) {
    SCOPED_TRACE(c.bytes);
    std::vector<unsigned char> lData(static_cast<size_t>(c.bytes), 0xAB);
    InStream lStream;
    EXPECT_EQ(lStream.addData(lData.data(), c.bytes), 0);
    EXPECT_EQ(lStream.getCapacity(), c.capacity);
    EXPECT_EQ(lStream.getSize(), c.bytes);
  }
}

// Doubling from 1024 first covers 200000 bytes at 262144. That is 9 capacity changes with the
// first allocation counted, which fits the limit of 10.
TEST(InStreamGrowth, ManySmallWritesGrowGeometricallyAndKeepEveryByte) {
  InStream lStream;
  long lReallocations = 0;
  long lCapacity = 0;
  const long kWrites = 200000;
  for (long i = 0; i < kWrites; ++i) {
    // 7 and 256 share no factor, so the stored byte takes 256 different values before it repeats.
    // A lost or shifted byte therefore shows up in the final comparison.
    const unsigned char lByte = static_cast<unsigned char>(i * 7);
    ASSERT_EQ(lStream.addData(&lByte, 1), 0);
    if (lStream.getCapacity() != lCapacity) {
      lCapacity = lStream.getCapacity();
      ++lReallocations;
    }
  }
  // 1 KiB steps would need about 195 of them.
  EXPECT_LE(lReallocations, 10);
  ASSERT_EQ(lStream.getSize(), kWrites);
  for (long i = 0; i < kWrites; ++i) {
    ASSERT_EQ(lStream.getData()[i], static_cast<unsigned char>(i * 7)) << i;
  }
}

TEST(InStreamGrowth, ReleasedBufferBelongsToTheCaller) {
  InStream lStream;
  const char lText[] = "abc";
  lStream.addData(lText, 3);
  unsigned char* lData = lStream.releaseData();
  ASSERT_NE(lData, nullptr);
  EXPECT_EQ(std::memcmp(lData, "abc", 3), 0);
  EXPECT_EQ(lStream.getData(), nullptr);
  EXPECT_EQ(lStream.getSize(), 0);
  // Freeing here relies on the stream allocating with malloc and giving up its own pointer in
  // releaseData.
  std::free(lData);
}

TEST(InStreamGrowth, NegativeCountIsRefused) {
  testsupport::ThreadLogCapture lLog;
  InStream lStream;
  const char lByte = 1;
  EXPECT_EQ(lStream.addData(&lByte, -1), -1);
  EXPECT_EQ(lStream.getSize(), 0);
}

// The argument order picks the form: data, size and a flag copy or adopt the buffer, while a
// leading flag reads the caller's memory in place.
TEST(OutStreamForms, CopyAdoptAndInPlace) {
  unsigned char lCaller[4] = {1, 2, 3, 4};
  unsigned char lOut[4] = {};

  OutStream lCopy(lCaller, 4, false);
  lCaller[0] = 9;  // the copy does not see later changes
  ASSERT_EQ(lCopy.retrieveData(lOut, 4), 0);
  EXPECT_EQ(lOut[0], 1);

  unsigned char* lHeap = static_cast<unsigned char*>(std::malloc(4));
  // lCaller[0] is already 9 at this point, which is why the adopted buffer yields 9 and the
  // earlier copy yielded 1.
  std::memcpy(lHeap, lCaller, 4);
  {
    OutStream lAdopt(lHeap, 4, true);  // frees lHeap when destroyed (ASan would report a leak otherwise)
    ASSERT_EQ(lAdopt.retrieveData(lOut, 4), 0);
    EXPECT_EQ(lOut[0], 9);
  }

  OutStream lInPlace(true, lCaller, 4);
  lCaller[1] = 8;  // read in place
  ASSERT_EQ(lInPlace.retrieveData(lOut, 2), 0);
  EXPECT_EQ(lOut[1], 8);
  EXPECT_EQ(lInPlace.getRemaining(), 2);
}

TEST(OutStreamForms, ReadsBeyondTheEndOrNegativeAreRefused) {
  testsupport::ThreadLogCapture lLog;
  unsigned char lBytes[4] = {1, 2, 3, 4};
  unsigned char lOut[8] = {};
  OutStream lStream(true, lBytes, 4);
  EXPECT_EQ(lStream.retrieveData(lOut, 5), -1);
  EXPECT_EQ(lStream.retrieveData(lOut, -1), -1);
  EXPECT_EQ(lStream.skipData(5), -1);
  // A refused read or skip must not move the position, or the full read of 4 bytes below would
  // fail.
  EXPECT_EQ(lStream.getPosition(), 0);
  EXPECT_EQ(lOut[0], 0);
  EXPECT_EQ(lStream.retrieveData(lOut, 4), 0);
  EXPECT_EQ(lStream.retrieveData(lOut, 0), 0);
  // One message for each of the three refusals above; the full read and the empty read at the end
  // log nothing.
  EXPECT_EQ(lLog.count("Trying to read outside the boundaries"), 3u);
}

}  // namespace
