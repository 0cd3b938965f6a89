#pragma once
// The file-store module KeldaData and its front IKeldaData. The module keeps, per thread, the
// application path and one shared instance each of CKeldaDFiles, CKeldaDFilePaths,
// CKeldaDStoreConfig and CKeldaDFileHeader while at least one root object uses it. The front loads
// and stores the instrument configuration file "<serial>.cfg" in ConfigPath.
#include "ComObject.h"
#include "ConfigRecords.h"
#include "DocumentPaths.h"
#include "FileHeader.h"
#include "MemberTable.h"
#include "StoreConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace KeldaData {

// Header (272), configured-instrument record (68), the configuration with its sub-records (4172).
constexpr std::size_t kHeaderSize = CKeldaDFileHeader::kHeaderLen;
constexpr std::size_t kConfigOffset = kHeaderSize + CKeldaDStoreConfig::kRecordSize;  // 340
constexpr std::size_t kFileSize = kConfigOffset + CConfig::kSequenceSize;              // 4512
// File offset and size of the client password field, which is always written empty.
constexpr std::size_t kPasswordOffset = kConfigOffset + 1562;
constexpr std::size_t kPasswordChars = 256;

// Creates the four shared objects when no user holds them, then counts one user more.
void InitModule();
// Counts one user less; the last one releases the four objects. AppPath is kept.
void TerminateModule();
int UserCount();

const std::string& GetAppPath();
void SetAppPath(const std::string& path);

// The shared objects; empty while no user holds the module.
ComRef<CKeldaDFiles> Files();
ComRef<CKeldaDFilePaths> FilePaths();
ComRef<CKeldaDStoreConfig> StoreConfig();
ComRef<CKeldaDFileHeader> FileHeader();

// The name of the account the process runs as; nothing when it cannot be read. Replaceable for
// tests (an empty function restores the system's lookup of the effective user).
using AccountLookup = std::function<std::optional<std::string>()>;
void SetAccountLookup(AccountLookup lookup);
// The account name; "" when it cannot be read or is longer than 255 characters.
std::string PCUserName();

}  // namespace KeldaData

class IKeldaData : public ComObject {
 public:
  // Raises a message with a message-box style (16 critical) through the root object's event.
  using MessageRaiser = std::function<void(const std::string& text, std::int32_t style)>;

  // `config` is the root object's shared configuration (DConfig), which loads fill and stores write.
  explicit IKeldaData(ComRef<CConfig> config, MessageRaiser raiseMessage = {});
  const MemberTable& memberTable() const override;

  const std::string& AppPath() const { return KeldaData::GetAppPath(); }
  void AppPath(const std::string& value) { KeldaData::SetAppPath(value); }
  ComRef<CKeldaDFiles> DKeldaDFiles() const { return KeldaData::Files(); }
  ComRef<CKeldaDFilePaths> DKeldaDFilePaths() const { return KeldaData::FilePaths(); }
  ComRef<CKeldaDStoreConfig> DKeldaDStoreConfig() const { return KeldaData::StoreConfig(); }
  ComRef<CKeldaDFileHeader> DKeldaDFileHeader() const { return KeldaData::FileHeader(); }

  // Loads ConfigPath + strFile into the shared record and configuration. False and strErrMessage
  // untouched when there is no such file; False with the header's message when the file is of
  // another kind or a newer version; False with "LoadSingleConfiguredInstrument: Runtime error nr
  // ..." when it cannot be read or ends inside a record. Nothing is changed unless it gives True.
  // A file ending right after the configured-instrument record reads that record alone.
  bool LoadSingleConfiguredInstrument(std::string& strFile, std::string& strErrMessage);
  // Replaces ConfigPath + strFile with exactly 4512 bytes; a failure is raised as a critical
  // message "StoreConfiguredInstrument: Runtime error nr ..." and leaves the old file as it was.
  void StoreConfiguredInstrument(std::string& strFile);
  // Deletes ConfigPath + strFile when it exists. Only a bare "<number>.cfg" or "<number>.dat" is
  // accepted; anything else is run-time error 75 and deletes nothing.
  void KillFile(std::string& strFile);
  // The account name as the system reports it; "" when it cannot be read in 255 characters.
  std::string GetPCUserName() const;

 private:
  ComRef<CConfig> config_;
  MessageRaiser raiseMessage_;
};
