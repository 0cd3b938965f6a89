// The mainboard's data sheet in bank 0.
#include "EdsFieldAccess.h"

// MAIN leaves the bank out of the generated signatures and passes 0 in its place.
#define EDS_MAIN(kind, name, offset, section) EDS_DEFINE_##kind(kind, EDSSH_MAINBOARD, name, offset, MAIN)
#include "EdsFields.def"
#undef EDS_MAIN

// No bank parameter here either; bank 0 is written into both bodies.
#define EDS_MAIN_ARRAY(name, offset, count, section)                                                         \
  int EDSSH_MAINBOARD_Read##name(int index) { return eds::readIndexed(0, offset, count, index); }          \
  i_t EDSSH_MAINBOARD_Write##name(int index, int value) { return eds::writeIndexed(0, offset, count, index, value); }
#include "EdsFields.def"
