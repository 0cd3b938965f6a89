/*
 * Holds a 128-bit identifier as four 32-bit words, with a text form built on demand, and a
 * mutex-guarded map from old identifiers to new ones. Identifiers come from ACE's UUID generator,
 * from 16 raw bytes or from 36-character text, and four zero words stand for the empty one. Code
 * that changes the words also calls invalidate(), because toString() keeps its text between calls.
 * ObjectIDMap works on whole ObjectID values, and translate() replaces the caller's identifier in
 * place.
 */
#include "ObjectID.h"

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>
#include <ace/UUID.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool ObjectID::mGeneratorInitialized = false;
const ObjectID ObjectID::mNull;

ObjectID::ObjectID() : mUUID{0, 0, 0, 0}, mStr(nullptr), mBuildString(true) {}

// The text is not taken over: each object deletes its own mStr, so sharing the pointer would free
// it twice. The copy builds its text at its first toString().
ObjectID::ObjectID(const ObjectID& aObject) : mStr(nullptr), mBuildString(true) {
  std::memcpy(mUUID, aObject.mUUID, sizeof(mUUID));
}

ObjectID& ObjectID::operator=(const ObjectID& aObject) {
  if (this != &aObject) {
    std::memcpy(mUUID, aObject.mUUID, sizeof(mUUID));
    invalidate();
  }
  return *this;
}

ObjectID::~ObjectID() { delete mStr; }

bool ObjectID::operator==(const ObjectID& aObject) const {
  return mUUID[0] == aObject.mUUID[0] && mUUID[1] == aObject.mUUID[1] && mUUID[2] == aObject.mUUID[2] &&
         mUUID[3] == aObject.mUUID[3];
}

bool ObjectID::operator!=(const ObjectID& aObject) const { return !(*this == aObject); }

bool ObjectID::isEmpty() const { return (mUUID[0] | mUUID[1] | mUUID[2] | mUUID[3]) == 0; }

const ObjectID& ObjectID::setEmpty() {
  std::memset(mUUID, 0, sizeof(mUUID));
  invalidate();
  return *this;
}

// Only the first word counts, so identifiers that differ in later words alone collide and are told
// apart by operator==.
long ObjectID::hash() const { return static_cast<long>(mUUID[0]); }

const unsigned char* ObjectID::getData() const { return reinterpret_cast<const unsigned char*>(mUUID); }

// Anything but exactly 16 non-null bytes gives the empty identifier instead of keeping the old
// one. The bytes are copied straight into the words, so they must be in the host's byte order, as
// getData() hands them out.
void ObjectID::setData(const unsigned char* aData, long aSize) {
  if (aSize == 16 && aData != nullptr)
    std::memcpy(mUUID, aData, sizeof(mUUID));
  else
    std::memset(mUUID, 0, sizeof(mUUID));
  invalidate();
}

void ObjectID::generateObjectID() {
  ACE_Utils::UUID_Generator* generator = ACE_Utils::UUID_GENERATOR::instance();
  // Initialised once per process; a function-local static also makes a raced first call safe.
  static const bool initialized = [generator] {
    generator->init();
    mGeneratorInitialized = true;
    return true;
  }();
  (void)initialized;
  // Version 1 (time-based) with the reserved bits left zero, as identifiers always were.
  ACE_Utils::UUID uuid;
  generator->generate_UUID(uuid, 0x0001, 0x00);
  const ACE_Utils::UUID_Node::Node_ID& node = uuid.node().node_ID();
  mUUID[0] = uuid.time_low();
  // Packed so that toString() prints the UUID fields in their usual order: time_mid 0x1234 and
  // time_hi_and_version 0x1abc give 0x12341abc, printed as "1234-1abc".
  mUUID[1] = (std::uint32_t(uuid.time_mid()) << 16) | uuid.time_hi_and_version();
  mUUID[2] = (std::uint32_t(uuid.clock_seq_hi_and_reserved()) << 24) | (std::uint32_t(uuid.clock_seq_low()) << 16) |
             (std::uint32_t(node[0]) << 8) | node[1];
  mUUID[3] = (std::uint32_t(node[2]) << 24) | (std::uint32_t(node[3]) << 16) | (std::uint32_t(node[4]) << 8) | node[5];
  invalidate();
}

