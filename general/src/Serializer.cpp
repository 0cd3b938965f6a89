/*
 * Turns values into a byte stream and back, with the same field order on both sides. One object
 * works in one direction: bytes go into an InStream when writing and come out of an OutStream when
 * reading, and the other pointer stays null, which is what the direction checks test. Composite
 * values are built from 32-bit integers and raw bytes, with lengths in front. The checked read
 * functions report success, and the void deserialize functions build on them. Remote objects call
 * back into the same Serializer for their bodies, so stream position, custom data and nesting
 * depth are shared by the whole object tree.
 */
#include "Serializer.h"

#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Blob.h"
#include "CloneFactory.h"
#include "CustomData.h"
#include "FlexVar.h"
#include "InStream.h"
#include "ObjectID.h"
#include "OutStream.h"
#include "RemoteObject.h"

static_assert(sizeof(double) == 8, "the stream carries IEEE binary64 doubles");

namespace {
// Every machine of the system is little-endian, so host order is the wire order; the check keeps a
// big-endian build from silently writing another format.
bool hostIsLittleEndian() {
  // The value 1 lies in memory as 01 00 00 00 on a little-endian host, so the first byte is 1; a
  // big-endian host has 0 there.
  const std::uint32_t lProbe = 1;
  unsigned char lFirst;
  std::memcpy(&lFirst, &lProbe, 1);
  return lFirst == 1;
}
const bool gLittleEndian = hostIsLittleEndian();
}  // namespace

// Sets up for writing: an InStream is what bytes are put into, so mOutStream stays null and reads
// are refused. The endianness check only logs, and construction goes on after it.
Serializer::Serializer(InStream* aInStream, long aVersion)
    : mInStream(aInStream), mOutStream(nullptr), mCustomData(nullptr), mVersion(aVersion), mObjectDepth(0) {
  if (!gLittleEndian) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::Serializer: host is not little-endian, stream would be wrong\n")));
  }
}

Serializer::Serializer(OutStream* aOutStream, long aVersion)
    : mInStream(nullptr), mOutStream(aOutStream), mCustomData(nullptr), mVersion(aVersion), mObjectDepth(0) {}

// The custom data is owned and deleted here; the streams belong to the caller and must stay alive
// while the Serializer uses them.
Serializer::~Serializer() { delete mCustomData; }

// Takes ownership of aObject, which must come from new because delete ends it. Null is allowed and
// just drops the current data.
void Serializer::setCustomData(CustomData* aObject) {
  // Setting the object already held must not delete it, or mCustomData would point at freed
  // memory.
  if (aObject == mCustomData) {
    return;
  }
  delete mCustomData;
  mCustomData = aObject;
}

// Counts the unread bytes, so a Serializer that writes reports 0.
long Serializer::getRemaining() const { return mOutStream != nullptr ? mOutStream->getRemaining() : 0; }

void Serializer::logErrorSerialize(const char* aType) const {
  ACE_ERROR((LM_ERROR,
             ACE_TEXT("%t Serializer::serialize(%s ...): Trying to serialize while the Serializer is contructed with a mOutStream\n"),
             aType));
}

void Serializer::logErrorDeserialize(const char* aType) const {
  ACE_ERROR((LM_ERROR,
             ACE_TEXT("%t Serializer::deserialize(%s ...): Trying to deserialize while the Serializer is contructed with a mInStream\n"),
             aType));
}

// Guards each serialize overload. It has to run before write(), which uses mInStream without a
// test.
bool Serializer::canWrite(const char* aType) const {
  if (mInStream == nullptr) {
    logErrorSerialize(aType);
    return false;
  }
  return true;
}

bool Serializer::canRead(const char* aType) const {
  if (mOutStream == nullptr) {
    logErrorDeserialize(aType);
    return false;
  }
  return true;
}

void Serializer::write(const void* aData, long aNrOfBytes) { mInStream->addData(aData, aNrOfBytes); }

