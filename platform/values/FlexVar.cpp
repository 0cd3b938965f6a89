// Storage, construction, getters and setters of FlexVar. Text is in FlexVarText.cpp,
// comparison, arithmetic and hash in FlexVarOps.cpp.
#include "FlexVar.h"

#include <cstring>

#include "osxLog.h"

// The empty objects serve two ends. The getters that return a reference hand them out when the
// kind does not match, so they must outlive every such reference and therefore have static
// storage. The constructor from a Type also copies the empty string and ObjectID objects as
// starting values.
const ACE_CString FlexVar::mEmptyCString;
const ACE_WString FlexVar::mEmptyWString;
// The default constructor of ACE_Date_Time takes the current time, so this object holds the moment
// of static initialisation and is not a blank date. A caller of getDateTime on another kind gets
// that moment.
const ACE_Date_Time FlexVar::mEmptyACE_Date_Time;
const ObjectID FlexVar::mEmptyObjectID;
const ACE_CString FlexVar::mCStrBoolTrue("true");
const ACE_CString FlexVar::mCStrBoolFalse("false");
const ACE_WString FlexVar::mWStrBoolTrue(L"true");
const ACE_WString FlexVar::mWStrBoolFalse(L"false");

namespace {
// What getBlob hands out for another kind: never the bytes of a value of another kind.
const Blob gNoBlob;

// True when the union holds a pointer to an object this variable owns. The range test needs the
// five owning kinds to be adjacent in the enum, with CString first and ObjectID last. A new owning
// kind has to fall inside this range and needs a case in copyFrom, operator= and
// deleteAllPointersExcept, or its object is shared or leaked.
bool isPointerKind(FlexVar::Type aType) { return aType >= FlexVar::FlexVar_CString && aType <= FlexVar::FlexVar_ObjectID; }

// Debug level for messages about a read of the wrong kind and about a change of kind.
const unsigned int kGetterDebugLevel = 3;
}  // namespace

// Clears all bytes of the union, not just one member, so every pointer member reads as null and a
// small scalar leaves no old bytes beside it. It deletes nothing: an owned object must be released
// first.
void FlexVar::initializeValue() { std::memset(static_cast<void*>(&mValue), 0, sizeof(mValue)); }

FlexVar::FlexVar() : mType(FlexVar_None) { initializeValue(); }

// CAST is left empty for types stored as they are, so the assignment becomes a plain (aValue). The
// two long types are cast to 32 bits, so on a platform with a 64-bit long the upper half is
// dropped: an unsigned long of 4294967297 is stored as 1.
#define FLEXVAR_SCALAR_CTOR(ARG, KIND, FIELD, CAST) \
  FlexVar::FlexVar(ARG aValue) : mType(KIND) {      \
    initializeValue();                              \
    mValue.FIELD = CAST(aValue);                    \
  }

FLEXVAR_SCALAR_CTOR(bool, FlexVar_Bool, xBool, )
FLEXVAR_SCALAR_CTOR(char, FlexVar_Char, Char, )
FLEXVAR_SCALAR_CTOR(unsigned char, FlexVar_UChar, UChar, )
FLEXVAR_SCALAR_CTOR(short, FlexVar_Short, Short, )
FLEXVAR_SCALAR_CTOR(unsigned short, FlexVar_UShort, UShort, )
FLEXVAR_SCALAR_CTOR(int, FlexVar_Int, Int, )
FLEXVAR_SCALAR_CTOR(unsigned int, FlexVar_UInt, UInt, )
FLEXVAR_SCALAR_CTOR(long, FlexVar_Long, Long, static_cast<std::int32_t>)
FLEXVAR_SCALAR_CTOR(unsigned long, FlexVar_ULong, ULong, static_cast<std::uint32_t>)
FLEXVAR_SCALAR_CTOR(float, FlexVar_Float, Float, )
FLEXVAR_SCALAR_CTOR(double, FlexVar_Double, Double, )
#undef FLEXVAR_SCALAR_CTOR

#define FLEXVAR_OBJECT_CTOR(ARG, KIND, CREATE)         \
  FlexVar::FlexVar(const ARG& aValue) : mType(KIND) { \
    initializeValue();                                \
    CREATE(aValue);                                   \
  }

