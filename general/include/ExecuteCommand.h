#pragma once
// Base of concrete remote commands: a command names itself by its type name, carries its arguments
// and a return value, and implements what it does in call().
#include <ace/SString.h>
#include <ace/Unbounded_Set.h>

#include "ArgumentList.h"
#include "RemoteObject.h"

namespace General {

class ExecuteCommand : public RemoteObject {
 public:
  // The list is made through the CloneFactory ("ArgumentList"), so the General registration must have run.
  ExecuteCommand();
  ExecuteCommand(const ExecuteCommand& aObject);
  ExecuteCommand& operator=(const ExecuteCommand&) = delete;
  ~ExecuteCommand() override;

  Clone* clone() const override = 0;
  const ACE_CString& getType() const override = 0;
  // Request body: the argument list as a remote object.
  void serialize(Serializer& aSer) const override;
  void deserialize(const Serializer& aSer) override;
  // Reply: return value, whether a list reply follows, the list's reply.
  virtual void serializeReply(Serializer& aSer) const;
  virtual void deserializeReply(const Serializer& aSer);
  virtual long call() = 0;
  virtual void initArgumentList() = 0;

  long addArgument(Argument* aArgument);
  Argument* getArgument(const ACE_CString& aName);
  const ACE_Unbounded_Set<Argument*>& getArguments() const;
  const ArgumentList& getArgumentList() const;
  // Adopts aArgumentList in place of the current list; null changes nothing.
  void setArgumentList(ArgumentList* aArgumentList);
  // Hands the list to the caller and leaves the command without one.
  ArgumentList* releaseArgumentList();
  long getReturn() const { return mReturn; }
  void setReturn(long aReturn) { mReturn = aReturn; }
  void deleteAllArguments();

 protected:
  ArgumentList* mArgumentList;
  long mReturn;
  static ArgumentList mDummyArgumentList;
};

}  // namespace General
