#pragma once
// The generic wire object of a remote command: its name, its argument list and its return value.
#include <ace/SString.h>
#include <ace/Unbounded_Set.h>

#include "ArgumentList.h"
#include "RemoteObject.h"

class ExecuteCommandData : public RemoteObject {
 public:
  ExecuteCommandData();
  // Adopts aArgumentList itself (no copy).
  ExecuteCommandData(const ACE_CString& aName, ArgumentList* aArgumentList);
  ExecuteCommandData(const ExecuteCommandData& aObject);
  ExecuteCommandData& operator=(const ExecuteCommandData& aObject);
  ~ExecuteCommandData() override;

  Clone* clone() const override { return new ExecuteCommandData(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  static const ACE_CString& getTypeName() { return mTypeName; }

  // Request body: name, the list as a remote object, return value.
  void serialize(Serializer& aSer) const override;
  void deserialize(const Serializer& aSer) override;
  // Reply: whether a list reply follows, the list's reply, return value.
  virtual void serializeReply(Serializer& aSer) const;
  virtual void deserializeReply(const Serializer& aSer);

  const ACE_CString& getName() const { return mName; }
  void setName(const ACE_CString& aName) { mName = aName; }
  long getReturn() const { return mReturn; }
  void setReturn(long aReturn) { mReturn = aReturn; }
  ArgumentList* releaseArgumentList();
  void setArgumentList(ArgumentList* aArgumentList);
  const ArgumentList& getArgumentList() const;
  const ACE_Unbounded_Set<Argument*>& getArguments() const;
  Argument* getArgument(const ACE_CString& aName);
  // Creates an empty list first when there is none.
  long addArgument(Argument* aArgument);
  void deleteAllArguments();
  long getNrOfArguments() const;

  static const ACE_CString mTypeName;

 private:
  void copyDataMembers(const ExecuteCommandData& aObject);

  ACE_CString mName;
  ArgumentList* mArgumentList;
  long mReturn;
  static const ArgumentList mDummyArgumentList;
};
