#pragma once
// The workspace file (.kwsp, 1297 bytes): the file header (kind Workspace, version 1) and the
// workspace's 1025-byte image.
#include "WorkspaceRecords.h"

#include <cstddef>
#include <string>

namespace WorkspaceFile {

constexpr std::size_t kFileSize = 1297;

// Replaces the file at `path` in one step with a header dated now and the workspace; the old
// file stays whole when this fails (RuntimeError).
void Write(const std::string& path, const CWorkspace& workspace);

// Reads the file at `path` into `workspace`. A file of another kind, of a newer version, of 8
// bytes or less, one that ends before the workspace does, or one far larger than a workspace file,
// changes nothing: false, with the text to show in `refusal` (a large file of another kind gets the
// wrong-kind text). Other failures (the file cannot be read) are RuntimeError.
bool Read(const std::string& path, CWorkspace& workspace, std::string& refusal);

}  // namespace WorkspaceFile
