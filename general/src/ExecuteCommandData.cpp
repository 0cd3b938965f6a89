/*
 * Carries a command by name, with an owned argument list and a return value, as the form in which
 * Executer passes an ExecuteCommand on. The request order is name, list, return value; the reply
 * order is presence flag, list reply data, return value, and the readers follow the same orders.
 * The list may be null: const access then falls back to a shared list, and addArgument creates
 * one.
 */
#include "ExecuteCommandData.h"

#include <ace/Log_Msg.h>

#include "Serializer.h"

const ACE_CString ExecuteCommandData::mTypeName("ExecuteCommandData");
const ArgumentList ExecuteCommandData::mDummyArgumentList;

ExecuteCommandData::ExecuteCommandData() : mArgumentList(nullptr), mReturn(-1) {}

// Takes ownership of aArgumentList, which may be null.
ExecuteCommandData::ExecuteCommandData(const ACE_CString& aName, ArgumentList* aArgumentList)
    : mName(aName), mArgumentList(aArgumentList), mReturn(-1) {}

ExecuteCommandData::ExecuteCommandData(const ExecuteCommandData& aObject)
    : RemoteObject(), mArgumentList(nullptr), mReturn(-1) {
  // Needs mArgumentList to be initialised already, because it deletes the current list before
  // cloning.
  copyDataMembers(aObject);
}

ExecuteCommandData& ExecuteCommandData::operator=(const ExecuteCommandData& aObject) {
  if (this != &aObject) {
    copyDataMembers(aObject);
  }
  return *this;
}

ExecuteCommandData::~ExecuteCommandData() { delete mArgumentList; }

// Must not be given this same object, since the own list is deleted before the source's list is
// cloned; operator= checks for that.
void ExecuteCommandData::copyDataMembers(const ExecuteCommandData& aObject) {
  mName = aObject.mName;
  delete mArgumentList;
  mArgumentList = aObject.mArgumentList != nullptr ? static_cast<ArgumentList*>(aObject.mArgumentList->clone()) : nullptr;
  mReturn = aObject.mReturn;
}

void ExecuteCommandData::serialize(Serializer& aSer) const {
  aSer.serialize(mName);
  aSer.serialize(static_cast<const RemoteObject*>(mArgumentList));
  aSer.serialize(mReturn);
}

void ExecuteCommandData::deserialize(const Serializer& aSer) {
  delete mArgumentList;
  mArgumentList = nullptr;
  aSer.deserialize(mName);
  RemoteObject* lObject = nullptr;
  aSer.deserialize(lObject);
  mArgumentList = dynamic_cast<ArgumentList*>(lObject);
  // A null object or one of another class leaves no list. The rejected object is deleted here
  // because nothing else owns it.
  if (mArgumentList == nullptr) {
    delete lObject;
  }
  aSer.deserialize(mReturn);
}

void ExecuteCommandData::serializeReply(Serializer& aSer) const {
  aSer.serialize(mArgumentList != nullptr);
  if (mArgumentList != nullptr) {
    mArgumentList->serializeReply(aSer);
  }
  // Written last, whereas ExecuteCommand::serializeReply writes it first, so a reply of one class
  // cannot be read by the other.
  aSer.serialize(mReturn);
}

void ExecuteCommandData::deserializeReply(const Serializer& aSer) {
  bool lHasReply = false;
  if (aSer.readBool(lHasReply)) {
    if (lHasReply && mArgumentList != nullptr) {
      mArgumentList->deserializeReply(aSer);
    } else if (lHasReply) {
      ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommandData::deserializeReply: '%s' No ArgumentList available to process deserializeReply!\n"),
                 mName.c_str()));
      // The return value follows the list data in the stream, so that data must be read off even
      // with no list to receive it.
      ArgumentList lDiscard;
      lDiscard.deserializeReply(aSer);
    } else if (mArgumentList != nullptr) {
      ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommandData::deserializeReply: '%s' ArgumentList available but no deserializeReply to process!\n"),
                 mName.c_str()));
      mArgumentList->dump(false);
    }
  }
  aSer.deserialize(mReturn);
}

// Passes ownership to the caller. The destructor then finds null and deletes nothing.
ArgumentList* ExecuteCommandData::releaseArgumentList() {
  ArgumentList* lList = mArgumentList;
  mArgumentList = nullptr;
  return lList;
}

// Null is refused and keeps the current list. Another list replaces and deletes the current one,
// while the same pointer is left alone so that it is not deleted under its owner.
void ExecuteCommandData::setArgumentList(ArgumentList* aArgumentList) {
  if (aArgumentList == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommandData::setArgumentList: Null pointer for aArgumentList!\n")));
    return;
  }
  if (aArgumentList != mArgumentList) {
    delete mArgumentList;
    mArgumentList = aArgumentList;
  }
}

const ArgumentList& ExecuteCommandData::getArgumentList() const {
  return mArgumentList != nullptr ? *mArgumentList : mDummyArgumentList;
}

// The reference belongs to the held list and is invalid once that list is deleted or replaced.
const ACE_Unbounded_Set<Argument*>& ExecuteCommandData::getArguments() const { return getArgumentList().getArguments(); }

Argument* ExecuteCommandData::getArgument(const ACE_CString& aName) {
  return mArgumentList != nullptr ? mArgumentList->getArgument(aName) : nullptr;
}

// Creates the list on first use, unlike ExecuteCommand::addArgument, which returns -1 when there
// is none.
long ExecuteCommandData::addArgument(Argument* aArgument) {
  if (mArgumentList == nullptr) {
    mArgumentList = new ArgumentList;
  }
  return mArgumentList->addArgument(aArgument);
}

void ExecuteCommandData::deleteAllArguments() {
  if (mArgumentList != nullptr) {
    mArgumentList->deleteAllArguments();
  }
}

long ExecuteCommandData::getNrOfArguments() const { return mArgumentList != nullptr ? mArgumentList->getCount() : 0; }
