#pragma once
// Single-record files of the archive: DISTASKS.DAT with the two disable flags.
#include <cstdint>

#include "FrxFile.h"

constexpr std::uint32_t kDisableTasksSize = 2;

// Reads the stored flags (both false unless the file holds exactly 2 bytes); the read's code.
std::uint32_t InitializeStaticData();
// A change stores both flags and returns the write's code; the current value writes nothing, 0.
std::uint32_t SetDisableTaskPowerOnOffEvents(bool disable);
std::uint32_t SetDisableTaskParameterChanges(bool disable);
// Replaces DISTASKS.DAT with both flags; the write's code.
std::uint32_t WriteDisableTasks();

// Reads record 1 into data when the file holds exactly one record. A missing file is not created
// and reads nothing (0); a file of another size is logged and not read.
std::uint32_t ReadDataPartFromFlash(xBufferFile* pBF, void* data);
// Replaces the file with one record in one step (old or new content after a crash); the write's code.
std::uint32_t WriteDataPartToFlash(xBufferFile* pBF, const void* data);
