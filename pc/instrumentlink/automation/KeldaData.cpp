/*
 * Keeps each thread's shared file-store objects under a user count and uses them to load, store
 * and delete files in the configuration folder. InitModule and TerminateModule must be paired:
 * between them the accessors hand out the objects, outside them empty references, which the
 * front's file operations turn into run-time error 91. A file is passed through in one direction,
 * header, configured-instrument record, configuration, each part starting where the one before it
 * ended. Load and store make a header object of their own, so the shared one keeps its contents.
 */
#include "KeldaData.h"

#include "CreationLog.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <regex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace KeldaData {

namespace {

constexpr std::size_t kUserNameChars = 255;

// Each program uses InstrumentLink from one thread; the module state is that thread's.
struct ModuleState {
  std::string appPath;
  int users = 0;
  ComRef<CKeldaDFiles> files;
  ComRef<CKeldaDFilePaths> paths;
  ComRef<CKeldaDStoreConfig> storeConfig;
  ComRef<CKeldaDFileHeader> header;
};

ModuleState& state() {
  // Built on first use in a thread, so InitModule on one thread leaves the accessors of another
  // thread empty.
  thread_local ModuleState s;
  return s;
}

std::optional<std::string> effectiveUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit; 16384 bytes is then the first try.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int rc;
  // ERANGE means the entry did not fit, so the buffer doubles and the call is repeated. From 16384
  // it grows up to 1048576 bytes; if that is still too small, the loop ends with ERANGE and no
  // name is returned.
  while ((rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (rc != 0 || found == nullptr || entry.pw_name == nullptr) return std::nullopt;
  // pw_name points into the local buffer, so the name must be copied out before returning.
  return std::string(entry.pw_name);
}

AccountLookup& accountLookup() {
  thread_local AccountLookup lookup;
  return lookup;
}

}  // namespace

std::string PCUserName() {
  const AccountLookup& lookup = accountLookup();
  const std::optional<std::string> name = lookup ? lookup() : effectiveUserName();
  if (!name || name->size() > kUserNameChars) return {};
  return *name;
}

void InitModule() {
  ModuleState& s = state();
  CreationLog::Note("InitModule KeldaData");
  // Only the first user creates the objects; later users share them. The count goes up last, so if
  // a creation throws it stays 0 and the next call starts again.
  if (s.users == 0) {
    CreationLog::Create(s.files);
    CreationLog::Create(s.paths);
    CreationLog::Create(s.storeConfig);
    CreationLog::Create(s.header);
  }
  ++s.users;
}

void TerminateModule() {
  ModuleState& s = state();
  CreationLog::Note("TerminateModule KeldaData");
  // A surplus call must not take the count to -1: the next InitModule would then find it different
  // from 0 and create nothing.
  if (s.users <= 0) return;
  if (--s.users == 0) {
    CreationLog::Release(s.files);
    CreationLog::Release(s.paths);
    CreationLog::Release(s.storeConfig);
    CreationLog::Release(s.header);
  }
}

int UserCount() { return state().users; }
const std::string& GetAppPath() { return state().appPath; }
void SetAppPath(const std::string& path) { state().appPath = path; }
ComRef<CKeldaDFiles> Files() { return state().files; }
ComRef<CKeldaDFilePaths> FilePaths() { return state().paths; }
ComRef<CKeldaDStoreConfig> StoreConfig() { return state().storeConfig; }
ComRef<CKeldaDFileHeader> FileHeader() { return state().header; }
void SetAccountLookup(AccountLookup lookup) { accountLookup() = std::move(lookup); }

}  // namespace KeldaData

namespace {

constexpr std::int32_t kObjectNotSet = 91;

// Returns the object so that a call can be chained onto it. The error ends in the catch blocks of
// the load and the store, but leaves KillFile for its caller.
template <class T>
ComRef<T> require(ComRef<T> object) {
  if (!object) throw RuntimeError(kObjectNotSet, "KeldaData is not initialised");
  return object;
}

}  // namespace

IKeldaData::IKeldaData(ComRef<CConfig> config, MessageRaiser raiseMessage)
    : config_(std::move(config)), raiseMessage_(std::move(raiseMessage)) {}

