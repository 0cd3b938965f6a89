/*
 * Models the registers of plug-in boards on the controller's extension bus. The type of the board
 * in a slot decides which addresses answer, and kindOf makes that decision for read, write and
 * peek alike. Digital boards use 32 + slot in steps of 8 for outputs, two edge latches and input
 * levels; analog boards use 64 + slot in steps of 8. There is no locking here, so the caller has
 * to serialise access.
 */
#include "IocSimExtensionBus.h"

namespace iocsim {

namespace {
bool digitalType(int t) { return t == 1 || t == 3 || t == 14 || t == 15; }
bool withInputs(int t) { return t == 1 || t == 3; }
}  // namespace

// Changing the board clears both address ranges of the slot, so nothing from the previous board
// shows through. A refused call changes nothing.
bool ExtensionBus::setBoard(int slot, int type) {
  if (slot < 0 || slot >= kSlots || type < 0 || type > 15) return false;
  types_[slot] = type;
  const int digital = slot + 32;
  const int analog = slot + 64;
  registers_[digital] = 0;
  registers_[digital + 8] = 0;
  registers_[digital + 16] = 0;
  registers_[digital + 24] = 0x00FF;  // all inputs inactive
  for (int k = 0; k < 8; ++k) registers_[analog + 8 * k] = 0;
  return true;
}

int ExtensionBus::boardType(int slot) const { return slot >= 0 && slot < kSlots ? types_[slot] : 0; }

bool ExtensionBus::setInputs(int slot, std::uint8_t levels) {
  if (slot < 0 || slot >= kSlots || !withInputs(types_[slot])) return false;
  const int a = slot + 32;
  const std::uint8_t old = static_cast<std::uint8_t>(registers_[a + 24]);
  // Going from 0xFF to 0xFE changes bit 0 to active, so it is set in the latch at + 16. Latches
  // are ORed and gather edges until they are read.
  const std::uint8_t changed = old ^ levels;
  registers_[a + 8] |= static_cast<std::uint16_t>(changed & levels);    // to inactive
  registers_[a + 16] |= static_cast<std::uint16_t>(changed & ~levels);  // to active
  registers_[a + 24] = levels;
  return true;
}

// Records edges without touching the levels, as for a pulse that has already ended.
bool ExtensionBus::setEdges(int slot, std::uint8_t positive, std::uint8_t negative) {
  if (slot < 0 || slot >= kSlots || !withInputs(types_[slot])) return false;
  registers_[slot + 32 + 8] |= positive;
  registers_[slot + 32 + 16] |= negative;
  return true;
}

ExtensionBus::Kind ExtensionBus::kindOf(std::uint8_t address) const {
  if (address >= 32 && address < 64) {
    const int slot = address % 8;
    // The division drops the slot: address 50 is slot 2 with offset 16, the negative latch.
    const int offset = (address - 32) / 8 * 8;
    if (!digitalType(types_[slot])) return Kind::None;
    if (offset == 0) return Kind::Output;
    if (!withInputs(types_[slot])) return Kind::None;
    return offset == 8 ? Kind::PositiveLatch : (offset == 16 ? Kind::NegativeLatch : Kind::Levels);
  }
  if (address >= 64 && address < 128) return types_[address % 8] == 2 ? Kind::Analog : Kind::None;
  return Kind::None;
}

bool ExtensionBus::read(std::uint8_t address, std::uint16_t* value) {
  const Kind kind = kindOf(address);
  if (kind == Kind::None) return false;
  *value = registers_[address];
  // Reading a latch clears it, so each edge is reported once. Outputs, levels and analog values
  // stay.
  if (kind == Kind::PositiveLatch || kind == Kind::NegativeLatch) registers_[address] = 0;
  return true;
}

bool ExtensionBus::write(std::uint8_t address, std::uint16_t value) {
  const Kind kind = kindOf(address);
  // Levels and latches belong to the input side and cannot be written over the bus.
  if (kind != Kind::Output && kind != Kind::Analog) return false;
  registers_[address] = value;
  return true;
}

std::uint16_t ExtensionBus::peek(std::uint8_t address) const {
  return kindOf(address) == Kind::None ? 0 : registers_[address];
}

}  // namespace iocsim
