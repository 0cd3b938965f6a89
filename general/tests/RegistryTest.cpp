// The CloneFactory (prototypes by type name) and the ObjectMap with its identifiable objects.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Argument.h"
#include "CloneFactory.h"
#include "CustomData.h"
#include "IdentifiableRemoteObject.h"
#include "CapturedLog.h"
#include "ObjectMap.h"
#include "StreamTestUtil.h"

namespace {

// A prototype that counts its live instances and carries a tag telling prototypes apart.
class Counted : public Clone {
 public:
  explicit Counted(int aTag) : mTag(aTag) { ++sLive; }
  // Copies have to count as well, since their destructor counts down; otherwise each clone would
  // lower sLive by one too many.
  Counted(const Counted& aObject) : Clone(), mTag(aObject.mTag) { ++sLive; }
  ~Counted() override { --sLive; }
  Clone* clone() const override { return new Counted(*this); }
  const ACE_CString& getType() const override { return sType; }
  int mTag;
  // Atomic because the concurrent test creates and deletes instances on several threads.
  static std::atomic<int> sLive;
  static const ACE_CString sType;
};
std::atomic<int> Counted::sLive{0};
const ACE_CString Counted::sType("Counted");

// The static cast checks nothing, so the object must be a non-null Counted.
int tagOf(const Clone* aObject) { return static_cast<const Counted*>(aObject)->mTag; }

TEST(CloneFactoryTest, UnknownNameIsNullThenEachCreateIsANewObject) {
  CloneFactory lFactory;
  EXPECT_EQ(lFactory.createObject("Counted"), nullptr);
  EXPECT_EQ(lFactory.registerObject(new Counted(1)), 0);
  std::unique_ptr<Clone> a(lFactory.createObject("Counted"));
  std::unique_ptr<Clone> b(lFactory.createObject("Counted"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(lFactory.createObject("counted"), nullptr);  // names are case-sensitive
}

TEST(CloneFactoryTest, SecondRegistrationReplacesAndDeletesTheFirst) {
  // Taken as a base value, so the test does not depend on the counter being 0 at its start.
  const int lBefore = Counted::sLive;
  {
    CloneFactory lFactory;
    EXPECT_EQ(lFactory.registerObject(new Counted(1)), 0);
    EXPECT_EQ(lFactory.registerObject(new Counted(2)), 0);
    // Two prototypes were made but one is alive, so the second registration deleted the first.
    EXPECT_EQ(Counted::sLive, lBefore + 1);
    std::unique_ptr<Clone> lMade(lFactory.createObject("Counted"));
    EXPECT_EQ(tagOf(lMade.get()), 2);
  }
  EXPECT_EQ(Counted::sLive, lBefore);  // the factory deleted its prototype
}

// The reference overload clones its argument, whereas the pointer overload takes it over. That is
// why an object on the stack may be passed here and its later change to 8 does not reach the
// factory's copy.
TEST(CloneFactoryTest, ReferenceFormKeepsTheCallersObject) {
  CloneFactory lFactory;
  Counted lMine(7);
  EXPECT_EQ(lFactory.registerObject(static_cast<const Clone&>(lMine)), 0);
  lMine.mTag = 8;  // still ours and usable; the factory holds its own clone
  std::unique_ptr<Clone> lMade(lFactory.createObject("Counted"));
  EXPECT_EQ(tagOf(lMade.get()), 7);
}

TEST(CloneFactoryTest, NullAndAlreadyRegisteredPointers) {
  CloneFactory lFactory;
  // The cast picks the pointer overload, the one that can receive null.
  EXPECT_EQ(lFactory.registerObject(static_cast<Clone*>(nullptr)), -1);
  EXPECT_EQ(lFactory.createObject("Counted"), nullptr);
  Counted* lPrototype = new Counted(3);
  lFactory.registerObject(lPrototype);
  // Registering the very prototype again must not leave the factory holding a deleted object.
  EXPECT_GE(lFactory.registerObject(lPrototype), 0);
  std::unique_ptr<Clone> lMade(lFactory.createObject("Counted"));
  EXPECT_EQ(tagOf(lMade.get()), 3);
  // Nor may registering a reference to the factory's own prototype.
  EXPECT_GE(lFactory.registerObject(static_cast<const Clone&>(*lPrototype)), 0);
  std::unique_ptr<Clone> lAgain(lFactory.createObject("Counted"));
  EXPECT_EQ(tagOf(lAgain.get()), 3);
}

// Threads 0 and 2 keep replacing the prototype while 1 and 3 clone it. A clone must not be taken
// from a prototype that is just being deleted. Once all threads have ended, the last registration
// is complete, so the final create has to succeed.
TEST(CloneFactoryTest, ConcurrentRegistrationAndCreation) {
  CloneFactory lFactory;
  lFactory.registerObject(new Counted(0));
  std::vector<std::thread> lThreads;
  std::atomic<int> lMissing{0};
  for (int t = 0; t < 4; ++t) {
    lThreads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (t % 2 == 0) {
          lFactory.registerObject(new Counted(i));
        } else {
          std::unique_ptr<Clone> lMade(lFactory.createObject("Counted"));
          if (!lMade) ++lMissing;  // possible in the gap between removal and insertion
        }
      }
    });
  }
  for (std::thread& lThread : lThreads) lThread.join();
  std::unique_ptr<Clone> lFinal(lFactory.createObject("Counted"));
  EXPECT_NE(lFinal, nullptr);
}

