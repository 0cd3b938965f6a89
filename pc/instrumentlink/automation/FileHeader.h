#pragma once
// CKeldaDFileHeader: the 272-byte header every binary PC file begins with. The type block (FileType,
// FileVersion; 8 bytes) says what kind of file it is and in which layout version; the info block
// (FileDate as an OLE date, Info as 256 single-byte characters; 264 bytes) follows it. A reader
// checks the type block before it reads anything else.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>
#include <vector>

class CKeldaDFileHeader : public DataClass<DataChangedSink> {
 public:
  static constexpr std::int32_t kTypeLen = 8;
  static constexpr std::int32_t kInfoLen = 264;
  static constexpr std::int32_t kHeaderLen = kTypeLen + kInfoLen;
  static constexpr std::size_t kInfoChars = 256;

  CKeldaDFileHeader() : DataClass(kHeaderLen) {}
  const MemberTable& memberTable() const override;

  std::int32_t DataTypeLen() const { return kTypeLen; }
  std::int32_t DataInfoLen() const { return kInfoLen; }
  std::int32_t FileType() const { return record_.getInt32(0); }
  void FileType(std::int32_t value) { record_.letInt32(0, value); }
  std::int32_t FileVersion() const { return record_.getInt32(4); }
  void FileVersion(std::int32_t value) { record_.letInt32(4, value); }
  double FileDate() const { return record_.getDouble(8); }
  void FileDate(double value) { record_.letDouble(8, value); }
  // The characters before the first NUL (all 256 when there is none), as UTF-8; a let stores the
  // first 256 characters, or a shorter text followed by one NUL and blanks.
  std::string Info() const { return record_.getText(16, kInfoChars); }
  void Info(const std::string& utf8) { record_.letText(16, kInfoChars, utf8); }

  bool IsDataChanged() const { return RecordChanged(); }
  // All four fields; the info text cut to 256 characters and filled up with blanks (no NUL).
  void Initialize(std::int32_t lFileType, std::int32_t lFileVersion, double dtmFileDate, const std::string& strInfo);
  // Type block, then info block, at the position (nothing for nFile <= 0).
  void DataPut(std::int16_t nFile) const;
  // 8 or 264 bytes at the position; a short file is run-time error 62 and changes nothing.
  void DataTypeGet(std::int16_t nFile);
  void DataInfoGet(std::int16_t nFile);
  // `data` becomes the 272-byte image DataPut writes; gives the last index, 271.
  std::int32_t GetDataAsBytes(std::vector<std::uint8_t>& data) const;
  // Bytes 0-7 (type block) and 0-263 (the info block alone); a shorter array is run-time error 9
  // and changes nothing.
  void PutTypeDataAsBytes(const std::vector<std::uint8_t>& data);
  void PutInfoDataAsBytes(const std::vector<std::uint8_t>& data);
  // Reads and checks a header at the position: FileType becomes 0, the type block is read when
  // the file is longer than 8 bytes, and the info block only when the check passes. A file that
  // ends inside the info block is run-time error 62 (the info block unchanged).
  bool ReadDataAndValidate(std::int16_t nFile, std::int32_t lRequiredFileType, std::int32_t lRequiredFileVersion,
                           std::string& strErrorMessage);
  // The wrong-kind check first (the version is then not looked at), then the newer-version check;
  // the message is left alone when both pass.
  bool ValidateFileOK(std::int32_t lRequiredFileType, std::int32_t lRequiredFileVersion,
                      std::string& strErrorMessage) const;
  // The kind's name text ("Method", "USB Storage", ...), "" for a code no kind has.
  static std::string GetFileTypeByName(std::int32_t lFileType);
};
