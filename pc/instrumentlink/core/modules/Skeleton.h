#pragma once
// Classes under their published names with no members of their own (the fronts that only publish
// their enumerations): the modules can hold them and the roots hand them out.
#include "ComObject.h"
#include "MemberTable.h"
#include "RuntimeError.h"

#include <string>

// A data class or front without members of its own.
#define IL_SKELETON_CLASS(Name)                                \
  class Name : public ComObject {                              \
   public:                                                     \
    const MemberTable& memberTable() const override {          \
      static const MemberTable table(#Name);                   \
      return table;                                            \
    }                                                          \
  };