// ---- identifiable objects ----

class Tracked : public IdentifiableRemoteObject {
 public:
  Tracked() = default;
  explicit Tracked(long aValue) : mValue(aValue) {}
  Clone* clone() const override { return new Tracked(*this); }
  const ACE_CString& getType() const override { return sType; }
  // Writes the value before the identifier; deserialize must read them in the same order.
  void serialize(Serializer& aSer) const override {
    aSer.serialize(mValue);
    aSer.serialize(mObjectID);
  }
  void deserialize(const Serializer& aSer) override {
    aSer.deserialize(mValue);
    // The base class reads the identifier and moves the object's entry in the object map to it.
    IdentifiableRemoteObject::deserialize(aSer);
  }
  long mValue = 0;
  static const ACE_CString sType;
};
const ACE_CString Tracked::sType("Tracked");

// The map is a single instance for the whole process, so entries from other tests may be in it and
// each test looks up only its own identifiers.
ObjectMap& objects() { return *OBJECTMAP::instance(); }

Bytes bytesOf(const Tracked& aObject) {
  // The pointer form adds the present flag and type name, which tests reading into an existing
  // object have to step over.
  return writeBytes([&](Serializer& s) { s.serialize(static_cast<const RemoteObject*>(&aObject)); });
}

class IdentifiableTest : public ::testing::Test {
 protected:
  // Reading through a RemoteObject pointer creates the object by name, so "Tracked" needs a
  // prototype in the factory.
  void SetUp() override { CLONEFACTORY::instance()->registerObject(new Tracked); }
};

// A copy must not share the identifier of its source, since the map finds one object for each
// identifier. This holds for the copy constructor and for clone(), which uses it.
TEST_F(IdentifiableTest, NewAndCopiedObjectsHaveTheirOwnIdentifiers) {
  Tracked a(1);
  Tracked b(a);
  EXPECT_FALSE(a.getObjectID().isEmpty());
  EXPECT_NE(a.getObjectID(), b.getObjectID());
  EXPECT_EQ(objects().getObject(a.getObjectID()), &a);
  EXPECT_EQ(objects().getObject(b.getObjectID()), &b);
  std::unique_ptr<Clone> c(a.clone());
  EXPECT_NE(static_cast<Tracked*>(c.get())->getObjectID(), a.getObjectID());
}

TEST_F(IdentifiableTest, DestroyedObjectIsNoLongerFound) {
  ObjectID lID;
  {
    Tracked a;
    // The identifier is copied out because the object is gone when it is looked up again.
    lID = a.getObjectID();
    ASSERT_EQ(objects().getObject(lID), &a);
  }
  EXPECT_EQ(objects().getObject(lID), nullptr);
}

