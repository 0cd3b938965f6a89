#pragma once
// Objects that can be made from a prototype registered under their type name.
#include <ace/SString.h>

class Clone {
 public:
  virtual ~Clone() = default;
  // A new heap object of the same concrete type, owned by the caller.
  virtual Clone* clone() const = 0;
  virtual const ACE_CString& getType() const = 0;
};
