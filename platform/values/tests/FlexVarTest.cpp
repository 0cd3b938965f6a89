// Kinds, construction, copying, getters and setters of FlexVar.
#include <gtest/gtest.h>

#include <ace/ACE.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "FlexVar.h"
#include "CapturedLog.h"
#include "osxLog.h"

namespace {

// Short test texts; the bound also keeps GCC from imagining a length of SIZE_MAX inside ACE's copy.
ACE_WString wide(const wchar_t* aText) { return ACE_WString(aText, std::min<size_t>(std::wcslen(aText), 256)); }

// Log level and ACE's debug switch for the life of the object.
class DebugLevel {
 public:
  // The old level and switch are read in the initializer list, before the body overwrites them.
  // The destructor can then restore both at the end of a test block, so a level set for one check
  // does not leak into the next.
  DebugLevel(unsigned int aLevel, bool aDebug) : level_(getLogLevel()), debug_(ACE::debug()) {
    setLogLevel(aLevel);
    ACE::debug(aDebug);
  }
  ~DebugLevel() {
    setLogLevel(level_);
    ACE::debug(debug_);
  }

 private:
  unsigned int level_;
  bool debug_;
};

TEST(FlexVar, KindNumbersAreFixed) {
  // The numbers travel in the serialized stream.
  EXPECT_EQ(FlexVar::FlexVar_None, 0);
  // The samples sit at both ends and at the borders around Long, Double and CString. If a kind
  // were inserted in the middle and pushed the later ones up, at least the last number, 16, would
  // no longer match.
  EXPECT_EQ(FlexVar::FlexVar_Bool, 1);
  EXPECT_EQ(FlexVar::FlexVar_Long, 8);
  EXPECT_EQ(FlexVar::FlexVar_Double, 11);
  EXPECT_EQ(FlexVar::FlexVar_CString, 12);
  EXPECT_EQ(FlexVar::FlexVar_ObjectID, 16);
}

// Overload resolution picks the kind, so the casts and suffixes matter: 7 is an int, 7u an
// unsigned int, 7L a long, and 1.5f a float while 1.5 is a double. Dropping a cast would test
// another constructor.
TEST(FlexVar, ConstructorsChooseTheArgumentsKind) {
  struct Case {
    FlexVar value;
    FlexVar::Type kind;
  };
  const Case cases[] = {
      {FlexVar(), FlexVar::FlexVar_None},
      {FlexVar(true), FlexVar::FlexVar_Bool},
      {FlexVar('a'), FlexVar::FlexVar_Char},
      {FlexVar(static_cast<unsigned char>(1)), FlexVar::FlexVar_UChar},
      {FlexVar(static_cast<short>(1)), FlexVar::FlexVar_Short},
      {FlexVar(static_cast<unsigned short>(1)), FlexVar::FlexVar_UShort},
      {FlexVar(7), FlexVar::FlexVar_Int},
      {FlexVar(7u), FlexVar::FlexVar_UInt},
      {FlexVar(7L), FlexVar::FlexVar_Long},
      {FlexVar(7UL), FlexVar::FlexVar_ULong},
      {FlexVar(1.5f), FlexVar::FlexVar_Float},
      {FlexVar(1.5), FlexVar::FlexVar_Double},
      {FlexVar(ACE_CString("x")), FlexVar::FlexVar_CString},
      {FlexVar(wide(L"x")), FlexVar::FlexVar_WString},
      {FlexVar(ACE_Date_Time(1, 2, 2024)), FlexVar::FlexVar_DateTime},
      {FlexVar(Blob()), FlexVar::FlexVar_Blob},
      {FlexVar(ObjectID()), FlexVar::FlexVar_ObjectID},
  };
  // The kind's name is appended to a failure because every row fails at the same place in the
  // source.
  for (const Case& c : cases) EXPECT_EQ(c.value.getType(), c.kind) << FlexVar::getTypeName(c.kind).c_str();
}

TEST(FlexVar, TypeNames) {
  EXPECT_STREQ(FlexVar::getTypeName(FlexVar::FlexVar_None).c_str(), "No FlexVar type");
  // 17 is one above ObjectID, the highest kind tested, and -3 lies below None. Both must yield the
  // text of None instead of reading outside the range of names.
  EXPECT_STREQ(FlexVar::getTypeName(static_cast<FlexVar::Type>(17)).c_str(), "No FlexVar type");
  EXPECT_STREQ(FlexVar::getTypeName(static_cast<FlexVar::Type>(-3)).c_str(), "No FlexVar type");
  EXPECT_STREQ(FlexVar::getTypeName(FlexVar::FlexVar_UShort).c_str(), "FlexVar_UShort");
  EXPECT_STREQ(FlexVar::getTypeName(FlexVar::FlexVar_ObjectID).c_str(), "FlexVar_ObjectID");
  EXPECT_STREQ(FlexVar(2.0).getTypeName().c_str(), "FlexVar_Double");
}

TEST(FlexVar, KindClasses) {
  // The kind decides, not the content: Bool does not count as numeric although Char does, and a
  // string holding a digit stays a string.
  EXPECT_FALSE(FlexVar(true).isNumeric());
  EXPECT_TRUE(FlexVar('c').isNumeric());
  EXPECT_TRUE(FlexVar(1.0).isNumeric());
  EXPECT_FALSE(FlexVar(ACE_CString("1")).isNumeric());
  EXPECT_TRUE(FlexVar(ACE_CString("1")).isString());
  EXPECT_TRUE(FlexVar(wide(L"1")).isString());
  EXPECT_FALSE(FlexVar(1).isString());
  // Passing a Type builds a variable of that kind with its default value; it does not store the
  // enumerator as an integer.
  EXPECT_TRUE(FlexVar(FlexVar::FlexVar_DateTime).isDate());
  EXPECT_FALSE(FlexVar(FlexVar::FlexVar_Blob).isDate());
}

TEST(FlexVar, DefaultValueOfEachKind) {
  // The loop runs through the kinds numbered 1 to 11, Bool to Double. Each holds a zero value at
  // first, which shows as a hash of 0.
  for (int k = FlexVar::FlexVar_Bool; k <= FlexVar::FlexVar_Double; ++k) {
    FlexVar v(static_cast<FlexVar::Type>(k));
    EXPECT_EQ(v.getType(), k);
    EXPECT_EQ(v.hash(), 0u) << k;
  }
  EXPECT_FALSE(FlexVar(FlexVar::FlexVar_Bool).getBool());
  EXPECT_EQ(FlexVar(FlexVar::FlexVar_CString).getCString().length(), 0u);
  EXPECT_EQ(FlexVar(FlexVar::FlexVar_WString).getWString().length(), 0u);
  EXPECT_TRUE(FlexVar(FlexVar::FlexVar_ObjectID).getObjectID().isEmpty());
  EXPECT_EQ(FlexVar(FlexVar::FlexVar_Blob).getBlob().getSize(), 0);
  // Kinds outside the table keep their number and a zero value.
  FlexVar odd(static_cast<FlexVar::Type>(40));
  // 40 is far above ObjectID's 16. The number survives construction, and the text form is empty,
  // as it is for None.
  EXPECT_EQ(odd.getType(), 40);
  EXPECT_EQ(odd.getValueAsString(), "");
}

TEST(FlexVar, DefaultDateTimeIsNow) {
  ACE_Date_Time before;
  FlexVar v(FlexVar::FlexVar_DateTime);
  // The reference points into v, so it is valid while v lives and keeps its kind.
  const ACE_Date_Time& now = v.getDateTime();
  EXPECT_EQ(now.year(), before.year());
  EXPECT_GE(now.month(), 1);
  EXPECT_LE(now.month(), 12);
  EXPECT_TRUE(v.isValidDate());
  // Within a minute of the clock read before it.
  const long a = before.hour() * 3600 + before.minute() * 60 + before.second();
  const long b = now.hour() * 3600 + now.minute() * 60 + now.second();
  // Adding 86400 before the modulo handles a midnight between the two readings. With a = 86399
  // (23:59:59) and b = 1 the difference is -86398, and (-86398 + 86400) % 86400 gives 2 seconds.
  EXPECT_LE(((b - a) + 86400) % 86400, 60);
}

TEST(FlexVar, StatusGettersAnswerOnlyTheirOwnKind) {
  FlexVar v(7);
  // 99 is a marker: the refused call must return -1 and leave the caller's variable as it was. An
  // int does not answer as a long, even though the value would fit.
  long asLong = 99;
  EXPECT_EQ(v.getLong(asLong), -1);
  EXPECT_EQ(asLong, 99);
  int asInt = 0;
  EXPECT_EQ(v.getInt(asInt), 0);
  EXPECT_EQ(asInt, 7);
  EXPECT_EQ(v.getInt(), 7);

  ACE_CString s("untouched");
  EXPECT_EQ(v.getCString(s), -1);
  EXPECT_STREQ(s.c_str(), "untouched");
  FlexVar text(ACE_CString("abc"));
  EXPECT_EQ(text.getCString(s), 0);
  EXPECT_STREQ(s.c_str(), "abc");

  ObjectID id;
  id.generateObjectID();
  FlexVar fid(id);
  ObjectID out;
  EXPECT_EQ(fid.getObjectID(out), 0);
  EXPECT_EQ(out, id);
  // out still holds the id from the successful call, so comparing it again proves that the failed
  // call did not clear it.
  EXPECT_EQ(FlexVar(1.0).getObjectID(out), -1);
  EXPECT_EQ(out, id);
}

TEST(FlexVar, LongKindsHoldThirtyTwoBits) {
  // The value is 2^32 + 5. The low 32 bits are kept, which leaves 5.
  FlexVar v(static_cast<long>(0x100000005L));  // wider than the analyser's long
  EXPECT_EQ(v.getLong(), 5);
  // The sign has to survive the 32-bit storage: -1 must not come back as 4294967295 where long is
  // wider.
  FlexVar n(-1L);
  EXPECT_EQ(n.getLong(), -1);
  FlexVar u(0xFFFFFFFFUL);
  EXPECT_EQ(u.getULong(), 0xFFFFFFFFUL);
  // The setter cuts in the same way as the constructor: 0x1FFFFFFFF loses its top bit and leaves
  // 0xFFFFFFFF.
  u.setULong(0x1FFFFFFFFUL);
  EXPECT_EQ(u.getULong(), 0xFFFFFFFFUL);
}

TEST(FlexVar, DirectGetterOfWrongKindGivesFallbackAndGatedMessage) {
  FlexVar v(7);
  {
    // Level 4 with the debug switch on opens the gate for the message. The inner block limits the
    // setting and the capture to this check.
    DebugLevel level(4, true);
    testsupport::ThreadLogCapture log;
    // A direct getter has no status to return, so a wrong kind yields an empty or zero value and
    // the message is the only sign of the mistake.
    EXPECT_EQ(v.getCString().length(), 0u);
    EXPECT_TRUE(log.contains(
        "FlexVar::getCString: It is only allowed to call this method if it is a CString, returning EmptyCString\n"))
        << log.text();
  }
  {
    DebugLevel level(3, true);  // the gate needs a level above 3
    testsupport::ThreadLogCapture log;
    EXPECT_EQ(v.getDouble(), 0.0);
    EXPECT_EQ(log.text(), "");
  }
  {
    DebugLevel level(9, false);  // and the debug switch
    testsupport::ThreadLogCapture log;
    // Level 9 alone is not enough: with the switch off, the getter still falls back to false but
    // writes nothing.
    EXPECT_FALSE(v.getBool());
    EXPECT_EQ(log.text(), "");
  }
  {
    DebugLevel level(4, true);
    testsupport::ThreadLogCapture log;
    EXPECT_TRUE(v.getObjectID().isEmpty());
    EXPECT_EQ(v.getBlob().getSize(), 0);
    // Type = 6 is the number of the Int kind that v holds, not of the kind that was asked for. The
    // check passes if either of the two getters wrote the text.
    EXPECT_TRUE(log.contains("so do a check before you call this method!\nType = 6\n")) << log.text();
  }
}

TEST(FlexVar, ScalarSetterDeletesOwnedObject) {
  FlexVar v(ACE_CString("some text"));
  // The string is an object on the heap that the variable owns, so it must be deleted before the
  // int takes its place.
  v.setInt(5);
  EXPECT_EQ(v.getType(), FlexVar::FlexVar_Int);
  EXPECT_EQ(v.getInt(), 5);
  // Under the sanitizer build a string that was not deleted shows as a leak.
}

TEST(FlexVar, SettingTheSameKindReusesTheHeldObject) {
  FlexVar v(ACE_CString("first"));
  // The address of the held string is remembered to tell copying into the existing object from
  // deleting it and allocating another. Both setCString and assignment must keep it when the kind
  // does not change.
  const ACE_CString* held = &v.getCString();
  v.setCString(ACE_CString("second"));
  EXPECT_EQ(&v.getCString(), held);
  FlexVar other(ACE_CString("third"));
  v = other;
  EXPECT_EQ(&v.getCString(), held);
  EXPECT_STREQ(v.getCString().c_str(), "third");

  // Braces are needed here: FlexVar b(Blob()) would declare a function instead of a variable.
  FlexVar b{Blob()};
  const Blob* heldBlob = &b.getBlob();
  unsigned char bytes[2] = {1, 2};
  // The bytes are a local array, so the temporary Blob is built with false and does not take them
  // over.
  b.setBlob(Blob(bytes, 2, false));
  EXPECT_EQ(&b.getBlob(), heldBlob);
  EXPECT_NE(b.getBlob().getData(), bytes);  // the variable's Blob owns a copy
}

TEST(FlexVar, CopyingGivesIndependentObjects) {
  FlexVar a(ACE_CString("abc"));
  FlexVar b(a);
  // Two variables sharing one string would both delete it, so the copy constructor has to create a
  // second object.
  EXPECT_NE(&a.getCString(), &b.getCString());
  b.setCString(ACE_CString("xyz"));
  EXPECT_STREQ(a.getCString().c_str(), "abc");

  FlexVar c(3.25);
  // First a scalar is replaced by an object, then the object by a scalar. The second step must
  // release the string that the first one created.
  c = a;
  EXPECT_EQ(c.getType(), FlexVar::FlexVar_CString);
  c = FlexVar(2);
  EXPECT_EQ(c.getType(), FlexVar::FlexVar_Int);
  EXPECT_EQ(c.getInt(), 2);
  const FlexVar& sameC = c;  // self-assignment through a reference, as callers meet it
  c = sameC;
  EXPECT_EQ(c.getInt(), 2);
  FlexVar w(wide(L"wide"));
  w = a;  // an object of another kind is deleted first
  EXPECT_STREQ(w.getCString().c_str(), "abc");
}

TEST(FlexVar, AssignmentAcrossEveryPairOfKinds) {
  unsigned char bytes[3] = {1, 2, 3};
  ObjectID id;
  id.generateObjectID();
  const FlexVar samples[] = {FlexVar(),
                             FlexVar(true),
                             FlexVar('x'),
                             FlexVar(static_cast<short>(-2)),
                             FlexVar(42),
                             FlexVar(1.5),
                             FlexVar(ACE_CString("narrow")),
                             FlexVar(wide(L"wide")),
                             FlexVar(ACE_Date_Time(9, 3, 2024, 7, 8, 5, 123)),
                             FlexVar(Blob(bytes, 3, false)),
                             FlexVar(id)};
  // Eleven samples give 121 pairs, including each kind assigned to itself, so both the path that
  // reuses a held object and the one that replaces it are run.
  for (const FlexVar& from : samples) {
    for (const FlexVar& to : samples) {
      // The target is a fresh copy each time; the samples stay unchanged for the later pairs.
      FlexVar target(to);
      target = from;
      EXPECT_EQ(target.getType(), from.getType());
      EXPECT_EQ(target.getValueAsString(), from.getValueAsString());
    }
  }
}

TEST(FlexVar, ReleaseBlob) {
  unsigned char bytes[3] = {1, 2, 3};
  FlexVar v{Blob(bytes, 3, false)};
  // Ownership passes to the caller, who must delete the Blob. The variable turns to None, so its
  // destructor does not delete the same object again.
  Blob* blob = v.releaseBlob();
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(v.getType(), FlexVar::FlexVar_None);
  EXPECT_EQ(blob->getSize(), 3);
  EXPECT_EQ(blob->getData()[2], 3);
  delete blob;

  FlexVar i(5);
  // Any other kind gives a null pointer and keeps its kind and value.
  EXPECT_EQ(i.releaseBlob(), nullptr);
  EXPECT_EQ(i.getType(), FlexVar::FlexVar_Int);
  EXPECT_EQ(i.getInt(), 5);
}

TEST(FlexVar, AdoptingSetterTakesOverTheObject) {
  FlexVar v(ACE_CString("old"));
  ACE_CString* s = new ACE_CString("adopted");
  // The pointer overload takes over the object instead of copying it, so the test must not delete
  // s; the equal address below proves that no copy was made.
  v.setCString(s);
  EXPECT_EQ(&v.getCString(), s);
  // Deleting the old string before storing the new pointer would leave v with a dangling pointer
  // here, since both are the same object.
  v.setCString(s);  // handing back the held object keeps it
  EXPECT_STREQ(v.getCString().c_str(), "adopted");

  unsigned char* bytes = Blob::allocate(2);
  bytes[0] = 0x01;
  bytes[1] = 0xAB;
  // With true the Blob takes over the buffer, which is why it comes from Blob::allocate and not
  // from the stack. Setter and Blob together pass the same bytes on without a copy.
  v.setBlob(new Blob(bytes, 2, true));
  EXPECT_EQ(v.getType(), FlexVar::FlexVar_Blob);
  EXPECT_EQ(v.getBlob().getData(), bytes);
  // From here each call replaces an object of another kind, so the previously adopted one has to
  // be deleted every time.
  v.setObjectID(new ObjectID());
  EXPECT_EQ(v.getType(), FlexVar::FlexVar_ObjectID);
  v.setDateTime(new ACE_Date_Time(1, 1, 2000));
  v.setWString(new ACE_WString(wide(L"w")));
  EXPECT_EQ(v.getType(), FlexVar::FlexVar_WString);
}

TEST(FlexVar, AdoptingNullIsRefusedAndLogged) {
  struct Case {
    // Lambdas without a capture convert to this plain function pointer. The casts in the rows
    // choose the pointer overload over the one taking a reference.
    void (*adopt)(FlexVar&);
    const char* message;
  };
  const Case cases[] = {
      {[](FlexVar& v) { v.setCString(static_cast<ACE_CString*>(nullptr)); }, "FlexVar::setCString: Null pointer for aValue!\n"},
      {[](FlexVar& v) { v.setWString(static_cast<ACE_WString*>(nullptr)); }, "FlexVar::setWString: Null pointer for aValue!\n"},
      {[](FlexVar& v) { v.setDateTime(static_cast<ACE_Date_Time*>(nullptr)); }, "FlexVar::setDateTime: Null pointer for aValue!\n"},
      {[](FlexVar& v) { v.setBlob(static_cast<Blob*>(nullptr)); }, "FlexVar::setBlob: Null pointer for aValue!\n"},
      {[](FlexVar& v) { v.setObjectID(static_cast<ObjectID*>(nullptr)); }, "FlexVar::setObjectID: Null pointer for aValue!\n"},
  };
  for (const Case& c : cases) {
    // Starting from a string covers a null of the same kind as well as nulls of other kinds. In
    // every row the old kind and text must survive the refusal.
    FlexVar v(ACE_CString("kept"));
    testsupport::ThreadLogCapture log;
    c.adopt(v);
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    EXPECT_EQ(v.getType(), FlexVar::FlexVar_CString);
    EXPECT_STREQ(v.getCString().c_str(), "kept");
  }
}

TEST(FlexVar, KindChangeIsTracedUnderTheGate) {
  // The gate is opened and the capture started before v exists, so every trace of its life is
  // collected.
  DebugLevel level(4, true);
  testsupport::ThreadLogCapture log;
  FlexVar v;
  // The change away from None uses the wording "Initialized to"; later changes name both kinds.
  v.setInt(1);
  v.setInt(2);  // same kind: silent
  v.setDouble(1.0);
  const std::string text = log.text();
  EXPECT_NE(text.find("FlexVar::dataTypeCanged: Initialized to type [FlexVar_Int]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FlexVar::dataTypeCanged: From type [FlexVar_Int], To type [FlexVar_Double]\n"),
            std::string::npos)
      << text;
  size_t traces = 0;
  // Searching on from at + 1 moves past the last match. Three setter calls give two traces,
  // because the second setInt does not change the kind.
  for (size_t at = text.find("dataTypeCanged"); at != std::string::npos; at = text.find("dataTypeCanged", at + 1))
    ++traces;
  EXPECT_EQ(traces, 2u) << text;
}

TEST(FlexVar, DumpWritesOneErrorLine) {
  testsupport::ThreadLogCapture log;
  // No DebugLevel is set here, and the whole log is compared, so extra lines would fail too. The
  // blank before the line break belongs to the format.
  FlexVar(42).dump();
  EXPECT_EQ(log.text(), "FlexVar::dump: mType[FlexVar_Int] 42 \n");
}

}  // namespace
