/*
 * Carries one named value of a remote call and lets the argument class decide whether that value
 * travels back. The request form is the same for the three classes: name first, then value. In the
 * reply an InArgument writes and reads nothing, while OutArgument and InOutArgument transfer the
 * value alone, so the receiver keeps its own name.
 */
#include "Argument.h"

#include "Blob.h"
#include "Serializer.h"

const ACE_CString InArgument::mTypeName("InArgument");
const ACE_CString OutArgument::mTypeName("OutArgument");
const ACE_CString InOutArgument::mTypeName("InOutArgument");

Argument::Argument() = default;

Argument::Argument(const ACE_CString& aName, const FlexVar& aValue) : mValue(aValue), mName(aName) {}

Argument::Argument(const Argument& aObject) : RemoteObject(), mValue(aObject.mValue), mName(aObject.mName) {}

Argument& Argument::operator=(const Argument& aObject) {
  if (this != &aObject) {
    mValue = aObject.mValue;
    mName = aObject.mName;
  }
  return *this;
}

void Argument::serialize(Serializer& aSer) const {
  aSer.serialize(mName);
  aSer.serialize(mValue);
}

void Argument::deserialize(const Serializer& aSer) {
  aSer.deserialize(mName);
  aSer.deserialize(mValue);
}

// Null is ignored and leaves the old value in place. A blob that mValue already holds is not set
// again, so a blob never replaces itself.
void Argument::setBlobValue(Blob* aBlob) {
  if (aBlob != nullptr && (mValue.getType() != FlexVar::FlexVar_Blob || &mValue.getBlob() != aBlob)) {
    mValue.setBlob(aBlob);
  }
}

Blob* Argument::releaseBlobValue() { return mValue.releaseBlob(); }

void InArgument::serializeReply(Serializer&) const {}

void InArgument::deserializeReply(const Serializer&) {}

void OutArgument::serializeReply(Serializer& aSer) const { aSer.serialize(mValue); }

void OutArgument::deserializeReply(const Serializer& aSer) { aSer.deserialize(mValue); }

void InOutArgument::serializeReply(Serializer& aSer) const { aSer.serialize(mValue); }

void InOutArgument::deserializeReply(const Serializer& aSer) { aSer.deserialize(mValue); }
