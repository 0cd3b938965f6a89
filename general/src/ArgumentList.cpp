/*
 * Owns a set of heap-allocated arguments and moves it over a stream in two forms. The request form
 * carries whole arguments, which the reader builds anew. The reply form carries a type name and
 * reply data per argument, which the reader applies to the arguments it already holds, paired by
 * position, so both sides have to keep the same order. Reply data that does not fit is read into
 * temporary arguments made by the CloneFactory.
 */
#include "ArgumentList.h"

#include <ace/Log_Msg.h>

#include <memory>

#include "CloneFactory.h"
#include "Serializer.h"

const ACE_CString ArgumentList::mTypeName("ArgumentList");

namespace {
// Smallest encodings, used to bound counts read from a stream: a remote object's presence flag,
// and a reply entry's type-name length.
const long kMinElementBytes = 4;
}  // namespace

ArgumentList::ArgumentList() = default;

ArgumentList::ArgumentList(const ArgumentList& aObject) : RemoteObject() { copyArguments(aObject.mArguments); }

ArgumentList& ArgumentList::operator=(const ArgumentList& aObject) {
  if (this != &aObject) {
    copyArguments(aObject.mArguments);
  }
  return *this;
}

ArgumentList::~ArgumentList() { deleteAllArguments(); }

void ArgumentList::copyArguments(const ACE_Unbounded_Set<Argument*>& aArguments) {
  // Without this return, deleteAllArguments would empty the source before it is read.
  if (&aArguments == &mArguments) {
    return;
  }
  deleteAllArguments();
  for (const Argument* lArgument : aArguments) {
    // Cloning keeps the two lists from sharing an argument that both would delete, and appending
    // at the tail preserves the order that reply pairing relies on.
    mArguments.insert_tail(static_cast<Argument*>(lArgument->clone()));
  }
}

// Returns 0 when added, 1 when this same pointer is already in the set, and -1 for null or a
// failed insert. The set compares pointers, so two arguments of equal name can both be held;
// getArgument then finds the first. Once added, the argument is deleted by the list.
long ArgumentList::addArgument(Argument* aArgument) {
  if (aArgument == nullptr) {
    return -1;
  }
  return mArguments.insert(aArgument);
}

Argument* ArgumentList::getArgument(const ACE_CString& aName) {
  for (Argument* lArgument : mArguments) {
    if (lArgument->getName() == aName) {
      return lArgument;
    }
  }
  return nullptr;
}

const Argument* ArgumentList::getArgument(const ACE_CString& aName) const {
  return const_cast<ArgumentList*>(this)->getArgument(aName);
}

long ArgumentList::deleteArgument(const ACE_CString& aName) {
  Argument* lArgument = getArgument(aName);
  if (lArgument == nullptr) {
    return -1;
  }
  // Taken out before the delete, so the set holds no dangling pointer.
  mArguments.remove(lArgument);
  delete lArgument;
  return 0;
}

void ArgumentList::deleteAllArguments() {
  for (Argument* lArgument : mArguments) {
    delete lArgument;
  }
  mArguments.reset();
}

ACE_Unbounded_Set<ACE_CString> ArgumentList::getArgumentNames() const {
  ACE_Unbounded_Set<ACE_CString> lNames;
  for (const Argument* lArgument : mArguments) {
    lNames.insert(lArgument->getName());
  }
  return lNames;
}

// Compares names, argument classes and value types, but neither values nor order. An InArgument
// "A" holding 1 equals an InArgument "A" holding 2 if both values have the same type.
bool ArgumentList::areArgumentsEqual(const ArgumentList& aObject) const {
  if (getCount() != aObject.getCount()) {
    return false;
  }
  for (const Argument* lArgument : mArguments) {
    const Argument* lOther = aObject.getArgument(lArgument->getName());
    if (lOther == nullptr || lOther->getType() != lArgument->getType() ||
        lOther->getValue().getType() != lArgument->getValue().getType()) {
      return false;
    }
  }
  return true;
}

void ArgumentList::dump(bool aIncludingValues) const {
  for (const Argument* lArgument : mArguments) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%s '%s'"), lArgument->getType().c_str(), lArgument->getName().c_str()));
    if (aIncludingValues) {
      ACE_ERROR((LM_ERROR, ACE_TEXT(" type[%d] [%s]\n"), static_cast<int>(lArgument->getValue().getType()),
                 lArgument->getValue().getValueAsString().c_str()));
    } else {
      ACE_ERROR((LM_ERROR, ACE_TEXT("\n")));
    }
  }
}

