#include "DataObject.h"

#include "FileNumbers.h"

void PersistentDataObject::PutRecord(std::int16_t nFile) const {
  if (nFile <= 0) return;
  FileNumbers::PutBytes(nFile, record_.data(), record_.size());
}

void PersistentDataObject::GetRecord(std::int16_t nFile) {
  if (nFile <= 0) return;
  FileNumbers::GetBytes(nFile, record_.data(), record_.size());
}