// retrieveData reports success as 0, which becomes true here.
bool Serializer::read(void* aData, long aNrOfBytes) const { return mOutStream->retrieveData(aData, aNrOfBytes) == 0; }

// Reads four bytes and widens them with sign, so FF FF FF FF becomes -1 even where long has 64
// bits. aValue keeps its old content when the read fails. Callers check the direction first, since
// read() uses mOutStream untested.
bool Serializer::readRawInt32(long& aValue) const {
  std::int32_t lValue;
  if (!read(&lValue, sizeof lValue)) {
    return false;
  }
  aValue = lValue;
  return true;
}

// Reads a length or item count and accepts it only if the bytes left could hold that many items,
// before a caller allocates memory for it. aCount is set only on success, while the four bytes of
// a refused count stay consumed.
bool Serializer::readCount(long& aCount, long aMinBytesPerItem, const char* aWhat) const {
  if (!canRead(aWhat)) return false;
  long lCount = 0;
  if (!readRawInt32(lCount)) {
    return false;
  }
  const long lUnit = aMinBytesPerItem > 0 ? aMinBytesPerItem : 1;
  // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 20
  // bytes left and 8 per item the limit is 20 / 8 = 2, so a count of 3 is refused.
  if (lCount < 0 || lCount > mOutStream->getRemaining() / lUnit) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::deserialize(%s): count [%d] invalid, [%d] bytes left\n"), aWhat,
               static_cast<int>(lCount), static_cast<int>(mOutStream->getRemaining())));
    return false;
  }
  aCount = lCount;
  return true;
}

// ---- writing ----

void Serializer::serialize(unsigned long aValue) {
  if (!canWrite("unsigned long")) return;
  // Both long kinds take 32 bits in the stream, whatever the platform's long is. Where it has 64
  // bits, 4294967297 goes out as 1.
  const std::uint32_t lValue = static_cast<std::uint32_t>(aValue);
  write(&lValue, sizeof lValue);
}

void Serializer::serialize(long aValue) {
  if (!canWrite("long")) return;
  const std::int32_t lValue = static_cast<std::int32_t>(aValue);
  write(&lValue, sizeof lValue);
}

void Serializer::serialize(double aValue) {
  if (!canWrite("double")) return;
  write(&aValue, sizeof aValue);
}

void Serializer::serialize(bool aValue) {
  if (!canWrite("bool")) return;
  const unsigned char lValue = aValue ? 1 : 0;
  write(&lValue, 1);
}

void Serializer::serialize(const ACE_Date_Time& aValue) {
  if (!canWrite("const ACE_Date_Time&")) return;
  // The order of these eight fields is the format. readDateTime assigns them back by index, so
  // both must change together. Each takes four bytes, 32 in all.
  const long lFields[8] = {aValue.day(),    aValue.month(),  aValue.year(),     aValue.hour(),
                           aValue.minute(), aValue.second(), aValue.microsec(), aValue.weekday()};
  for (long lField : lFields) {
    serialize(lField);
  }
}

void Serializer::serialize(const Serializable& aValue) {
  if (!canWrite("const Serializable&")) return;
  // Neither type name nor length is written here, so the reader must already have an object of the
  // matching class.
  aValue.serialize(*this);
}

void Serializer::serialize(const Blob& aValue) {
  if (!canWrite("const Blob&")) return;
  // A null buffer or a size below 1 is written as an empty blob, so the size in front and the
  // bytes that follow always agree.
  const long lSize = aValue.getData() != nullptr && aValue.getSize() > 0 ? aValue.getSize() : 0;
  serialize(lSize);
  write(aValue.getData(), lSize);
}

void Serializer::serialize(const ObjectID& aValue) {
  if (!canWrite("const ObjectID&")) return;
  // The size goes first so that a reader expecting another size can step over the bytes, as
  // readObjectID does.
  serialize(aValue.getSize());
  write(aValue.getData(), aValue.getSize());
}

