#pragma once
// Replaces a file so that a reader (or a crash) sees either the old or the new complete content:
// the content goes to a temporary name beside the target, is flushed to the medium and renamed
// over the target.
#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace osxfile {

enum class ReplaceResult {
  Ok,
  CreateFailed,  // the temporary file could not be created
  FillFailed,    // the writer gave up
  CommitFailed,  // mode, flush, close or rename failed
};

// Whether the new content is flushed to the medium before the rename. Without the flush a crash of
// the process still leaves the old or the new file; only a crash of the machine may not.
enum class Flush { Yes, No };

// Creates "<target>.XXXXXX", lets `fill` write the content to its descriptor, gives it `mode`,
// fsyncs it (unless told not to) and renames it over `target`. On any failure the temporary file
// is removed, `target` is untouched and errno tells why.
ReplaceResult replaceFile(const char* target, mode_t mode, const std::function<bool(int fd)>& fill,
                          Flush flush = Flush::Yes);

// Writes all `len` bytes, retrying short writes and interrupts; false with errno on failure.
bool writeAll(int fd, const void* data, std::size_t len);

}  // namespace osxfile
