#pragma once
// Options of one serialization pass, carried by the Serializer; never transmitted.
#include <ace/SString.h>
#include <ace/Unbounded_Set.h>

class Argument;

class CustomData {
 public:
  CustomData();
  CustomData(const CustomData& aObject);
  CustomData& operator=(const CustomData& aObject);
  virtual ~CustomData();

  // Deletes the own arguments, then appends a clone of each argument of aObject.
  void CopyArguments(const CustomData& aObject);
  // Same results as ArgumentList::addArgument; the container owns what it accepts.
  long addArgument(Argument* aArgument);
  Argument* getArgument(const ACE_CString& aName) const;
  long getCount() const { return static_cast<long>(mArguments.size()); }
  const ACE_Unbounded_Set<Argument*>& getArguments() const { return mArguments; }

 private:
  void deleteAll();

  ACE_Unbounded_Set<Argument*> mArguments;
};
