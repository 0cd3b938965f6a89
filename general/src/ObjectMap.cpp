/*
 * Maps identifiers to live objects without owning them. IdentifiableRemoteObject enters itself on
 * construction and removes itself on destruction, and again around a change of its identifier. One
 * mutex guards the map, and messages are logged outside it. An identifier stays with the object
 * that registered it first, and the unregister calls remove an entry only if it holds the very
 * pointer they were given.
 */
#include "ObjectMap.h"

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>

#include "IdentifiableRemoteObject.h"

namespace {
const char* typeOf(const IdentifiableRemoteObject* aObject) {
  return aObject != nullptr ? aObject->getType().c_str() : "Unknown";
}
}  // namespace

ObjectMap::ObjectMap() : mObjects(mBuckets) {}

ObjectMap::~ObjectMap() { mObjects.unbind_all(); }

long ObjectMap::registerObject(IdentifiableRemoteObject* aObject) { return registerObject(aObject, true); }

// Returns 0 when entered, 1 when the identifier is already present and -1 on error. The
// constructors of IdentifiableRemoteObject pass false for aTypeKnown: the derived part is not
// built yet, so getType cannot report the final class and the log shows "Unknown".
long ObjectMap::registerObject(IdentifiableRemoteObject* aObject, bool aTypeKnown) {
  if (aObject == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ObjectMap::registerObject: Null pointer for aObjectID, not registered!\n")));
    return -1;
  }
  const ObjectID lObjectID = aObject->getObjectID();
  IdentifiableRemoteObject* lRegistered = nullptr;
  int lResult = 0;
  {
    // Lookup and bind share one hold of the lock; otherwise two threads could both find the
    // identifier free.
    ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, -1);
    if (mObjects.find(lObjectID, lRegistered) == 0) {
      lResult = 1;
    } else {
      lResult = mObjects.bind(lObjectID, aObject) == 0 ? 0 : -1;
    }
  }
  const char* lType = aTypeKnown ? aObject->getType().c_str() : "Unknown";
  // Registering the same object twice also gives 1, but without a message. Only a different object
  // under the same identifier is reported.
  if (lResult == 1 && lRegistered != aObject) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ObjectMap::registerObject: ObjectID[%s] aObject[%@] was already registered by [%s]!\n"),
               lObjectID.toString()->c_str(), static_cast<void*>(aObject), lType));
    ACE_ERROR((LM_ERROR, ACE_TEXT("ObjectMap::registerObject: ObjectID[%s] stays with the live object[%@], aObject[%@] not registered\n"),
               lObjectID.toString()->c_str(), static_cast<void*>(lRegistered), static_cast<void*>(aObject)));
  } else if (lResult < 0) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ObjectMap::registerObject: ObjectID[%s] Error[%d] occured for aObject[%@] [%s]\n"),
               lObjectID.toString()->c_str(), -1, static_cast<void*>(aObject), lType));
  }
  return lResult;
}

long ObjectMap::unregisterObject(IdentifiableRemoteObject* aObject) {
  if (aObject == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ObjectMap::unregisterObject: Null pointer for aObjectID, not unregistered!\n")));
    return -1;
  }
  const ObjectID lObjectID = aObject->getObjectID();
  IdentifiableRemoteObject* lFound = nullptr;
  bool lPresent = false;
  {
    ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, -1);
    lPresent = mObjects.find(lObjectID, lFound) == 0;
    // The identifier alone is not enough, because an object whose registration was refused can
    // carry the identifier of another one.
    if (lPresent && lFound == aObject) {
      mObjects.unbind(lObjectID);
      return 0;
    }
  }
  if (!lPresent) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ObjectMap::unregisterObject: ObjectID[%s] Error[%d] occured for aObject[%@]\n"),
               lObjectID.toString()->c_str(), -1, static_cast<void*>(aObject)));
    return -1;
  }
  // The entry belongs to another live object: removing it would let whoever holds this object
  // hide that one from getObject.
  ACE_ERROR((LM_ERROR,
             ACE_TEXT("ObjectMap::unregisterObject: ObjectID[%s] Pointer and ObjectID not matching aObject[%@][%s] found lObject[%@][%s]\n"),
             lObjectID.toString()->c_str(), static_cast<void*>(aObject), "Unknown", static_cast<void*>(lFound), typeOf(lFound)));
  return -1;
}

// Returns -1 without a message when the identifier is absent or belongs to another object. aObject
// is only compared, not dereferenced, so a destructor can pass its own pointer.
long ObjectMap::unregisterObjectID(const ObjectID& aObjectID, const IdentifiableRemoteObject* aObject) {
  ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, -1);
  IdentifiableRemoteObject* lFound = nullptr;
  if (mObjects.find(aObjectID, lFound) != 0 || lFound != aObject) {
    return -1;
  }
  return mObjects.unbind(aObjectID) == 0 ? 0 : -1;
}

// The lock covers the lookup only and the map does not own the result, so the caller must make
// sure the object lives as long as the pointer is used.
IdentifiableRemoteObject* ObjectMap::getObject(const ObjectID& aObjectID) const {
  ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, nullptr);
  IdentifiableRemoteObject* lFound = nullptr;
  if (mObjects.find(aObjectID, lFound) != 0) {
    return nullptr;
  }
  return lFound;
}

// Drops the entries but deletes no object. When a dropped object is destroyed later, its
// unregisterObjectID call finds nothing and returns -1.
void ObjectMap::clear() {
  ACE_GUARD(ACE_Thread_Mutex, lGuard, mLock);
  mObjects.unbind_all();
}
