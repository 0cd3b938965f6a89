#pragma once
// A remote object with an ObjectID, registered in the ObjectMap for as long as it lives.
#include <ace/SString.h>

#include "ObjectID.h"
#include "RemoteObject.h"

class IdentifiableRemoteObject : public RemoteObject {
 public:
  // Both give the new object a freshly generated identifier and register it.
  IdentifiableRemoteObject();
  IdentifiableRemoteObject(const IdentifiableRemoteObject& aObject);
  // Keeps the object's own identifier and registration.
  IdentifiableRemoteObject& operator=(const IdentifiableRemoteObject&) { return *this; }
  ~IdentifiableRemoteObject() override;

  Clone* clone() const override = 0;
  const ACE_CString& getType() const override = 0;
  void serialize(Serializer& aSer) const override = 0;
  // The identity part of a derived class's reading: called where the identifier stands in its body.
  void deserialize(const Serializer& aSer) override = 0;
  // Gives the object a new identifier and records (old, new) in aObjectIDMap.
  virtual void reCreateObjectID(ObjectIDMap& aObjectIDMap);

  const ObjectID& getObjectID() const { return mObjectID; }

  // Marks a reading pass so that the objects it reads stay out of the ObjectMap.
  static void setOptionSkipRegisterObjectToObjectMap(Serializer& aSer);
  static bool skipRegisterObjectToObjectMap(const Serializer& aSer);

  static const ACE_CString mCustomDataArgSkipRegisterObject;

 protected:
  ObjectID mObjectID;
};
