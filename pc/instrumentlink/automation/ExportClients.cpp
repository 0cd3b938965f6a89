/*
 * Keeps the settings records of the FTP and USB exports, saves them to and loads them from service
 * files, and describes their members in tables. Each front method forwards to the function of the
 * same name in its namespace; open and save there share one template for both kinds, given a
 * getter for the object, a file type, a version and a name. A service file is a header followed by
 * the record, an order that both templates must keep. Open reports failure by return value and
 * message, while save returns nothing and raises a message.
 */
#include "ExportClients.h"

#include "ExportClientsDetail.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "Generic.h"
#include "InstrumentLinkEnums.h"
#include "MainServer.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Checks the range before narrowing, since a bare cast would turn 40000 into -25536. The throw
// comes before the caller reaches letInt16, and cls only names the class in the error text.
std::int16_t fileNameFormat16(std::int32_t value, const char* cls) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    throw RuntimeError(RuntimeError::Overflow, std::string(cls) + ".FileNameFormat");
  return static_cast<std::int16_t>(value);
}

// A text of 256 characters fills its field without a NUL, so strnlen is bounded to keep from
// running into the next field.
std::string textBytes(const Record& record, std::size_t offset) {
  const char* field = reinterpret_cast<const char*>(record.data() + offset);
  return std::string(field, ::strnlen(field, kExportTextLength));
}

// Rewrites all 256 bytes, so nothing of a longer earlier text remains: "abc" becomes three
// characters, a NUL and 252 blanks. The fill length is an unsigned difference, so fixed must never
// exceed 256 bytes.
void setTextBytes(Record& record, std::size_t offset, const std::string& bytes) {
  const std::string fixed = Generic::ToFixedCString(bytes, kExportTextLength);
  std::memcpy(record.data() + offset, fixed.data(), fixed.size());
  std::memset(record.data() + offset + fixed.size(), ' ', kExportTextLength - fixed.size());
}

// The record as a file gets it: the password field holds the empty text.
void putWithoutPassword(const Record& record, std::size_t passwordOffset, std::int16_t nFile) {
  if (nFile <= 0) return;
  // The password is blanked in a copy, so the record in memory keeps it after a save.
  std::vector<std::uint8_t> image(record.data(), record.data() + record.size());
  // The whole field is overwritten, because a leading NUL alone would leave the rest of the
  // password in the file. For FTP that is a NUL at 512 and blanks from 513 to 767.
  image[passwordOffset] = 0;
  std::memset(image.data() + passwordOffset + 1, ' ', kExportTextLength - 1);
  FileNumbers::PutBytes(nFile, image.data(), image.size());
}

// Called right after the enabling switch is added, so these three appear in the tables in the
// order they have in the record.
void commonMembers(MemberTable& t) {
  t.property("SendChromFile", "Boolean").property("SendResultsFile", "Boolean").property("SendLogFile", "Boolean");
}

// The names are put together from the two kinds: "FTPClient" gives ReadFTPClient and
// WriteFTPClient, "FTPService" gives OpenFTPService and SaveFTPService. They must match the
// front's methods.
void frontMembers(MemberTable& t, const std::string& kind, const std::string& fileKind) {
  t.method("Read" + kind, "Long").method("Write" + kind, "Long");
  t.method("Open" + fileKind, "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
  t.method("Save" + fileKind, "", {{"strFile", "String"}});
  t.method("ActivateTrigger", "Long");
  t.method("GetState", "Long", {{"lState", "Long"}}).method("GetResult", "Long", {{"lResult", "Long"}});
}

// Open and save of a service file, the same for both kinds.
template <class T>
std::int32_t openService(ComRef<T> (*get)(), std::size_t fileSize, std::int32_t type, std::int32_t version,
                         const std::string& kindText, const std::string& path, std::string& message) {
  // A missing file is answered here with 1, before the try block, so it does not count as a
  // run-time error.
  if (!PcFileIo::FileExists(path)) {
    message = "Can't open " + kindText + " Service file " + path;
    return 1;
  }
  try {
    const auto object = get();
    // Stays 1 unless the header is accepted and the record is read. A refused header leaves only
    // the lambda, with the reason in message.
    std::int32_t result = 1;
    PcFileIo::Read(path, fileSize, [&](std::int16_t nFile) {
      CKeldaDFileHeader header;
      if (!header.ReadDataAndValidate(nFile, type, version, message)) return;
      // Checked whole before the record changes, so a short file leaves it as it was.
      object->DataGet(nFile);
      result = 0;
    });
    return result;
  } catch (const RuntimeError& e) {
    message = PcFileIo::RuntimeErrorMessage("Open" + kindText + "Service", e);
    return -1;
  }
}

template <class T>
void saveService(ComRef<T> (*get)(), std::int32_t type, std::int32_t version, const std::string& kindText,
                 const std::string& path) {
  try {
    const auto object = get();
    CKeldaDFileHeader header;
    header.Initialize(type, version, OleDate::Now(), "");
    // The layout has a password field: the file gets the secret's mode even though it stays empty.
    PcFileIo::Save(
        path,
        [&](std::int16_t nFile) {
          // The header goes first because openService reads it first. For FTP the file is 272 +
          // 1070 = 1342 bytes.
          header.DataPut(nFile);
          // This DataPut goes through putWithoutPassword, which is what keeps the password out of
          // the file.
          object->DataPut(nFile);
        },
        PcFileIo::kSecretMode);
  } catch (const RuntimeError& e) {
    // The error ends here as a raised message, so the caller cannot tell from the call itself that
    // the save failed.
    MainServer::RaiseMessage(PcFileIo::RuntimeErrorMessage("Save" + kindText + "Service", e), MainServer::kError);
  }
}

}  // namespace

