#pragma once
// The relay list of the alarm and timed relays windows: "0. None", then "k. <label> k" for each
// relay of one kind that the instrument's I/O point table holds, numbered 1, 2, ... until the table
// has no k-th point. A row stores the relay's I/O number, which the list turns into a position and
// back.
#include "ComboBoxTypeLib.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::grid {
class GridPresenter;
}

namespace workbench::appsettings {

class RelayList {
 public:
  // I/O point kinds of the lookup.
  static constexpr std::int32_t kAlarmRelay = 1, kTimedRelay = 2;

  RelayList(workbench::vocabulary::IOPointLookup& io, std::int32_t kind, std::string label)
      : io_(io), kind_(kind), label_(std::move(label)) {}

  // Built from the I/O point table as it is now (once per opening).
  void Fill();
  const std::vector<std::string>& Entries() const { return entries_; }

  // The position of a stored I/O number: 0 for none (0 or below), else the number counted from the
  // first relay's. It may lie outside the list for a number that is no relay of this kind.
  std::int32_t ListIndex(std::int32_t ioNumber) const;
  bool InList(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(entries_.size()); }
  // The I/O number of the k-th relay, asked of the table now; 0 when it has none (k = 0 included).
  std::uint8_t IoNumber(std::int32_t k) const;

  // A row's relay cell: the entry of the stored I/O number. A number that is no relay of this kind
  // shows nothing and is kept (the cell's data) until the cell gets an entry.
  void ShowCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, std::int32_t ioNumber) const;
  // The I/O number a relay cell stores: the kept one, else that of the entry's relay.
  std::uint8_t CellIoNumber(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const;

 private:
  workbench::vocabulary::IOPointLookup& io_;
  std::int32_t kind_;
  std::string label_;
  std::vector<std::string> entries_{"0. None"};
};

}  // namespace workbench::appsettings
