// The data-sheet proxies of CAN channel boards, stamped from the rows of EdsFields.def: a row's
// kind gives the conversion, its setting number the cache entry, its last column (module sheet) the
// value read on a channel that is not on a CAN board.
#include <cmath>
#include <cstdint>
#include <limits>

#include "HDW_BoardClasses.h"
#include "HDW_EdsProxies.h"

namespace {

// Conversions between a field and the 32-bit value the board keeps. Unlike the board memory, a
// flag reads true only for 1, and a coefficient write truncates toward zero.
template <class K> typename K::R decode(std::int32_t v) { return static_cast<typename K::R>(v); }
template <> bool decode<eds::FLAGANY>(std::int32_t v) { return v == 1; }
template <> bool decode<eds::FLAGONE>(std::int32_t v) { return v == 1; }
template <> double decode<eds::COEF6>(std::int32_t v) { return v / eds::COEF6::kScale; }
template <> double decode<eds::COEF9>(std::int32_t v) { return v / eds::COEF9::kScale; }

// A coefficient that is not finite or does not fit 32 bits once scaled is refused.
bool scaleTruncated(double value, double scale, std::int32_t* out) {
  const double scaled = std::trunc(value * scale);
  if (!std::isfinite(scaled) || scaled < std::numeric_limits<std::int32_t>::min() ||
      scaled > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  *out = static_cast<std::int32_t>(scaled);
  return true;
}

template <class K> bool encode(typename K::W value, std::int32_t* out) {
  *out = static_cast<std::int32_t>(value);
  return true;
}
template <> bool encode<eds::COEF6>(double value, std::int32_t* out) { return scaleTruncated(value, eds::COEF6::kScale, out); }
template <> bool encode<eds::COEF9>(double value, std::int32_t* out) { return scaleTruncated(value, eds::COEF9::kScale, out); }

// Checksums are the board's own: they cannot be written through it.
template <class K> constexpr bool kRefused = false;
template <> constexpr bool kRefused<eds::CKSM> = true;

i_t cached(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting) {
  return HDW_GetEDScontent_op_GetCachedSetting(channel, sheet, setting);
}

template <class K>
typename K::R read(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, int fallback) {
  if (!hdw::isProxyChannel(channel)) return static_cast<typename K::R>(fallback);
  return decode<K>(cached(channel, sheet, setting));
}

i_t send(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, std::int32_t value) {
  HDW_UpdateEDScontent_op_UpdateSetting(channel, sheet, setting, value);
  return 0;
}

template <class K>
i_t write(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, typename K::W value) {
  std::int32_t raw = 0;
  if (kRefused<K> || !hdw::isProxyChannel(channel) || !encode<K>(value, &raw)) return -1;
  return send(channel, sheet, setting, raw);
}

// Dates: day in bits 0-7, month in 8-15, the year from bit 16; the controller sheet keeps an 8-bit
// year, the module sheet a 16-bit one.
int readDatePart(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, int part) {
  if (!hdw::isProxyChannel(channel)) return 0;
  const auto v = static_cast<std::uint32_t>(cached(channel, sheet, setting));
  if (part < 2) return static_cast<int>((v >> (8 * part)) & 0xFF);
  return static_cast<int>((v >> 16) & (sheet == SYS_EDS_TYPE_EDS_CCB_e ? 0xFFu : 0xFFFFu));
}

i_t writeDate(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, int day, int month, int year) {
  if (!hdw::isProxyChannel(channel)) return -1;
  return send(channel, sheet, setting, (day & 0xFF) + 256 * (month & 0xFF) + 65536 * (year & 0xFF));
}

constexpr i_t kFirstDescriptionSetting = 19;

int descriptionShift(int index) { return 8 * (3 - index % 4); }

}  // namespace

#define HDW_EDS_PROXY_PLAIN(KIND, FAM, SHEET, NAME, SETTING, FALLBACK)                           \
  eds::KIND::R HDW_EDS_##FAM##_PROXY_CH_Read##NAME(i_t channel) {                                \
    return read<eds::KIND>(channel, SHEET, SETTING, FALLBACK);                                   \
  }                                                                                              \
  i_t HDW_EDS_##FAM##_PROXY_CH_Write##NAME(i_t channel, eds::KIND::W value) {                    \
    return write<eds::KIND>(channel, SHEET, SETTING, value);                                     \
  }
