#pragma once
// Process-wide registry of prototypes by type name: the receiving side of the stream knows only a
// type name, and makes the object by cloning the prototype registered under it.
#include <ace/Hash_Map_Manager_T.h>
#include <ace/Null_Mutex.h>
#include <ace/SString.h>
#include <ace/Singleton.h>
#include <ace/Thread_Mutex.h>

#include <memory>

#include "Clone.h"

class CloneFactory {
 public:
  CloneFactory();
  // Deletes every prototype.
  virtual ~CloneFactory();
  CloneFactory(const CloneFactory&) = delete;
  CloneFactory& operator=(const CloneFactory&) = delete;

  // Registers a clone of aObject; the caller keeps aObject.
  // 0 new entry, 1 an entry of that name was overwritten, -1 failure.
  long registerObject(const Clone& aObject);
  // Registers aObject itself and takes ownership; -1 for null.
  long registerObject(Clone* aObject);
  // A new object cloned from the prototype of that name (caller owns it), or null.
  Clone* createObject(const ACE_CString& aTypeName) const;

 private:
  typedef std::shared_ptr<const Clone> Prototype;
  Prototype removePrototype(const ACE_CString& aTypeName);
  long insertPrototype(const ACE_CString& aTypeName, const Prototype& aPrototype);

  enum { mBuckets = 29 };
  // Prototypes are shared so that one being replaced is deleted only after a clone in progress
  // on another thread has finished with it.
  typedef ACE_Hash_Map_Manager_Ex<ACE_CString, Prototype, ACE_Hash<ACE_CString>, ACE_Equal_To<ACE_CString>, ACE_Null_Mutex>
      CloneMap;
  CloneMap mCloneMap;
  mutable ACE_Thread_Mutex mLock;
};

typedef ACE_Singleton<CloneFactory, ACE_Thread_Mutex> CLONEFACTORY;
