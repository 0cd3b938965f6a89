#pragma once
// What the record classes' tests share: records through memory-backed file numbers, files, events.
#include "FileNumbers.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace recordtest {

// The bytes `put(n)` writes on a memory-backed file number.
inline std::vector<std::uint8_t> bytesOf(const std::function<void(std::int16_t)>& put) {
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  put(n);
  auto image = FileNumbers::MemoryImage(n);
  FileNumbers::Close(n);
  return image;
}

// `get(n)` on a memory-backed number holding `bytes`; the number's position afterwards.
inline std::int64_t readFrom(const std::vector<std::uint8_t>& bytes, const std::function<void(std::int16_t)>& get) {
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n, bytes);
  struct Closer {
    std::int16_t n;
    ~Closer() { FileNumbers::Close(n); }
  } closer{n};
  get(n);
  return FileNumbers::Position(n);
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The run-time error number `action` fails with, 0 when it does not fail.
inline int runtimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace recordtest
