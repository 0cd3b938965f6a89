#pragma once
// The columns of the component constants table per calculation method and firmware: which columns
// exist and where, their captions and widths, and the record field each one shows and stores.
#include "AnyApp.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::gasquality {

enum class ColKind : std::size_t {
  Nr, Active, CompName, Index, Hs, HvNet, Vfact, Hi, SF, MW, Density, CompType, HsMass, HiMass, HsMol, HiMol, Bj,
  Count
};
constexpr std::size_t kColKinds = static_cast<std::size_t>(ColKind::Count);

// What the firmware offers for GPA 2172 and ASTM D3588, asked in this order; the first that answers
// true decides.
struct EmFirmware {
  bool massMol = false;
  bool volumeFactor = false;
  bool net = false;
};

// Each kind's grid column, -1 when the method has none; `last` the last column's position.
struct ColumnMap {
  std::array<std::int32_t, kColKinds> at{};
  std::int32_t last = 0;
  std::int32_t operator[](ColKind k) const { return at[static_cast<std::size_t>(k)]; }
  // The kind in a grid column; Count for none.
  ColKind KindAt(std::int32_t col) const;
};

// A method outside 1 to 7 keeps `previous`.
ColumnMap ColumnMapFor(std::int16_t method, EmFirmware firmware, const ColumnMap& previous);

struct ColumnHead {
  std::string caption;
  std::int32_t widthTwips;
};
// Caption and width of every grid column, 0 to `last`.
std::vector<ColumnHead> ColumnHeads(const ColumnMap& map, std::int16_t method);

// The double field a number column shows and stores under a method; both null when none.
struct DoubleField {
  double (CAAEMCompConstRec::*get)() const = nullptr;
  void (CAAEMCompConstRec::*set)(double) = nullptr;
  explicit operator bool() const { return get != nullptr; }
};
DoubleField FieldOf(ColKind kind, std::int16_t method);

}  // namespace workbench::gasquality
