/*
 * Writes and reads the four texts in the same fixed order, adding no count or field names between
 * them, so a change to one side needs the same change to the other.
 */
#include "ColumnDescriptions.h"

#include "Serializer.h"

const ACE_CString ColumnDescriptions::mTypeName("ColumnDescriptions");

ColumnDescriptions::ColumnDescriptions() {}

ColumnDescriptions::ColumnDescriptions(const ACE_CString& aColumn1, const ACE_CString& aColumn2,
                                       const ACE_CString& aColumn3, const ACE_CString& aColumn4)
    : mDescriptionColumn1(aColumn1),
      mDescriptionColumn2(aColumn2),
      mDescriptionColumn3(aColumn3),
      mDescriptionColumn4(aColumn4) {}

void ColumnDescriptions::serialize(Serializer& aSer) const {
  aSer.serialize(mDescriptionColumn1);
  aSer.serialize(mDescriptionColumn2);
  aSer.serialize(mDescriptionColumn3);
  aSer.serialize(mDescriptionColumn4);
}

void ColumnDescriptions::deserialize(const Serializer& aSer) {
  // A short stream stops at the first text it cannot read; the Serializer has logged it.
  if (!aSer.readCString(mDescriptionColumn1)) return;
  // If this read fails, column 1 has already been read while columns 3 and 4 keep their old texts.
  if (!aSer.readCString(mDescriptionColumn2)) return;
  if (!aSer.readCString(mDescriptionColumn3)) return;
  aSer.readCString(mDescriptionColumn4);
}
