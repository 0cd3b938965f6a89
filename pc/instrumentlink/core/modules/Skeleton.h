#pragma once
// Placeholders for the classes whose own work has not landed yet: the class exists under its
// published name so the modules can hold it and the roots hand it out, and each of its members
// that is declared here fails with run-time error 445 ("Object doesn't support this action")
// until the real class replaces the placeholder.
#include "ComObject.h"
#include "MemberTable.h"
#include "RuntimeError.h"

#include <string>

namespace Skeleton {
// Run-time error 445 naming the member ("IMethod.OpenMethod").
[[noreturn]] void NotLanded(const std::string& member);
}  // namespace Skeleton

// A placeholder data class or front without members of its own.
#define IL_SKELETON_CLASS(Name)                                \
  class Name : public ComObject {                              \
   public:                                                     \
    const MemberTable& memberTable() const override {          \
      static const MemberTable table(#Name);                   \
      return table;                                            \
    }                                                          \
  };
