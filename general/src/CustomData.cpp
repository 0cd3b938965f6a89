/*
 * Owns a collection of arguments that are looked up by name. Copying clones each argument, so two
 * objects never delete the same one.
 */
#include "CustomData.h"

#include "Argument.h"

CustomData::CustomData() = default;

CustomData::CustomData(const CustomData& aObject) { CopyArguments(aObject); }

CustomData& CustomData::operator=(const CustomData& aObject) {
  if (this != &aObject) {
    CopyArguments(aObject);
  }
  return *this;
}

CustomData::~CustomData() { deleteAll(); }

void CustomData::deleteAll() {
  for (Argument* lArgument : mArguments) {
    delete lArgument;
  }
  mArguments.reset();
}

void CustomData::CopyArguments(const CustomData& aObject) {
  if (this == &aObject) {
    return;
  }
  deleteAll();
  for (const Argument* lArgument : aObject.mArguments) {
    mArguments.insert_tail(static_cast<Argument*>(lArgument->clone()));
  }
}

// Returns 0 when added, 1 when this pointer is already held and -1 for null. An added argument is
// deleted by this object. Equal names are not refused, and getArgument returns the first match.
long CustomData::addArgument(Argument* aArgument) {
  if (aArgument == nullptr) {
    return -1;
  }
  return mArguments.insert(aArgument);
}

Argument* CustomData::getArgument(const ACE_CString& aName) const {
  for (Argument* lArgument : mArguments) {
    if (lArgument->getName() == aName) {
      return lArgument;
    }
  }
  return nullptr;
}
