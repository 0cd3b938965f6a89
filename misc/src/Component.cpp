/*
 * Writes a component's name, four values and two longs and reads them back in the same order;
 * mMinBodyBytes is the sum of these fields, so a new field must change all three places.
 */
#include "Component.h"

#include "Serializer.h"

Component::Component()
    : mValue1(0.0), mValue2(0.0), mValue3(0.0), mValue4(0.0), mBridgeNr(0), mIgnored(0) {}

Component::Component(const ACE_CString& aName, double aValue1, double aValue2, double aValue3, double aValue4,
                     long aBridgeNr, long aIgnored)
    : mName(aName),
      mValue1(aValue1),
      mValue2(aValue2),
      mValue3(aValue3),
      mValue4(aValue4),
      mBridgeNr(aBridgeNr),
      mIgnored(aIgnored) {}

void Component::serialize(Serializer& aSer) const {
  aSer.serialize(mName);
  aSer.serialize(mValue1);
  aSer.serialize(mValue2);
  aSer.serialize(mValue3);
  aSer.serialize(mValue4);
  aSer.serialize(mBridgeNr);
  aSer.serialize(mIgnored);
}

bool Component::deserialize(const Serializer& aSer) {
  // The && chain reads from left to right and stops at the first failure, leaving the later fields
  // as they were.
  return aSer.readCString(mName) && aSer.readDouble(mValue1) && aSer.readDouble(mValue2) &&
         aSer.readDouble(mValue3) && aSer.readDouble(mValue4) && aSer.readLong(mBridgeNr) && aSer.readLong(mIgnored);
}
