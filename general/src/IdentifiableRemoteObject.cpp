#include "IdentifiableRemoteObject.h"

#include <ace/Object_Manager.h>

#include "Argument.h"
#include "CustomData.h"
#include "FlexVar.h"
#include "ObjectMap.h"
#include "Serializer.h"

const ACE_CString IdentifiableRemoteObject::mCustomDataArgSkipRegisterObject("ArgSkipRegisterObject");

IdentifiableRemoteObject::IdentifiableRemoteObject() {
  mObjectID.generateObjectID();
  OBJECTMAP::instance()->registerObject(this, false);
}

// A copy is a new object: it never takes over the identifier of its source.
IdentifiableRemoteObject::IdentifiableRemoteObject(const IdentifiableRemoteObject&) : RemoteObject() {
  mObjectID.generateObjectID();
  OBJECTMAP::instance()->registerObject(this, false);
}

IdentifiableRemoteObject::~IdentifiableRemoteObject() {
  // Prototypes die with the CloneFactory at exit, possibly after the ObjectMap; asking for the
  // map then would build a new one that nobody frees.
  if (ACE_Object_Manager::shutting_down()) {
    return;
  }
  // Silent: an object read with the skip option, or whose identifier was refused, has no entry of its own.
  OBJECTMAP::instance()->unregisterObjectID(mObjectID, this);
}

void IdentifiableRemoteObject::deserialize(const Serializer& aSer) {
  ObjectMap* lMap = OBJECTMAP::instance();
  lMap->unregisterObjectID(mObjectID, this);
  aSer.deserialize(mObjectID);
  if (!skipRegisterObjectToObjectMap(aSer)) {
    lMap->registerObject(this);
  }
}

void IdentifiableRemoteObject::reCreateObjectID(ObjectIDMap& aObjectIDMap) {
  const ObjectID lOld = mObjectID;
  ObjectMap* lMap = OBJECTMAP::instance();
  // The old entry goes too, so that no entry outlives its object.
  lMap->unregisterObjectID(lOld, this);
  mObjectID.generateObjectID();
  lMap->registerObject(this);
  aObjectIDMap.add(lOld, mObjectID);
}

void IdentifiableRemoteObject::setOptionSkipRegisterObjectToObjectMap(Serializer& aSer) {
  CustomData* lCustomData = aSer.getCustomData();
  if (lCustomData == nullptr) {
    lCustomData = new CustomData;
  }
  lCustomData->addArgument(new InArgument(mCustomDataArgSkipRegisterObject, FlexVar(true)));
  aSer.setCustomData(lCustomData);
}

bool IdentifiableRemoteObject::skipRegisterObjectToObjectMap(const Serializer& aSer) {
  const CustomData* lCustomData = aSer.getCustomData();
  if (lCustomData == nullptr) {
    return false;
  }
  const Argument* lArgument = lCustomData->getArgument(mCustomDataArgSkipRegisterObject);
  bool lSkip = false;
  return lArgument != nullptr && lArgument->getValue().getBool(lSkip) == 0 && lSkip;
}
