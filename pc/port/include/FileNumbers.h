#pragma once
// File numbers as the data classes' DataPut(nFile) and DataGet(nFile) take them: numbers 1-511,
// each open on a file for binary access or on a byte buffer, so a reader decodes a whole file in
// memory through the same DataGet. Positions are byte offsets from 0. Failures are RuntimeError
// with the numbers the programs report (52 for a number that is not open, 53 file not found,
// 61 disk full, 62 input past end of file, 70 permission denied, 75 path/file access error,
// 76 path not found).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FileNumbers {

constexpr std::int16_t kFirst = 1;
constexpr std::int16_t kLast = 511;

enum class Access {
  Read,       // the file must exist; writes fail with 75
  ReadWrite,  // created when missing, kept when present
  Create,     // created, or emptied when present
};

// The lowest number not open (67 when all are).
std::int16_t FreeFile();
// Opens a file on a number that is not open (52 for a number outside 1-511 or already open).
void OpenBinary(std::int16_t nFile, const std::string& path, Access access);
// Opens a number on a byte buffer (position 0); writes extend the buffer.
void OpenMemory(std::int16_t nFile, std::vector<std::uint8_t> bytes = {});
// The bytes of a memory-backed number (52 for a file-backed one).
std::vector<std::uint8_t> MemoryImage(std::int16_t nFile);
void Close(std::int16_t nFile);
// Closes every open number (the programs' Reset).
void CloseAll();
bool IsOpen(std::int16_t nFile);

std::int64_t Position(std::int16_t nFile);
// Moves the position; a negative one is 5 (invalid argument). A position past the end is allowed:
// a read there fails, a write extends the file.
void Seek(std::int16_t nFile, std::int64_t position);
std::int64_t Length(std::int16_t nFile);
// True when the position is at or past the end.
bool Eof(std::int16_t nFile);
// Bytes between the position and the end (0 past the end).
std::int64_t Remaining(std::int16_t nFile);

// Writes n bytes at the position and moves past them.
void PutBytes(std::int16_t nFile, const void* data, std::size_t n);
// Reads n bytes at the position: all of them, or 62 with `data` and the position unchanged.
void GetBytes(std::int16_t nFile, void* data, std::size_t n);

}  // namespace FileNumbers
