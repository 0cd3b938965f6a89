#pragma once
// The peak-table columns the method printout prints: one record for the whole program, its file
// "PrintSelection.Bin" in the instrument's application folder (56 bytes, little-endian: the count of
// boxes ticked at the last confirmation, int32, then 26 flags as int16, -1 on and 0 off), and the
// column-choice dialog's logic. File errors are ignored: the record in memory stays as it was.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::printing {

constexpr std::size_t kPrintColumns = 26;
// The boxes the method printout has columns for; the last two are shown but neither stored nor counted.
constexpr std::size_t kPrintedColumns = 24;
constexpr std::size_t kPrintSelectionSize = 4 + 2 * kPrintColumns;
constexpr const char* kPrintSelectionFile = "PrintSelection.Bin";

struct PrintSelection {
  std::int32_t CheckedCount = 0;
  std::array<bool, kPrintColumns> ColumnFlags{};
};

// The file image; flags on as -1.
std::vector<std::uint8_t> PrintSelectionBytes(const PrintSelection& selection);
// From a file image: bytes beyond a short image read as zeros, bytes beyond 56 are not read; any
// non-zero flag is on.
PrintSelection PrintSelectionFromBytes(const std::vector<std::uint8_t>& bytes);

// The check boxes' captions, by index.
const std::array<const char*, kPrintColumns>& PrintColumnCaptions();

// The dialog's logic over the shared record.
class PeakColumnChoice {
 public:
  // `applicationPath`: the instrument's application folder, ending in a separator.
  PeakColumnChoice(PrintSelection& selection, std::string applicationPath)
      : selection_(selection), path_(std::move(applicationPath) + kPrintSelectionFile) {}

  const std::string& path() const { return path_; }
  // Reads the file into the record (a missing file is created empty) and gives the boxes to show.
  std::array<bool, kPrintColumns> Load();
  // The boxes as ticked: flags 0-23 and their count into the record, which is written whole.
  void Confirm(const std::array<bool, kPrintColumns>& boxes);

 private:
  PrintSelection& selection_;
  std::string path_;
};

}  // namespace workbench::printing
