#pragma once
// The data-sheet shell: one read and one write per field of the boards' data sheets in the memory
// behind the IO controller, generated from EdsFields.def, and the byte-order functions under them.
// No state and no cache; reads never fail (an unreadable byte is 0) but count the bytes that did.
#include "EscherTypes.h"
#include "SYS_Enums.h"

#include <cstdint>

namespace eds {

// A field kind: its width, the types of its read result and write argument, and the conversions.
// encode() is false for a value the field cannot hold (the write is refused).
struct U8 { using R = int; using W = int; static constexpr int kWidth = 1; };
struct U16 { using R = int; using W = int; static constexpr int kWidth = 2; };
struct S32 { using R = int; using W = int; static constexpr int kWidth = 4; };
struct CKSM { using R = int; using W = int; static constexpr int kWidth = 1; };
struct RAWFLAG { using R = int; using W = int; static constexpr int kWidth = 1; };
struct FLAGANY { using R = bool; using W = bool; static constexpr int kWidth = 1; };
struct FLAGONE { using R = bool; using W = bool; static constexpr int kWidth = 1; };
struct COEF6 { using R = double; using W = double; static constexpr int kWidth = 4; static constexpr double kScale = 1e6; };
struct COEF9 { using R = double; using W = double; static constexpr int kWidth = 4; static constexpr double kScale = 1e9; };
struct MAX16 { using R = double; using W = int; static constexpr int kWidth = 2; };
struct INJ { using R = SYS_INJ_TYPE_t; using W = int; static constexpr int kWidth = 1; };
struct DET { using R = SYS_DET_TYPE_t; using W = int; static constexpr int kWidth = 1; };

// Sizes of the user-data regions and of the column description.
constexpr int kUserData = 512;
constexpr int kColumnDescription = 40;

// value * scale rounded half away from zero; false when not finite or outside 32 bits.
bool scaleRounded(double value, double scale, std::int32_t* out);

}  // namespace eds

// Byte-order functions: little endian, one IO-controller memory command per byte.
int ReadAByte(int offset, int bank);
int Read2Bytes(int offset, int bank);
int Read4Bytes(int offset, int bank);
i_t WriteAByte(int offset, int bank, std::int32_t value);
i_t Write2Bytes(int offset, int bank, std::int32_t value);
i_t Write4Bytes(int offset, int bank, std::int32_t value);

// Failed byte reads since the last reset, and whether any byte of the last field read failed: an
// all-zero sheet read from a dead board memory is told from a blank one by these.
int EDSSH_GetFailedByteReads();
void EDSSH_ResetFailedByteReads();
bool EDSSH_LastFieldReadFailed();

#define EDS_READ_PARAMS_MAIN void
#define EDS_READ_PARAMS_BANK int bank
#define EDS_WRITE_PARAMS_MAIN(...) (__VA_ARGS__)
#define EDS_WRITE_PARAMS_BANK(...) (int bank, __VA_ARGS__)

#define EDS_DECLARE_PLAIN(KIND, PFX, NAME, RP)              \
  eds::KIND::R PFX##_Read##NAME(EDS_READ_PARAMS_##RP);      \
  i_t PFX##_Write##NAME EDS_WRITE_PARAMS_##RP(eds::KIND::W value);
#define EDS_DECLARE_U8 EDS_DECLARE_PLAIN
#define EDS_DECLARE_U16 EDS_DECLARE_PLAIN
#define EDS_DECLARE_S32 EDS_DECLARE_PLAIN
#define EDS_DECLARE_CKSM EDS_DECLARE_PLAIN
#define EDS_DECLARE_RAWFLAG EDS_DECLARE_PLAIN
#define EDS_DECLARE_FLAGANY EDS_DECLARE_PLAIN
#define EDS_DECLARE_FLAGONE EDS_DECLARE_PLAIN
#define EDS_DECLARE_COEF6 EDS_DECLARE_PLAIN
#define EDS_DECLARE_COEF9 EDS_DECLARE_PLAIN
#define EDS_DECLARE_MAX16 EDS_DECLARE_PLAIN
#define EDS_DECLARE_INJ EDS_DECLARE_PLAIN
#define EDS_DECLARE_DET EDS_DECLARE_PLAIN
#define EDS_DECLARE_DATE(KIND, PFX, NAME, RP)      \
  int PFX##_Read##NAME##Day(EDS_READ_PARAMS_##RP);   \
  int PFX##_Read##NAME##Month(EDS_READ_PARAMS_##RP); \
  int PFX##_Read##NAME##Year(EDS_READ_PARAMS_##RP);  \
  i_t PFX##_Write##NAME##Date EDS_WRITE_PARAMS_##RP(int day, int month, int year);
#define EDS_DECLARE_ADC(KIND, PFX, NAME, RP) int PFX##_Get##NAME(EDS_READ_PARAMS_##RP);

#define EDS_MAIN(kind, name, offset, section) EDS_DECLARE_##kind(kind, EDSSH_MAINBOARD, name, MAIN)
#define EDS_CHAN(kind, name, offset, section, setting) EDS_DECLARE_##kind(kind, EDSSH_CHANNEL, name, BANK)
#define EDS_AMI(kind, name, offset, section, setting, fallback) EDS_DECLARE_##kind(kind, EDSSH_AMI, name, BANK)
#include "EdsFields.def"
#undef EDS_MAIN
#undef EDS_CHAN
#undef EDS_AMI

// User bytes (index 0-511) and column-description characters (index 0-39); an index outside
// reads 0 and writes -1 without touching the memory.
int EDSSH_MAINBOARD_ReadMainUserDatum(int index);
i_t EDSSH_MAINBOARD_WriteMainUserDatum(int index, int value);
int EDSSH_CHANNEL_ReadChanUserDatum(int bank, int index);
i_t EDSSH_CHANNEL_WriteChanUserDatum(int bank, int index, int value);
int EDSSH_AMI_ReadAMUserDatum(int bank, int index);
i_t EDSSH_AMI_WriteAMUserDatum(int bank, int index, int value);
int EDSSH_AMI_ReadAMColDescrChar(int bank, int index);
i_t EDSSH_AMI_WriteAMColDescrChar(int bank, int character, int index);
