/*
 * Writes and reads a workspace as a file header followed by the workspace image, both through a
 * PcFileIo file number. Read narrows down in order: the size on disk, the header, then the
 * completeness of the image. The workspace is touched only by DataGet, after the header has been
 * accepted. Refusals come back as false with a text, while other runtime errors go on to the
 * caller.
 */
#include "WorkspaceFile.h"

#include "FileHeader.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace WorkspaceFile {

// With the 1025-byte image, the header must take the remaining 272 bytes; a change in either part
// stops the build here.
static_assert(CKeldaDFileHeader::kHeaderLen + CWorkspace::kImageSize == kFileSize, "workspace file layout");

void Write(const std::string& path, const CWorkspace& workspace) {
  CKeldaDFileHeader header;
  header.Initialize(ftWorkspace, fvWorkspace, OleDate::Now(), "");
  PcFileIo::Save(path, [&](std::int16_t nFile) {
    header.DataPut(nFile);
    workspace.DataPut(nFile, true);
  });
}

namespace {

// A file too large to be read whole: its header alone says whether it is of another kind.
std::string oversizedRefusal(const std::string& path, std::uintmax_t size) {
  std::vector<std::uint8_t> head(CKeldaDFileHeader::kHeaderLen);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // gcount is 0 when the file did not open, so the header check sees only bytes that were really
  // read.
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  std::string refusal;
  PcFileIo::LoadedFile file(std::move(head));
  CKeldaDFileHeader header;
  if (!header.ReadDataAndValidate(file.number(), ftWorkspace, fvWorkspace, refusal)) return refusal;
  return "The workspace file " + path + " is " + std::to_string(size) + " bytes long, far more than a workspace (" +
         std::to_string(kFileSize) + " bytes), and was not read.";
}

}  // namespace

bool Read(const std::string& path, CWorkspace& workspace, std::string& refusal) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // On error file_size returns the largest uintmax_t, which would pass for an oversized file;
  // testing ec first leaves such a file to PcFileIo::Read.
  if (!ec && size > kFileSize + PcFileIo::kReadSlack) {
    refusal = oversizedRefusal(path, size);
    return false;
  }
  bool accepted = false;
  std::int64_t length = 0;
  try {
    PcFileIo::Read(path, kFileSize, [&](std::int16_t nFile) {
      length = FileNumbers::Length(nFile);
      CKeldaDFileHeader header;
      if (!header.ReadDataAndValidate(nFile, ftWorkspace, fvWorkspace, refusal)) return;
      // Checks that every record is there before it reads any.
      workspace.DataGet(nFile, true);
      accepted = true;
    });
  } catch (const RuntimeError& e) {
    if (e.number() != RuntimeError::InputPastEndOfFile) throw;
    refusal = "The workspace file " + path + " ends early (" + std::to_string(length) + " of " +
              std::to_string(kFileSize) + " bytes) and was not read.";
    return false;
  }
  return accepted;
}

}  // namespace WorkspaceFile
