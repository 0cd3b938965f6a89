/*
 * Moves a record's bytes to and from a file number as one block, without touching the saved copy.
 */
#include "DataObject.h"

#include "FileNumbers.h"
#include "RuntimeError.h"

void PersistentDataObject::PutRecord(std::int16_t nFile) const {
  if (nFile <= 0) return;
  FileNumbers::PutBytes(nFile, record_.data(), record_.size());
}

void PersistentDataObject::GetRecord(std::int16_t nFile) {
  if (nFile <= 0) return;
  FileNumbers::GetBytes(nFile, record_.data(), record_.size());
}

void PersistentDataObject::RequireRemaining(std::int16_t nFile, std::size_t n) {
  if (nFile <= 0) return;
  // Nothing is consumed by this check. At position 272 of a 300-byte file, n = 100 gives "300 of
  // 372 bytes".
  if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(n))
    throw RuntimeError(RuntimeError::InputPastEndOfFile,
                       std::to_string(FileNumbers::Length(nFile)) + " of " +
                           std::to_string(FileNumbers::Position(nFile) + static_cast<std::int64_t>(n)) + " bytes");
}