void Serializer::serialize(const ACE_CString& aValue) {
  if (!canWrite("const ACE_CString&")) return;
  // The length counts bytes without a terminator: the text Nope becomes 04 00 00 00 4E 6F 70 65.
  serialize(static_cast<long>(aValue.length()));
  write(aValue.c_str(), static_cast<long>(aValue.length()));
}

// Writes a present flag, the type name and then the object's own body. The name must precede the
// body because the reader needs it to create the right class. A null pointer is the flag 0 alone.
void Serializer::serialize(const RemoteObject* aValue) {
  if (!canWrite("const RemoteObject*")) return;
  if (aValue == nullptr) {
    // The L suffix selects the long overload; a plain 0 would fit several overloads equally well
    // and not compile.
    serialize(0L);
    return;
  }
  serialize(1L);
  serialize(aValue->getType());
  aValue->serialize(*this);
}

void Serializer::serialize(const ACE_WString& aValue) {
  if (!canWrite("const ACE_WString&")) return;
  const long lCount = static_cast<long>(aValue.length());
  // The prefix counts bytes, not characters: three characters give 12, followed by three 32-bit
  // units. The fixed unit keeps the format independent of the platform's wide character size.
  serialize(lCount * 4);
  for (long i = 0; i < lCount; ++i) {
    const std::uint32_t lUnit = static_cast<std::uint32_t>(aValue[static_cast<size_t>(i)]);
    write(&lUnit, sizeof lUnit);
  }
}

void Serializer::serialize(const FlexVar& aValue) {
  if (!canWrite("const FlexVar&")) return;
  // The kind goes first as a number, which makes the enum values part of the format. For
  // FlexVar_None nothing follows it.
  const long lType = static_cast<long>(aValue.getType());
  serialize(lType);
  switch (aValue.getType()) {
    case FlexVar::FlexVar_None: break;
    case FlexVar::FlexVar_Bool: serialize(aValue.getBool()); break;
    // The analyser's char is unsigned, so the byte is widened without sign.
    case FlexVar::FlexVar_Char: serialize(static_cast<long>(static_cast<unsigned char>(aValue.getChar()))); break;
    case FlexVar::FlexVar_UChar: serialize(static_cast<long>(aValue.getUChar())); break;
    case FlexVar::FlexVar_Short: serialize(static_cast<long>(aValue.getShort())); break;
    case FlexVar::FlexVar_UShort: serialize(static_cast<long>(aValue.getUShort())); break;
    case FlexVar::FlexVar_Int: serialize(static_cast<long>(aValue.getInt())); break;
    // The unsigned overload matches readULong on the other side, so values above 2147483647 come
    // back unchanged.
    case FlexVar::FlexVar_UInt: serialize(static_cast<unsigned long>(aValue.getUInt())); break;
    case FlexVar::FlexVar_Long: serialize(aValue.getLong()); break;
    case FlexVar::FlexVar_ULong: serialize(aValue.getULong()); break;
    // Widening a float to double is exact, so narrowing it again on reading gives the same value.
    case FlexVar::FlexVar_Float: serialize(static_cast<double>(aValue.getFloat())); break;
    case FlexVar::FlexVar_Double: serialize(aValue.getDouble()); break;
    case FlexVar::FlexVar_CString: serialize(aValue.getCString()); break;
    case FlexVar::FlexVar_WString: serialize(aValue.getWString()); break;
    case FlexVar::FlexVar_DateTime: serialize(aValue.getDateTime()); break;
    case FlexVar::FlexVar_Blob: serialize(aValue.getBlob()); break;
    case FlexVar::FlexVar_ObjectID: serialize(aValue.getObjectID()); break;
    default:
      ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::serialize: Invalid FlexVar type [%d] to serialize\n"), static_cast<int>(lType)));
      break;
  }
}

// ---- reading: checked primitives ----

