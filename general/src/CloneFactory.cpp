#include "CloneFactory.h"

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>

#include <new>

CloneFactory::CloneFactory() : mCloneMap(mBuckets) {}

CloneFactory::~CloneFactory() { mCloneMap.unbind_all(); }

CloneFactory::Prototype CloneFactory::removePrototype(const ACE_CString& aTypeName) {
  Prototype lOld;
  ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, lOld);
  mCloneMap.unbind(aTypeName, lOld);
  return lOld;
}

long CloneFactory::insertPrototype(const ACE_CString& aTypeName, const Prototype& aPrototype) {
  Prototype lOverwritten;
  {
    ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, -1);
    ACE_CString lOldName;
    const int lResult = mCloneMap.rebind(aTypeName, aPrototype, lOldName, lOverwritten);
    if (lResult < 0) {
      return -1;
    }
  }
  // A registration of the same name on another thread came in between: the last one wins and
  // the one it replaced is released here, outside the lock.
  return lOverwritten ? 1 : 0;
}

long CloneFactory::registerObject(const Clone& aObject) {
  const ACE_CString lTypeName = aObject.getType();
  // Cloned before anything is removed, so registering the factory's own prototype stays safe.
  Clone* lClone = aObject.clone();
  if (lClone == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("CloneFactory::registerObject: could not clone '%s'\n"), lTypeName.c_str()));
    removePrototype(lTypeName);
    return -1;
  }
  Prototype lPrototype;
  try {
    lPrototype.reset(lClone);
  } catch (const std::bad_alloc&) {
    removePrototype(lTypeName);
    return -1;
  }
  removePrototype(lTypeName);
  return insertPrototype(lTypeName, lPrototype);
}

long CloneFactory::registerObject(Clone* aObject) {
  if (aObject == nullptr) {
    return -1;
  }
  const ACE_CString lTypeName = aObject->getType();
  Prototype lOld = removePrototype(lTypeName);
  if (lOld.get() == aObject) {
    // Already the prototype of its name: put it back rather than delete it.
    return insertPrototype(lTypeName, lOld);
  }
  lOld.reset();
  Prototype lPrototype;
  try {
    lPrototype.reset(aObject);
  } catch (const std::bad_alloc&) {
    return -1;  // shared_ptr deleted aObject
  }
  return insertPrototype(lTypeName, lPrototype);
}

Clone* CloneFactory::createObject(const ACE_CString& aTypeName) const {
  Prototype lPrototype;
  {
    ACE_GUARD_RETURN(ACE_Thread_Mutex, lGuard, mLock, nullptr);
    if (mCloneMap.find(aTypeName, lPrototype) != 0) {
      return nullptr;
    }
  }
  return lPrototype->clone();
}
