// Data-sheet images from the field map and the checksum rule.
#include "EdsImage.h"

#include <cmath>
#include <stdexcept>

namespace edsimage {

namespace {

constexpr std::size_t kBankSize = 4096;

// Expands each row of EdsFields.def into a Field through the macros below, so the table keeps the
// order of that list. Arrays get setting -1, which is why canSettings has to pick out the column
// description by name. The module rows' fallback argument is accepted but not stored.
std::vector<Field> buildFields() {
  std::vector<Field> out;
#define EDS_MAIN(kind, name, offset, section) out.push_back({Sheet::Mainboard, Kind::kind, #name, offset, Section::section, -1, 1});
#define EDS_MAIN_ARRAY(name, offset, count, section) \
  out.push_back({Sheet::Mainboard, Kind::ARRAY, #name, offset, Section::section, -1, count});
#define EDS_CHAN(kind, name, offset, section, setting) \
  out.push_back({Sheet::Channel, Kind::kind, #name, offset, Section::section, setting, 1});
#define EDS_CHAN_ARRAY(name, offset, count, section) \
  out.push_back({Sheet::Channel, Kind::ARRAY, #name, offset, Section::section, -1, count});
#define EDS_AMI(kind, name, offset, section, setting, fallback) \
  out.push_back({Sheet::Module, Kind::kind, #name, offset, Section::section, setting, 1});
#define EDS_AMI_ARRAY(name, offset, count, section) \
  out.push_back({Sheet::Module, Kind::ARRAY, #name, offset, Section::section, -1, count});
#include "EdsFields.def"
#undef EDS_MAIN
#undef EDS_MAIN_ARRAY
#undef EDS_CHAN
#undef EDS_CHAN_ARRAY
#undef EDS_AMI
#undef EDS_AMI_ARRAY
  return out;
}

// Kinds not listed take one byte, checksums and flags included. Dates and arrays never get here
// from render, which writes them byte by byte.
int widthOf(Kind kind) {
  switch (kind) {
    case Kind::U16: case Kind::MAX16: return 2;
    case Kind::S32: case Kind::COEF6: case Kind::COEF9: case Kind::ADC: return 4;
    default: return 1;
  }
}

// The column description's first CAN setting and the CAN data-sheet types.
constexpr int kColumnDescriptionSetting = 19;
// Indexed by data-sheet type: controller, module, column, reference column.
constexpr int kSettingsPerSheet[] = {34, 66, 23, 23};

// Derives each value from offset and channel, so neighbouring fields and different channels mostly
// differ. Arrays and structure versions are settled before the kind is looked at. A U8 stays
// within 1 to 200 and so fits its byte: offset 10 on channel 3 gives 1 + 73 % 200 = 74. Days stop
// at 28, which is valid in every month. Checksum fields start at 0 until seal() fills them.
std::int32_t defaultValue(const Field& f, int channel, int index) {
  const std::string name = f.name;
  if (f.kind == Kind::ARRAY) return name.find("UserDatum") != std::string::npos ? 0 : ' ';
  if (name.find("StructVer") != std::string::npos) return name.find("v2") != std::string::npos ? 2 : 1;
  const int o = f.offset;
  switch (f.kind) {
    case Kind::U8: return 1 + (o * 7 + channel) % 200;
    case Kind::U16: return 1000 + o % 1000 + channel;
    case Kind::S32: return 100000 * (channel + 1) + o;
    case Kind::COEF6: return 1500000 + o * 1000 + channel;       // about 1.5
    case Kind::COEF9: return 25000000 + o * 1000 + channel;      // about 0.025
    case Kind::MAX16: return 100 + o % 50;
    case Kind::RAWFLAG: case Kind::FLAGANY: case Kind::FLAGONE: return 1;
    case Kind::INJ: case Kind::DET: return 0;  // VTI, TCD
    case Kind::ADC: return name == "ADCCalibrationOffset" ? 12 : 1000000;
    case Kind::DATE:
      if (index == 0) return 1 + o % 28;   // day
      if (index == 1) return 1 + o % 12;   // month
      return 20 + channel;                 // year
    default: return 0;
  }
}

// The order matters for dates: defaultValue takes index 0 as the day, 1 as the month and 2 as the
// year.
std::vector<std::string> keysOf(const Field& f) {
  if (f.kind == Kind::DATE) return {std::string(f.name) + "Day", std::string(f.name) + "Month", std::string(f.name) + "Year"};
  if (f.kind == Kind::ARRAY) {
    std::vector<std::string> keys;
    for (int i = 0; i < f.count; ++i) keys.push_back(f.name + std::to_string(i));
    return keys;
  }
  return {f.name};
}

// A value as the instrument reads it, ready for the checksum.
std::int32_t asRead(Kind kind, std::int32_t raw) {
  // Coefficients lose their fraction before the checksum: a COEF6 stored as 1500000 is 1.5 and
  // counts as 1, a COEF9 stored as 25000000 is 0.025 and counts as 0. A FLAGONE holding 2 counts
  // as 0, while the other two flag kinds count it as 1.
  switch (kind) {
    case Kind::RAWFLAG: case Kind::FLAGANY: return raw != 0;
    case Kind::FLAGONE: return raw == 1;
    case Kind::COEF6: return truncated(raw / 1e6);
    case Kind::COEF9: return rounded(raw / 1e9);
    default: return raw;
  }
}

// Writes the low byte first, so 0x1234 with width 2 becomes 34 12; bits above the width are
// dropped. at() throws std::out_of_range for an offset beyond the bank.
void putLittle(std::vector<std::uint8_t>& bank, int offset, int width, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int k = 0; k < width; ++k) bank.at(static_cast<std::size_t>(offset + k)) = static_cast<std::uint8_t>(v >> (8 * k));
}

// Touches only the bytes of this sheet's own fields, so two sheets can be rendered into one bank
// one after the other.
void render(std::vector<std::uint8_t>& bank, const Values& values) {
  for (const Field& f : fields()) {
    if (f.sheet != values.sheet()) continue;
    if (f.kind == Kind::DATE) {
      // The bank holds the month before the day, unlike the key order and the CAN word, where the
      // day comes first.
      putLittle(bank, f.offset, 1, values.get(std::string(f.name) + "Month"));
      putLittle(bank, f.offset + 1, 1, values.get(std::string(f.name) + "Day"));
      putLittle(bank, f.offset + 2, 1, values.get(std::string(f.name) + "Year"));
    } else if (f.kind == Kind::ARRAY) {
      for (int i = 0; i < f.count; ++i) putLittle(bank, f.offset + i, 1, values.get(f.name + std::to_string(i)));
    } else {
      putLittle(bank, f.offset, widthOf(f.kind), values.get(f.name));
    }
  }
}

}  // namespace

const std::vector<Field>& fields() {
  // Built once, on the first call, and never changed afterwards, so the pointers findField returns
  // stay valid.
  static const std::vector<Field> table = buildFields();
  return table;
}

const Field* findField(Sheet sheet, const std::string& name) {
  for (const Field& f : fields()) {
    if (f.sheet == sheet && name == f.name) return &f;
  }
  return nullptr;
}

int checksum(const std::vector<std::int32_t>& values) {
  std::uint32_t sum = 0;
  for (const std::int32_t v : values) {
    const auto u = static_cast<std::uint32_t>(v);
    // 258 (0x102) contributes 1 ^ 2 = 3, and -1 contributes 0 because its four equal bytes cancel.
    // The order of the values doesn't matter, and an empty list gives 0.
    sum ^= (u & 0xFF) ^ ((u >> 8) & 0xFF) ^ ((u >> 16) & 0xFF) ^ (u >> 24);
  }
  return static_cast<int>(sum);
}

std::int32_t rounded(double value) { return static_cast<std::int32_t>(std::trunc(value + 0.5)); }
std::int32_t truncated(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

Values Values::defaults(Sheet sheet, int channel) {
  Values v;
  v.sheet_ = sheet;
  for (const Field& f : fields()) {
    if (f.sheet != sheet) continue;
    const auto keys = keysOf(f);
    // Inserts the keys directly, since set() refuses a key that isn't there yet. setText()
    // therefore has to come after this loop, and seal() after every value is in place.
    for (std::size_t i = 0; i < keys.size(); ++i) v.values_[keys[i]] = defaultValue(f, channel, static_cast<int>(i));
  }
  if (sheet == Sheet::Module) v.setText("AMColDescrChar", "Column of channel " + std::to_string(channel));
  v.seal();
  return v;
}

// Changes existing keys only and leaves the checksums alone; call seal() afterwards to make the
// sheet consistent again.
void Values::set(const std::string& key, std::int32_t value) {
  const auto it = values_.find(key);
  if (it == values_.end()) throw std::invalid_argument("no data-sheet field " + key);
  it->second = value;
}

std::int32_t Values::get(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) throw std::invalid_argument("no data-sheet field " + key);
  return it->second;
}

void Values::setText(const std::string& arrayName, const std::string& text) {
  const Field* f = findField(sheet_, arrayName);
  if (f == nullptr || f->kind != Kind::ARRAY) throw std::invalid_argument("no data-sheet array " + arrayName);
  // Text longer than the array is cut, and shorter text is padded with spaces so nothing of the
  // previous text remains.
  for (int i = 0; i < f->count; ++i) {
    set(arrayName + std::to_string(i), i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) : ' ');
  }
}

int Values::sectionChecksum(Section section) const {
  std::vector<std::int32_t> read;
  for (const Field& f : fields()) {
    // A stored checksum can't be part of its own sum, and ADC calibration values are left out as
    // well.
    if (f.sheet != sheet_ || f.section != section || f.kind == Kind::CKSM || f.kind == Kind::ADC) continue;
    for (const auto& key : keysOf(f)) read.push_back(asRead(f.kind, get(key)));
  }
  return checksum(read);
}

void Values::seal() {
  for (const Field& f : fields()) {
    // Since checksum fields are excluded from the sums, sealing twice gives the same result.
    if (f.sheet == sheet_ && f.kind == Kind::CKSM) values_[f.name] = sectionChecksum(f.section);
  }
}

std::vector<std::uint8_t> bankImage(const Values& mainboard) {
  std::vector<std::uint8_t> bank(kBankSize, 0xFF);
  render(bank, mainboard);
  return bank;
}

std::vector<std::uint8_t> bankImage(const Values& channel, const Values& module) {
  std::vector<std::uint8_t> bank(kBankSize, 0xFF);
  render(bank, channel);
  render(bank, module);
  return bank;
}

std::map<std::pair<int, int>, std::int32_t> canSettings(const Values& channel, const Values& module) {
  std::map<std::pair<int, int>, std::int32_t> out;
  for (int type = 0; type < 4; ++type) {
    // Every setting number gets an entry, even one no field uses. The zeros are also what the
    // column description's bytes are OR-ed into.
    for (int s = 0; s < kSettingsPerSheet[type]; ++s) out[{type, s}] = 0;
  }
  for (const Values* v : {&channel, &module}) {
    // The type follows the argument position, not the sheet stored in the values.
    const int type = v == &channel ? 0 : 1;
    for (const Field& f : fields()) {
      if (f.sheet != v->sheet()) continue;
      if (f.kind == Kind::DATE) {
        const std::string stem = f.name;
        // Day 3, month 7, year 23 gives 3 + 1792 + 1507328 = 1509123.
        out[{type, f.setting}] = (v->get(stem + "Day") & 0xFF) + 256 * (v->get(stem + "Month") & 0xFF) +
                                 65536 * (v->get(stem + "Year") & 0xFF);
      } else if (f.kind == Kind::ARRAY && std::string(f.name) == "AMColDescrChar") {
        for (int i = 0; i < f.count; ++i) {
          // Four characters share a setting, the first in the highest byte: character 5 goes to
          // setting 20, shifted left by 16.
          auto& word = out[{type, kColumnDescriptionSetting + i / 4}];
          const auto byte = static_cast<std::uint32_t>(v->get(f.name + std::to_string(i)) & 0xFF);
          word = static_cast<std::int32_t>(static_cast<std::uint32_t>(word) | byte << (8 * (3 - i % 4)));
        }
      } else if (f.setting >= 0) {
        // Flags travel as 0 or 1; every other value (coefficients scaled) as stored.
        const bool flag = f.kind == Kind::FLAGANY || f.kind == Kind::FLAGONE;
        // A RAWFLAG goes out unreduced, so the receiver has to turn nonzero into 1 before it
        // computes the checksum.
        out[{type, f.setting}] = flag ? asRead(f.kind, v->get(f.name)) : v->get(f.name);
      }
    }
  }
  // Column and reference-column sheets: only fetched, never read back; distinct values per item.
  for (int type = 2; type < 4; ++type) {
    // Replaces the zeros from above: 2000 to 2022 for the column, 3000 to 3022 for the reference
    // column.
    for (int s = 0; s < kSettingsPerSheet[type]; ++s) out[{type, s}] = 1000 * type + s;
  }
  return out;
}

}  // namespace edsimage
