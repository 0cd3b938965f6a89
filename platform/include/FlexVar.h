#pragma once
// The tagged value of the platform: one of 17 kinds. A FlexVar never converts between kinds by
// itself; the only conversions go through text. The kind numbers travel in the serialized stream.
#include <ace/Date_Time.h>
#include <ace/SString.h>
#include <cstdint>

#include "Blob.h"
#include "ObjectID.h"

class FlexVar {
 public:
  enum Type : int {
    FlexVar_None = 0,
    FlexVar_Bool = 1,
    FlexVar_Char = 2,
    FlexVar_UChar = 3,
    FlexVar_Short = 4,
    FlexVar_UShort = 5,
    FlexVar_Int = 6,
    FlexVar_UInt = 7,
    FlexVar_Long = 8,    // 32-bit signed, also on a host whose long is wider
    FlexVar_ULong = 9,   // 32-bit unsigned
    FlexVar_Float = 10,
    FlexVar_Double = 11,
    FlexVar_CString = 12,
    FlexVar_WString = 13,
    FlexVar_DateTime = 14,
    FlexVar_Blob = 15,
    FlexVar_ObjectID = 16
  };

  // FlexVar_Char follows the analyser's plain char, which is unsigned: ordering, arithmetic and
  // hash treat the byte as 0-255 whatever this host's char is.
  static const bool mCharIsSigned = false;

  FlexVar();
  FlexVar(bool aValue);
  FlexVar(char aValue);
  FlexVar(unsigned char aValue);
  FlexVar(short aValue);
  FlexVar(unsigned short aValue);
  FlexVar(int aValue);
  FlexVar(unsigned int aValue);
  FlexVar(long aValue);
  FlexVar(unsigned long aValue);
  FlexVar(float aValue);
  FlexVar(double aValue);
  FlexVar(const ACE_CString& aValue);
  FlexVar(const ACE_WString& aValue);
  FlexVar(const ACE_Date_Time& aValue);
  FlexVar(const Blob& aValue);
  FlexVar(const ObjectID& aValue);
  // A literal would silently become a FlexVar_Bool; say FlexVar(ACE_CString("...")).
  FlexVar(const char*) = delete;
  FlexVar(const wchar_t*) = delete;
  // Default value of the kind (zero, empty string, current local date-time, empty Blob, empty ID).
  FlexVar(Type aType);
  FlexVar(const FlexVar& aObject);
  FlexVar& operator=(const FlexVar& aObject);
  ~FlexVar();

  Type getType() const { return mType; }
  static ACE_CString getTypeName(Type aType);
  ACE_CString getTypeName() const;
  bool isNumeric() const;
  bool isString() const;
  bool isDate() const;

  // Status getters: 0 and the value when the kind is exactly their own, else -1 and no change.
  long getBool(bool& aValue) const;
  long getChar(char& aValue) const;
  long getUChar(unsigned char& aValue) const;
  long getShort(short& aValue) const;
  long getUShort(unsigned short& aValue) const;
  long getInt(int& aValue) const;
  long getUInt(unsigned int& aValue) const;
  long getLong(long& aValue) const;
  long getULong(unsigned long& aValue) const;
  long getFloat(float& aValue) const;
  long getDouble(double& aValue) const;
  long getCString(ACE_CString& aValue) const;
  long getWString(ACE_WString& aValue) const;
  long getDateTime(ACE_Date_Time& aValue) const;
  long getObjectID(ObjectID& aValue) const;

  // Direct getters: the value for their own kind, else a fallback (and a debug message).
  bool getBool() const;
  char getChar() const;
  unsigned char getUChar() const;
  short getShort() const;
  unsigned short getUShort() const;
  int getInt() const;
  unsigned int getUInt() const;
  long getLong() const;
  unsigned long getULong() const;
  float getFloat() const;
  double getDouble() const;
  const ACE_CString& getCString() const;
  const ACE_WString& getWString() const;
  const ACE_Date_Time& getDateTime() const;
  const ObjectID& getObjectID() const;
  // Only for FlexVar_Blob (check getType() first); another kind gets an empty Blob.
  const Blob& getBlob() const;

  // FlexVar_Blob: hands the owned Blob to the caller (delete it) and becomes FlexVar_None.
  // Another kind: null, nothing changes.
  Blob* releaseBlob();