bool Serializer::readLong(long& aValue) const { return canRead("long&") && readRawInt32(aValue); }

// Differs from readRawInt32 in widening without sign: FF FF FF FF becomes 4294967295.
bool Serializer::readULong(unsigned long& aValue) const {
  if (!canRead("unsigned long&")) return false;
  std::uint32_t lValue;
  if (!read(&lValue, sizeof lValue)) return false;
  aValue = lValue;
  return true;
}

bool Serializer::readDouble(double& aValue) const {
  if (!canRead("double&")) return false;
  double lValue;
  if (!read(&lValue, sizeof lValue)) return false;
  aValue = lValue;
  return true;
}

bool Serializer::readBool(bool& aValue) const {
  if (!canRead("bool&")) return false;
  unsigned char lValue;
  if (!read(&lValue, 1)) return false;
  aValue = lValue != 0;
  return true;
}

bool Serializer::readCString(ACE_CString& aValue) const {
  if (!canRead("ACE_CString&")) return false;
  long lLength = 0;
  if (!readCount(lLength, 1, "ACE_CString&")) return false;
  // The additional byte stays zero and ends the text, also for length 0 or when the stream holds
  // no zero byte.
  std::vector<char> lText(static_cast<size_t>(lLength) + 1, '\0');
  if (!read(lText.data(), lLength)) return false;
  // The text ends at its first zero byte, although all bytes are consumed.
  aValue = lText.data();
  return true;
}

bool Serializer::readWString(ACE_WString& aValue) const {
  if (!canRead("ACE_WString&")) return false;
  long lBytes = 0;
  if (!readCount(lBytes, 1, "ACE_WString&")) return false;
  const long lCount = lBytes / 4;  // a remainder of 1-3 bytes stays unread
  std::vector<std::uint32_t> lUnits(static_cast<size_t>(lCount));
  if (!read(lUnits.data(), lCount * 4)) return false;
  // Each unit is converted one by one; copying the raw bytes would fail where the wide character
  // has 16 bits.
  std::vector<ACE_WSTRING_TYPE> lChars(lUnits.begin(), lUnits.end());
  // Built with an explicit length, so zero units stay part of the string.
  aValue = ACE_WString(lChars.data(), lChars.size());
  return true;
}

bool Serializer::readBlob(Blob& aValue) const {
  if (!canRead("Blob&")) return false;
  long lSize = 0;
  if (!readCount(lSize, 1, "Blob&")) return false;
  // An empty blob still asks for one byte, so that a null result means a failed allocation and not
  // a size of 0.
  unsigned char* lData = Blob::allocate(lSize > 0 ? lSize : 1);
  if (lData == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::deserialize(Blob&): could not allocate [%d] bytes\n"), static_cast<int>(lSize)));
    return false;
  }
  // The buffer belongs to this function until setData takes it, so a failed read has to give it
  // back here.
  if (!read(lData, lSize)) {
    Blob::deallocates(lData);
    return false;
  }
  aValue.setData(lData, lSize, true);
  return true;
}

bool Serializer::readObjectID(ObjectID& aValue) const {
  if (!canRead("ObjectID&")) return false;
  long lSize = 0;
  if (!readCount(lSize, 1, "ObjectID&")) return false;
  if (lSize != aValue.getSize()) {
    // Consumed so the stream stays in step, but never copied into the 16-byte identifier.
    if (mOutStream->skipData(lSize) != 0) return false;
    // An identifier of another size counts as read: the result is true with an empty aValue, and
    // the caller goes on with the next field.
    aValue.setEmpty();
    return true;
  }
  unsigned char lData[16];
  if (!read(lData, lSize)) return false;
  aValue.setData(lData, lSize);
  return true;
}