// The field takes the two bytes at 1032, between SendLogFile at 1030 and MaxFiles at 1034.
void CFTPClient::FileNameFormat(std::int32_t value) { record_.letInt16(1032, fileNameFormat16(value, "CFTPClient")); }
void CFTPClient::DataPut(std::int16_t nFile) const { putWithoutPassword(record_, kPasswordOffset, nFile); }
std::string CFTPClient::TextBytes(std::size_t offset) const { return textBytes(record_, offset); }
void CFTPClient::SetTextBytes(std::size_t offset, const std::string& bytes) { setTextBytes(record_, offset, bytes); }

const MemberTable& CFTPClient::memberTable() const {
  // Built on the first call and then shared by all instances; the language makes this
  // initialization happen once even with several threads.
  static const MemberTable table = [] {
    MemberTable t("CFTPClient");
    t.property("FTPServer", "String").property("LoginName", "String").property("Password", "String");
    t.property("ServerDir", "String").property("FTPEnabled", "Boolean");
    commonMembers(t);
    t.property("FileNameFormat", "EFTPCFileFormat").property("MaxFiles", "Long").property("TCPPort", "Long");
    t.method("IsDataChanged", "Boolean");
    t.method("DataPut", "", {{"nFile", "Integer"}}).method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

void CUSBClient::FileNameFormat(std::int32_t value) { record_.letInt16(520, fileNameFormat16(value, "CUSBClient")); }
// Here the password field opens the record, so bytes 0 to 255 are the ones blanked.
void CUSBClient::DataPut(std::int16_t nFile) const { putWithoutPassword(record_, kPasswordOffset, nFile); }
std::string CUSBClient::TextBytes(std::size_t offset) const { return textBytes(record_, offset); }
void CUSBClient::SetTextBytes(std::size_t offset, const std::string& bytes) { setTextBytes(record_, offset, bytes); }

const MemberTable& CUSBClient::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CUSBClient");
    t.property("Password", "String").property("ServerDir", "String").property("USBEnabled", "Boolean");
    commonMembers(t);
    t.property("FileNameFormat", "EUSBCFileFormat").property("MaxFiles", "Long");
    t.method("IsDataChanged", "Boolean");
    t.method("DataPut", "", {{"nFile", "Integer"}}).method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

const MemberTable& IFTPClient::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IFTPClient");
    frontMembers(t, "FTPClient", "FTPService");
    return t;
  }();
  return table;
}

std::int32_t IFTPClient::ReadFTPClient() { return FTPClient::ReadFTPClient(); }
std::int32_t IFTPClient::WriteFTPClient() { return FTPClient::WriteFTPClient(); }
// The module function takes the path as const, so strFile comes back unaltered although the
// signature would allow a change; only strErrMessage can be filled.
std::int32_t IFTPClient::OpenFTPService(std::string& strFile, std::string& strErrMessage) {
  return FTPClient::OpenFTPService(strFile, strErrMessage);
}
void IFTPClient::SaveFTPService(std::string& strFile) { FTPClient::SaveFTPService(strFile); }
std::int32_t IFTPClient::ActivateTrigger() { return FTPClient::ActivateTrigger(); }
std::int32_t IFTPClient::GetState(std::int32_t& lState) { return FTPClient::GetState(lState); }
std::int32_t IFTPClient::GetResult(std::int32_t& lResult) { return FTPClient::GetResult(lResult); }

const MemberTable& IUSBClient::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IUSBClient");
    frontMembers(t, "USBClient", "USBService");
    return t;
  }();
  return table;
}

std::int32_t IUSBClient::ReadUSBClient() { return USBClient::ReadUSBClient(); }
std::int32_t IUSBClient::WriteUSBClient() { return USBClient::WriteUSBClient(); }
std::int32_t IUSBClient::OpenUSBService(std::string& strFile, std::string& strErrMessage) {
  return USBClient::OpenUSBService(strFile, strErrMessage);
}
void IUSBClient::SaveUSBService(std::string& strFile) { USBClient::SaveUSBService(strFile); }
std::int32_t IUSBClient::ActivateTrigger() { return USBClient::ActivateTrigger(); }
std::int32_t IUSBClient::GetState(std::int32_t& lState) { return USBClient::GetState(lState); }
std::int32_t IUSBClient::GetResult(std::int32_t& lResult) { return USBClient::GetResult(lResult); }

namespace FTPClient {

std::int32_t OpenFTPService(const std::string& path, std::string& message) {
  // Type and version must be the same pair that SaveFTPService writes, or the header check would
  // refuse the program's own files.
  return openService(&ExportClients::detail::ftpClient, kServiceFileSize, ftFTPService, fvFTPService, "FTP", path,
                     message);
}

void SaveFTPService(const std::string& path) {
  saveService(&ExportClients::detail::ftpClient, ftFTPService, fvFTPService, "FTP", path);
}

}  // namespace FTPClient

namespace USBClient {

std::int32_t OpenUSBService(const std::string& path, std::string& message) {
  // kServiceFileSize is this namespace's own constant, 272 + 1550 = 1822, not the FTP one of the
  // same name.
  return openService(&ExportClients::detail::usbClient, kServiceFileSize, ftUSBService, fvUSBService, "USB", path,
                     message);
}

void SaveUSBService(const std::string& path) {
  saveService(&ExportClients::detail::usbClient, ftUSBService, fvUSBService, "USB", path);
}

}  // namespace USBClient
