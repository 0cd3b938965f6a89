#pragma once
// The data sheets of CAN channel boards as the instrument domain reads and writes them: one read and
// one write per data-sheet field, named and typed as the board-memory accessors of EdsShell.h but
// taking the channel. Reads answer from the channel's cache and never wait; writes go to the board
// through an update exchange and return 0 at once. On a channel that is not on a CAN board reads
// return the field's default and writes return -1; checksum and user-data writes return -1 always.
#include "EdsShell.h"
#include "EscherTypes.h"

#define HDW_EDS_PROXY_DECLARE_PLAIN(KIND, FAM, NAME)           \
  eds::KIND::R HDW_EDS_##FAM##_PROXY_CH_Read##NAME(i_t channel); \
  i_t HDW_EDS_##FAM##_PROXY_CH_Write##NAME(i_t channel, eds::KIND::W value);
#define HDW_EDS_PROXY_DECLARE_DATE(KIND, FAM, NAME)            \
  int HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Day(i_t channel);   \
  int HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Month(i_t channel); \
  int HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Year(i_t channel);  \
  i_t HDW_EDS_##FAM##_PROXY_CH_Write##NAME##Date(i_t channel, int day, int month, int year);
#define HDW_EDS_PROXY_DECLARE_U8 HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_U16 HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_S32 HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_CKSM HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_RAWFLAG HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_FLAGANY HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_FLAGONE HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_COEF6 HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_COEF9 HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_MAX16 HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_INJ HDW_EDS_PROXY_DECLARE_PLAIN
#define HDW_EDS_PROXY_DECLARE_DET HDW_EDS_PROXY_DECLARE_PLAIN

#define EDS_CHAN(kind, name, offset, section, setting) HDW_EDS_PROXY_DECLARE_##kind(kind, CCB, name)
#define EDS_AMI(kind, name, offset, section, setting, fallback) HDW_EDS_PROXY_DECLARE_##kind(kind, AMI, name)
#include "EdsFields.def"
#undef EDS_CHAN
#undef EDS_AMI

// User bytes: read 0 and refused on every channel. Column-description characters (index 0-39, the
// first character in the most significant byte of its setting): an index outside reads 0 and
// writes -1 without sending anything.
int HDW_EDS_CCB_PROXY_CH_ReadChanUserDatum(i_t channel, int index);
i_t HDW_EDS_CCB_PROXY_CH_WriteChanUserDatum(i_t channel, int index, int value);
int HDW_EDS_AMI_PROXY_CH_ReadAMUserDatum(i_t channel, int index);
i_t HDW_EDS_AMI_PROXY_CH_WriteAMUserDatum(i_t channel, int index, int value);
int HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(i_t channel, int index);
i_t HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(i_t channel, int character, int index);