bool Serializer::readDateTime(ACE_Date_Time& aValue) const {
  if (!canRead("ACE_Date_Time&")) return false;
  bool lComplete = true;
  long lFields[8];
  for (long& lField : lFields) {
    long lScratch = 0;
    // The read stands left of && so that it runs even after an earlier failure. With 20 bytes
    // left, day to minute are read, second, microsec and weekday become 0, and the result is
    // false.
    lComplete = readRawInt32(lScratch) && lComplete;
    lField = lScratch;
  }
  aValue.day(lFields[0]);
  aValue.month(lFields[1]);
  aValue.year(lFields[2]);
  aValue.hour(lFields[3]);
  aValue.minute(lFields[4]);
  aValue.second(lFields[5]);
  aValue.microsec(lFields[6]);
  aValue.weekday(lFields[7]);
  return lComplete;
}

// Reads the kind and then the value in the form that serialize(const FlexVar&) chose for it.
// aValue changes only after its value was read completely. An unknown kind fails with just its
// four bytes consumed.
bool Serializer::readFlexVar(FlexVar& aValue) const {
  if (!canRead("FlexVar&")) return false;
  long lType = 0;
  if (!readRawInt32(lType)) return false;
  long lLong = 0;
  unsigned long lULong = 0;
  switch (lType) {
    case FlexVar::FlexVar_None: return true;
    case FlexVar::FlexVar_Bool: {
      bool lValue = false;
      if (!readBool(lValue)) return false;
      aValue.setBool(lValue);
      return true;
    }
    case FlexVar::FlexVar_Char:
      if (!readRawInt32(lLong)) return false;
      // The byte travels as 0 to 255. The cast restores its bit pattern, so 233 becomes -23 where
      // char is signed.
      aValue.setChar(static_cast<char>(static_cast<unsigned char>(lLong & 0xFF)));
      return true;
    case FlexVar::FlexVar_UChar:
      if (!readRawInt32(lLong)) return false;
      aValue.setUChar(static_cast<unsigned char>(lLong & 0xFF));
      return true;
    case FlexVar::FlexVar_Short:
      if (!readRawInt32(lLong)) return false;
      // A short of -2 arrives as the long -2; the mask leaves 65534, which as a short is -2 again.
      aValue.setShort(static_cast<short>(static_cast<std::uint16_t>(lLong & 0xFFFF)));
      return true;
    case FlexVar::FlexVar_UShort:
      if (!readRawInt32(lLong)) return false;
      aValue.setUShort(static_cast<unsigned short>(lLong & 0xFFFF));
      return true;
    case FlexVar::FlexVar_Int:
      if (!readRawInt32(lLong)) return false;
      aValue.setInt(static_cast<int>(lLong));
      return true;
    case FlexVar::FlexVar_UInt:
      if (!readULong(lULong)) return false;
      aValue.setUInt(static_cast<unsigned int>(lULong));
      return true;
    case FlexVar::FlexVar_Long:
      if (!readRawInt32(lLong)) return false;
      aValue.setLong(lLong);
      return true;
    case FlexVar::FlexVar_ULong:
      if (!readULong(lULong)) return false;
      aValue.setULong(lULong);
      return true;
    case FlexVar::FlexVar_Float: {
      double lValue = 0;
      if (!readDouble(lValue)) return false;
      aValue.setFloat(static_cast<float>(lValue));
      return true;
    }
    case FlexVar::FlexVar_Double: {
      double lValue = 0;
      if (!readDouble(lValue)) return false;
      aValue.setDouble(lValue);
      return true;
    }
    // The owning kinds read into a new object that the FlexVar adopts only when the read succeeded.
    case FlexVar::FlexVar_CString: {
      std::unique_ptr<ACE_CString> lValue(new ACE_CString);
      if (!readCString(*lValue)) return false;
      // release() passes the pointer on, while the failure return above lets the unique_ptr delete
      // the object.
      aValue.setCString(lValue.release());
      return true;
    }
    case FlexVar::FlexVar_WString: {
      std::unique_ptr<ACE_WString> lValue(new ACE_WString);
      if (!readWString(*lValue)) return false;
      aValue.setWString(lValue.release());
      return true;
    }
    case FlexVar::FlexVar_DateTime: {
      std::unique_ptr<ACE_Date_Time> lValue(new ACE_Date_Time);
      if (!readDateTime(*lValue)) return false;
      aValue.setDateTime(lValue.release());
      return true;
    }
    case FlexVar::FlexVar_Blob: {
      std::unique_ptr<Blob> lValue(new Blob);
      if (!readBlob(*lValue)) return false;
      aValue.setBlob(lValue.release());
      return true;
    }
    case FlexVar::FlexVar_ObjectID: {
      std::unique_ptr<ObjectID> lValue(new ObjectID);
      if (!readObjectID(*lValue)) return false;
      aValue.setObjectID(lValue.release());
      return true;
    }
    default:
      ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::deserialize: Invalid FlexVar type [%d] to serialize\n"), static_cast<int>(lType)));
      return false;
  }
}

