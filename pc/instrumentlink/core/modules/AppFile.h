#pragma once
// The application file (.kapp): the PC file header and every record of the module's shared
// settings container. Version 2 holds 100 energy-meter component records; version 1, still read,
// holds 50, each 129 bytes or 385 when its own revision is 1.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace AnyApp {

constexpr std::size_t kHeaderSize = 272;
constexpr std::size_t kAppFileSize = 58004;

// Where a failed save is reported (MainServer.RaiseMessage, wired by the root): text and style.
using MessageSink = std::function<void(const std::string& text, std::int32_t style)>;
void SetMessageSink(MessageSink sink);

// Reads an application file into the shared container: 0 read; 1 not read (no such file: "Can't
// open method file <path>", or the header's refusal of another kind or a newer version); -1 a
// run-time error ("OpenAppMethod: Runtime error nr ..."), a file ending before the display rows or
// inside a record before them included. The file is decoded into a fresh container, so what it
// does not hold (components 51-100 of version 1, missing display rows) is a new record; unless the
// result is 0 the container is unchanged. Display rows the file holds only in part count as absent.
std::int32_t OpenAppMethod(const std::string& strFile, std::string& strErrMessage);
// The same for a file already read whole (the fuzz target).
std::int32_t OpenAppMethodImage(std::vector<std::uint8_t> bytes, std::string& strErrMessage);
// Replaces strFile with the header (version 2, present time, empty info) and the container, exactly
// 58004 bytes; a failure raises "SaveAppMethod: Runtime error nr ..." with style 16 and keeps the
// old file.
void SaveAppMethod(const std::string& strFile);

}  // namespace AnyApp
