#pragma once
// The simulated IO controller's extension bus: eight slots (identification units 80-87) holding
// digital, basic, analog, FERRIMONT or extension-box boards, and their 16-bit registers. A board in
// slot s answers at A = s + 32 (digital types: output word at A, positive- and negative-edge latches
// at A + 8 and A + 16, input levels at A + 24 with a cleared bit for an active input) or at
// A = s + 64 (analog: output k at A + 8(k - 1)). An address with no board behind it is a bus error.
#include <array>
#include <cstdint>

namespace iocsim {

class ExtensionBus {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kFirstUnit = 80;

  // Fits (type 1-15) or empties (0) a slot; its registers start with outputs off and inputs
  // inactive. False for a slot or type out of range.
  bool setBoard(int slot, int type);
  int boardType(int slot) const;
  // New input levels of a digital or basic board (bit k = input k + 1, cleared = active); each input
  // that changes sets its edge latch: becoming active the negative one, inactive the positive one.
  bool setInputs(int slot, std::uint8_t levels);
  // Sets latch bits directly.
  bool setEdges(int slot, std::uint8_t positive, std::uint8_t negative);

  // The bus transactions; false for an address nothing answers. Reading a latch clears it.
  bool read(std::uint8_t address, std::uint16_t* value);
  bool write(std::uint8_t address, std::uint16_t value);
  // The register as it stands (0 when there is none), without clearing anything.
  std::uint16_t peek(std::uint8_t address) const;

 private:
  enum class Kind { None, Output, PositiveLatch, NegativeLatch, Levels, Analog };
  Kind kindOf(std::uint8_t address) const;

  std::array<int, kSlots> types_{};
  std::array<std::uint16_t, 256> registers_{};
};

}  // namespace iocsim