// The returned string belongs to this object and its content is rewritten by the first call after
// a change. A caller that needs the text for longer must copy it.
const ACE_CString* ObjectID::toString() const {
  if (mBuildString || mStr == nullptr) {
    // The text takes 36 characters and a terminator: 32 hexadecimal digits and four hyphens.
    char text[40];
    std::snprintf(text, sizeof(text), "%8.8x-%4.4x-%4.4x-%4.4x-%4.4x%8.8x", mUUID[0], mUUID[1] >> 16,
                  mUUID[1] & 0xFFFFu, mUUID[2] >> 16, mUUID[2] & 0xFFFFu, mUUID[3]);
    if (mStr == nullptr)
      mStr = new ACE_CString(text);
    else
      *mStr = text;
    mBuildString = false;
  }
  return mStr;
}

namespace {

// One hexadecimal group at a fixed position; false unless every character of it was consumed.
bool hexGroup(const char* aText, size_t aStart, size_t aLength, std::uint32_t& aValue) {
  std::string group(aText + aStart, aLength);
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(group.c_str(), &end, 16);
  if (end != group.c_str() + group.size() || errno != 0) return false;
  aValue = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

// The groups start at 0, 9, 14, 19, 24 and 28, the layout toString() writes. A wrong length leaves
// the identifier empty, and a group that does not parse leaves its own bits zero while the others
// are still stored.
void ObjectID::setFromString(const ACE_CString& aString) {
  setEmpty();
  if (aString.length() != 36) return;
  const char* text = aString.c_str();
  std::uint32_t part = 0;
  if (hexGroup(text, 0, 8, part)) mUUID[0] = part;
  if (hexGroup(text, 9, 4, part)) mUUID[1] = part << 16;
  if (hexGroup(text, 14, 4, part)) mUUID[1] += part;
  if (hexGroup(text, 19, 4, part)) mUUID[2] = part << 16;
  if (hexGroup(text, 24, 4, part)) mUUID[2] += part;
  if (hexGroup(text, 28, 8, part)) mUUID[3] = part;
}

// ---------------------------------------------------------------------------

ObjectIDMap::ObjectIDMap() : mObjectIDs(2999) {}

ObjectIDMap::~ObjectIDMap() {
  ACE_GUARD(ACE_Thread_Mutex, guard, mLock);
  mObjectIDs.unbind_all();
}

long ObjectIDMap::add(const ObjectID& aOrgObjectID, const ObjectID& aNewObjectID) {
  ACE_GUARD_RETURN(ACE_Thread_Mutex, guard, mLock, -1);
  // An identifier that is already mapped gets the new target; rebind does not refuse duplicates.
  return mObjectIDs.rebind(aOrgObjectID, aNewObjectID);
}

// An empty identifier passes through silently. One that is not in the map stays unchanged and is
// logged, so the caller gets no result to check.
void ObjectIDMap::translate(ObjectID& aObjectID) const {
  if (aObjectID.isEmpty()) return;
  ACE_Guard<ACE_Thread_Mutex> guard(mLock);
  if (guard.locked()) {
    ObjectID found;
    if (mObjectIDs.find(aObjectID, found) == 0) {
      aObjectID = found;
      return;
    }
  }
  ACE_ERROR((LM_ERROR, "ObjectIDMap::translate: failed, aObjectID[%s] size[%d]\n", aObjectID.toString()->c_str(),
             static_cast<int>(mObjectIDs.current_size())));
}

long ObjectIDMap::unregisterObjectID(const ObjectID& aOrgObjectID) {
  ACE_GUARD_RETURN(ACE_Thread_Mutex, guard, mLock, -1);
  return mObjectIDs.unbind(aOrgObjectID) == 0 ? 0 : -1;
}

void ObjectIDMap::clear() {
  ACE_GUARD(ACE_Thread_Mutex, guard, mLock);
  mObjectIDs.unbind_all();
}
