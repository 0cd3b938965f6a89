/*
 * Stores a workspace as a validated header followed by its records, in a file of fixed size.
 * Reading separates a file that is refused, reported by false and a reason, from other runtime
 * errors, which go on to the caller.
 */
#include "WorkspaceFile.h"

#include "FileHeader.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace WorkspaceFile {

static_assert(CKeldaDFileHeader::kHeaderLen + CWorkspace::kImageSize == kFileSize, "workspace file layout");

void Write(const std::string& path, const CWorkspace& workspace) {
  CKeldaDFileHeader header;
  header.Initialize(ftWorkspace, fvWorkspace, OleDate::Now(), "");
  PcFileIo::Save(path, [&](std::int16_t nFile) {
    header.DataPut(nFile);
    workspace.DataPut(nFile, true);
  });
}

bool Read(const std::string& path, CWorkspace& workspace, std::string& refusal) {
  bool accepted = false;
  std::int64_t length = 0;
  try {
    PcFileIo::Read(path, kFileSize, [&](std::int16_t nFile) {
      // Taken before anything is read, so that the message for a short file can give its real
      // length.
      length = FileNumbers::Length(nFile);
      CKeldaDFileHeader header;
      // Leaving here keeps accepted false, and the workspace is not touched.
      if (!header.ReadDataAndValidate(nFile, ftWorkspace, fvWorkspace, refusal)) return;
      // Checks that every record is there before it reads any.
      workspace.DataGet(nFile, true);
      accepted = true;
    });
  } catch (const RuntimeError& e) {
    // Only a file that ends early becomes a refusal.
    if (e.number() != RuntimeError::InputPastEndOfFile) throw;
    refusal = "The workspace file " + path + " ends early (" + std::to_string(length) + " of " +
              std::to_string(kFileSize) + " bytes) and was not read.";
    return false;
  }
  return accepted;
}

}  // namespace WorkspaceFile
