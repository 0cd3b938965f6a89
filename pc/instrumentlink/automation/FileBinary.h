#pragma once
// CFileBinary: one existing file, named by folder and file name, opened for binary reading and
// writing; byte arrays are written and read at its current position.
#include "ComObject.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileBinary : public ComObject {
 public:
  CFileBinary() = default;
  ~CFileBinary() override;
  const MemberTable& memberTable() const override;

  const std::string& Path() const { return path_; }
  void Path(const std::string& value) { path_ = value; }
  const std::string& File() const { return file_; }
  void File(const std::string& value) { file_ = value; }
  // File alone when Path is empty; otherwise Path, one separator unless Path ends with one, File.
  // The separator is "/", or "\" when Path uses "\" and not "/".
  std::string PathFile() const;
  std::int32_t FileHandle() const { return handle_; }

  // Opens PathFile on a free file number (a number this object had open is closed first). A missing
  // file is run-time error 53 and FileHandle stays 0; other failures raise their error with
  // FileHandle 0.
  std::int32_t OpenFile();
  // Closes the number when one is open; FileHandle becomes 0.
  std::int32_t CloseFile();
  // Every byte of `data` at the position; nothing when no file is open.
  std::int32_t DataWrite(const std::vector<std::uint8_t>& data);
  // data.size() bytes from the position (run-time error 62 when the file ends first, `data`
  // unchanged); nothing when no file is open.
  std::int32_t DataRead(std::vector<std::uint8_t>& data);

 private:
  std::string path_;
  std::string file_;
  std::int16_t handle_ = 0;
};
