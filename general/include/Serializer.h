#pragma once
// Turns values into the serialized stream and back. The stream is a bare little-endian concatenation
// of values: no header, no padding; only FlexVar values carry a kind number. "long" on the wire is
// always 4 bytes, whatever the host's long.
//
// Reading never trusts the stream: every length and count is checked against the bytes that remain
// before anything is allocated, and a failed read leaves its target as it was (logged).
#include <ace/Date_Time.h>
#include <ace/SString.h>

class Blob;
class CustomData;
class FlexVar;
class InStream;
class ObjectID;
class OutStream;
class RemoteObject;
class Serializable;

class Serializer {
 public:
  // Deepest nesting of remote objects a reader follows; a stream that nests deeper is refused.
  static const int mMaxObjectDepth = 64;

  Serializer(InStream* aInStream, long aVersion);
  Serializer(OutStream* aOutStream, long aVersion);
  ~Serializer();
  Serializer(const Serializer&) = delete;
  Serializer& operator=(const Serializer&) = delete;

  long getVersion() const { return mVersion; }
  void setVersion(long aVersion) { mVersion = aVersion; }

  CustomData* getCustomData() const { return mCustomData; }
  // Takes ownership; a different previous CustomData is deleted.
  void setCustomData(CustomData* aObject);

  void serialize(unsigned long aValue);
  void serialize(long aValue);
  void serialize(double aValue);
  void serialize(bool aValue);
  void serialize(const ACE_Date_Time& aValue);
  void serialize(const Serializable& aValue);
  void serialize(const Blob& aValue);
  void serialize(const ObjectID& aValue);
  void serialize(const ACE_CString& aValue);
  void serialize(const RemoteObject* aValue);
  void serialize(const ACE_WString& aValue);
  void serialize(const FlexVar& aValue);
  // A literal would silently be written as a bool.
  void serialize(const char*) = delete;

  void deserialize(unsigned long& aValue) const;
  void deserialize(long& aValue) const;
  void deserialize(double& aValue) const;
  void deserialize(bool& aValue) const;
  void deserialize(ACE_Date_Time& aValue) const;
  void deserialize(Serializable& aValue) const;
  void deserialize(Blob& aValue) const;
  void deserialize(ObjectID& aValue) const;
  void deserialize(ACE_WString& aValue) const;
  void deserialize(ACE_CString& aValue) const;
  void deserialize(FlexVar& aValue) const;
  // The caller owns the object; null for a null pointer, an unknown type name or a failed read.
  void deserialize(RemoteObject*& aValue) const;

  // Same reads, telling whether the value was read in full.
  bool readLong(long& aValue) const;
  bool readULong(unsigned long& aValue) const;
  bool readDouble(double& aValue) const;
  bool readBool(bool& aValue) const;
  bool readCString(ACE_CString& aValue) const;
  bool readWString(ACE_WString& aValue) const;
  bool readBlob(Blob& aValue) const;
  bool readObjectID(ObjectID& aValue) const;
  bool readDateTime(ACE_Date_Time& aValue) const;
  bool readFlexVar(FlexVar& aValue) const;

  // A length or count: refused (logged) when negative or when aMinBytesPerItem bytes per item
  // would not fit in what remains, so nothing is ever allocated for bytes the stream does not hold.
  bool readCount(long& aCount, long aMinBytesPerItem, const char* aWhat) const;

  // Bytes not yet read (0 on a writing serializer).
  long getRemaining() const;

  void logErrorSerialize(const char* aType) const;
  void logErrorDeserialize(const char* aType) const;

 private:
  bool canWrite(const char* aType) const;
  bool canRead(const char* aType) const;
  void write(const void* aData, long aNrOfBytes);
  bool read(void* aData, long aNrOfBytes) const;
  bool readRawInt32(long& aValue) const;

  InStream* mInStream;
  OutStream* mOutStream;
  CustomData* mCustomData;
  long mVersion;
  mutable int mObjectDepth;
};
