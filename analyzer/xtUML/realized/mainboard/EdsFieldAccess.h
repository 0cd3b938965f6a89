#pragma once
// Field conversions of the data-sheet shell and the macros that stamp one read and one write per
// row of EdsFields.def. Only the EDS_*_realized sources include this.
#include "EdsShell.h"

namespace eds {

// Reads `width` bytes little endian (a failed byte counts as 0 and is recorded).
std::int32_t readRaw(int bank, int offset, int width);
// Writes the low `width` bytes of raw from the lowest offset up, stopping at the first failure.
i_t writeRaw(int bank, int offset, int width, std::int32_t raw);

template <class K> typename K::R decode(std::int32_t raw) { return raw; }
template <> inline bool decode<FLAGANY>(std::int32_t raw) { return raw != 0; }
template <> inline bool decode<FLAGONE>(std::int32_t raw) { return raw == 1; }
template <> inline double decode<COEF6>(std::int32_t raw) { return raw / COEF6::kScale; }
template <> inline double decode<COEF9>(std::int32_t raw) { return raw / COEF9::kScale; }
template <> inline double decode<MAX16>(std::int32_t raw) { return raw; }
template <> inline SYS_INJ_TYPE_t decode<INJ>(std::int32_t raw) { return static_cast<SYS_INJ_TYPE_t>(raw); }
template <> inline SYS_DET_TYPE_t decode<DET>(std::int32_t raw) { return static_cast<SYS_DET_TYPE_t>(raw); }

template <class K> bool encode(typename K::W value, std::int32_t* raw) {
  *raw = static_cast<std::int32_t>(value);
  return true;
}
template <> inline bool encode<COEF6>(double value, std::int32_t* raw) { return scaleRounded(value, COEF6::kScale, raw); }
template <> inline bool encode<COEF9>(double value, std::int32_t* raw) { return scaleRounded(value, COEF9::kScale, raw); }

template <class K> typename K::R readField(int bank, int offset) { return decode<K>(readRaw(bank, offset, K::kWidth)); }
template <class K> i_t writeField(int bank, int offset, typename K::W value) {
  std::int32_t raw = 0;
  if (!encode<K>(value, &raw)) return -1;
  return writeRaw(bank, offset, K::kWidth, raw);
}

// Dates: month at the lowest offset, day, year; written day, month, year.
int readDatePart(int bank, int offset, int part);
i_t writeDate(int bank, int offset, int day, int month, int year);

// Index-checked single bytes (user data, column description).
int readIndexed(int bank, int base, int count, int index);
i_t writeIndexed(int bank, int base, int count, int index, int value);

}  // namespace eds

#define EDS_BANK_MAIN 0
#define EDS_BANK_BANK bank

#define EDS_DEFINE_PLAIN(KIND, PFX, NAME, OFFSET, RP)                                                  \
  eds::KIND::R PFX##_Read##NAME(EDS_READ_PARAMS_##RP) {                                                \
    return eds::readField<eds::KIND>(EDS_BANK_##RP, OFFSET);                                           \
  }                                                                                                   \
  i_t PFX##_Write##NAME EDS_WRITE_PARAMS_##RP(eds::KIND::W value) {                                    \
    return eds::writeField<eds::KIND>(EDS_BANK_##RP, OFFSET, value);                                   \
  }
#define EDS_DEFINE_U8 EDS_DEFINE_PLAIN
#define EDS_DEFINE_U16 EDS_DEFINE_PLAIN
#define EDS_DEFINE_S32 EDS_DEFINE_PLAIN
#define EDS_DEFINE_CKSM EDS_DEFINE_PLAIN
#define EDS_DEFINE_RAWFLAG EDS_DEFINE_PLAIN
#define EDS_DEFINE_FLAGANY EDS_DEFINE_PLAIN
#define EDS_DEFINE_FLAGONE EDS_DEFINE_PLAIN
#define EDS_DEFINE_COEF6 EDS_DEFINE_PLAIN
#define EDS_DEFINE_COEF9 EDS_DEFINE_PLAIN
#define EDS_DEFINE_MAX16 EDS_DEFINE_PLAIN
#define EDS_DEFINE_INJ EDS_DEFINE_PLAIN
#define EDS_DEFINE_DET EDS_DEFINE_PLAIN
#define EDS_DEFINE_DATE(KIND, PFX, NAME, OFFSET, RP)                                                              \
  int PFX##_Read##NAME##Month(EDS_READ_PARAMS_##RP) { return eds::readDatePart(EDS_BANK_##RP, OFFSET, 0); }        \
  int PFX##_Read##NAME##Day(EDS_READ_PARAMS_##RP) { return eds::readDatePart(EDS_BANK_##RP, OFFSET, 1); }          \
  int PFX##_Read##NAME##Year(EDS_READ_PARAMS_##RP) { return eds::readDatePart(EDS_BANK_##RP, OFFSET, 2); }         \
  i_t PFX##_Write##NAME##Date EDS_WRITE_PARAMS_##RP(int day, int month, int year) {                                 \
    return eds::writeDate(EDS_BANK_##RP, OFFSET, day, month, year);                                               \
  }
#define EDS_DEFINE_ADC(KIND, PFX, NAME, OFFSET, RP) \
  int PFX##_Get##NAME(EDS_READ_PARAMS_##RP) { return eds::readRaw(EDS_BANK_##RP, OFFSET, 4); }
