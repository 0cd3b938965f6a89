#pragma once
// "InstControl.dat" in the application folder: which instrument sits on each of the launcher's four
// control tiles. 288 bytes, little-endian: the 272-byte PC file header (type 0x7FFF0002, version 1,
// the time of writing, an empty info text), then four int32 serial numbers, -1 for an empty tile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace launcher {

using ControlSlots = std::array<std::int32_t, 4>;

namespace InstControlFile {

constexpr const char* kFileName = "InstControl.dat";
constexpr std::int32_t kVersion = 1;
constexpr std::size_t kFileSize = 272 + 4 * 4;
constexpr ControlSlots kEmpty = {-1, -1, -1, -1};

// The file in the application folder; an empty folder gives the bare name.
std::string PathIn(const std::string& appPath);

// The four slots from the file. A missing file gives four empty slots and no message. A file of
// another type, of a newer version, too short for its header or its slots, or unreadable, gives
// four empty slots and the reason in `message`; the file is left as it is.
ControlSlots Read(const std::string& path, std::string& message);

// Replaces the file whole (temporary file, flushed, renamed) with the header and the four slots;
// false with the reason in `message` when it cannot, the old file then unchanged.
bool Write(const std::string& path, const ControlSlots& slots, std::string& message);

}  // namespace InstControlFile
}  // namespace launcher