TEST_F(IdentifiableTest, ReadingMovesTheObjectToTheIdentifierRead) {
  ObjectID lSent;
  Bytes lBytes;
  {
    // The source ends before the bytes are read, which frees its identifier for the target to
    // register.
    Tracked lSource(5);
    lSent = lSource.getObjectID();
    lBytes = bytesOf(lSource);
  }
  Tracked lTarget;
  const ObjectID lOld = lTarget.getObjectID();
  // Flag and type name are read by hand so that the body goes into lTarget; the RemoteObject
  // overload would create a new object instead.
  readBytes(lBytes, [&](const Serializer& s) {
    long lPresent = 0;
    ACE_CString lType;
    s.deserialize(lPresent);
    s.deserialize(lType);
    s.deserialize(static_cast<Serializable&>(lTarget));
  });
  EXPECT_EQ(lTarget.mValue, 5);
  EXPECT_EQ(lTarget.getObjectID(), lSent);
  EXPECT_EQ(objects().getObject(lSent), &lTarget);
  EXPECT_EQ(objects().getObject(lOld), nullptr);
}

// Two objects end up with the same identifier value, but the map keeps the one registered first.
// Removal therefore has to compare the pointer too, not just the identifier.
TEST_F(IdentifiableTest, ReadObjectCannotTakeOverALiveIdentifier) {
  Tracked lLive(1);
  const ObjectID lID = lLive.getObjectID();
  testsupport::ThreadLogCapture lLog;
  RemoteObject* lRead = nullptr;
  readBytes(bytesOf(lLive), [&](const Serializer& s) { s.deserialize(lRead); });
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(static_cast<Tracked*>(lRead)->getObjectID(), lID);
  EXPECT_EQ(objects().getObject(lID), &lLive);
  EXPECT_TRUE(lLog.contains("was already registered by [Tracked]")) << lLog.text();
  // Neither an explicit unregistration of the impostor nor its end may remove the live object's entry.
  EXPECT_EQ(objects().unregisterObject(static_cast<Tracked*>(lRead)), -1);
  EXPECT_TRUE(lLog.contains("Pointer and ObjectID not matching")) << lLog.text();
  EXPECT_EQ(objects().getObject(lID), &lLive);
  // The destructor runs with an identifier that the map assigns to lLive, and that entry must
  // survive.
  delete lRead;
  EXPECT_EQ(objects().getObject(lID), &lLive);
}

// With the option set, reading still takes over the identifier but does not register it. The old
// entry goes as well, so afterwards the object cannot be found under either identifier.
TEST_F(IdentifiableTest, SkipOptionKeepsTheReadObjectOutOfTheMap) {
  Bytes lBytes;
  ObjectID lSent;
  {
    Tracked lSource(9);
    lSent = lSource.getObjectID();
    lBytes = bytesOf(lSource);
  }
  Tracked lTarget;
  const ObjectID lOld = lTarget.getObjectID();
  OutStream lStream(true, lBytes.data(), static_cast<long>(lBytes.size()));
  Serializer lSer(&lStream, 0);
  EXPECT_FALSE(IdentifiableRemoteObject::skipRegisterObjectToObjectMap(lSer));
  // Has to come before the read, because the option travels in the Serializer's custom data and is
  // looked up during it.
  IdentifiableRemoteObject::setOptionSkipRegisterObjectToObjectMap(lSer);
  EXPECT_TRUE(IdentifiableRemoteObject::skipRegisterObjectToObjectMap(lSer));
  long lPresent = 0;
  ACE_CString lType;
  lSer.deserialize(lPresent);
  lSer.deserialize(lType);
  lTarget.deserialize(lSer);
  EXPECT_EQ(lTarget.getObjectID(), lSent);
  EXPECT_EQ(objects().getObject(lSent), nullptr);
  EXPECT_EQ(objects().getObject(lOld), nullptr);
}

