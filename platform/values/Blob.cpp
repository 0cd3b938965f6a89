#include "Blob.h"

#include <cstdlib>
#include <cstring>

Blob::Blob() : mSize(0), mData(nullptr), mOwnership(false) {}

Blob::Blob(unsigned char* aData, long aSize, bool aTakeOwnership)
    : mSize(aSize), mData(aData), mOwnership(aTakeOwnership) {}

Blob::Blob(const Blob& aObject) : mSize(0), mData(nullptr), mOwnership(false) { copyFrom(aObject); }

Blob& Blob::operator=(const Blob& aObject) {
  if (this != &aObject) {
    cleanup();
    // A referring Blob keeps its pointer through cleanup(); it is replaced by the copy here.
    mSize = 0;
    mData = nullptr;
    mOwnership = false;
    copyFrom(aObject);
  }
  return *this;
}

Blob::~Blob() { cleanup(); }

void Blob::setData(unsigned char* aData, long aSize, bool aTakeOwnership) {
  cleanup();
  mData = aData;
  mSize = aSize;
  mOwnership = aTakeOwnership;
}

unsigned char* Blob::releaseData() {
  unsigned char* data = mData;
  mData = nullptr;
  mSize = 0;
  mOwnership = false;
  return data;
}

unsigned char* Blob::allocate(long aSize) {
  if (aSize < 0) return nullptr;
  return static_cast<unsigned char*>(std::malloc(static_cast<size_t>(aSize)));
}

void Blob::deallocates(unsigned char*& aBuffer) {
  std::free(aBuffer);
  aBuffer = nullptr;
}

void Blob::cleanup() {
  if (!mOwnership) return;
  std::free(mData);
  mData = nullptr;
  mSize = 0;
  mOwnership = false;
}

// Leaves an empty owning Blob when the source has no bytes or the allocator fails,
// so nothing is ever written through a null pointer.
void Blob::copyFrom(const Blob& aObject) {
  mOwnership = true;
  if (aObject.mSize <= 0 || aObject.mData == nullptr) return;
  unsigned char* copy = allocate(aObject.mSize);
  if (copy == nullptr) return;
  std::memcpy(copy, aObject.mData, static_cast<size_t>(aObject.mSize));
  mData = copy;
  mSize = aObject.mSize;
}
