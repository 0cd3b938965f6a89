/*
 * Fills, writes and reads one report line; serialize and deserialize must keep the same field
 * order, since each read takes the next field from the stream.
 */
#include "ReportItem.h"

#include "Serializer.h"

ReportItem::ReportItem() {}

ReportItem::ReportItem(const ACE_CString& aName, const FlexVar& aValue, const ACE_CString& aUnit,
                       const ACE_CString& aFormatting, const FlexVar& aValue2, const FlexVar& aValue3)
    : mName(aName), mValue(aValue), mUnit(aUnit), mFormatting(aFormatting), mValue2(aValue2), mValue3(aValue3) {}

void ReportItem::serialize(Serializer& aSer) const {
  aSer.serialize(mName);
  aSer.serialize(mValue);
  aSer.serialize(mUnit);
  aSer.serialize(mFormatting);
  aSer.serialize(mValue2);
  aSer.serialize(mValue3);
}

bool ReportItem::deserialize(const Serializer& aSer) {
  // Stops at the first field that fails. Fields before it are already overwritten, so Report
  // deletes such an item.
  return aSer.readCString(mName) && aSer.readFlexVar(mValue) && aSer.readCString(mUnit) &&
         aSer.readCString(mFormatting) && aSer.readFlexVar(mValue2) && aSer.readFlexVar(mValue3);
}