  const FlexVar& setBool(bool aValue);
  const FlexVar& setChar(char aValue);
  const FlexVar& setUChar(unsigned char aValue);
  const FlexVar& setShort(short aValue);
  const FlexVar& setUShort(unsigned short aValue);
  const FlexVar& setInt(int aValue);
  const FlexVar& setUInt(unsigned int aValue);
  const FlexVar& setLong(long aValue);
  const FlexVar& setULong(unsigned long aValue);
  const FlexVar& setFloat(float aValue);
  const FlexVar& setDouble(double aValue);
  // Copying setters: reuse an owned object of the same kind.
  const FlexVar& setCString(const ACE_CString& aValue);
  const FlexVar& setWString(const ACE_WString& aValue);
  const FlexVar& setDateTime(const ACE_Date_Time& aValue);
  const FlexVar& setBlob(const Blob& aValue);
  const FlexVar& setObjectID(const ObjectID& aValue);
  // Adopting setters: take over a heap object created with new (non-null, not the one already owned).
  const FlexVar& setCString(ACE_CString* aValue);
  const FlexVar& setWString(ACE_WString* aValue);
  const FlexVar& setDateTime(ACE_Date_Time* aValue);
  const FlexVar& setBlob(Blob* aValue);
  const FlexVar& setObjectID(ObjectID* aValue);

  void getValueAsString(ACE_CString& aValue) const;
  void getValueAsString(ACE_WString& aValue) const;
  ACE_CString getValueAsString() const;
  // Parses text into the present kind; 0 on success, -1 on failure (value unchanged).
  long setValueFromString(const ACE_CString& aNewValue, int aBase = 10);
  long setValueFromString(const ACE_WString& aNewValue, int aBase = 10);
  // Chooses the kind from the text (L"..", "..", a dot, true, false, else a long).
  void setTypeAndValue(const ACE_CString& aNewValue);

  void dump() const;

  bool operator==(const FlexVar& aObject) const;
  bool operator!=(const FlexVar& aObject) const;
  bool operator<(const FlexVar& aObject) const;
  bool operator>(const FlexVar& aObject) const;
  bool operator<=(const FlexVar& aObject) const;
  bool operator>=(const FlexVar& aObject) const;

  // Same kind 2-11 only; anything else gives FlexVar_None.
  FlexVar operator+(const FlexVar& aObject) const;
  FlexVar operator-(const FlexVar& aObject) const;
  FlexVar operator*(const FlexVar& aObject) const;
  FlexVar operator/(const FlexVar& aObject) const;

  FlexVar& operator+=(const FlexVar& aObject);
  FlexVar& operator-=(const FlexVar& aObject);
  // Both change the variable and return it, so they yield the new value.
  FlexVar& operator++(int);
  FlexVar& operator--(int);

  unsigned long hash() const;
  bool isValidDate() const;

  static const ACE_CString mEmptyCString;
  static const ACE_WString mEmptyWString;
  static const ACE_Date_Time mEmptyACE_Date_Time;
  static const ObjectID mEmptyObjectID;
  static const ACE_CString mCStrBoolTrue;
  static const ACE_CString mCStrBoolFalse;
  static const ACE_WString mWStrBoolTrue;
  static const ACE_WString mWStrBoolFalse;

 private:
  union Value {
    bool xBool;
    char Char;
    unsigned char UChar;
    short Short;
    unsigned short UShort;
    std::int32_t Int;
    std::uint32_t UInt;
    std::int32_t Long;
    std::uint32_t ULong;
    float Float;
    double Double;
    ACE_CString* pCString;
    ACE_WString* pWString;
    ACE_Date_Time* pDateTime;
    Blob* mBlob;
    ObjectID* mObjectID;
  };

  void initializeValue();
  void deleteAllPointersExcept(Type aType);
  bool dataTypeCanged(Type aOrgType, Type aNewType) const;
  void setScalar(Type aType, const Value& aValue);
  void copyFrom(const FlexVar& aObject);

  void createCString(const ACE_CString& aValue);
  void createWString(const ACE_WString& aValue);
  void createDateTime(const ACE_Date_Time& aValue);
  void createBlob(const Blob& aValue);
  void createObjectID(const ObjectID& aValue);

  template <typename StringT>
  long setValueFromStringCommon(const StringT& aNewValue, int aBase);

  bool isLeapYear(const long& aYear) const;
  bool compareACE_Date_Time(const ACE_Date_Time& aValue) const;

  Type mType;
  Value mValue;
};
