/*
 * Keeps a byte buffer in memory with one position that reading, writing and moving share. The
 * buffer is held with malloc and free, so memory handed over through setStream must come from
 * malloc, and memory taken out through releaseStream must go to free. The methods keep mPointer at
 * or below mAllocedBytes, and the range checks depend on that because they subtract the two as
 * unsigned numbers.
 */
#include "FileStream.h"

#include <ace/Log_Msg.h>

#include <cstdlib>
#include <cstring>

namespace General {

FileStream::FileStream() : mAllocedBytes(0), mPointer(0), mData(nullptr) {}

FileStream::FileStream(ACE_Byte* aData, unsigned long aSize, bool aTakeOwnership)
    : mAllocedBytes(0), mPointer(0), mData(nullptr) {
  setStream(aData, aSize, aTakeOwnership);
}

FileStream::~FileStream() { resetData(); }

void FileStream::resetData() {
  std::free(mData);
  mData = nullptr;
  mAllocedBytes = 0;
  mPointer = 0;
}

void FileStream::setStream(ACE_Byte* aData, unsigned long aSize, bool aTakeOwnership) {
  // The old buffer is freed before aData is looked at, so aData must not point into it.
  resetData();
  if (aTakeOwnership) {
    mData = aData;
    mAllocedBytes = aData != nullptr ? aSize : 0;
    return;
  }
  if (aData == nullptr || aSize == 0) {
    return;
  }
  mData = static_cast<ACE_Byte*>(std::malloc(aSize));
  // A failed allocation leaves the stream empty. There is no return value, so a caller can notice
  // it only by the size.
  if (mData == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("FileStream::setStream: could not allocate [%u] bytes\n"), static_cast<unsigned>(aSize)));
    return;
  }
  std::memcpy(mData, aData, aSize);
  mAllocedBytes = aSize;
}

void FileStream::getStream(ACE_Byte*& aData, unsigned long& aSize) const {
  aData = mData;
  aSize = mAllocedBytes;
}

void FileStream::releaseStream(ACE_Byte*& aData, unsigned long& aSize) {
  aData = mData;
  aSize = mAllocedBytes;
  // Clearing the pointer keeps the destructor from freeing memory that now belongs to the caller.
  mData = nullptr;
  mAllocedBytes = 0;
  mPointer = 0;
}

int FileStream::read(ACE_Byte* aData, unsigned long aNrOfBytes) {
  if (aNrOfBytes > mAllocedBytes - mPointer) {
    ACE_ERROR((LM_ERROR,
               ACE_TEXT("FileStream::read: Trying to read outside the boundaries. mPointer[%d] + aNrOfBytes[%d] > "
                        "mAllocedBytes[%d]\n"),
               static_cast<int>(mPointer), static_cast<int>(aNrOfBytes), static_cast<int>(mAllocedBytes)));
    return -1;
  }
  if (aNrOfBytes > 0) {
    std::memcpy(aData, mData + mPointer, aNrOfBytes);
  }
  mPointer += aNrOfBytes;
  return 0;
}

// Inserts at the position instead of overwriting: with "abcd" and position 2, writing "XY" gives
// "abXYcd" and position 4. Every non-empty write copies the whole buffer into a new block.
int FileStream::write(const ACE_Byte* aData, unsigned long aNrOfBytes) {
  if (aNrOfBytes == 0) {
    return 0;
  }
  if (aNrOfBytes > static_cast<unsigned long>(-1) - mAllocedBytes) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("FileStream::write: [%u] bytes do not fit\n"), static_cast<unsigned>(aNrOfBytes)));
    return -1;
  }
  ACE_Byte* lNew = static_cast<ACE_Byte*>(std::malloc(mAllocedBytes + aNrOfBytes));
  if (lNew == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("FileStream::write: could not allocate [%u] bytes\n"),
               static_cast<unsigned>(mAllocedBytes + aNrOfBytes)));
    return -1;
  }
  if (mPointer > 0) {
    std::memcpy(lNew, mData, mPointer);
  }
  std::memcpy(lNew + mPointer, aData, aNrOfBytes);
  if (mAllocedBytes > mPointer) {
    std::memcpy(lNew + mPointer + aNrOfBytes, mData + mPointer, mAllocedBytes - mPointer);
  }
  // The old block goes only after all copying is done, so the failure returns above leave the
  // stream unchanged.
  std::free(mData);
  mData = lNew;
  mAllocedBytes += aNrOfBytes;
  mPointer += aNrOfBytes;
  return 0;
}

int FileStream::movePointer(long aNrOfBytes) {
  // Adding 1 before negating keeps the lowest long value from overflowing. For a move of -3 this
  // compares 2 < mPointer, so the position must be at least 3.
  const bool lInside = aNrOfBytes >= 0 ? static_cast<unsigned long>(aNrOfBytes) <= mAllocedBytes - mPointer
                                       : static_cast<unsigned long>(-(aNrOfBytes + 1)) < mPointer;
  if (!lInside) {
    ACE_ERROR((LM_ERROR,
               ACE_TEXT("FileStream::movePointer: Trying to move outside the boundaries. mPointer[%d], mAllocedBytes[%d], "
                        "move aNrOfBytes[%d]\n"),
               static_cast<int>(mPointer), static_cast<int>(mAllocedBytes), static_cast<int>(aNrOfBytes)));
    return -1;
  }
  if (aNrOfBytes >= 0) {
    mPointer += static_cast<unsigned long>(aNrOfBytes);
  } else {
    mPointer -= static_cast<unsigned long>(-(aNrOfBytes + 1)) + 1;
  }
  return 0;
}

}  // namespace General
