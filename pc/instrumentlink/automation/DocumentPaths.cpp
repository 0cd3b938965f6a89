/*
 * Holds two sets of paths, folders and document names, and moves each between memory and a
 * numbered file. The folder set is written as counted texts, so its size varies, while the
 * document set passes through a fixed image of twelve 1024-byte slots that callers can also
 * exchange as a byte array. Both readers fill a local buffer before touching the object, so a read
 * that throws leaves the old texts standing. The enums in the header fix the order on disk, so
 * reordering them changes the layout. File numbers of zero or below are ignored.
 */
#include "DocumentPaths.h"
#include "MemberArguments.h"

#include "FileNumbers.h"
#include "RuntimeError.h"

#include <algorithm>
#include <cstring>

namespace {

const MemberTable::Argument kDataArg{"Data", "Byte()"};

// At most `limit` bytes of a UTF-8 text, not ending inside a character.
std::size_t cutAtCharacter(const std::string& text, std::size_t limit) {
  // This return also guarantees that text[n] below exists, since the limit is then smaller than
  // the size.
  if (text.size() <= limit) return text.size();
  // text[n] is the first byte left out. If it is a continuation byte, the cut moves back to the
  // character's lead byte: with a two-byte character at 1022 and 1023 and a limit of 1023, n
  // becomes 1022.
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

// ---- CKeldaDFilePaths

const MemberTable& CKeldaDFilePaths::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CKeldaDFilePaths");
    // This order serves the table only; in the record USBServicePath comes last, not ninth.
    for (const char* name : {"ConfigPath", "WorkspacePath", "InstSerialPath", "MethodPath", "SequencePath",
                             "ApplicationPath", "ModbusTablePath", "FTPServicePath", "USBServicePath", "DataPath",
                             "ExportFilePath", "CustomDataPath", "ReprocessPath", "SiteInfoPath"})
      t.property(name, "String");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.method("SetAppDirNames", "", {{"strAppPath", "String"}, {"lInstSerial", "Long"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

void CKeldaDFilePaths::DataPut(std::int16_t nFile) const {
  if (nFile <= 0) return;
  std::vector<std::uint8_t> image;
  for (const std::string& text : texts_) {
    // A larger count would lose its high bits in the two casts, and the reader would then misplace
    // every later text.
    if (text.size() > 0xFFFF)
      throw RuntimeError(RuntimeError::Overflow, "folder name of " + std::to_string(text.size()) + " bytes");
    // Low byte first: 300 bytes give 44, 1, and an empty text gives 0, 0.
    image.push_back(static_cast<std::uint8_t>(text.size()));
    image.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    image.insert(image.end(), text.begin(), text.end());
  }
  FileNumbers::PutBytes(nFile, image.data(), image.size());
}

void CKeldaDFilePaths::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  std::array<std::string, kTextCount> read;
  for (std::string& text : read) {
    std::uint8_t count[2];
    FileNumbers::GetBytes(nFile, count, 2);
    const std::size_t n = static_cast<std::size_t>(count[0] | count[1] << 8);
    if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(n)) {
      const std::int64_t position = FileNumbers::Position(nFile);
      throw RuntimeError(RuntimeError::InputPastEndOfFile, std::to_string(FileNumbers::Length(nFile)) + " of " +
                                                               std::to_string(position + static_cast<std::int64_t>(n)) +
                                                               " bytes");
    }
    text.resize(n);
    // For a count of zero, &text[0] still points at the terminator, so the pointer stays valid.
    FileNumbers::GetBytes(nFile, &text[0], n);
  }
  // saved_ is left alone, so IsDataChanged goes on comparing with the same copy.
  texts_ = std::move(read);
}

void CKeldaDFilePaths::SetAppDirNames(const std::string& strAppPath, std::int32_t lInstSerial) {
  std::string app = strAppPath;
  // The empty test must come first, because back() on an empty string is undefined. An empty path
  // becomes "/".
  if (app.empty() || app.back() != '/') app += '/';
  const std::string serial = app + std::to_string(lInstSerial) + "/";
  // Config and WorkSpace lie beside the serial folder and do not depend on the serial number:
  // "/opt/app" with 1234 gives "/opt/app/Config/" but "/opt/app/1234/Method/".
  texts_[ConfigPathText] = app + "Config/";
  texts_[WorkspacePathText] = app + "WorkSpace/";
  texts_[InstSerialPathText] = serial;
  texts_[MethodPathText] = serial + "Method/";
  texts_[SequencePathText] = serial + "Sequence/";
  texts_[ApplicationPathText] = serial + "Application/";
  texts_[ModbusTablePathText] = serial + "Modbus/";
  texts_[FTPServicePathText] = serial + "FTP/";
  texts_[USBServicePathText] = serial + "USB/";
  texts_[DataPathText] = serial + "Data/";
  texts_[ExportFilePathText] = serial + "Export/";
  texts_[ReprocessPathText] = serial + "Reprocess/";
  texts_[SiteInfoPathText] = serial + "SiteInfo/";
}

// ---- CKeldaDFiles

const MemberTable& CKeldaDFiles::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CKeldaDFiles");
    t.property("DataLen", "Long", MemberTable::Access::GetOnly);
    for (const char* name : {"Method", "Sequence", "Application", "ModbusTable", "FTPService", "USBService", "Data",
                             "Workspace", "ExportFile", "CustomDataFile", "ReprocessFile", "SiteInfoFile"})
      t.property(name, "String");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.method("GetDataAsBytes", "Long", {kDataArg}).method("PutDataAsBytes", "", {kDataArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

std::int32_t CKeldaDFiles::GetDataAsBytes(std::vector<std::uint8_t>& data) const {
  data.assign(kDataLen, 0);
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    const std::string& text = texts_[k];
    // Stopping at 1023 leaves at least one zero from the fill above, which PutDataAsBytes needs to
    // find the end.
    const std::size_t n = cutAtCharacter(text, kSlotLen - 1);
    std::memcpy(data.data() + k * kSlotLen, text.data(), n);
  }
  return kDataLen - 1;
}

void CKeldaDFiles::PutDataAsBytes(const std::vector<std::uint8_t>& data) {
  // Bytes beyond the image are accepted and ignored.
  if (data.size() < static_cast<std::size_t>(kDataLen))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "document image of " + std::to_string(data.size()) + " bytes");
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    const auto* slot = data.data() + k * kSlotLen;
    const auto* end = std::find(slot, slot + kSlotLen, 0);
    texts_[k].assign(reinterpret_cast<const char*>(slot), static_cast<std::size_t>(end - slot));
  }
}

void CKeldaDFiles::DataPut(std::int16_t nFile) const {
  if (nFile <= 0) return;
  std::vector<std::uint8_t> image;
  GetDataAsBytes(image);
  FileNumbers::PutBytes(nFile, image.data(), image.size());
}

void CKeldaDFiles::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  std::vector<std::uint8_t> image(kDataLen);
  FileNumbers::GetBytes(nFile, image.data(), image.size());
  PutDataAsBytes(image);
}
