#pragma once
// 128-bit identifier of remote objects: generated as a time-based UUID, compared and hashed as
// four 32-bit words, written as the usual 36-character UUID text.
// ObjectIDMap: thread-safe translation table from an old identifier to a new one.
#include <ace/Hash_Map_Manager_T.h>
#include <ace/Null_Mutex.h>
#include <ace/SString.h>
#include <ace/Thread_Mutex.h>
#include <cstdint>

class ObjectID {
 public:
  ObjectID();
  ObjectID(const ObjectID& aObject);
  ObjectID& operator=(const ObjectID& aObject);
  virtual ~ObjectID();

  bool operator==(const ObjectID& aObject) const;
  bool operator!=(const ObjectID& aObject) const;

  bool isEmpty() const;
  const ObjectID& setEmpty();

  // The first 32-bit word.
  long hash() const;

  // 16 bytes: the four words in memory, each in host byte order.
  long getSize() const { return 16; }
  const unsigned char* getData() const;
  // Copies 16 bytes; any other size leaves the identifier empty.
  void setData(const unsigned char* aData, long aSize);

  // Replaces the value with a newly generated version-1 UUID.
  void generateObjectID();

  // The cached text form; valid until the identifier changes or is destroyed.
  const ACE_CString* toString() const;
  // Reads the 36-character text form; a text of another length gives the empty identifier.
  void setFromString(const ACE_CString& aString);

  static const ObjectID mNull;

 private:
  void invalidate() { mBuildString = true; }

  std::uint32_t mUUID[4];
  mutable ACE_CString* mStr;
  mutable bool mBuildString;

  static bool mGeneratorInitialized;
};

class ObjectIDMap {
 public:
  ObjectIDMap();
  virtual ~ObjectIDMap();

  // 0 new entry, 1 existing entry re-pointed, -1 lock or memory failure.
  long add(const ObjectID& aOrgObjectID, const ObjectID& aNewObjectID);
  // Replaces aObjectID by its recorded successor; unknown identifiers are left as they are (logged).
  void translate(ObjectID& aObjectID) const;
  // 0 removed, -1 not present or lock failure.
  long unregisterObjectID(const ObjectID& aOrgObjectID);
  void clear();

 private:
  ObjectIDMap(const ObjectIDMap&) = delete;
  ObjectIDMap& operator=(const ObjectIDMap&) = delete;

  // The table itself is unlocked; mLock makes every operation one critical section.
  typedef ACE_Hash_Map_Manager_Ex<ObjectID, ObjectID, ACE_Hash<ObjectID>, ACE_Equal_To<ObjectID>, ACE_Null_Mutex>
      Map;
  mutable Map mObjectIDs;
  mutable ACE_Thread_Mutex mLock;
};
