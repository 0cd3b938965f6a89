#pragma once
// Process-wide registry of identifiable remote objects by their ObjectID. It does not own them.
#include <ace/Hash_Map_Manager_T.h>
#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>
#include <ace/Thread_Mutex.h>

#include "ObjectID.h"

class IdentifiableRemoteObject;

class ObjectMap {
 public:
  ObjectMap();
  virtual ~ObjectMap();
  ObjectMap(const ObjectMap&) = delete;
  ObjectMap& operator=(const ObjectMap&) = delete;

  // 0 new entry; 1 the identifier was already present (the entry keeps the object it had, so a
  // peer cannot take over a live object's identifier); -1 null pointer or failure.
  long registerObject(IdentifiableRemoteObject* aObject);
  // 0 when the object's own entry was removed; -1 null pointer, no entry, or an entry that
  // belongs to another object (left in place).
  long unregisterObject(IdentifiableRemoteObject* aObject);
  // Removes the entry of aObjectID only when it names aObject; 0 removed, -1 otherwise. Silent.
  long unregisterObjectID(const ObjectID& aObjectID, const IdentifiableRemoteObject* aObject);
  IdentifiableRemoteObject* getObject(const ObjectID& aObjectID) const;
  // Removes all entries; the objects are not touched.
  void clear();

 private:
  friend class IdentifiableRemoteObject;
  // aTypeKnown is false while the object is still being constructed (its type is not yet callable).
  long registerObject(IdentifiableRemoteObject* aObject, bool aTypeKnown);

  struct Hash {
    unsigned long operator()(const ObjectID& aObjectID) const { return static_cast<unsigned long>(aObjectID.hash()); }
  };
  struct Equal {
    bool operator()(const ObjectID& aLeft, const ObjectID& aRight) const { return aLeft == aRight; }
  };
  enum { mBuckets = 2999 };
  typedef ACE_Hash_Map_Manager_Ex<ObjectID, IdentifiableRemoteObject*, Hash, Equal, ACE_Null_Mutex> Objects;
  Objects mObjects;
  mutable ACE_Thread_Mutex mLock;
};

typedef ACE_Singleton<ObjectMap, ACE_Thread_Mutex> OBJECTMAP;
