/*
 * Gives access to the site record's stream names and raw text bytes, and reads and writes the
 * site-information file. The ISiteInfo methods pass straight on to the SiteInfo functions, which
 * work on the module's one CSiteInfo. A file holds a header followed by the record, and both
 * directions must keep that order. Run-time errors don't leave the two file functions: opening
 * turns them into a message and -1, saving raises a message.
 */
#include "SiteInfo.h"

#include "FileHeader.h"
#include "InstrumentLinkEnums.h"
#include "MainServer.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"
#include "SiteInfoModule.h"

#include <cstring>

// Names lie 20 bytes apart from offset 86: index 16 starts at 406 and ends at 426, where the
// calibration gas values begin.
std::size_t CSiteInfo::StreamOffset(std::int32_t nStream) {
  std::size_t offset = 0;
  if (!Record::element(kStreamTAGOffset, kTextLength, nStream, 0, kStreamTags, offset))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "StreamTAG(" + std::to_string(nStream) + ")");
  return offset;
}

std::string CSiteInfo::StreamTAG(std::int32_t nStream) const {
  return record_.getText(StreamOffset(nStream), kTextLength);
}

void CSiteInfo::StreamTAG(std::int32_t nStream, const std::string& value) {
  record_.letText(StreamOffset(nStream), kTextLength, value);
}

// The length is bounded because a full field has no closing NUL; all 20 bytes are then returned.
std::string CSiteInfo::TextBytes(std::size_t offset) const {
  const char* field = reinterpret_cast<const char*>(record_.data() + offset);
  return std::string(field, ::strnlen(field, kTextLength));
}

// Longer input is cut to 20 bytes and shorter input is filled with NULs, so nothing of the old
// text remains and the next field is untouched.
void CSiteInfo::SetTextBytes(std::size_t offset, const std::string& bytes20) {
  std::string field = bytes20;
  field.resize(kTextLength, '\0');
  std::memcpy(record_.data() + offset, field.data(), kTextLength);
}

// Built once, on the first call, and shared by all instances.
const MemberTable& CSiteInfo::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CSiteInfo");
    t.property("CustomerID", "String").property("TAGNumber", "String");
    t.property("Cylinder1TAG", "String").property("Cylinder2TAG", "String");
    t.property("ContractHour", "Integer").property("ContractMinute", "Integer").property("DensityStorage", "Integer");
    t.property("StreamTAG", "String", MemberTable::Access::GetLet, {{"nStream", "Long"}});
    t.property("CalGasHV", "Double").property("CalGasRelDens", "Double");
    t.method("IsDataChanged", "Boolean");
    t.method("DataPut", "", {{"nFile", "Integer"}}).method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

const MemberTable& ISiteInfo::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("ISiteInfo");
    t.method("OpenSiteInfo", "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
    t.method("SaveSiteInfo", "", {{"strFile", "String"}});
    return t;
  }();
  return table;
}

std::int32_t ISiteInfo::OpenSiteInfo(std::string& strFile, std::string& strErrMessage) {
  return SiteInfo::OpenSiteInfo(strFile, strErrMessage);
}

void ISiteInfo::SaveSiteInfo(std::string& strFile) { SiteInfo::SaveSiteInfo(strFile); }

namespace SiteInfo {

namespace {
// Called inside the callers' try blocks, so a missing object is reported like any other run-time
// error.
ComRef<CSiteInfo> requireSite() {
  auto site = GetSiteInfo();
  if (!site) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "SiteInfo module not initialised");
  return site;
}
}  // namespace

std::int32_t OpenSiteInfo(const std::string& path, std::string& message) {
  if (!PcFileIo::FileExists(path)) {
    message = "Can't open Site info file " + path;
    return 1;
  }
  try {
    const auto site = requireSite();
    // Starts as refused; only a valid header and a completely read record change it to 0.
    std::int32_t result = 1;
    PcFileIo::Read(path, kSiteInfoFileSize, [&](std::int16_t nFile) {
      CKeldaDFileHeader header;
      // Reading the header also moves the file number on to the record, so this must come before
      // DataGet.
      if (!header.ReadDataAndValidate(nFile, ftSiteInfo, fvSiteInfo, message)) return;
      // Checked whole before the record changes, so a short file leaves it as it was.
      site->DataGet(nFile);
      result = 0;
    });
    return result;
  } catch (const RuntimeError& e) {
    message = PcFileIo::RuntimeErrorMessage("OpenSiteInfo", e);
    return -1;
  }
}

void SaveSiteInfo(const std::string& path) {
  try {
    const auto site = requireSite();
    CKeldaDFileHeader header;
    header.Initialize(ftSiteInfo, fvSiteInfo, OleDate::Now(), "");
    PcFileIo::Save(path, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      site->DataPut(nFile);
    });
  } catch (const RuntimeError& e) {
    // The message's spelling is the one the workbench has always shown.
    MainServer::RaiseMessage(PcFileIo::RuntimeErrorMessage("SaveSiteinfo", e), MainServer::kError);
  }
}

}  // namespace SiteInfo
