// The channel controller's data sheet, offsets 0-1555 of the channel's bank.
#include "EdsFieldAccess.h"

// A PLAIN kind yields a read and a write, DATE three part reads and one date write, ADC a Get
// without a write.
#define EDS_CHAN(kind, name, offset, section, setting) EDS_DEFINE_##kind(kind, EDSSH_CHANNEL, name, offset, BANK)
#include "EdsFields.def"
#undef EDS_CHAN

// The row's count is the bound on index: with a count of 512, index 511 reaches the last byte.
#define EDS_CHAN_ARRAY(name, offset, count, section)                                                            \
  int EDSSH_CHANNEL_Read##name(int bank, int index) { return eds::readIndexed(bank, offset, count, index); } \
  i_t EDSSH_CHANNEL_Write##name(int bank, int index, int value) {                                             \
    return eds::writeIndexed(bank, offset, count, index, value);                                              \
  }
#include "EdsFields.def"
