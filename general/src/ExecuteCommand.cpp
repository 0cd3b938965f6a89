/*
 * Holds a command's arguments in one owned ArgumentList, next to a return value that starts at -1.
 * The request carries the list alone; the reply carries the return value, a presence flag and the
 * list's reply data. Executer takes the list out with releaseArgumentList for the call and hands
 * it back with setArgumentList. The list can therefore be null, and the accessors check for that.
 */
#include "ExecuteCommand.h"

#include <ace/Log_Msg.h>

#include "CloneFactory.h"
#include "Serializer.h"

namespace General {

// Returned by getArgumentList when a command holds no list, so that callers still get a valid
// reference.
ArgumentList ExecuteCommand::mDummyArgumentList;

namespace {
// Reads the list of a request body: anything but an ArgumentList is dropped.
ArgumentList* readArgumentList(const Serializer& aSer) {
  RemoteObject* lObject = nullptr;
  aSer.deserialize(lObject);
  ArgumentList* lList = dynamic_cast<ArgumentList*>(lObject);
  // A null object takes this path too: the cast gives null, and deleting null does nothing.
  if (lList == nullptr) {
    delete lObject;
  }
  return lList;
}
}  // namespace

// The list is cloned from the factory's prototype, so ArgumentList must be registered before a
// command is built. Otherwise the list stays null and addArgument returns -1.
ExecuteCommand::ExecuteCommand() : mArgumentList(nullptr), mReturn(-1) {
  Clone* lObject = CLONEFACTORY::instance()->createObject(ArgumentList::getTypeName());
  mArgumentList = dynamic_cast<ArgumentList*>(lObject);
  if (mArgumentList == nullptr) {
    delete lObject;
    ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommand::ExecuteCommand: ArgumentList not created!\n")));
  }
}

ExecuteCommand::ExecuteCommand(const ExecuteCommand& aObject)
    : RemoteObject(),
      mArgumentList(aObject.mArgumentList != nullptr ? static_cast<ArgumentList*>(aObject.mArgumentList->clone()) : nullptr),
      mReturn(aObject.mReturn) {}

ExecuteCommand::~ExecuteCommand() { delete mArgumentList; }

void ExecuteCommand::serialize(Serializer& aSer) const { aSer.serialize(static_cast<const RemoteObject*>(mArgumentList)); }

void ExecuteCommand::deserialize(const Serializer& aSer) {
  delete mArgumentList;
  // Cleared before reading, so the member does not point at the deleted list meanwhile.
  mArgumentList = nullptr;
  mArgumentList = readArgumentList(aSer);
}

void ExecuteCommand::serializeReply(Serializer& aSer) const {
  aSer.serialize(mReturn);
  aSer.serialize(mArgumentList != nullptr);
  if (mArgumentList != nullptr) {
    mArgumentList->serializeReply(aSer);
  }
}

void ExecuteCommand::deserializeReply(const Serializer& aSer) {
  aSer.deserialize(mReturn);
  bool lHasReply = false;
  if (!aSer.readBool(lHasReply)) {
    return;
  }
  if (lHasReply && mArgumentList != nullptr) {
    mArgumentList->deserializeReply(aSer);
  } else if (lHasReply) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommand::deserializeReply: '%s' No ArgumentList available to process deserializeReply!\n"),
               getType().c_str()));
    // The list data has to be consumed although nothing here can take it. This list is empty, so
    // any received entries fail its count check and are read into temporary arguments.
    ArgumentList lDiscard;
    lDiscard.deserializeReply(aSer);
  } else if (mArgumentList != nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommand::deserializeReply: '%s' ArgumentList available but no deserializeReply to process!\n"),
               getType().c_str()));
    mArgumentList->dump(false);
  }
}

long ExecuteCommand::addArgument(Argument* aArgument) {
  return mArgumentList != nullptr ? mArgumentList->addArgument(aArgument) : -1;
}

Argument* ExecuteCommand::getArgument(const ACE_CString& aName) {
  return mArgumentList != nullptr ? mArgumentList->getArgument(aName) : nullptr;
}

// The reference points into the held list, so it ends when deserialize or setArgumentList replaces
// that list.
const ACE_Unbounded_Set<Argument*>& ExecuteCommand::getArguments() const { return getArgumentList().getArguments(); }

const ArgumentList& ExecuteCommand::getArgumentList() const {
  return mArgumentList != nullptr ? *mArgumentList : mDummyArgumentList;
}

// Takes ownership and deletes the previous list. Null is refused and keeps the current list;
// passing the current list again changes nothing, since deleting it would leave the member
// dangling.
void ExecuteCommand::setArgumentList(ArgumentList* aArgumentList) {
  if (aArgumentList == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ExecuteCommand::setArgumentList: Null pointer for aArgumentList!\n")));
    return;
  }
  if (aArgumentList != mArgumentList) {
    delete mArgumentList;
    mArgumentList = aArgumentList;
  }
}

// The caller owns the result and must delete it or hand it on. Until a new list is set, the
// command has none.
ArgumentList* ExecuteCommand::releaseArgumentList() {
  ArgumentList* lList = mArgumentList;
  mArgumentList = nullptr;
  return lList;
}

void ExecuteCommand::deleteAllArguments() {
  if (mArgumentList != nullptr) {
    mArgumentList->deleteAllArguments();
  }
}

}  // namespace General
