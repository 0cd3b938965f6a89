/*
 * Keeps the transfer dialog's choices as plain state that each click changes; no transfer is
 * queued here. ClickSolution fills the slot list and picks its first entry through ClickSlot,
 * which on a download also proposes the slot's name. Confirm checks the slot and name, hands them
 * to the instrument link and only then sets ok. The free functions turn typed or listed text into
 * numbers.
 */
#include "TransferPresenter.h"

#include "GenericNumber.h"
#include "WindowFrame.h"

#include <cmath>
#include <limits>

namespace workbench::control {

namespace {

// Strips spaces only, not tabs. The npos test is needed because substr would throw on a text
// without any other character.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const std::array<const char*, kTransferBoxCount>& TransferCaptions() {
  static const std::array<const char*, kTransferBoxCount> captions = {
      "Method",          "Application",    "Sequence",    "Site Information",    "Modbus Settings", "FTP Service",
      "Chromatogram data", "Real Time Clock", "Sample Results", "Diagnostics", "Last Stream Results", "USB Storage"};
  return captions;
}

const std::array<int, kTransferBoxCount>& TransferScreenOrder() {
  // Each index must appear exactly once: the dialog creates its boxes from this list, and refresh
  // then uses all of them.
  static const std::array<int, kTransferBoxCount> order = {0, 1, 2, 3, 4, 5, 6, 7, 11, 8, 10, 9};
  return order;
}

std::uint8_t SlotNumberOf(const std::string& entry) {
  // The digits before the full stop only: a name that starts with a number is no part of the slot.
  int number = 0;
  for (const char c : entry) {
    // Stopping above 255 keeps a long run of digits from overflowing: "300.x" stops at 300 and
    // gives 0, while "3.12" gives 3.
    if (c < '0' || c > '9' || number > 255) break;
    number = number * 10 + (c - '0');
  }
  return number > 255 ? 0 : static_cast<std::uint8_t>(number);
}

bool StreamNumberOf(const std::string& text, std::int16_t& stream) {
  const double value = WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{text});
  // Rounded first: 32767.4 still fits, 32767.5 goes to 32768 and does not.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return false;
  // The 1e9 bound keeps the value within 32 bits. Halves go to the even neighbour, so 2.5 gives 2
  // and 3.5 gives 4.
  const std::int32_t rounded = RoundHalfEven(value);
  if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
    return false;
  stream = static_cast<std::int16_t>(rounded);
  return true;
}

double C6SplitSum(const double (&values)[4]) {
  long double sum = 0;
  for (const double v : values) sum += v;
  return static_cast<double>(sum);
}

TransferPresenter::TransferPresenter(TransferInstrument& link, MessagePort& messages, bool upload)
    : link_(link), messages_(messages), upload_(upload) {
  if (link_.MultiSolutions()) link_.UploadSlotNameList();
}

void TransferPresenter::ClickSolution(bool checked) {
  solutionChecked = checked;
  slotVisible_ = checked;
  nameVisible_ = !upload_ && slotVisible_;
  if (slotVisible_) {
    slots_.clear();
    slotIndex_ = -1;
    for (std::int16_t n = 1; n <= 9; ++n) {
      const std::string slotName = link_.SlotName(n);
      // Skipped slots make list positions differ from slot numbers: with only 2 and 5 in use,
      // index 1 is slot 5. Hence the number is put into the entry and read back by SlotNumberOf.
      if (upload_ && slotName.find("--") != std::string::npos) continue;
      slots_.push_back(std::to_string(n) + "." + slotName);
    }
    if (!upload_) name = link_.SlotName(1);
    if (!slots_.empty()) ClickSlot(0);
  }
  // In any other run mode the method and application boxes stay as they were pre-set. In mode 0 a
  // solution ticks and locks both; unticking it unlocks them but leaves the ticks.
  if (link_.AutomationRunMode() != 0) return;
  if (checked) {
    boxes_[kTransferMethod] = {true, false};
    boxes_[kTransferApplication] = {true, false};
  } else {
    boxes_[kTransferMethod].enabled = true;
    boxes_[kTransferApplication].enabled = true;
  }
}

void TransferPresenter::ClickSlot(int index) {
  if (index < 0 || index >= static_cast<int>(slots_.size())) return;
  slotIndex_ = index;
  if (!nameVisible_) return;
  // index + 1 is the slot number only because the name shows on downloads alone, where all nine
  // slots are listed. An unused slot's "--" becomes an empty name, which Confirm refuses until one
  // is typed.
  const std::string slotName = Trimmed(link_.SlotName(static_cast<std::int16_t>(index + 1)));
  name = slotName.rfind("--", 0) == 0 ? "" : slotName;
}

void TransferPresenter::ClickBox(int index, bool checked) {
  boxes_.at(index).checked = checked;
  if (index == kTransferStreamResults) streamVisible_ = checked;
}

bool TransferPresenter::Confirm() {
  if (slotVisible_) {
    const std::string trimmed = Trimmed(name);
    if (!upload_ && (trimmed.empty() || trimmed == "--")) {
      messages_.show(kInvalidSolutionName, MsgButtons::OK, MsgIcon::None, "");
      return false;
    }
    // Without a used slot there is nothing to make current; slot 0 is no slot.
    if (upload_ && slots_.empty()) {
      messages_.show(kNoSlotSelected, MsgButtons::OK, MsgIcon::None, "");
      return false;
    }
    // Both refusals return before this, so they leave the link's slot and name untouched.
    link_.SetSlot(slotIndex_ >= 0 ? SlotNumberOf(slots_[slotIndex_]) : 0);
    if (!upload_) link_.SetSlotName(trimmed);
  }
  ok_ = true;
  return true;
}

}  // namespace workbench::control
