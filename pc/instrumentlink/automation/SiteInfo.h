#pragma once
// The site information: CSiteInfo (customer, tag and cylinder texts, contract time, density type,
// calibration gas values and 17 stream names in one 1458-byte record), its transfers to and from the
// analyser as one-character-per-item text parameters, the site-information file (.ksi) and the front
// ISiteInfo. The one CSiteInfo is the SiteInfo module's (SiteInfoModule.h).
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <cstdint>
#include <string>

class CSiteInfo : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 1458;
  static constexpr std::size_t kTextLength = 20;
  // Stream names 1-16 at indices 0-15; index 16 is kept and filed but never transferred.
  static constexpr std::int32_t kStreamTags = 17;
  static constexpr std::int32_t kTransferredStreams = 16;
  static constexpr std::size_t kCustomerIDOffset = 0;
  static constexpr std::size_t kTAGNumberOffset = 20;
  static constexpr std::size_t kCylinder1TAGOffset = 40;
  static constexpr std::size_t kCylinder2TAGOffset = 60;
  static constexpr std::size_t kStreamTAGOffset = 86;
  static constexpr std::size_t kReservedOffset = 442;
  static constexpr std::size_t kReservedLength = 1016;
  static_assert(kReservedOffset + kReservedLength == kRecordSize, "the record's layout is fixed");

  CSiteInfo() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_TEXT(CustomerID, kCustomerIDOffset, kTextLength)
  IL_PROPERTY_TEXT(TAGNumber, kTAGNumberOffset, kTextLength)
  IL_PROPERTY_TEXT(Cylinder1TAG, kCylinder1TAGOffset, kTextLength)
  IL_PROPERTY_TEXT(Cylinder2TAG, kCylinder2TAGOffset, kTextLength)
  IL_PROPERTY_INT16(ContractHour, 80)
  IL_PROPERTY_INT16(ContractMinute, 82)
  IL_PROPERTY_INT16(DensityStorage, 84)
  // Run-time error 9 for an index outside 0 to 16.
  std::string StreamTAG(std::int32_t nStream) const;
  void StreamTAG(std::int32_t nStream, const std::string& value);
  IL_PROPERTY_DOUBLE(CalGasHV, 426)
  IL_PROPERTY_DOUBLE(CalGasRelDens, 434)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  // A file that ends before the record does is run-time error 62 with the record unchanged.
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

  // For the transfers: the code-page bytes of a text field before its first NUL (at most 20), and
  // the field set to the bytes as given, NULs included and NULs after them up to 20 (no blank fill).
  std::string TextBytes(std::size_t offset) const;
  void SetTextBytes(std::size_t offset, const std::string& bytes20);
  // Offset of StreamTAG(nStream); run-time error 9 outside 0 to 16.
  static std::size_t StreamOffset(std::int32_t nStream);
};

// The front of the file operations; every instance acts on the module's one CSiteInfo.
class ISiteInfo : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  std::int32_t OpenSiteInfo(std::string& strFile, std::string& strErrMessage);
  void SaveSiteInfo(std::string& strFile);
};

namespace SiteInfo {

// The file: the 272-byte header (Site info, version 1), then the record.
constexpr std::size_t kSiteInfoFileSize = 272 + CSiteInfo::kRecordSize;
static_assert(kSiteInfoFileSize == 1730, "the site-information file's layout is fixed");
// A list call carries at most this many items.
constexpr int kMaxListItems = 199;
// Parameter numbers of the site information.
constexpr std::uint32_t kCustomerID = 952, kTAGNumber = 953, kCylinder1TAG = 954, kCylinder2TAG = 955,
                        kContractHour = 956, kContractMinute = 957, kDensityType = 958, kStreamName = 959,
                        kCalGasHV = 965, kCalGasRelDens = 966;

// Writes the site to the analyser: the four texts (each character, then a closing 0), the three
// integers, the calibration gas values from firmware 1.40 build 45, and the names of the configured
// stream selector's streams (at most 16). The items go in lists of at most 199, a text never split
// between two; a list refused as a whole ends the download. The first non-zero result, 0 when all
// lists were written.
std::int32_t DownloadSiteInfo();
// Reads the fixed fields in one list and each of the 16 stream names in its own; a list that fails
// leaves its fields unchanged and the others still run. The first non-zero result of the reads.
std::int32_t UploadSiteInfo();
// 0 read; 1 not read (no such file: "Can't open Site info file <path>", or the header check's
// refusal); -1 a run-time error ("OpenSiteInfo: Runtime error nr ..."), a file cut short included.
// Unless it gives 0 the values are unchanged; the saved copy is never touched.
std::int32_t OpenSiteInfo(const std::string& path, std::string& message);
// Replaces the file with the header (present local time) and the record, exactly 1730 bytes; a
// failure raises "SaveSiteinfo: Runtime error nr ..." with style 16 and keeps the old file.
void SaveSiteInfo(const std::string& path);

}  // namespace SiteInfo
