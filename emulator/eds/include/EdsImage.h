#pragma once
// Consistent board data sheets for the simulators and the tests: field values by name, the section
// checksums computed the way the instrument checks them, rendered as the bytes of a board-memory
// bank (mainboard, channel controller and analytical module) or as the numbered data-sheet
// settings a CAN channel board serves.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace edsimage {

enum class Sheet { Mainboard, Channel, Module };
enum class Kind { U8, U16, S32, CKSM, RAWFLAG, FLAGANY, FLAGONE, COEF6, COEF9, MAX16, INJ, DET, DATE, ADC, ARRAY };
enum class Section { CONFIG, LOG, USER, PROT, PART2, PROT2, NONE };

struct Field {
  Sheet sheet;
  Kind kind;
  const char* name;  // a date's stem, an array's name
  int offset;
  Section section;
  int setting;  // CAN data-sheet setting, -1 for none (an array: its first setting)
  int count;    // bytes of an array, 1 otherwise
};

// Every row of the data-sheet map.
const std::vector<Field>& fields();
const Field* findField(Sheet sheet, const std::string& name);

// One byte: the exclusive-or of the four bytes of each value's 32-bit two's-complement form.
int checksum(const std::vector<std::int32_t>& values);
// The instrument's conversions of a real before it enters a checksum.
std::int32_t rounded(double value);    // add 0.5, truncate toward zero
std::int32_t truncated(double value);  // truncate toward zero

// The values of one data sheet, as the board stores them: integers unchanged, coefficients scaled,
// dates as "<stem>Day", "<stem>Month", "<stem>Year", arrays as "<name><index>".
class Values {
 public:
  // A plausible sheet, different per channel, structure versions 1 and 2 for the part-2 sections,
  // every checksum valid.
  static Values defaults(Sheet sheet, int channel = 0);

  Sheet sheet() const { return sheet_; }
  void set(const std::string& key, std::int32_t value);
  std::int32_t get(const std::string& key) const;
  void setText(const std::string& arrayName, const std::string& text);
  // Recomputes every checksum field from its section.
  void seal();
  // The checksum of one section, from the values as the instrument reads them.
  int sectionChecksum(Section section) const;

 private:
  Sheet sheet_ = Sheet::Mainboard;
  std::map<std::string, std::int32_t> values_;
};

// Bytes of one bank: bank 0 takes the mainboard sheet, a channel bank its controller and module
// sheets. Offsets no field uses hold 0xFF, as an erased memory.
std::vector<std::uint8_t> bankImage(const Values& mainboard);
std::vector<std::uint8_t> bankImage(const Values& channel, const Values& module);

// The data-sheet settings of a CAN channel board: (type, setting) -> value for the controller
// (type 0), module (type 1), column (2) and reference column (3) sheets.
std::map<std::pair<int, int>, std::int32_t> canSettings(const Values& channel, const Values& module);

}  // namespace edsimage
