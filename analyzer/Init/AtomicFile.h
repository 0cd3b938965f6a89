#pragma once
// Replaces a file so that a reader (or a crash) sees either the old or the new complete content:
// write a temporary file, flush it to the medium, rename it over the old one.
#include <string>
#include <sys/types.h>

namespace ipparams {

enum class AtomicWriteResult {
  Ok,
  CreateFailed,   // the temporary file could not be created
  WriteFailed,    // writing or flushing the temporary file failed
  RenameFailed,   // the temporary file could not replace the target
};

// Creates `tmpPath` afresh with `mode` (an old file of that name is removed first; symbolic
// links are not followed), writes `content`, fsyncs, renames it to `path` and syncs the folder.
// On failure the temporary file is removed and `path` is untouched; errno tells why.
AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& tmpPath,
                                      const std::string& content, mode_t mode);

}  // namespace ipparams
