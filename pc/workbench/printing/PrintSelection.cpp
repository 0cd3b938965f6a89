/*
 * Converts the column choice to and from its fixed 56-byte file image and keeps the shared record
 * in step with that file. Load fills the record for the dialog and Confirm updates and saves it; a
 * RuntimeError from the file calls is swallowed in both.
 */
#include "PrintSelection.h"

#include "PcFileIo.h"
#include "RuntimeError.h"

namespace workbench::printing {

std::vector<std::uint8_t> PrintSelectionBytes(const PrintSelection& selection) {
  std::vector<std::uint8_t> bytes(kPrintSelectionSize, 0);
  const auto count = static_cast<std::uint32_t>(selection.CheckedCount);
  // Lowest byte first: a count of 300 is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
  for (std::size_t k = 0; k < kPrintColumns; ++k) {
    const std::uint8_t b = selection.ColumnFlags[k] ? 0xFF : 0x00;
    // Both bytes alike make the int16 -1 or 0. Flag k sits at 4 + 2k, so flag 25 fills the last
    // bytes, 54 and 55.
    bytes[4 + 2 * k] = bytes[5 + 2 * k] = b;
  }
  return bytes;
}

PrintSelection PrintSelectionFromBytes(const std::vector<std::uint8_t>& bytes) {
  // The bounds check lets an empty, newly created file read as count 0 with every flag off.
  const auto byte = [&bytes](std::size_t at) -> std::uint32_t { return at < bytes.size() ? bytes[at] : 0; };
  PrintSelection s;
  s.CheckedCount = static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  for (std::size_t k = 0; k < kPrintColumns; ++k) s.ColumnFlags[k] = (byte(4 + 2 * k) | byte(5 + 2 * k)) != 0;
  return s;
}

const std::array<const char*, kPrintColumns>& PrintColumnCaptions() {
  // Boxes 20 and 21 choose the linear and the quadratic coefficient's column: captioned so.
  static const std::array<const char*, kPrintColumns> captions = {
      "Peak activated marker", "Peak ID",          "Retention time",        "Reletive retention window",
      "Absolute Retention window", "Referenced peak marker", "Selection mode", "Reletive retention peak",
      "Level 1",               "Level 2",          "Level 3",               "Level 4",
      "Level 5",               "Level 6",          "Level 7",               "Level Correction",
      " Curve Type",           "Through origine ", "RF of reference peak",  "Intercept coefficient",
      "Linear coefficient",    "Quadratic coefficient", "Manual RF  activated", "Manual RF",
      "Initial RF percentage ", "Current RF percetage"};
  return captions;
}

std::array<bool, kPrintColumns> PeakColumnChoice::Load() {
  try {
    if (!PcFileIo::FileExists(path_)) PcFileIo::SaveImage(path_, {});
    // The record is assigned only after the read succeeds, so a failure leaves it untouched.
    selection_ = PrintSelectionFromBytes(PcFileIo::ReadWhole(path_, kPrintSelectionSize));
  } catch (const RuntimeError&) {
    // Unreadable: the record as held in memory.
  }
  return selection_.ColumnFlags;
}

void PeakColumnChoice::Confirm(const std::array<bool, kPrintColumns>& boxes) {
  selection_.CheckedCount = 0;
  // Stops at 24: flags 24 and 25 keep their loaded values and are written back unchanged. With all
  // 26 boxes ticked the count is 24.
  for (std::size_t k = 0; k < kPrintedColumns; ++k) {
    selection_.ColumnFlags[k] = boxes[k];
    if (boxes[k]) ++selection_.CheckedCount;
  }
  try {
    PcFileIo::SaveImage(path_, PrintSelectionBytes(selection_));
  } catch (const RuntimeError&) {
    // Not written: the record in memory holds the choice.
  }
}

}  // namespace workbench::printing