const MemberTable& IKeldaData::memberTable() const {
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    const MemberTable::Argument file{"strFile", "String"};
    MemberTable t("IKeldaData");
    t.property("AppPath", "String");
    t.property("DKeldaDFiles", "CKeldaDFiles", Access::GetOnly);
    t.property("DKeldaDFilePaths", "CKeldaDFilePaths", Access::GetOnly);
    t.property("DKeldaDStoreConfig", "CKeldaDStoreConfig", Access::GetOnly);
    t.property("DKeldaDFileHeader", "CKeldaDFileHeader", Access::GetOnly);
    t.method("LoadSingleConfiguredInstrument", "Boolean",
             {file, {"strErrMessage", "String"}});
    t.method("StoreConfiguredInstrument", "", {file});
    t.method("KillFile", "", {file});
    t.method("GetPCUserName", "String");
    return t;
  }();
  return table;
}

bool IKeldaData::LoadSingleConfiguredInstrument(std::string& strFile, std::string& strErrMessage) {
  try {
    const std::string path = require(KeldaData::FilePaths())->ConfigPath() + strFile;
    if (!PcFileIo::FileExists(path)) return false;
    const auto store = require(KeldaData::StoreConfig());
    // Checked before the file is opened, because the reading step uses config_ without a test.
    require(config_);
    auto header = createObject<CKeldaDFileHeader>();
    bool accepted = false;
    std::string message = strErrMessage;
    PcFileIo::Read(path, KeldaData::kFileSize, [&](std::int16_t n) {
      accepted = header->ReadDataAndValidate(n, ftInstConfig, fvInstConfig, message);
      if (!accepted) return;
      // Sizes are checked before anything is read, so a short file changes neither object.
      const std::int64_t rest = FileNumbers::Remaining(n);
      const auto recordSize = static_cast<std::int64_t>(CKeldaDStoreConfig::kRecordSize);
      const bool withConfig = rest > recordSize;
      // With the header gone, a full file has 4512 - 272 = 4240 bytes left. Exactly 68 bytes are
      // the record alone; fewer than 68, or 69 to 4239, end inside a part and are refused; from
      // 4240 on both parts are read.
      if (rest < recordSize || (withConfig && rest < static_cast<std::int64_t>(KeldaData::kFileSize - KeldaData::kHeaderSize)))
        throw RuntimeError(RuntimeError::InputPastEndOfFile,
                           std::to_string(FileNumbers::Length(n)) + " of " + std::to_string(KeldaData::kFileSize) + " bytes");
      store->DataGet(n);
      if (withConfig) config_->DataGet(n, true);
    });
    strErrMessage = message;
    return accepted;
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("LoadSingleConfiguredInstrument", e);
    return false;
  }
}

void IKeldaData::StoreConfiguredInstrument(std::string& strFile) {
  try {
    const std::string path = require(KeldaData::FilePaths())->ConfigPath() + strFile;
    const auto store = require(KeldaData::StoreConfig());
    // All objects are checked before Save starts, so an unset one is reported without the file
    // being touched.
    require(config_);
    auto header = createObject<CKeldaDFileHeader>();
    header->Initialize(ftInstConfig, fvInstConfig, OleDate::Now(), "");
    PcFileIo::Save(path, [&](std::int16_t n) {
      header->DataPut(n);
      store->DataPut(n);
      config_->DataPut(n, true);
      // The login credential comes from the PC settings; the file never carries one.
      std::string empty(KeldaData::kPasswordChars, ' ');
      // A leading NUL ends the text at once, and the 255 spaces after it overwrite the rest of the
      // field. This must follow the configuration's DataPut, which writes the same bytes, at 340 +
      // 1562 = 1902.
      empty[0] = '\0';
      FileNumbers::Seek(n, static_cast<std::int64_t>(KeldaData::kPasswordOffset));
      FileNumbers::PutBytes(n, empty.data(), empty.size());
    });
  } catch (const RuntimeError& e) {
    // The raiser is optional, and calling an empty std::function would throw.
    if (raiseMessage_) raiseMessage_(PcFileIo::RuntimeErrorMessage("StoreConfiguredInstrument", e), 16);
  }
}

void IKeldaData::KillFile(std::string& strFile) {
  static const std::regex bareName(R"(-?[0-9]{1,10}\.(cfg|dat))");
  // The whole name must match, which keeps path separators out: "-5.cfg" and "1234567890.dat"
  // pass, "a/5.cfg" and "5.cfg.bak" do not.
  if (!std::regex_match(strFile, bareName))
    throw RuntimeError(RuntimeError::PathFileAccessError, "not a configuration or settings file name");
  const std::string path = require(KeldaData::FilePaths())->ConfigPath() + strFile;
  if (!PcFileIo::FileExists(path)) return;
  // A file that vanishes between the check and the unlink counts as deleted; any other failure
  // goes to the caller.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw RuntimeError::fromErrno(errno, path);
}

std::string IKeldaData::GetPCUserName() const {
  return KeldaData::PCUserName();
}
