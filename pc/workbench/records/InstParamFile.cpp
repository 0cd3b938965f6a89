/*
 * Loads and stores one instrument's settings, handing an open file number from part to part:
 * header, window record, path block, dialog choices. Reading and writing must keep the same order,
 * because only its position tells one record from the next. RuntimeError goes no further than Open
 * and Save: both turn it into a message box, and Open also turns it into its result.
 */
#include "InstParamFile.h"

#include "FileHeader.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <vector>

namespace InstParamFile {

namespace {

// 84 + 12288 + 498 = 12870 bytes of records, which the 272-byte header brings to 13142. A record
// that changes size stops the build instead of shifting the parts behind it.
constexpr std::size_t kRecords = CFormProperties::kRecordSize + CKeldaDFiles::kDataLen + CInstSettings::kImageSize;
static_assert(CKeldaDFileHeader::kHeaderLen + kRecords == kFileSize, "settings file layout");

}  // namespace

std::string Path(const std::string& appPath, std::int32_t serial) {
  std::string path = appPath;
  // The empty test must come first, as back() needs a character. An empty appPath gives the
  // relative path "Config/5.dat" for serial 5.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + "Config/" + std::to_string(serial) + ".dat";
}

bool Open(const std::string& appPath, std::int32_t serial, Targets targets, workbench::MessagePort& messages,
          bool* recordsRead) {
  const std::string path = Path(appPath, serial);
  if (recordsRead) *recordsRead = false;
  if (!PcFileIo::FileExists(path)) return false;
  try {
    PcFileIo::Read(path, kFileSize, [&](std::int16_t nFile) {
      CKeldaDFileHeader header;
      std::string refused;
      // A refused header (another kind, a newer version) is dropped without a word.
      if (!header.ReadDataAndValidate(nFile, ftInstControl, fvInstControl, refused)) return;
      // All three parts are there before any of them changes.
      if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(kRecords))
        throw RuntimeError(RuntimeError::InputPastEndOfFile,
                           std::to_string(FileNumbers::Length(nFile)) + " of " + std::to_string(kFileSize) + " bytes");
      targets.mainForm.DataGet(nFile);
      std::vector<std::uint8_t> image(CKeldaDFiles::kDataLen);
      FileNumbers::GetBytes(nFile, image.data(), image.size());
      targets.files.PutDataAsBytes(image);
      // Without the true flag the settings object would read nothing.
      targets.settings.DataGet(nFile, true);
      // Set last, so a refused header or a failure in an earlier step leaves it false.
      if (recordsRead) *recordsRead = true;
    });
    return true;
  } catch (const RuntimeError& e) {
    // A file that ends inside the header arrives here too, not just one that fails the length test
    // above.
    if (e.number() == RuntimeError::InputPastEndOfFile) {
      messages.show("The settings file " + path + " ends early (" + e.context() + ") and was not read.",
                    workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
      return true;
    }
    messages.show(PcFileIo::RuntimeErrorMessage("OpenInstParam", e), workbench::MsgButtons::OK,
                  workbench::MsgIcon::Critical, "");
    return false;
  }
}

void Save(const std::string& appPath, std::int32_t serial, const Targets& targets, workbench::MessagePort& messages) {
  try {
    CKeldaDFileHeader header;
    header.Initialize(ftInstControl, fvInstControl, OleDate::Now(), "");
    PcFileIo::Save(Path(appPath, serial), [&](std::int16_t nFile) {
      header.DataPut(nFile);
      targets.mainForm.DataPut(nFile);
      std::vector<std::uint8_t> image;
      targets.files.GetDataAsBytes(image);
      FileNumbers::PutBytes(nFile, image.data(), image.size());
      targets.settings.DataPut(nFile, true);
    });
  } catch (const RuntimeError& e) {
    messages.show(PcFileIo::RuntimeErrorMessage("SaveInstParam", e), workbench::MsgButtons::OK,
                  workbench::MsgIcon::Critical, "");
  }
}

}  // namespace InstParamFile