FLEXVAR_OBJECT_CTOR(ACE_CString, FlexVar_CString, createCString)
FLEXVAR_OBJECT_CTOR(ACE_WString, FlexVar_WString, createWString)
FLEXVAR_OBJECT_CTOR(ACE_Date_Time, FlexVar_DateTime, createDateTime)
FLEXVAR_OBJECT_CTOR(Blob, FlexVar_Blob, createBlob)
FLEXVAR_OBJECT_CTOR(ObjectID, FlexVar_ObjectID, createObjectID)
#undef FLEXVAR_OBJECT_CTOR

FlexVar::FlexVar(Type aType) : mType(aType) {
  // Zeroing comes before the switch because the scalar kinds get no further value there.
  initializeValue();
  // An owning kind always gets a real object here, even an empty one, because the getters
  // dereference the pointer after checking only the kind.
  switch (aType) {
    case FlexVar_CString: createCString(mEmptyCString); break;
    case FlexVar_WString: createWString(mEmptyWString); break;
    case FlexVar_DateTime: mValue.pDateTime = new ACE_Date_Time(); break;  // now, local time
    // A null pointer with size 0 and ownership set is the same empty owning state that copying an
    // empty Blob gives.
    case FlexVar_Blob: mValue.mBlob = new Blob(nullptr, 0, true); break;
    case FlexVar_ObjectID: createObjectID(mEmptyObjectID); break;
    default: break;  // scalars are zero; unknown numbers keep the number and a zero value
  }
}

// Clears the union before copyFrom, which for an owning kind writes only the pointer member.
FlexVar::FlexVar(const FlexVar& aObject) : mType(aObject.mType) {
  initializeValue();
  copyFrom(aObject);
}

// Takes the source's value into a variable that owns no object.
void FlexVar::copyFrom(const FlexVar& aObject) {
  // The kind is taken over here, so a caller that still holds an object must delete it beforehand;
  // afterwards mType no longer tells which member to delete.
  mType = aObject.mType;
  switch (aObject.mType) {
    // Each owning kind gets a new object of its own. Copying the pointer instead would make both
    // destructors delete the same object.
    case FlexVar_CString: createCString(*aObject.mValue.pCString); break;
    case FlexVar_WString: createWString(*aObject.mValue.pWString); break;
    case FlexVar_DateTime: createDateTime(*aObject.mValue.pDateTime); break;
    // The copy constructor of Blob duplicates the bytes even when the source only refers to them,
    // so the new variable does not depend on the lifetime of the source buffer. If that allocation
    // fails, the copy is an empty Blob.
    case FlexVar_Blob: createBlob(*aObject.mValue.mBlob); break;
    case FlexVar_ObjectID: createObjectID(*aObject.mValue.mObjectID); break;
    // Scalars are copied as the whole union, which also carries the value of an unknown kind
    // number.
    default: mValue = aObject.mValue; break;
  }
}

FlexVar& FlexVar::operator=(const FlexVar& aObject) {
  // Without this test a scalar would be lost in self-assignment: an Int holding 5 would be cleared
  // by initializeValue below and then copied from itself as 0.
  if (this == &aObject) return *this;
  // With the same owning kind on both sides, only the contents are assigned. The held object keeps
  // its address, so a reference obtained earlier from getCString stays valid and shows the new
  // text.
  if (isPointerKind(aObject.mType) && mType == aObject.mType) {
    // Reuse the object already held.
    switch (mType) {
      case FlexVar_CString: *mValue.pCString = *aObject.mValue.pCString; break;
      case FlexVar_WString: *mValue.pWString = *aObject.mValue.pWString; break;
      case FlexVar_DateTime: *mValue.pDateTime = *aObject.mValue.pDateTime; break;
      // Blob assignment frees the bytes it owned and makes a fresh copy, so the Blob object stays
      // but an earlier pointer to its data does not.
      case FlexVar_Blob: *mValue.mBlob = *aObject.mValue.mBlob; break;
      case FlexVar_ObjectID: *mValue.mObjectID = *aObject.mValue.mObjectID; break;
      default: break;
    }
    return *this;
  }
  // Must run while mType still names the old kind, thus before copyFrom. FlexVar_None is no owning
  // kind, so passing it spares nothing.
  deleteAllPointersExcept(FlexVar_None);
  // Still needed after the delete, which returns early for a scalar and leaves its bytes in the
  // union.
  initializeValue();
  copyFrom(aObject);
  return *this;
}

FlexVar::~FlexVar() { deleteAllPointersExcept(FlexVar_None); }

