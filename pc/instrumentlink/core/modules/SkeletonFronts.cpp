#include "SkeletonFronts.h"

const MemberTable& IAnyApp::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IAnyApp");
    t.method("GetIOName", "Integer",
             {{"nTypeIO", "Integer"}, {"nIO", "Integer"}, {"nFoundIOnum", "Integer"}, {"strIO", "String"}});
    return t;
  }();
  return table;
}

std::int16_t IAnyApp::GetIOName(std::int16_t, std::int16_t, std::int16_t&, std::string&) {
  Skeleton::NotLanded("IAnyApp.GetIOName");
}

const MemberTable& IPEKR::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IPEKR");
    t.method("ClearAllIntegrationEvents");
    t.method("ClearAllPeakTables");
    t.method("ClearAllCalibrationTables");
    t.method("ExportSampleResultsReport", "", {{"strFile", "String"}});
    t.method("OpenSampleResultsReport", "Long", {{"strFile", "String"}});
    return t;
  }();
  return table;
}

void IPEKR::ClearAllIntegrationEvents() { Skeleton::NotLanded("IPEKR.ClearAllIntegrationEvents"); }
void IPEKR::ClearAllPeakTables() { Skeleton::NotLanded("IPEKR.ClearAllPeakTables"); }
void IPEKR::ClearAllCalibrationTables() { Skeleton::NotLanded("IPEKR.ClearAllCalibrationTables"); }
void IPEKR::ExportSampleResultsReport(const std::string&) { Skeleton::NotLanded("IPEKR.ExportSampleResultsReport"); }
std::int32_t IPEKR::OpenSampleResultsReport(const std::string&) {
  Skeleton::NotLanded("IPEKR.OpenSampleResultsReport");
}