void ArgumentList::serialize(Serializer& aSer) const {
  aSer.serialize(getCount());
  for (const Argument* lArgument : mArguments) {
    aSer.serialize(static_cast<const RemoteObject*>(lArgument));
  }
}

void ArgumentList::deserialize(const Serializer& aSer) {
  deleteAllArguments();
  long lCount = 0;
  if (!aSer.readCount(lCount, kMinElementBytes, "ArgumentList")) {
    return;
  }
  for (long i = 0; i < lCount; ++i) {
    // The bound on the count assumes the smallest elements, so it is checked again in each round.
    // With 12 bytes left a count of 3 is accepted, but if the first argument takes 10 bytes, only
    // 2 remain and reading stops with that one argument kept.
    if (aSer.getRemaining() < kMinElementBytes) {
      ACE_ERROR((LM_ERROR, ACE_TEXT("ArgumentList::deserialize: stream ends after [%d] of [%d] arguments\n"),
                 static_cast<int>(i), static_cast<int>(lCount)));
      return;
    }
    RemoteObject* lObject = nullptr;
    aSer.deserialize(lObject);
    // An element that yields no object is passed over, so the list can end up shorter than lCount.
    if (lObject == nullptr) {
      continue;
    }
    Argument* lArgument = dynamic_cast<Argument*>(lObject);
    if (lArgument == nullptr) {
      ACE_ERROR((LM_ERROR, ACE_TEXT("ArgumentList::deserialize: '%s' is not an argument, discarded\n"),
                 lObject->getType().c_str()));
      delete lObject;
      continue;
    }
    // A freshly read object cannot already be in the list, so the duplicate search is skipped.
    if (mArguments.insert_tail(lArgument) != 0) {
      delete lArgument;
    }
  }
}

void ArgumentList::serializeReply(Serializer& aSer) const {
  aSer.serialize(getCount());
  for (const Argument* lArgument : mArguments) {
    // The type name is written even for an InArgument, which adds no data after it, so the reader
    // can pair the entries one to one.
    aSer.serialize(lArgument->getType());
    lArgument->serializeReply(aSer);
  }
}

void ArgumentList::deserializeReply(const Serializer& aSer) {
  long lCount = 0;
  if (!aSer.readCount(lCount, kMinElementBytes, "ArgumentList reply")) {
    return;
  }
  // Entries carry no argument name, so they can be paired only when both sides have the same
  // count.
  if (lCount == getCount()) {
    for (Argument* lArgument : mArguments) {
      ACE_CString lTypeName;
      if (!aSer.readCString(lTypeName)) {
        return;
      }
      if (lTypeName == lArgument->getType()) {
        lArgument->deserializeReply(aSer);
      } else {
        ACE_ERROR((LM_ERROR, ACE_TEXT("ArgumentList::deserializeReply: Argument[%s] wrong type from '%s' to '%s', reply data skipped!\n"),
                   lArgument->getName().c_str(), lArgument->getType().c_str(), lTypeName.c_str()));
        // The entry's data must still be consumed, or the next type name would be read from the
        // middle of it.
        deserializeReplyDummyArgument(aSer, lTypeName);
      }
    }
    return;
  }
  ACE_ERROR((LM_ERROR, ACE_TEXT("ArgumentList::deserializeReply: Wrong number of arguments in reply datafrom [%d] to [%d]\n"),
             static_cast<int>(getCount()), static_cast<int>(lCount)));
  dump(false);
  // After a count mismatch none of the held arguments is changed. With three held and two
  // received, both received entries are read into temporary arguments.
  for (long i = 0; i < lCount; ++i) {
    ACE_CString lTypeName;
    if (!aSer.readCString(lTypeName)) {
      return;
    }
    deserializeReplyDummyArgument(aSer, lTypeName);
  }
}

// Needs the class to be registered in the CloneFactory, because the class's own deserializeReply
// determines how many bytes are consumed. The temporary argument is deleted on return.
void ArgumentList::deserializeReplyDummyArgument(const Serializer& aSer, const ACE_CString& aTypeName) const {
  std::unique_ptr<Clone> lObject(CLONEFACTORY::instance()->createObject(aTypeName));
  Argument* lArgument = dynamic_cast<Argument*>(lObject.get());
  if (lArgument == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ArgumentList::deserializeReplyDummyArgument: could not create '%s'\n"), aTypeName.c_str()));
    return;
  }
  lArgument->deserializeReply(aSer);
}