// Deletes the owned object unless it is of kind aType; the union is cleared when one was deleted.
void FlexVar::deleteAllPointersExcept(Type aType) {
  // mType is not changed here. After a delete it still names the old kind while the pointer is
  // null, so a caller that goes on using the variable must set a new value and kind before
  // anything reads it.
  if (!isPointerKind(mType) || mType == aType) return;
  // The delete goes through the typed member so that the right destructor runs.
  switch (mType) {
    case FlexVar_CString: delete mValue.pCString; break;
    case FlexVar_WString: delete mValue.pWString; break;
    case FlexVar_DateTime: delete mValue.pDateTime; break;
    case FlexVar_Blob: delete mValue.mBlob; break;
    case FlexVar_ObjectID: delete mValue.mObjectID; break;
    default: break;
  }
  // Leaves a null pointer behind, so a repeated call before the kind changes deletes null, which
  // does nothing.
  initializeValue();
}

// The create functions overwrite the pointer without looking at it and leave mType alone. The
// caller must have released the old object and sets the kind itself.
void FlexVar::createCString(const ACE_CString& aValue) { mValue.pCString = new ACE_CString(aValue); }
void FlexVar::createWString(const ACE_WString& aValue) { mValue.pWString = new ACE_WString(aValue); }
void FlexVar::createDateTime(const ACE_Date_Time& aValue) { mValue.pDateTime = new ACE_Date_Time(aValue); }
void FlexVar::createBlob(const Blob& aValue) { mValue.mBlob = new Blob(aValue); }
void FlexVar::createObjectID(const ObjectID& aValue) { mValue.mObjectID = new ObjectID(aValue); }

// ---------------------------------------------------------------------------
// Kind and names

ACE_CString FlexVar::getTypeName(Type aType) {
  // Indexed by the kind number, so the entries must stay in enum order from 0 (FlexVar_None) to 16
  // (FlexVar_ObjectID). A new kind needs its name at the matching place.
  static const char* const names[] = {"No FlexVar type", "FlexVar_Bool",    "FlexVar_Char",    "FlexVar_UChar",
                                      "FlexVar_Short",   "FlexVar_UShort",  "FlexVar_Int",     "FlexVar_UInt",
                                      "FlexVar_Long",    "FlexVar_ULong",   "FlexVar_Float",   "FlexVar_Double",
                                      "FlexVar_CString", "FlexVar_WString", "FlexVar_DateTime", "FlexVar_Blob",
                                      "FlexVar_ObjectID"};
  int index = static_cast<int>(aType);
  // The constructor from a Type keeps unknown numbers, so an index outside the table can occur
  // here; it is given the name at entry 0.
  if (index < 0 || index > FlexVar_ObjectID) index = 0;
  return ACE_CString(names[index]);
}

ACE_CString FlexVar::getTypeName() const { return getTypeName(mType); }

// Another test that rests on enum order. The characters count as numeric, while Bool lies before
// FlexVar_Char and does not.
bool FlexVar::isNumeric() const { return mType >= FlexVar_Char && mType <= FlexVar_Double; }
bool FlexVar::isString() const { return mType == FlexVar_CString || mType == FlexVar_WString; }
bool FlexVar::isDate() const { return mType == FlexVar_DateTime; }