TEST_F(IdentifiableTest, SkipOptionValueMustBeTrue) {
  InStream lIn;
  Serializer lSer(&lIn, 0);
  CustomData* lData = new CustomData;
  lData->addArgument(new InArgument(IdentifiableRemoteObject::mCustomDataArgSkipRegisterObject, FlexVar(false)));
  // The Serializer owns lData from here and deletes it, so the test does not.
  lSer.setCustomData(lData);
  EXPECT_FALSE(IdentifiableRemoteObject::skipRegisterObjectToObjectMap(lSer));
  // Adds a second argument of the same name behind the one that says false.
  IdentifiableRemoteObject::setOptionSkipRegisterObjectToObjectMap(lSer);
  // The first argument of the name decides, and it still says false.
  EXPECT_FALSE(IdentifiableRemoteObject::skipRegisterObjectToObjectMap(lSer));
}

// A new identifier replaces the old one in the map, and lMap records the pair. References that
// still hold the old value can then be translated.
TEST_F(IdentifiableTest, RecreatedIdentifierIsRegisteredAndRecorded) {
  Tracked a;
  const ObjectID lOld = a.getObjectID();
  ObjectIDMap lMap;
  a.reCreateObjectID(lMap);
  EXPECT_NE(a.getObjectID(), lOld);
  EXPECT_EQ(objects().getObject(a.getObjectID()), &a);
  EXPECT_EQ(objects().getObject(lOld), nullptr);
  ObjectID lTranslated = lOld;
  lMap.translate(lTranslated);
  EXPECT_EQ(lTranslated, a.getObjectID());
}

// Walks through the results in an order that matters: an object registers itself when created, so
// registering it again gives 1. The first removal gives 0, the next -1, and only then does
// registering give 0.
TEST_F(IdentifiableTest, ExplicitUnregisterResults) {
  testsupport::ThreadLogCapture lLog;
  EXPECT_EQ(objects().registerObject(nullptr), -1);
  EXPECT_TRUE(lLog.contains("ObjectMap::registerObject: Null pointer for aObjectID, not registered!"));
  EXPECT_EQ(objects().unregisterObject(nullptr), -1);
  EXPECT_TRUE(lLog.contains("ObjectMap::unregisterObject: Null pointer for aObjectID, not unregistered!"));
  Tracked a;
  EXPECT_EQ(objects().registerObject(&a), 1);  // already there, unchanged
  EXPECT_EQ(objects().unregisterObject(&a), 0);
  EXPECT_EQ(objects().unregisterObject(&a), -1);
  EXPECT_TRUE(lLog.contains("Error[-1] occured for aObject")) << lLog.text();
  EXPECT_EQ(objects().registerObject(&a), 0);
  // Empties the map while the object is still alive, so its destructor later finds no entry for
  // it.
  objects().clear();
  EXPECT_EQ(objects().getObject(a.getObjectID()), nullptr);
}

// Each thread makes 500 pairs of an object and its copy. Both must be found while they live, and
// the copy's identifier must be gone once the inner scope has ended. Failures are counted in
// atomics and checked after the join.
TEST_F(IdentifiableTest, ObjectsMadeAndDroppedOnManyThreads) {
  std::vector<std::thread> lThreads;
  std::atomic<int> lNotFound{0};
  std::atomic<int> lStillFound{0};
  for (int t = 0; t < 4; ++t) {
    lThreads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        // Declared outside the inner scope so that it outlives both objects for the second lookup.
        ObjectID lID;
        {
          Tracked a(i);
          Tracked b(a);
          lID = b.getObjectID();
          if (objects().getObject(a.getObjectID()) != &a || objects().getObject(lID) != &b) ++lNotFound;
        }
        if (objects().getObject(lID) != nullptr) ++lStillFound;
      }
    });
  }
  for (std::thread& lThread : lThreads) lThread.join();
  EXPECT_EQ(lNotFound, 0);
  EXPECT_EQ(lStillFound, 0);
}

}  // namespace
