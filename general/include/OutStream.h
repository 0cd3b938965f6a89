#pragma once
// Bounded read buffer of a deserializing pass: values come *out of* it.

class OutStream {
 public:
  // aTakeOwnership: adopt aData (from malloc) and free it; otherwise read from a private copy.
  OutStream(unsigned char* aData, long aSize, bool aTakeOwnership);
  // Reads the caller's bytes in place; they are never freed here.
  OutStream(bool aUseAsIs, unsigned char* aData, long aSize);
  ~OutStream();
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;

  // Copies the next aNrOfBytes bytes and advances; -1 (nothing copied, position kept, logged)
  // when fewer remain or the count is negative.
  long retrieveData(void* aData, long aNrOfBytes);
  // Advances over aNrOfBytes bytes without copying them; -1 as for retrieveData.
  long skipData(long aNrOfBytes);

  long getSize() const { return mAllocBytes; }
  long getPosition() const { return mCurPoint; }
  long getRemaining() const { return mAllocBytes - mCurPoint; }

 private:
  bool checkBounds(long aNrOfBytes) const;

  long mAllocBytes;
  long mCurPoint;
  unsigned char* mData;
  bool mUseAsIs;
};
