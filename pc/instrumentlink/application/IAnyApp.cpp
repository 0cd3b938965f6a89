/*
 * Implements the members that automation callers reach by name. The table describes their names
 * and argument types, and the bodies pass the calls on unchanged, apart from the component search,
 * which walks the application's settings itself.
 */
#include "IAnyApp.h"

#include "AnyAppModule.h"
#include "AppResultsUpload.h"
#include "AppFile.h"
#include "InstrumentLinkEnums.h"
#include "IOPositions.h"
#include "RuntimeError.h"

const MemberTable& IAnyApp::memberTable() const {
  // Built once, on the first call, and shared by all instances. The entries are written by hand
  // and must follow the signatures in the class.
  static const MemberTable table = [] {
    MemberTable t("IAnyApp");
    t.method("OpenAppMethod", "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
    t.method("SaveAppMethod", "", {{"strFile", "String"}});
    t.method("ReadAnyAppResults", "Long");
    t.method("ReadAnyAnyAppStatus", "Variant");
    t.method("GetRecordNormMetOnIndex", "Long", {{"lPkID", "Long"}});
    t.method("GetIOName", "Integer",
             {{"nTypeIO", "Integer"}, {"nIO", "Integer"}, {"nFoundIOnum", "Integer"}, {"strIO", "String"}});
    return t;
  }();
  return table;
}

std::int32_t IAnyApp::OpenAppMethod(std::string& strFile, std::string& strErrMessage) {
  return AnyApp::OpenAppMethod(strFile, strErrMessage);
}

void IAnyApp::SaveAppMethod(const std::string& strFile) { AnyApp::SaveAppMethod(strFile); }

std::int32_t IAnyApp::ReadAnyAppResults() { return AnyApp::UploadApplicationResults(); }

TaggedLong IAnyApp::ReadAnyAnyAppStatus() {
  TaggedLong value;
  value.value = AnyApp::UploadApplicationStatus();
  return value;
}

std::int32_t IAnyApp::GetRecordNormMetOnIndex(std::int32_t& lPkID) {
  const auto settings = AnyApp::GetAnyApp();
  // Missing settings raise an error, so -1 keeps the single meaning that no record matched.
  if (!settings) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "AnyApp");
  for (std::int32_t i = 1; i <= mvMAX_NORM_COMP; ++i) {
    const auto record = settings->NormComp(i);
    // An empty reference is passed over. The identifier is cast to signed 32 bits to compare like
    // with like, and the lowest index wins among duplicates.
    if (record && static_cast<std::int32_t>(record->PkID()) == lPkID) return i;
  }
  return -1;
}

std::int16_t IAnyApp::GetIOName(std::int16_t nTypeIO, std::int16_t nIO, std::int16_t& nFoundIOnum, std::string& strIO) {
  return DIOposition::GetIOPosition(nTypeIO, nIO, nFoundIOnum, strIO);
}
