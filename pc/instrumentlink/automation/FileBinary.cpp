/*
 * Opens one existing file on a number from FileNumbers and moves byte arrays to and from it.
 * OpenFile keeps the number in handle_, and the transfers, CloseFile and the destructor go by it,
 * 0 meaning that nothing is open.
 */
#include "FileBinary.h"

#include "FileNumbers.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

CFileBinary::~CFileBinary() {
  if (handle_ == 0) return;
  // An exception must not leave a destructor, so a failed close is dropped here; a caller that
  // needs the error calls CloseFile first.
  try {
    FileNumbers::Close(handle_);
  } catch (...) {
  }
}

const MemberTable& CFileBinary::memberTable() const {
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    const MemberTable::Argument data{"Data", "Byte()"};
    MemberTable t("CFileBinary");
    t.property("Path", "String").property("File", "String").property("PathFile", "String", Access::GetOnly);
    t.property("FileHandle", "Long", Access::GetOnly);
    t.method("OpenFile", "Long").method("CloseFile", "Long");
    t.method("DataWrite", "Long", {data}).method("DataRead", "Long", {data});
    return t;
  }();
  return table;
}

std::string CFileBinary::PathFile() const {
  if (path_.empty()) return file_;
  const char last = path_.back();
  if (last == '/' || last == '\\') return path_ + file_;
  // Path "C:\data" gives "C:\data\a.bin"; a path with both kinds of slash takes "/".
  const bool backslashes = path_.find('\\') != std::string::npos && path_.find('/') == std::string::npos;
  return path_ + (backslashes ? '\\' : '/') + file_;
}

std::int32_t CFileBinary::OpenFile() {
  if (handle_ != 0) CloseFile();
  const std::string name = PathFile();
  if (!PcFileIo::FileExists(name)) throw RuntimeError(RuntimeError::FileNotFound, name);
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenBinary(n, name, FileNumbers::Access::ReadWrite);
  handle_ = n;
  return 0;
}

std::int32_t CFileBinary::CloseFile() {
  if (handle_ == 0) return 0;
  const std::int16_t n = handle_;
  // Cleared before the close: if Close throws, the destructor does not try the same number again.
  handle_ = 0;
  FileNumbers::Close(n);
  return 0;
}

std::int32_t CFileBinary::DataWrite(const std::vector<std::uint8_t>& data) {
  if (handle_ != 0) FileNumbers::PutBytes(handle_, data.data(), data.size());
  return 0;
}

std::int32_t CFileBinary::DataRead(std::vector<std::uint8_t>& data) {
  // The caller sizes the array beforehand; an empty one asks for no bytes.
  if (handle_ != 0) FileNumbers::GetBytes(handle_, data.data(), data.size());
  return 0;
}
