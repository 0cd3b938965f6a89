/*
 * Translates between the I/O number a record stores, the position in the relay list and the text
 * of a grid cell. Fill has to run before cells are shown, because ShowCell checks positions
 * against the entries it built.
 */
#include "RelayList.h"

#include "GridPresenter.h"
#include "NumberedList.h"

namespace workbench::appsettings {

void RelayList::Fill() {
  entries_.assign(1, "0. None");
  // The lookup's negative result ends the list; the bound only stops a table that never gives one.
  for (std::int32_t k = 1; k <= INT16_MAX; ++k) {
    std::int16_t number = 0;
    std::string where;
    if (io_.GetIOName(kind_, k, number, where) < 0) break;
    entries_.push_back(grid::NumberedEntry(k, label_ + std::to_string(k)));
  }
}

std::int32_t RelayList::ListIndex(std::int32_t ioNumber) const {
  if (ioNumber <= 0) return 0;
  std::int16_t first = 0;
  std::string where;
  if (io_.GetIOName(kind_, 1, first, where) < 0) first = 0;
  // Relies on the relays of a kind having consecutive I/O numbers: with the first at 9, number 11
  // gives 11 - 9 + 1 = 3.
  return ioNumber - first + 1;
}

std::uint8_t RelayList::IoNumber(std::int32_t k) const {
  if (k <= 0) return 0;
  std::int16_t number = 0;
  std::string where;
  if (io_.GetIOName(kind_, k, number, where) < 0) return 0;
  return static_cast<std::uint8_t>(number);
}

void RelayList::ShowCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, std::int32_t ioNumber) const {
  const std::int32_t index = ListIndex(ioNumber);
  const bool listed = InList(index);
  grid.SetText(row, col, listed ? entries_[static_cast<std::size_t>(index)] : "");
  grid.SetData(row, col, listed ? "" : std::to_string(ioNumber));
}

std::uint8_t RelayList::CellIoNumber(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const {
  const std::string& kept = grid.Data(row, col);
  // Kept data wins over the text, which is blank in that case.
  if (!kept.empty()) return static_cast<std::uint8_t>(std::stoi(kept));
  return IoNumber(grid::EntryNumber(grid.Text(row, col)));
}

}  // namespace workbench::appsettings
