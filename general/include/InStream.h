#pragma once
// Growing write buffer of a serializing pass: values go *into* it.

class InStream {
 public:
  InStream();
  ~InStream();
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  // Appends the bytes; 0 on success, -1 (nothing written, logged) when the buffer cannot grow.
  long addData(const void* aData, long aNrOfBytes);
  // Raises the capacity to the next whole KiB strictly above aNewSize; -1 when it cannot be allocated.
  long increase(long aNewSize);

  long getSize() const { return mCurPoint; }
  long getCapacity() const { return mAllocBytes; }
  unsigned char* getData() const { return mData; }
  // Hands the buffer to the caller, who frees it with free().
  unsigned char* releaseData();

 private:
  long mAllocBytes;
  long mCurPoint;
  unsigned char* mData;
};
