#pragma once
// One row of a report: a label, up to three values, a unit text and an optional printf format.
#include <ace/SString.h>

#include "FlexVar.h"

class Serializer;

class ReportItem {
 public:
  // Smallest body in the stream: three empty texts and three values of no kind.
  static const long mMinBodyBytes = 24;

  ReportItem();
  ReportItem(const ACE_CString& aName, const FlexVar& aValue, const ACE_CString& aUnit, const ACE_CString& aFormatting,
             const FlexVar& aValue2, const FlexVar& aValue3);

  const ACE_CString& getName() const { return mName; }
  const FlexVar& getValue() const { return mValue; }
  const FlexVar& getValue2() const { return mValue2; }
  const FlexVar& getValue3() const { return mValue3; }
  const ACE_CString& getUnit() const { return mUnit; }
  const ACE_CString& getFormatting() const { return mFormatting; }

  void serialize(Serializer& aSer) const;
  // True when the whole body was read.
  bool deserialize(const Serializer& aSer);

 private:
  ACE_CString mName;
  FlexVar mValue;
  ACE_CString mUnit;
  ACE_CString mFormatting;
  FlexVar mValue2;
  FlexVar mValue3;
};
