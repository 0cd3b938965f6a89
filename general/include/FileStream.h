#pragma once
// A whole file's bytes in memory with a read/write position.
#include <ace/Basic_Types.h>

namespace General {

class FileStream {
 public:
  FileStream();
  // See setStream.
  FileStream(ACE_Byte* aData, unsigned long aSize, bool aTakeOwnership);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Empties the stream, then adopts aData (which must come from malloc) or copies it; position 0.
  void setStream(ACE_Byte* aData, unsigned long aSize, bool aTakeOwnership);
  // The buffer stays owned by the stream.
  void getStream(ACE_Byte*& aData, unsigned long& aSize) const;
  // The caller owns the buffer (free() it); the stream is empty afterwards.
  void releaseStream(ACE_Byte*& aData, unsigned long& aSize);

  // 0, or -1 (logged, nothing read) when fewer than aNrOfBytes remain.
  int read(ACE_Byte* aData, unsigned long aNrOfBytes);
  // Inserts the bytes at the position and moves behind them (appends at the end). 0, or -1 when
  // the bigger buffer cannot be allocated (the stream is then unchanged).
  int write(const ACE_Byte* aData, unsigned long aNrOfBytes);
  // 0, or -1 (logged, position kept) when the new position would leave 0..size.
  int movePointer(long aNrOfBytes);

  void setPointerToBOB() { mPointer = 0; }
  void setPointerToEOB() { mPointer = mAllocedBytes; }
  unsigned long getPointer() const { return mPointer; }
  unsigned long getSize() const { return mAllocedBytes; }
  bool isBOB() const { return mPointer == 0; }
  bool isEOB() const { return mPointer == mAllocedBytes; }
  unsigned long getRemaining() const { return mAllocedBytes - mPointer; }

  void resetData();

 private:
  unsigned long mAllocedBytes;
  unsigned long mPointer;
  ACE_Byte* mData;
};

}  // namespace General
