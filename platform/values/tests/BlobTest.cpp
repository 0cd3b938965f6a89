#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Blob.h"

namespace {

unsigned char* ownedBytes(const char* aText) {
  const long size = static_cast<long>(std::strlen(aText));
  unsigned char* bytes = Blob::allocate(size);
  std::memcpy(bytes, aText, static_cast<size_t>(size));
  return bytes;
}

TEST(Blob, DefaultIsEmpty) {
  Blob blob;
  EXPECT_EQ(blob.getSize(), 0);
  EXPECT_EQ(blob.getData(), nullptr);
}

TEST(Blob, CopyOfReferringBlobOwnsItsOwnBytes) {
  unsigned char source[4] = {1, 2, 3, 4};
  Blob referring(source, 4, false);
  Blob copy(referring);
  ASSERT_EQ(copy.getSize(), 4);
  ASSERT_NE(copy.getData(), source);
  source[0] = 99;
  EXPECT_EQ(copy.getData()[0], 1);
  EXPECT_EQ(copy.getData()[3], 4);
  // The copy owns its bytes: the leak checker of the sanitizer build sees it if they are not freed.
}

TEST(Blob, AssignmentReleasesOwnedBytesAndCopies) {
  Blob target(ownedBytes("old bytes"), 9, true);
  unsigned char source[3] = {7, 8, 9};
  Blob other(source, 3, false);
  target = other;
  ASSERT_EQ(target.getSize(), 3);
  ASSERT_NE(target.getData(), source);
  EXPECT_EQ(0, std::memcmp(target.getData(), source, 3));
}

TEST(Blob, AssignmentToItselfKeepsBytesAndOwnership) {
  unsigned char* bytes = ownedBytes("abcd");
  Blob blob(bytes, 4, true);
  Blob& self = blob;
  blob = self;
  EXPECT_EQ(blob.getData(), bytes);
  EXPECT_EQ(blob.getSize(), 4);
  // Still owning: releasing hands back the same pointer, which this test must then free.
  unsigned char* released = blob.releaseData();
  EXPECT_EQ(released, bytes);
  Blob::deallocates(released);
  EXPECT_EQ(released, nullptr);
}

TEST(Blob, SetDataOnReferringBlobLeavesOldBytesAlone) {
  unsigned char first[2] = {1, 2};
  unsigned char second[3] = {3, 4, 5};
  Blob blob(first, 2, false);
  blob.setData(second, 3, false);
  EXPECT_EQ(blob.getData(), second);
  EXPECT_EQ(blob.getSize(), 3);
  EXPECT_EQ(first[0], 1);  // still ours, untouched (a free of stack memory would abort under ASan)
}

TEST(Blob, SetDataOnOwningBlobFreesOldBytes) {
  Blob blob(ownedBytes("first"), 5, true);
  unsigned char* second = ownedBytes("second");
  blob.setData(second, 6, true);
  EXPECT_EQ(blob.getData(), second);
  EXPECT_EQ(blob.getSize(), 6);
  // The first bytes were freed by setData and the second by the destructor: the leak checker
  // of the sanitizer build reports either one if it is not.
}

TEST(Blob, DestroyingReferringBlobLeavesBytes) {
  unsigned char* bytes = ownedBytes("xyz");
  { Blob referring(bytes, 3, false); }
  EXPECT_EQ(bytes[0], 'x');
  Blob::deallocates(bytes);
}

TEST(Blob, ReleaseDataEmptiesTheBlob) {
  Blob blob(ownedBytes("abc"), 3, true);
  unsigned char* bytes = blob.releaseData();
  EXPECT_EQ(blob.getSize(), 0);
  EXPECT_EQ(blob.getData(), nullptr);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[2], 'c');
  std::free(bytes);
}

TEST(Blob, CopyOfEmptyAndNegativeSizesNeverTouchesNull) {
  Blob empty;
  Blob copy(empty);
  EXPECT_EQ(copy.getSize(), 0);
  Blob bogus(nullptr, 12, false);  // a size without bytes
  Blob bogusCopy(bogus);
  EXPECT_EQ(bogusCopy.getSize(), 0);
  EXPECT_EQ(bogusCopy.getData(), nullptr);
  EXPECT_EQ(Blob::allocate(-1), nullptr);
}

}  // namespace
