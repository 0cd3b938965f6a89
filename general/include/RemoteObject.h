#pragma once
// An object that is written to the serialized stream on one side and rebuilt by type name on the other.
#include "Clone.h"
#include "Serializable.h"

class RemoteObject : public Clone, public Serializable {
 public:
  ~RemoteObject() override = default;
  Clone* clone() const override = 0;
  const ACE_CString& getType() const override = 0;
  void serialize(Serializer& aSer) const override = 0;
  void deserialize(const Serializer& aSer) override = 0;
};
