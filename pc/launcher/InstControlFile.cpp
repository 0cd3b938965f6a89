/*
 * Converts the four tile slots to and from a small file: a typed, versioned header followed by the
 * slots as little-endian 32-bit numbers. Read and Write share the slot order and the version
 * constant, so a layout change must be made in both. A RuntimeError raised while the file is read
 * or written comes back as a message.
 */
#include "InstControlFile.h"

#include "FileHeader.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "LittleEndian.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <vector>

namespace launcher {
namespace InstControlFile {

static_assert(kFileSize == 288, "InstControl.dat layout");

std::string PathIn(const std::string& appPath) {
  if (appPath.empty() || appPath.back() == '/') return appPath + kFileName;
  return appPath + "/" + kFileName;
}

ControlSlots Read(const std::string& path, std::string& message) {
  // Before the first Write there is no file, so this is no error and `message` is not touched.
  if (!PcFileIo::FileExists(path)) return kEmpty;
  ControlSlots slots = kEmpty;
  try {
    PcFileIo::Read(path, kFileSize, [&](std::int16_t nFile) {
      CKeldaDFileHeader header;
      // Another kind, a newer version, or too short for the type block: the header's own message.
      if (!header.ReadDataAndValidate(nFile, ftInstControl, kVersion, message)) return;
      std::uint8_t bytes[16];
      // Checked before GetBytes, so a cut file gets a message naming its length: at 280 bytes only
      // 8 of the 16 slot bytes follow the 272-byte header.
      if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(sizeof bytes)) {
        message = "The control file " + path + " ends early (" + std::to_string(FileNumbers::Length(nFile)) +
                  " of " + std::to_string(kFileSize) + " bytes); the control tiles are left empty.";
        return;
      }
      FileNumbers::GetBytes(nFile, bytes, sizeof bytes);
      // Slot 2 comes from bytes 8 to 11; FF FF FF FF becomes -1, an empty tile.
      for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<std::int32_t>(osxbytes::getLe32(bytes + 4 * i));
    });
  } catch (const RuntimeError& e) {
    // Also a file ending inside the header's info block.
    message = PcFileIo::RuntimeErrorMessage("ReadInstControl", e);
    return kEmpty;
  }
  return slots;
}

bool Write(const std::string& path, const ControlSlots& slots, std::string& message) {
  try {
    CKeldaDFileHeader header;
    header.Initialize(ftInstControl, kVersion, OleDate::Now(), "");
    PcFileIo::Save(path, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      std::uint8_t bytes[16];
      for (std::size_t i = 0; i < slots.size(); ++i) osxbytes::putLe32(bytes + 4 * i, static_cast<std::uint32_t>(slots[i]));
      FileNumbers::PutBytes(nFile, bytes, sizeof bytes);
    });
    return true;
  } catch (const RuntimeError& e) {
    message = PcFileIo::RuntimeErrorMessage("WriteInstControl", e);
    return false;
  }
}

}  // namespace InstControlFile
}  // namespace launcher
