#pragma once

// The member-table arguments every record object names, and the three methods of a record with sub
// parts. File-local in each source that includes this (the objects register their tables there), so
// nothing here is exported from the library.
#include "MemberTable.h"

namespace {

using Access = MemberTable::Access;
const MemberTable::Argument kChannelArg{"lChannel", "EChannel"};
const MemberTable::Argument kFileArg{"nFile", "Integer"};
const MemberTable::Argument kSubPartsArg{"InclusiveSubParts", "Boolean"};

inline void recordMethodsWithSubParts(MemberTable& t) {
  t.method("IsDataChanged", "Boolean", {kSubPartsArg})
      .method("DataPut", "", {kFileArg, kSubPartsArg})
      .method("DataGet", "", {kFileArg, kSubPartsArg});
}

}  // namespace
