#pragma once
// One row of a component table: a component's name and up to four values.
#include <ace/SString.h>

class Serializer;

class Component {
 public:
  // Smallest body in the stream: empty name (4), four doubles (32), two longs (8).
  static const long mMinBodyBytes = 44;

  Component();
  Component(const ACE_CString& aName, double aValue1, double aValue2, double aValue3, double aValue4, long aBridgeNr,
            long aIgnored);

  const ACE_CString& getName() const { return mName; }
  double getValue1() const { return mValue1; }
  double getValue2() const { return mValue2; }
  double getValue3() const { return mValue3; }
  double getValue4() const { return mValue4; }
  long getBridgeNr() const { return mBridgeNr; }
  long getIgnored() const { return mIgnored; }

  void serialize(Serializer& aSer) const;
  // True when the whole body was read.
  bool deserialize(const Serializer& aSer);

 private:
  ACE_CString mName;
  double mValue1;
  double mValue2;
  double mValue3;
  double mValue4;
  long mBridgeNr;
  long mIgnored;
};
