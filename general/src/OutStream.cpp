/*
 * Reads bytes in sequence from a block of fixed size, which is copied, taken over or borrowed.
 * mUseAsIs tells the destructor whether to leave the block alone. Reads and skips pass checkBounds
 * first, and a refused one does not move mCurPoint.
 */
#include "OutStream.h"

#include <ace/Log_Msg.h>

#include <cstdlib>
#include <cstring>

OutStream::OutStream(unsigned char* aData, long aSize, bool aTakeOwnership)
    : mAllocBytes(0), mCurPoint(0), mData(nullptr), mUseAsIs(false) {
  // A block taken over is released with std::free, so it must come from malloc or realloc, as that
  // of InStream::releaseData does.
  if (aTakeOwnership) {
    mData = aData;
    mAllocBytes = (aData != nullptr && aSize > 0) ? aSize : 0;
    return;
  }
  if (aData == nullptr || aSize <= 0) {
    return;
  }
  mData = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(aSize)));
  if (mData == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t OutStream::OutStream: could not allocate [%d] bytes\n"), static_cast<int>(aSize)));
    return;
  }
  std::memcpy(mData, aData, static_cast<size_t>(aSize));
  // Set only once the copy exists. After a failed allocation the size stays 0, and reading even
  // one byte is refused.
  mAllocBytes = aSize;
}

// With aUseAsIs true the caller keeps ownership and aData must outlive the stream.
OutStream::OutStream(bool aUseAsIs, unsigned char* aData, long aSize)
    : mAllocBytes((aData != nullptr && aSize > 0) ? aSize : 0), mCurPoint(0), mData(aData), mUseAsIs(aUseAsIs) {}

OutStream::~OutStream() {
  if (!mUseAsIs) {
    std::free(mData);
  }
}

// With 10 bytes and mCurPoint at 8, a request for 2 passes and one for 3 fails, as does a negative
// count.
bool OutStream::checkBounds(long aNrOfBytes) const {
  // Compared against what remains, so a huge count cannot overflow the sum.
  if (aNrOfBytes >= 0 && aNrOfBytes <= mAllocBytes - mCurPoint) {
    return true;
  }
  ACE_ERROR((LM_ERROR,
             ACE_TEXT("%t OutStream::retrieveData: Trying to read outside the boundaries. mCurPoint[%d] + aNrOfBytes[%d] > mAllocBytes[%d]\n"),
             static_cast<int>(mCurPoint), static_cast<int>(aNrOfBytes), static_cast<int>(mAllocBytes)));
  return false;
}

long OutStream::retrieveData(void* aData, long aNrOfBytes) {
  if (!checkBounds(aNrOfBytes)) {
    return -1;
  }
  if (aNrOfBytes > 0) {
    std::memcpy(aData, mData + mCurPoint, static_cast<size_t>(aNrOfBytes));
    mCurPoint += aNrOfBytes;
  }
  return 0;
}

long OutStream::skipData(long aNrOfBytes) {
  if (!checkBounds(aNrOfBytes)) {
    return -1;
  }
  mCurPoint += aNrOfBytes;
  return 0;
}
