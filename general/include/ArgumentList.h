#pragma once
// The arguments of one remote command. Written whole as the request; the reply carries only the
// values that come back and is matched to the receiving list by position and type name.
#include <ace/SString.h>
#include <ace/Unbounded_Set.h>

#include "Argument.h"
#include "RemoteObject.h"

class ArgumentList : public RemoteObject {
 public:
  ArgumentList();
  ArgumentList(const ArgumentList& aObject);
  ArgumentList& operator=(const ArgumentList& aObject);
  ~ArgumentList() override;

  Clone* clone() const override { return new ArgumentList(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  static const ACE_CString& getTypeName() { return mTypeName; }

  void serialize(Serializer& aSer) const override;
  void deserialize(const Serializer& aSer) override;
  virtual void serializeReply(Serializer& aSer) const;
  virtual void deserializeReply(const Serializer& aSer);
  // Consumes and discards the reply form of one argument of the given type.
  void deserializeReplyDummyArgument(const Serializer& aSer, const ACE_CString& aTypeName) const;

  // Deletes the own arguments, then appends a clone of each given one in order.
  void copyArguments(const ACE_Unbounded_Set<Argument*>& aArguments);
  // -1 null or no memory; 1 this very pointer is already in the list; 0 appended (now owned).
  long addArgument(Argument* aArgument);
  // The first argument of that name in list order, or null.
  Argument* getArgument(const ACE_CString& aName);
  const Argument* getArgument(const ACE_CString& aName) const;
  // -1 when no argument has that name; else deletes the first one and returns 0.
  long deleteArgument(const ACE_CString& aName);
  void deleteAllArguments();
  const ACE_Unbounded_Set<Argument*>& getArguments() const { return mArguments; }
  long getCount() const { return static_cast<long>(mArguments.size()); }
  // Names in list order, each once.
  ACE_Unbounded_Set<ACE_CString> getArgumentNames() const;
  // Same count, and for each argument one of the same name, type name and value kind in the other.
  bool areArgumentsEqual(const ArgumentList& aObject) const;
  void dump(bool aIncludingValues) const;

  static const ACE_CString mTypeName;

 private:
  ACE_Unbounded_Set<Argument*> mArguments;
};
