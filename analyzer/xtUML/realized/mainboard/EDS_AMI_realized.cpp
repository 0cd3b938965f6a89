// The analytical module's data sheet, offsets 2048-3684 of the channel's bank.
#include "EdsFieldAccess.h"

// Section, setting and fallback are dropped; the kind column picks the definition macro, and BANK
// gives each generated function a leading bank parameter.
#define EDS_AMI(kind, name, offset, section, setting, fallback) EDS_DEFINE_##kind(kind, EDSSH_AMI, name, offset, BANK)
#include "EdsFields.def"
#undef EDS_AMI

namespace {
// Array rows become two constants per name instead of functions; the accessors below use them as
// base and bound.
#define EDS_AMI_ARRAY(name, offset, count, section) constexpr int k##name##Base = offset, k##name##Count = count;
#include "EdsFields.def"
}  // namespace

int EDSSH_AMI_ReadAMUserDatum(int bank, int index) {
  return eds::readIndexed(bank, kAMUserDatumBase, kAMUserDatumCount, index);
}
i_t EDSSH_AMI_WriteAMUserDatum(int bank, int index, int value) {
  return eds::writeIndexed(bank, kAMUserDatumBase, kAMUserDatumCount, index, value);
}
int EDSSH_AMI_ReadAMColDescrChar(int bank, int index) {
  return eds::readIndexed(bank, kAMColDescrCharBase, kAMColDescrCharCount, index);
}
// The character comes before the index here.
i_t EDSSH_AMI_WriteAMColDescrChar(int bank, int character, int index) {
  // Index and character swap places for writeIndexed; both are int, so a mix-up would still
  // compile.
  return eds::writeIndexed(bank, kAMColDescrCharBase, kAMColDescrCharCount, index, character);
}
