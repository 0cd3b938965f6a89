#pragma once
// A block of raw bytes with a size and an ownership flag. An owning Blob frees its bytes with the
// C allocator; a referring Blob only points at bytes that somebody else keeps alive.
// Bytes handed over with ownership must come from Blob::allocate (malloc).

class Blob {
 public:
  Blob();
  // Refers to aData without copying; owns it when aTakeOwnership is true.
  Blob(unsigned char* aData, long aSize, bool aTakeOwnership);
  // Deep copy: always owns a fresh copy of the bytes.
  Blob(const Blob& aObject);
  Blob& operator=(const Blob& aObject);
  ~Blob();

  long getSize() const { return mSize; }
  unsigned char* getData() const { return mData; }

  // Ends the present state (frees owned bytes), then refers to / owns aData.
  void setData(unsigned char* aData, long aSize, bool aTakeOwnership);
  // Hands the bytes to the caller (free them with free() or Blob::deallocates); leaves the Blob empty.
  unsigned char* releaseData();

  static unsigned char* allocate(long aSize);
  static void deallocates(unsigned char*& aBuffer);

 private:
  void cleanup();
  void copyFrom(const Blob& aObject);

  long mSize;
  unsigned char* mData;
  bool mOwnership;
};
