/*
 * Keeps a dialog's state in two layers: the controls as typed and ticked, and the results that
 * PressOK takes from them. Load clears both, the operation then proposes a line or an address, and
 * the user edits the controls. Until PressOK runs, the numbers read as 0 and the modes as false,
 * which is how a cancelled dialog looks to the caller.
 */
#include "LineOptionPresenter.h"

#include "GenericNumber.h"

#include <cmath>
#include <limits>

namespace workbench::modbus {

std::int32_t ReadDialogNumber(const std::string& text) {
  std::string packed;
  // Blanks inside the number go too, so "7 001" reads as 7001.
  for (char c : text)
    if (c != ' ' && c != '\t') packed += c;
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  const double value = std::nearbyint(WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{packed}));
  // The range is tested before the cast, which would be undefined for a value outside it. Written
  // as a negation, the test also sends NaN to 0.
  if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()))
    return 0;
  return static_cast<std::int32_t>(value);
}

LineOptionPresenter::LineOptionPresenter(LineDialogKind kind, std::function<void(const std::string&)> loaded)
    : kind_(kind), loaded_(std::move(loaded)) {}

namespace {

struct Texts {
  const char* form;
  const char* caption;
  const char* single;
  const char* multi;
};

// The tables are static, so the returned reference and its strings stay valid after the call.
const Texts& textsOf(LineDialogKind kind) {
  static const Texts copy{"dlgModbusCopy", "Modbus Copy Option", "Copy Single Line", "Copy Block of Lines"};
  static const Texts paste{"dlgModbusPaste", "Modbus Paste Option", "Paste to Single Line", "Paste to Block of Lines"};
  static const Texts remove{"dlgModbusDelete", "Modbus Delete Option", "Delete Single Line", "Delete Block of Lines"};
  return kind == LineDialogKind::Copy ? copy : kind == LineDialogKind::Paste ? paste : remove;
}

}  // namespace

const char* LineOptionPresenter::FormName() const { return textsOf(kind_).form; }
const char* LineOptionPresenter::Caption() const { return textsOf(kind_).caption; }
const char* LineOptionPresenter::SingleCaption() const { return textsOf(kind_).single; }
const char* LineOptionPresenter::MultiCaption() const { return textsOf(kind_).multi; }

void LineOptionPresenter::Load() {
  // The callback is optional, and calling an empty std::function would throw.
  if (loaded_) loaded_(FormName());
  boxes_ = Boxes{};
  singleChecked_ = multiChecked_ = increasePeakChecked_ = false;
  endAddressShown_ = true;
  ok_ = singleChosen_ = multiChosen_ = increasePeak_ = false;
  startLine_ = lastLine_ = startAddress_ = endAddress_ = startFromPeak_ = 0;
}

void LineOptionPresenter::CheckSingle(bool checked) {
  singleChecked_ = checked;
  if (checked) multiChecked_ = false;
}

void LineOptionPresenter::CheckMulti(bool checked) {
  multiChecked_ = checked;
  if (checked) singleChecked_ = false;
}

void LineOptionPresenter::StartLine(std::int32_t line) {
  boxes_.singleLine = std::to_string(line);
  if (kind_ == LineDialogKind::Paste) return;
  boxes_.startLine = boxes_.singleLine;
  boxes_.lastLine = boxes_.singleLine;
}

void LineOptionPresenter::StartAddress(std::int64_t address) {
  boxes_.startAddress = std::to_string(address);
  // With equal addresses an unchanged proposal pastes one line after a single-line copy. A
  // proposal beyond 32 bits is shown in full but reads back as 0, which the paste refuses.
  boxes_.lastAddress = boxes_.startAddress;
}

void LineOptionPresenter::PressOK() {
  ok_ = true;
  singleChosen_ = singleChecked_;
  multiChosen_ = multiChecked_;
  if (kind_ == LineDialogKind::Paste) {
    // Only the chosen mode's boxes are read; the other mode's numbers keep the 0 from Load.
    if (singleChosen_) {
      startLine_ = ReadDialogNumber(boxes_.singleLine);
    } else if (multiChosen_) {
      startAddress_ = ReadDialogNumber(boxes_.startAddress);
      endAddress_ = ReadDialogNumber(boxes_.lastAddress);
    }
    increasePeak_ = increasePeakChecked_;
    startFromPeak_ = ReadDialogNumber(boxes_.startPeak);
    return;
  }
  if (singleChosen_) {
    startLine_ = ReadDialogNumber(boxes_.singleLine);
  } else {
    // The last line is read in this branch alone, so in single-line mode LastLine() stays 0 and
    // the caller has to go by the start line.
    startLine_ = ReadDialogNumber(boxes_.startLine);
    lastLine_ = ReadDialogNumber(boxes_.lastLine);
  }
}

}  // namespace workbench::modbus