#define HDW_EDS_PROXY_DATE(KIND, FAM, SHEET, NAME, SETTING, FALLBACK)                                               \
  int HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Day(i_t channel) { return readDatePart(channel, SHEET, SETTING, 0); }   \
  int HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Month(i_t channel) { return readDatePart(channel, SHEET, SETTING, 1); } \
  int HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Year(i_t channel) { return readDatePart(channel, SHEET, SETTING, 2); }  \
  i_t HDW_EDS_##FAM##_PROXY_CH_Write##NAME##Date(i_t channel, int day, int month, int year) {                     \
    return writeDate(channel, SHEET, SETTING, day, month, year);                                                  \
  }
#define HDW_EDS_PROXY_U8 HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_U16 HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_S32 HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_CKSM HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_RAWFLAG HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_FLAGANY HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_FLAGONE HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_COEF6 HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_COEF9 HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_MAX16 HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_INJ HDW_EDS_PROXY_PLAIN
#define HDW_EDS_PROXY_DET HDW_EDS_PROXY_PLAIN

// The controller sheet reads 0 (false) on a channel that is not on a CAN board.
#define EDS_CHAN(kind, name, offset, section, setting) \
  HDW_EDS_PROXY_##kind(kind, CCB, SYS_EDS_TYPE_EDS_CCB_e, name, setting, 0)
#define EDS_AMI(kind, name, offset, section, setting, fallback) \
  HDW_EDS_PROXY_##kind(kind, AMI, SYS_EDS_TYPE_EDS_AMI_e, name, setting, fallback)
#include "EdsFields.def"
#undef EDS_CHAN
#undef EDS_AMI

int HDW_EDS_CCB_PROXY_CH_ReadChanUserDatum(i_t, int) { return 0; }
i_t HDW_EDS_CCB_PROXY_CH_WriteChanUserDatum(i_t, int, int) { return -1; }
int HDW_EDS_AMI_PROXY_CH_ReadAMUserDatum(i_t, int) { return 0; }
i_t HDW_EDS_AMI_PROXY_CH_WriteAMUserDatum(i_t, int, int) { return -1; }

int HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(i_t channel, int index) {
  if (!hdw::isProxyChannel(channel) || index < 0 || index >= eds::kColumnDescription) return 0;
  const auto v = static_cast<std::uint32_t>(cached(channel, SYS_EDS_TYPE_EDS_AMI_e, kFirstDescriptionSetting + index / 4));
  return static_cast<int>((v >> descriptionShift(index)) & 0xFF);
}

// The index is checked before anything is cut to 8 bits, so no index outside the description
// reaches another setting. The other three characters come from the newest value written and not
// yet confirmed, else from the cache, so a description written character by character is kept whole.
i_t HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(i_t channel, int character, int index) {
  if (!hdw::isProxyChannel(channel) || index < 0 || index >= eds::kColumnDescription) return -1;
  const i_t setting = kFirstDescriptionSetting + index / 4;
  i_t base = 0;
  if (!hdw::dataSheetWriteWaiting(channel, SYS_EDS_TYPE_EDS_AMI_e, setting, &base)) {
    base = cached(channel, SYS_EDS_TYPE_EDS_AMI_e, setting);
  }
  const int shift = descriptionShift(index);
  const std::uint32_t merged = (static_cast<std::uint32_t>(base) & ~(0xFFu << shift)) |
                               (static_cast<std::uint32_t>(character & 0xFF) << shift);
  return send(channel, SYS_EDS_TYPE_EDS_AMI_e, setting, static_cast<std::int32_t>(merged));
}