// Compares and logs, but changes nothing. The setters call it before they touch mType, so that the
// message can name the old kind, and they ignore the result.
bool FlexVar::dataTypeCanged(Type aOrgType, Type aNewType) const {
  if (aOrgType == aNewType) return false;
  if (aOrgType == FlexVar_None) {
    OSX_LOG_DEBUG(kGetterDebugLevel,
                (LM_DEBUG, "%t FlexVar::dataTypeCanged: Initialized to type [%s]\n", getTypeName(aNewType).c_str()));
  } else {
    OSX_LOG_DEBUG(kGetterDebugLevel, (LM_DEBUG, "%t FlexVar::dataTypeCanged: From type [%s], To type [%s]\n",
                                    getTypeName(aOrgType).c_str(), getTypeName(aNewType).c_str()));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Getters

#define FLEXVAR_STATUS_GETTER(NAME, ARG, KIND, EXPR) \
  long FlexVar::NAME(ARG& aValue) const {            \
    if (mType != KIND) return -1;                    \
    aValue = EXPR;                                   \
    return 0;                                        \
  }

// These getters do not convert: getLong on a variable holding an Int returns -1 and leaves aValue
// as it was. The kind test must come before the read, since for the object kinds the expression
// dereferences a pointer, and with a scalar in the union that pointer would be made of the
// number's bytes.
FLEXVAR_STATUS_GETTER(getBool, bool, FlexVar_Bool, mValue.xBool)
FLEXVAR_STATUS_GETTER(getChar, char, FlexVar_Char, mValue.Char)
FLEXVAR_STATUS_GETTER(getUChar, unsigned char, FlexVar_UChar, mValue.UChar)
FLEXVAR_STATUS_GETTER(getShort, short, FlexVar_Short, mValue.Short)
FLEXVAR_STATUS_GETTER(getUShort, unsigned short, FlexVar_UShort, mValue.UShort)
FLEXVAR_STATUS_GETTER(getInt, int, FlexVar_Int, mValue.Int)
FLEXVAR_STATUS_GETTER(getUInt, unsigned int, FlexVar_UInt, mValue.UInt)
FLEXVAR_STATUS_GETTER(getLong, long, FlexVar_Long, mValue.Long)
FLEXVAR_STATUS_GETTER(getULong, unsigned long, FlexVar_ULong, mValue.ULong)
FLEXVAR_STATUS_GETTER(getFloat, float, FlexVar_Float, mValue.Float)
FLEXVAR_STATUS_GETTER(getDouble, double, FlexVar_Double, mValue.Double)
FLEXVAR_STATUS_GETTER(getCString, ACE_CString, FlexVar_CString, *mValue.pCString)
FLEXVAR_STATUS_GETTER(getWString, ACE_WString, FlexVar_WString, *mValue.pWString)
FLEXVAR_STATUS_GETTER(getDateTime, ACE_Date_Time, FlexVar_DateTime, *mValue.pDateTime)
FLEXVAR_STATUS_GETTER(getObjectID, ObjectID, FlexVar_ObjectID, *mValue.mObjectID)
#undef FLEXVAR_STATUS_GETTER

#define FLEXVAR_DIRECT_GETTER(RET, NAME, KIND, EXPR, FALLBACK, MESSAGE)  \
  RET FlexVar::NAME() const {                                          \
    if (mType == KIND) return EXPR;                                    \
    OSX_LOG_DEBUG(kGetterDebugLevel, (LM_DEBUG, MESSAGE));               \
    return FALLBACK;                                                   \
  }

FLEXVAR_DIRECT_GETTER(bool, getBool, FlexVar_Bool, mValue.xBool, false,
                      "%t FlexVar::getBool: It is only allowed to call this method if it is a Bool, returning false\n")
FLEXVAR_DIRECT_GETTER(char, getChar, FlexVar_Char, mValue.Char, 0,
                      "%t FlexVar::getChar: It is only allowed to call this method if it is a Char, returning 0\n")
FLEXVAR_DIRECT_GETTER(unsigned char, getUChar, FlexVar_UChar, mValue.UChar, 0,
                      "%t FlexVar::getUChar: It is only allowed to call this method if it is a UChar, returning 0\n")
FLEXVAR_DIRECT_GETTER(short, getShort, FlexVar_Short, mValue.Short, 0,
                      "%t FlexVar::getShort: It is only allowed to call this method if it is a Short, returning 0\n")
FLEXVAR_DIRECT_GETTER(unsigned short, getUShort, FlexVar_UShort, mValue.UShort, 0,
                      "%t FlexVar::getUShort: It is only allowed to call this method if it is a UShort, returning 0\n")
FLEXVAR_DIRECT_GETTER(int, getInt, FlexVar_Int, mValue.Int, 0,
                      "%t FlexVar::getInt: It is only allowed to call this method if it is a Int, returning 0\n")
FLEXVAR_DIRECT_GETTER(unsigned int, getUInt, FlexVar_UInt, mValue.UInt, 0,
                      "%t FlexVar::getUInt: It is only allowed to call this method if it is a UInt, returning 0\n")
FLEXVAR_DIRECT_GETTER(long, getLong, FlexVar_Long, mValue.Long, 0,
                      "%t FlexVar::getLong: It is only allowed to call this method if it is a Long, returning 0\n")
FLEXVAR_DIRECT_GETTER(unsigned long, getULong, FlexVar_ULong, mValue.ULong, 0,
                      "%t FlexVar::getULong: It is only allowed to call this method if it is a ULong, returning 0\n")
FLEXVAR_DIRECT_GETTER(float, getFloat, FlexVar_Float, mValue.Float, 0.0f,
                      "%t FlexVar::getFloat: It is only allowed to call this method if it is a Float, returning 0\n")
FLEXVAR_DIRECT_GETTER(double, getDouble, FlexVar_Double, mValue.Double, 0.0,
                      "%t FlexVar::getDouble: It is only allowed to call this method if it is a Double, returning 0\n")
FLEXVAR_DIRECT_GETTER(const ACE_CString&, getCString, FlexVar_CString, *mValue.pCString, mEmptyCString,
                      "%t FlexVar::getCString: It is only allowed to call this method if it is a CString, returning "
                      "EmptyCString\n")
FLEXVAR_DIRECT_GETTER(const ACE_WString&, getWString, FlexVar_WString, *mValue.pWString, mEmptyWString,
                      "%t FlexVar::getWString: It is only allowed to call this method if it is a WString, returning "
                      "EmptyWString\n")
FLEXVAR_DIRECT_GETTER(const ACE_Date_Time&, getDateTime, FlexVar_DateTime, *mValue.pDateTime, mEmptyACE_Date_Time,
                      "%t FlexVar::getDateTime: It is only allowed to call this method if it is a DateTime, returning "
                      "EmptyACE_Date_Time\n")
#undef FLEXVAR_DIRECT_GETTER

const ObjectID& FlexVar::getObjectID() const {
  // The reference points into this variable's own object. It ends when the variable is destroyed
  // or takes on another kind.
  if (mType == FlexVar_ObjectID) return *mValue.mObjectID;
  OSX_LOG_DEBUG(kGetterDebugLevel, (LM_DEBUG,
                                  "%t FlexVar::getObjectID: It is only allowed to call this method if it is a ObjectID, "
                                  "so do a check before you call this method!\nType = %d\n",
                                  static_cast<int>(mType)));
  return mEmptyObjectID;
}

const Blob& FlexVar::getBlob() const {
  // Hands out the held Blob without copying its bytes, so the reference must not be used after
  // releaseBlob's caller has deleted the object or the kind has changed.
  if (mType == FlexVar_Blob) return *mValue.mBlob;
  OSX_LOG_DEBUG(kGetterDebugLevel, (LM_DEBUG,
                                  "%t FlexVar::getBlob: It is only allowed to call this method if it is a Blob, so do "
                                  "a check before you call this method!\nType = %d\n",
                                  static_cast<int>(mType)));
  return gNoBlob;
}

// Passes ownership of the Blob object to the caller, who must delete it. The variable is left as
// FlexVar_None; for any other kind it stays unchanged and the result is null.
Blob* FlexVar::releaseBlob() {
  if (mType != FlexVar_Blob) {
    OSX_LOG_DEBUG(kGetterDebugLevel, (LM_DEBUG,
                                    "%t FlexVar::releaseBlob: It is only allowed to call this method if it is a Blob, "
                                    "so do a check before you call this method!\nType = %d\n",
                                    static_cast<int>(mType)));
    return nullptr;
  }
  Blob* blob = mValue.mBlob;
  // Pointer and kind are both reset. If the pointer stayed, the destructor would delete the
  // caller's object; if the kind stayed, getBlob would dereference null.
  initializeValue();
  mType = FlexVar_None;
  return blob;
}

// ---------------------------------------------------------------------------
// Setters

void FlexVar::setScalar(Type aType, const Value& aValue) {
  // The order matters: the log and the delete both need the old mType, so the new value and kind
  // are written last.
  dataTypeCanged(mType, aType);
  deleteAllPointersExcept(FlexVar_None);
  mValue = aValue;
  mType = aType;
}

// The temporary union is cleared before its one field is set, because setScalar copies it whole.
// After setDouble, a setBool thus leaves no bytes of the double behind, as in a newly constructed
// variable.
#define FLEXVAR_SCALAR_SETTER(NAME, ARG, KIND, FIELD, CAST) \
  const FlexVar& FlexVar::NAME(ARG aValue) {                \
    Value value;                                            \
    std::memset(static_cast<void*>(&value), 0, sizeof(value)); \
    value.FIELD = CAST(aValue);                             \
    setScalar(KIND, value);                                 \
    return *this;                                           \
  }

// The setters replace the kind along with the value, so setInt on a text variable deletes the
// text. setLong and setULong cut to 32 bits just as the constructors do.
FLEXVAR_SCALAR_SETTER(setBool, bool, FlexVar_Bool, xBool, )
FLEXVAR_SCALAR_SETTER(setChar, char, FlexVar_Char, Char, )
FLEXVAR_SCALAR_SETTER(setUChar, unsigned char, FlexVar_UChar, UChar, )
FLEXVAR_SCALAR_SETTER(setShort, short, FlexVar_Short, Short, )
FLEXVAR_SCALAR_SETTER(setUShort, unsigned short, FlexVar_UShort, UShort, )
FLEXVAR_SCALAR_SETTER(setInt, int, FlexVar_Int, Int, )
FLEXVAR_SCALAR_SETTER(setUInt, unsigned int, FlexVar_UInt, UInt, )
FLEXVAR_SCALAR_SETTER(setLong, long, FlexVar_Long, Long, static_cast<std::int32_t>)
FLEXVAR_SCALAR_SETTER(setULong, unsigned long, FlexVar_ULong, ULong, static_cast<std::uint32_t>)
FLEXVAR_SCALAR_SETTER(setFloat, float, FlexVar_Float, Float, )
FLEXVAR_SCALAR_SETTER(setDouble, double, FlexVar_Double, Double, )
#undef FLEXVAR_SCALAR_SETTER

// Copying setters reuse an object of the same kind; a scalar union never passes for a pointer.
#define FLEXVAR_COPY_SETTER(NAME, ARG, KIND, FIELD, CREATE) \
  const FlexVar& FlexVar::NAME(const ARG& aValue) {         \
    dataTypeCanged(mType, KIND);                            \
    deleteAllPointersExcept(KIND);                          \
    if (mType == KIND && mValue.FIELD != nullptr) {         \
      *mValue.FIELD = aValue;                               \
    } else {                                                \
      initializeValue();                                    \
      CREATE(aValue);                                       \
    }                                                       \
    mType = KIND;                                           \
    return *this;                                           \
  }

FLEXVAR_COPY_SETTER(setCString, ACE_CString, FlexVar_CString, pCString, createCString)
FLEXVAR_COPY_SETTER(setWString, ACE_WString, FlexVar_WString, pWString, createWString)
FLEXVAR_COPY_SETTER(setDateTime, ACE_Date_Time, FlexVar_DateTime, pDateTime, createDateTime)
FLEXVAR_COPY_SETTER(setBlob, Blob, FlexVar_Blob, mBlob, createBlob)
FLEXVAR_COPY_SETTER(setObjectID, ObjectID, FlexVar_ObjectID, mObjectID, createObjectID)
#undef FLEXVAR_COPY_SETTER

// Adopting setters. A null pointer is refused and leaves the variable as it was; handing back the
// object already owned keeps it instead of deleting it under the caller.
#define FLEXVAR_ADOPT_SETTER(NAME, ARG, KIND, FIELD)                                 \
  const FlexVar& FlexVar::NAME(ARG* aValue) {                                        \
    if (aValue == nullptr) {                                                         \
      ACE_ERROR((LM_ERROR, "FlexVar::" #NAME ": Null pointer for aValue!\n"));      \
      return *this;                                                                  \
    }                                                                                \
    if (mType == KIND && mValue.FIELD == aValue) return *this;                       \
    dataTypeCanged(mType, KIND);                                                     \
    deleteAllPointersExcept(FlexVar_None);                                           \
    initializeValue();                                                               \
    mValue.FIELD = aValue;                                                           \
    mType = KIND;                                                                    \
    return *this;                                                                    \
  }

FLEXVAR_ADOPT_SETTER(setCString, ACE_CString, FlexVar_CString, pCString)
FLEXVAR_ADOPT_SETTER(setWString, ACE_WString, FlexVar_WString, pWString)
FLEXVAR_ADOPT_SETTER(setDateTime, ACE_Date_Time, FlexVar_DateTime, pDateTime)
FLEXVAR_ADOPT_SETTER(setBlob, Blob, FlexVar_Blob, mBlob)
FLEXVAR_ADOPT_SETTER(setObjectID, ObjectID, FlexVar_ObjectID, mObjectID)
#undef FLEXVAR_ADOPT_SETTER

void FlexVar::dump() const {
  // getTypeName returns a temporary string, which lives until the end of this statement, long
  // enough for the log call to read its characters.
  ACE_ERROR((LM_ERROR, "FlexVar::dump: mType[%s] ", getTypeName().c_str()));
  // The value is passed as an argument to "%s" and not as the format, so a percent sign in a text
  // value is not taken for a log directive.
  ACE_ERROR((LM_ERROR, "%s ", getValueAsString().c_str()));
  ACE_ERROR((LM_ERROR, "\n"));
}
