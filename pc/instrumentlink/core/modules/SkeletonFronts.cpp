#include "SkeletonFronts.h"

#include "IOPositions.h"

const MemberTable& IAnyApp::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IAnyApp");
    t.method("GetIOName", "Integer",
             {{"nTypeIO", "Integer"}, {"nIO", "Integer"}, {"nFoundIOnum", "Integer"}, {"strIO", "String"}});
    return t;
  }();
  return table;
}

std::int16_t IAnyApp::GetIOName(std::int16_t nTypeIO, std::int16_t nIO, std::int16_t& nFoundIOnum, std::string& strIO) {
  return DIOposition::GetIOPosition(nTypeIO, nIO, nFoundIOnum, strIO);
}
