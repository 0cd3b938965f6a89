#pragma once
// The analyser's result exports to an FTP server and to a USB disk: the PC copies of their settings
// (CFTPClient, CUSBClient), their transfers as one-character-per-item text parameters and single
// values, the trigger, state and result calls, the service files (.kftp, .kusb) and the fronts
// IFTPClient and IUSBClient. The one CFTPClient and CUSBClient are the FTPClient and USBClient
// modules' (FTPClientModule.h, USBClientModule.h).
//
// The passwords are secrets: no file ever holds one (the field is written empty), the FTP password is
// sent to the analyser only when it is set and never read back, the USB one never travels, and no
// message names either.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <cstdint>
#include <string>

// The text fields' rule: a text shorter than 256 characters is followed by one NUL and blanks, a
// longer one is cut to its first 256 characters.
constexpr std::size_t kExportTextLength = 256;

class CFTPClient : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 1070;
  static constexpr std::size_t kFTPServerOffset = 0, kLoginNameOffset = 256, kPasswordOffset = 512,
                               kServerDirOffset = 768;

  CFTPClient() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_TEXT(FTPServer, kFTPServerOffset, kExportTextLength)
  IL_PROPERTY_TEXT(LoginName, kLoginNameOffset, kExportTextLength)
  IL_PROPERTY_TEXT(Password, kPasswordOffset, kExportTextLength)
  IL_PROPERTY_TEXT(ServerDir, kServerDirOffset, kExportTextLength)
  IL_PROPERTY_BOOLEAN(FTPEnabled, 1024)
  IL_PROPERTY_BOOLEAN(SendChromFile, 1026)
  IL_PROPERTY_BOOLEAN(SendResultsFile, 1028)
  IL_PROPERTY_BOOLEAN(SendLogFile, 1030)
  // Stored in 16 bits: a value outside them is run-time error 6 with the field unchanged.
  std::int32_t FileNameFormat() const { return record_.getInt16(1032); }
  void FileNameFormat(std::int32_t value);
  IL_PROPERTY_INT32(MaxFiles, 1034)
  IL_PROPERTY_INT32(TCPPort, 1038)

  bool IsDataChanged() const { return RecordChanged(); }
  // The record with its password field empty (NUL, then blanks): no file holds the password.
  void DataPut(std::int16_t nFile) const;
  // A file that ends before the record does is run-time error 62 with the record unchanged.
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

  // For the transfers: the code-page bytes of a text field before its first NUL, and the field set
  // from bytes by the text fields' rule.
  std::string TextBytes(std::size_t offset) const;
  void SetTextBytes(std::size_t offset, const std::string& bytes);
};

class CUSBClient : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 1550;
  static constexpr std::size_t kPasswordOffset = 0, kServerDirOffset = 256;

  CUSBClient() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_TEXT(Password, kPasswordOffset, kExportTextLength)
  IL_PROPERTY_TEXT(ServerDir, kServerDirOffset, kExportTextLength)
  IL_PROPERTY_BOOLEAN(USBEnabled, 512)
  IL_PROPERTY_BOOLEAN(SendChromFile, 514)
  IL_PROPERTY_BOOLEAN(SendResultsFile, 516)
  IL_PROPERTY_BOOLEAN(SendLogFile, 518)
  std::int32_t FileNameFormat() const { return record_.getInt16(520); }
  void FileNameFormat(std::int32_t value);
  IL_PROPERTY_INT32(MaxFiles, 522)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const;
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

  std::string TextBytes(std::size_t offset) const;
  void SetTextBytes(std::size_t offset, const std::string& bytes);
};

// The fronts; every instance acts on its module's one object.
class IFTPClient : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  std::int32_t ReadFTPClient();
  std::int32_t WriteFTPClient();
  std::int32_t OpenFTPService(std::string& strFile, std::string& strErrMessage);
  void SaveFTPService(std::string& strFile);
  std::int32_t ActivateTrigger();
  std::int32_t GetState(std::int32_t& lState);
  std::int32_t GetResult(std::int32_t& lResult);
};

class IUSBClient : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  std::int32_t ReadUSBClient();
  std::int32_t WriteUSBClient();
  std::int32_t OpenUSBService(std::string& strFile, std::string& strErrMessage);
  void SaveUSBService(std::string& strFile);
  std::int32_t ActivateTrigger();
  std::int32_t GetState(std::int32_t& lState);
  std::int32_t GetResult(std::int32_t& lResult);
};

namespace FTPClient {

constexpr std::size_t kServiceFileSize = 272 + CFTPClient::kRecordSize;
static_assert(kServiceFileSize == 1342, "the FTP service file's layout is fixed");

constexpr std::int32_t kState = 9001, kResult = 9002, kClientOn = 9003, kFTPServer = 9004, kLoginName = 9005,
                       kPassword = 9006, kServerDirectory = 9007, kMaxSeqNr = 9008, kTCPPort = 9009;
constexpr std::int32_t kActivateTrigger = 9001;
constexpr std::int32_t kGeneralFailure = 598017;
// The port of firmware that has no port parameter.
constexpr std::int32_t kDefaultTCPPort = 21;

// A text parameter, read in lists of ten items (Steps 1, 2, ...) until a code 0, or a code outside
// 0-255, ends it; at most 256 characters. The list status: 0 read, else `text` holds what was
// gathered before the failure.
std::int32_t ReadTextParameter(std::string& text, std::int32_t ParmID);
// The Step-0 clear, then the text's characters in lists of at most 20 (Step = position from 1);
// stops at the first failing list and returns its status.
std::int32_t WriteTextParameter(const std::string& text, std::int32_t ParmID);

std::int32_t ReadFTPClient();
std::int32_t WriteFTPClient();
std::int32_t ActivateTrigger();
std::int32_t GetState(std::int32_t& lState);
std::int32_t GetResult(std::int32_t& lResult);
// 0 read; 1 not read (no such file: "Can't open FTP Service file <path>", or the header check's
// refusal); -1 a run-time error ("OpenFTPService: Runtime error nr ..."), a file cut short included.
// Unless it gives 0 the object is unchanged.
std::int32_t OpenFTPService(const std::string& path, std::string& message);
// Replaces the file with the header (present local time) and the record, 1342 bytes, mode 0600; a
// failure raises "SaveFTPService: Runtime error nr ..." with style 16 and keeps the old file.
void SaveFTPService(const std::string& path);

}  // namespace FTPClient

namespace USBClient {

constexpr std::size_t kServiceFileSize = 272 + CUSBClient::kRecordSize;
static_assert(kServiceFileSize == 1822, "the USB service file's layout is fixed");

constexpr std::int32_t kState = 9101, kResult = 9102, kClientOn = 9103, kPassword = 9104, kServerDirectory = 9105,
                       kMaxSeqNr = 9106;
constexpr std::int32_t kActivateTrigger = 9101;
constexpr std::int32_t kGeneralFailure = 602113;

std::int32_t ReadTextParameter(std::string& text, std::int32_t ParmID);
std::int32_t WriteTextParameter(const std::string& text, std::int32_t ParmID);

std::int32_t ReadUSBClient();
std::int32_t WriteUSBClient();
std::int32_t ActivateTrigger();
std::int32_t GetState(std::int32_t& lState);
std::int32_t GetResult(std::int32_t& lResult);
std::int32_t OpenUSBService(const std::string& path, std::string& message);
void SaveUSBService(const std::string& path);

}  // namespace USBClient