// ---- reading: the void family ----

void Serializer::deserialize(unsigned long& aValue) const { readULong(aValue); }

// The void functions drop the success flag. After a failed read a plain value keeps its old
// content, so callers should set it beforehand; a date-time instead gets zeros for the missing
// fields.
void Serializer::deserialize(long& aValue) const { readLong(aValue); }

void Serializer::deserialize(double& aValue) const { readDouble(aValue); }

void Serializer::deserialize(bool& aValue) const { readBool(aValue); }

void Serializer::deserialize(ACE_Date_Time& aValue) const { readDateTime(aValue); }

void Serializer::deserialize(Serializable& aValue) const {
  if (!canRead("Serializable&")) return;
  aValue.deserialize(*this);
}

void Serializer::deserialize(Blob& aValue) const { readBlob(aValue); }

void Serializer::deserialize(ObjectID& aValue) const { readObjectID(aValue); }

void Serializer::deserialize(ACE_WString& aValue) const { readWString(aValue); }

void Serializer::deserialize(ACE_CString& aValue) const { readCString(aValue); }

void Serializer::deserialize(FlexVar& aValue) const { readFlexVar(aValue); }

// Creates the object named in the stream, lets it read its own body and leaves it to the caller to
// delete. The result is null for a zero flag, a failed read of flag or name, too deep nesting or
// an unusable type. In the last two cases the stream stands at the start of the unread body.
void Serializer::deserialize(RemoteObject*& aValue) const {
  if (!canRead("RemoteObject*&")) return;
  aValue = nullptr;
  long lPresent = 0;
  if (!readRawInt32(lPresent) || lPresent == 0) {
    return;
  }
  ACE_CString lTypeName;
  if (!readCString(lTypeName)) {
    return;
  }
  // Bodies can hold further remote objects that lead back here, so without a limit a deeply nested
  // stream could exhaust the stack. The name is read beforehand so that the message can show it.
  if (mObjectDepth >= mMaxObjectDepth) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::deserialize: remote object [%s] nested deeper than [%d], not read\n"),
               lTypeName.c_str(), mMaxObjectDepth));
    return;
  }
  Clone* lClone = CLONEFACTORY::instance()->createObject(lTypeName);
  RemoteObject* lObject = dynamic_cast<RemoteObject*>(lClone);
  if (lObject == nullptr) {
    // The cast gives null both for a missing clone and for one that is not a RemoteObject; delete
    // does nothing in the first case and frees the clone in the second.
    delete lClone;
    ACE_ERROR((LM_ERROR, ACE_TEXT("%t Serializer::deserialize: can not create remote object of CLONEFACTORY[%s]\n"),
               lTypeName.c_str()));
    return;
  }
  // The depth counts the objects being read at this moment. It falls again after each body, so
  // objects side by side do not add up, only those inside one another.
  ++mObjectDepth;
  lObject->deserialize(*this);
  --mObjectDepth;
  aValue = lObject;
}
