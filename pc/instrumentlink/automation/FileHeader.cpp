/*
 * Fills, stores and checks the header at the start of a binary PC file, keeping it in record_ as
 * the same bytes that go to disk. A writer calls Initialize and then DataPut. A reader calls
 * ReadDataAndValidate, which loads the type block, has ValidateFileOK judge it and only then loads
 * the info block. The two blocks can also be filled from byte arrays instead of a file number.
 */
#include "FileHeader.h"

#include "Cp1252.h"
#include "FileNumbers.h"
#include "RuntimeError.h"

#include <algorithm>
#include <cstring>

namespace {

struct KindName {
  std::int32_t type;
  const char* name;
};

// Searched by type code, so the order of the rows does not matter. The names end up in the
// messages of ValidateFileOK.
const KindName kKindNames[] = {
    {ftInstConfig, "Instrument Config"},
    {ftInstControl, "Instrument Control"},
    {ftWorkspace, "Workspace"},
    {ftMethod, "Method"},
    {ftSequence, "Sequence"},
    {ftApplication, "Application"},
    {ftMODBUSTable, "Modbus Conversion Table"},
    {ftChrom, "Chromatogram"},
    {ftFTPService, "FTP Service"},
    {ftSiteInfo, "Site info"},
    {ftPEKRReport, "PEKR Report"},
    {ftUSBService, "USB Storage"},
};

// Title of InstrumentLink, named in the newer-version message.
const char kProductTitle[] = "InstrumentLink";

}  // namespace

const MemberTable& CKeldaDFileHeader::memberTable() const {
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    const MemberTable::Argument file{"nFile", "Integer"};
    const MemberTable::Argument data{"Data", "Byte()"};
    const MemberTable::Argument message{"strErrorMessage", "String"};
    MemberTable t("CKeldaDFileHeader");
    t.property("DataTypeLen", "Long", Access::GetOnly).property("DataInfoLen", "Long", Access::GetOnly);
    t.property("FileType", "EKeldaDFileType").property("FileVersion", "EKeldaDFileVersion");
    t.property("FileDate", "Date").property("Info", "String");
    t.method("IsDataChanged", "Boolean")
        .method("Initialize", "",
                {{"lFileType", "EKeldaDFileType"}, {"lFileVersion", "EKeldaDFileVersion"}, {"dtmFileDate", "Date"},
                 {"strInfo", "String"}})
        .method("DataPut", "", {file})
        .method("DataTypeGet", "", {file})
        .method("DataInfoGet", "", {file})
        .method("GetDataAsBytes", "Long", {data})
        .method("PutTypeDataAsBytes", "", {data})
        .method("PutInfoDataAsBytes", "", {data})
        .method("ReadDataAndValidate", "Boolean",
                {file, {"lRequiredFileType", "EKeldaDFileType"}, {"lRequiredFileVersion", "EKeldaDFileVersion"},
                 message})
        .method("GetFileTypeByName", "String", {{"lFileType", "EKeldaDFileType"}})
        .method("ValidateFileOK", "Boolean",
                {{"lRequiredFileType", "EKeldaDFileType"}, {"lRequiredFileVersion", "EKeldaDFileVersion"}, message});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

void CKeldaDFileHeader::Initialize(std::int32_t lFileType, std::int32_t lFileVersion, double dtmFileDate,
                                   const std::string& strInfo) {
  FileType(lFileType);
  FileVersion(lFileVersion);
  FileDate(dtmFileDate);
  // Converted before it is cut, so the limit counts single-byte characters: 200 letters "é" are
  // 400 bytes in UTF-8 but 200 here, and fit whole.
  const std::string info = Cp1252::fromUtf8(strInfo).substr(0, kInfoChars);
  // Offset 16 is the 8-byte type block plus the 8-byte date. The field is written directly because
  // the Info setter would end a shorter text with a NUL: "abc" gets 253 blanks here, and Info then
  // returns all 256 characters.
  std::uint8_t* field = record_.data() + 16;
  std::memset(field, ' ', kInfoChars);
  std::memcpy(field, info.data(), info.size());
}

void CKeldaDFileHeader::DataPut(std::int16_t nFile) const { PutRecord(nFile); }

void CKeldaDFileHeader::DataTypeGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  FileNumbers::GetBytes(nFile, record_.data(), kTypeLen);
}

// Fills bytes 8 to 271 of the record. The file must stand just behind the type block, which is
// where DataTypeGet leaves it.
void CKeldaDFileHeader::DataInfoGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  FileNumbers::GetBytes(nFile, record_.data() + kTypeLen, kInfoLen);
}

std::int32_t CKeldaDFileHeader::GetDataAsBytes(std::vector<std::uint8_t>& data) const {
  data.assign(record_.data(), record_.data() + record_.size());
  return kHeaderLen - 1;
}

void CKeldaDFileHeader::PutTypeDataAsBytes(const std::vector<std::uint8_t>& data) {
  // Tested before the copy, which would otherwise read past the end of a short array. Bytes beyond
  // the first 8 are ignored, so the full image from GetDataAsBytes is accepted too.
  if (data.size() < static_cast<std::size_t>(kTypeLen))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "type block of " + std::to_string(data.size()) + " bytes");
  std::memcpy(record_.data(), data.data(), kTypeLen);
}

// The array must start with the date, not with the type block: a full header image would pass the
// size test but put its type and version into the date field.
void CKeldaDFileHeader::PutInfoDataAsBytes(const std::vector<std::uint8_t>& data) {
  if (data.size() < static_cast<std::size_t>(kInfoLen))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "info block of " + std::to_string(data.size()) + " bytes");
  std::memcpy(record_.data() + kTypeLen, data.data(), kInfoLen);
}

bool CKeldaDFileHeader::ReadDataAndValidate(std::int16_t nFile, std::int32_t lRequiredFileType,
                                            std::int32_t lRequiredFileVersion, std::string& strErrorMessage) {
  // Reset first, so that a file too short to be read is not accepted on a type left over from an
  // earlier read; with type 0 it fails the check for every other required kind.
  FileType(0);
  if (nFile > 0 && FileNumbers::Length(nFile) > kTypeLen) DataTypeGet(nFile);
  // A refusal returns before the info block is read, so FileDate and Info keep their previous
  // values.
  if (!ValidateFileOK(lRequiredFileType, lRequiredFileVersion, strErrorMessage)) return false;
  DataInfoGet(nFile);
  return true;
}

bool CKeldaDFileHeader::ValidateFileOK(std::int32_t lRequiredFileType, std::int32_t lRequiredFileVersion,
                                       std::string& strErrorMessage) const {
  const std::string name = GetFileTypeByName(lRequiredFileType);
  if (FileType() != lRequiredFileType) {
    strErrorMessage = "Error: file incompatible\nThis is not a " + name + " file.";
    return false;
  }
  // Only a higher version is refused: with 3 required, a file of version 2 or 3 passes and one of
  // version 4 does not. A caller that gets true may therefore still hold an older layout and has
  // to look at FileVersion.
  if (FileVersion() > lRequiredFileVersion) {
    strErrorMessage = "Error: file incompatible (file version #" + std::to_string(FileVersion()) + ")\nThe file " +
                      name + " was created by a newer version of " + kProductTitle + ".";
    return false;
  }
  return true;
}

std::string CKeldaDFileHeader::GetFileTypeByName(std::int32_t lFileType) {
  const auto it = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                               [lFileType](const KindName& k) { return k.type == lFileType; });
  return it == std::end(kKindNames) ? std::string() : it->name;
}
