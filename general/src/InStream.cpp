/*
 * Collects written bytes in one growing heap buffer and can hand that buffer to the caller.
 * addData appends at mCurPoint and has increase enlarge the block when the capacity falls short.
 */
#include "InStream.h"

#include <ace/Log_Msg.h>

#include <cstdlib>
#include <cstring>

InStream::InStream() : mAllocBytes(0), mCurPoint(0), mData(nullptr) {}

InStream::~InStream() { std::free(mData); }

long InStream::addData(const void* aData, long aNrOfBytes) {
  if (aNrOfBytes < 0 || (aNrOfBytes > 0 && aData == nullptr)) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t InStream::addData: invalid data of [%d] bytes\n"), static_cast<int>(aNrOfBytes)));
    return -1;
  }
  const long lNeeded = mCurPoint + aNrOfBytes;
  if (lNeeded > mAllocBytes) {
    // Doubling keeps a long run of small writes linear; small streams still get whole KiB.
    const long lTarget = lNeeded > 2 * mAllocBytes ? lNeeded : 2 * mAllocBytes;
    if (increase(lTarget) != 0) {
      return -1;
    }
  }
  if (aNrOfBytes > 0) {
    std::memcpy(mData + mCurPoint, aData, static_cast<size_t>(aNrOfBytes));
    mCurPoint += aNrOfBytes;
  }
  return 0;
}

long InStream::increase(long aNewSize) {
  if (aNewSize < 0) {
    return -1;
  }
  // Rounds to the next KiB above the size: 1000 gives 1024 and 1024 gives 2048. Size 0 gives 1024,
  // so realloc is not asked for zero bytes.
  const long lCapacity = (aNewSize / 1024 + 1) * 1024;
  void* lData = std::realloc(mData, static_cast<size_t>(lCapacity));
  // A failed realloc leaves the old block valid, so mData and the bytes written so far are kept.
  if (lData == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t InStream::increase: could not allocate [%d] bytes\n"), static_cast<int>(lCapacity)));
    return -1;
  }
  mData = static_cast<unsigned char*>(lData);
  mAllocBytes = lCapacity;
  return 0;
}

// The caller must release the block with std::free. The stream is empty afterwards and can be
// written again.
unsigned char* InStream::releaseData() {
  unsigned char* lData = mData;
  mData = nullptr;
  mAllocBytes = 0;
  mCurPoint = 0;
  return lData;
}
