#pragma once
// A named, typed value of a remote command. The kind says which way the value travels:
// InArgument to the executing side only, OutArgument back, InOutArgument both ways.
#include <ace/SString.h>

#include "FlexVar.h"
#include "RemoteObject.h"

class Blob;

class Argument : public RemoteObject {
 public:
  Argument();
  Argument(const ACE_CString& aName, const FlexVar& aValue);
  Argument(const Argument& aObject);
  Argument& operator=(const Argument& aObject);
  ~Argument() override = default;

  Clone* clone() const override = 0;
  const ACE_CString& getType() const override = 0;
  // Request form, shared by all kinds: name, then value.
  void serialize(Serializer& aSer) const override;
  void deserialize(const Serializer& aSer) override;
  // Reply form: what travels back.
  virtual void serializeReply(Serializer& aSer) const = 0;
  virtual void deserializeReply(const Serializer& aSer) = 0;

  const ACE_CString& getName() const { return mName; }
  void setName(const ACE_CString& aName) { mName = aName; }
  const FlexVar& getValue() const { return mValue; }
  void setValue(const FlexVar& aValue) { mValue = aValue; }
  // Adopts a Blob created with new as the value; null changes nothing.
  void setBlobValue(Blob* aBlob);
  // Hands a Blob value to the caller (who deletes it) and leaves no value; null for another kind.
  Blob* releaseBlobValue();

 protected:
  FlexVar mValue;
  ACE_CString mName;
};

class InArgument : public Argument {
 public:
  InArgument() = default;
  InArgument(const ACE_CString& aName, const FlexVar& aValue) : Argument(aName, aValue) {}
  InArgument(const InArgument& aObject) = default;
  InArgument& operator=(const InArgument& aObject) = default;

  Clone* clone() const override { return new InArgument(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  static const ACE_CString& getTypeName() { return mTypeName; }
  void serializeReply(Serializer& aSer) const override;
  void deserializeReply(const Serializer& aSer) override;

  static const ACE_CString mTypeName;
};

class OutArgument : public Argument {
 public:
  OutArgument() = default;
  OutArgument(const ACE_CString& aName, const FlexVar& aValue) : Argument(aName, aValue) {}
  OutArgument(const OutArgument& aObject) = default;
  OutArgument& operator=(const OutArgument& aObject) = default;

  Clone* clone() const override { return new OutArgument(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  static const ACE_CString& getTypeName() { return mTypeName; }
  void serializeReply(Serializer& aSer) const override;
  void deserializeReply(const Serializer& aSer) override;

  static const ACE_CString mTypeName;
};

class InOutArgument : public Argument {
 public:
  InOutArgument() = default;
  InOutArgument(const ACE_CString& aName, const FlexVar& aValue) : Argument(aName, aValue) {}
  InOutArgument(const InOutArgument& aObject) = default;
  InOutArgument& operator=(const InOutArgument& aObject) = default;

  Clone* clone() const override { return new InOutArgument(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  static const ACE_CString& getTypeName() { return mTypeName; }
  void serializeReply(Serializer& aSer) const override;
  void deserializeReply(const Serializer& aSer) override;

  static const ACE_CString mTypeName;
};
