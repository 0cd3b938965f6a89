// The serialized stream: byte-exact encodings (checked against fixtures built with Python's
// struct.pack), round trips of every FlexVar kind, and reads of hostile or truncated bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "ArgumentList.h"
#include "Blob.h"
#include "CloneFactory.h"
#include "CustomData.h"
#include "FlexVar.h"
#include "General_Registration.h"
#include "CapturedLog.h"
#include "ObjectID.h"
#include "StreamTestUtil.h"

namespace {

// The values are day, month, year, hour, minute, second, microsecond and weekday, with Saturday as
// 6. No two are equal, so swapped fields show up in the checks.
ACE_Date_Time saturdayMorning() { return ACE_Date_Time(9, 3, 2024, 7, 8, 5, 123, 6); }

struct VectorCase {
  const char* fixtureName;
  const char* quotedHex;  // the bytes as the requirement quotes them ("" when only the fixture holds them)
  std::function<void(Serializer&)> write;
};

// A float takes eight payload bytes and a short takes four, so small kinds are widened on the
// wire. The length before a wide string counts bytes, not characters: "AB" has length 8, four
// bytes per unit.
TEST(SerializerBytes, WritesTheFixtureBytesExactly) {
  const VectorCase kCases[] = {
      {"flexvar_float.bin", "0A000000 000000000000F83F", [](Serializer& s) { s.serialize(FlexVar(1.5f)); }},
      {"flexvar_short.bin", "04000000 FEFFFFFF", [](Serializer& s) { s.serialize(FlexVar(static_cast<short>(-2))); }},
      {"wstring_ab.bin", "08000000 41000000 42000000", [](Serializer& s) { s.serialize(ACE_WString(L"AB")); }},
      {"empty_cstring.bin", "00000000", [](Serializer& s) { s.serialize(ACE_CString()); }},
      {"flexvar_none.bin", "00000000", [](Serializer& s) { s.serialize(FlexVar()); }},
      {"null_object.bin", "00000000", [](Serializer& s) { s.serialize(static_cast<const RemoteObject*>(nullptr)); }},
      {"flexvar_datetime.bin", "", [](Serializer& s) { s.serialize(FlexVar(saturdayMorning())); }},
  };
  for (const VectorCase& c : kCases) {
    SCOPED_TRACE(c.fixtureName);
    const Bytes lExpected = fixture(c.fixtureName);
    // An empty fixture stops the test here instead of being compared with the writer's output.
    ASSERT_FALSE(lExpected.empty());
    // The fixture is checked against the quoted bytes first, so a damaged fixture is told apart
    // from a wrong encoder.
    if (c.quotedHex[0] != '\0') {
      EXPECT_EQ(hex(lExpected), hex(fromHex(c.quotedHex)));
    }
    EXPECT_EQ(hex(writeBytes(c.write)), hex(lExpected));
  }
}

TEST(SerializerBytes, DateTimeIsEightLongsDayFirstWeekdayLast) {
  FlexVar lValue;
  const Bytes lBytes = fixture("flexvar_datetime.bin");
  // Four bytes for the kind and eight longs of four bytes each make 36.
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { s.deserialize(lValue); }), 36);
  ASSERT_EQ(lValue.getType(), FlexVar::FlexVar_DateTime);
  const ACE_Date_Time& d = lValue.getDateTime();
  EXPECT_EQ(d.day(), 9);
  EXPECT_EQ(d.month(), 3);
  EXPECT_EQ(d.year(), 2024);
  EXPECT_EQ(d.hour(), 7);
  EXPECT_EQ(d.minute(), 8);
  EXPECT_EQ(d.second(), 5);
  EXPECT_EQ(d.microsec(), 123);
  EXPECT_EQ(d.weekday(), 6);
}

TEST(SerializerBytes, ScalarsAreFourBytesWhateverTheHostLong) {
  // A long is four bytes even where the host's long has eight, and the low byte comes first, so
  // 0x12345678 becomes 78563412. A bool takes a single byte and a double takes eight, with no
  // padding between them.
  EXPECT_EQ(hex(writeBytes([](Serializer& s) {
              s.serialize(-1L);
              s.serialize(0x12345678UL);
              s.serialize(true);
              s.serialize(2.0);
            })),
            "FFFFFFFF" "78563412" "01" "0000000000000040");
}

// ---- round trips ----

// Compares through the typed getters, so a fault in the stream cannot hide behind FlexVar's own ==.
void expectSameValue(const FlexVar& aExpected, const FlexVar& aActual) {
  // The kinds must match before a typed getter is used. A failing ASSERT returns from this helper
  // only, so the calling test carries on with its next row.
  ASSERT_EQ(aActual.getType(), aExpected.getType());
  switch (aExpected.getType()) {
    case FlexVar::FlexVar_Blob: {
      const Blob& e = aExpected.getBlob();
      const Blob& a = aActual.getBlob();
      // Equal sizes are required first, so memcmp cannot run past the shorter buffer. An empty
      // blob skips the comparison, as its data pointer may not be usable.
      ASSERT_EQ(a.getSize(), e.getSize());
      if (e.getSize() > 0) {
        EXPECT_EQ(0, std::memcmp(a.getData(), e.getData(), static_cast<size_t>(e.getSize())));
      }
      break;
    }
    case FlexVar::FlexVar_WString: {
      const ACE_WString& e = aExpected.getWString();
      const ACE_WString& a = aActual.getWString();
      ASSERT_EQ(a.length(), e.length());
      if (e.length() > 0) {
        // Comparing memory over the full length also covers zero units inside the string, where a
        // comparison of C strings would stop.
        EXPECT_EQ(0, std::memcmp(a.fast_rep(), e.fast_rep(), e.length() * sizeof(wchar_t)));
      }
      break;
    }
    case FlexVar::FlexVar_DateTime: {
      const ACE_Date_Time& e = aExpected.getDateTime();
      const ACE_Date_Time& a = aActual.getDateTime();
      EXPECT_EQ(a.day(), e.day());
      EXPECT_EQ(a.month(), e.month());
      EXPECT_EQ(a.year(), e.year());
      EXPECT_EQ(a.hour(), e.hour());
      EXPECT_EQ(a.minute(), e.minute());
      EXPECT_EQ(a.second(), e.second());
      EXPECT_EQ(a.microsec(), e.microsec());
      EXPECT_EQ(a.weekday(), e.weekday());
      break;
    }
    case FlexVar::FlexVar_ObjectID: EXPECT_TRUE(aActual.getObjectID() == aExpected.getObjectID()); break;
    // Comparing up to the first zero is enough here, because a narrow string read from the stream
    // ends there anyway.
    case FlexVar::FlexVar_CString: EXPECT_STREQ(aActual.getCString().c_str(), aExpected.getCString().c_str()); break;
    case FlexVar::FlexVar_Bool: EXPECT_EQ(aActual.getBool(), aExpected.getBool()); break;
    case FlexVar::FlexVar_Char: EXPECT_EQ(aActual.getChar(), aExpected.getChar()); break;
    case FlexVar::FlexVar_UChar: EXPECT_EQ(aActual.getUChar(), aExpected.getUChar()); break;
    case FlexVar::FlexVar_Short: EXPECT_EQ(aActual.getShort(), aExpected.getShort()); break;
    case FlexVar::FlexVar_UShort: EXPECT_EQ(aActual.getUShort(), aExpected.getUShort()); break;
    case FlexVar::FlexVar_Int: EXPECT_EQ(aActual.getInt(), aExpected.getInt()); break;
    case FlexVar::FlexVar_UInt: EXPECT_EQ(aActual.getUInt(), aExpected.getUInt()); break;
    case FlexVar::FlexVar_Long: EXPECT_EQ(aActual.getLong(), aExpected.getLong()); break;
    case FlexVar::FlexVar_ULong: EXPECT_EQ(aActual.getULong(), aExpected.getULong()); break;
    // Exact equality is right although a float travels as a double, since every float value fits a
    // double without rounding.
    case FlexVar::FlexVar_Float: EXPECT_EQ(aActual.getFloat(), aExpected.getFloat()); break;
    case FlexVar::FlexVar_Double: EXPECT_EQ(aActual.getDouble(), aExpected.getDouble()); break;
    // The kind without a value ends here, having nothing beyond its type to compare.
    default: break;
  }
}

TEST(SerializerRoundTrip, EveryFlexVarKindKeepsItsValueAndSize) {
  unsigned char lBlobBytes[] = {1, 2, 0, 255};
  ObjectID lID;
  lID.generateObjectID();
  struct Case {
    FlexVar value;
    size_t encodedSize;
  };
  // Each size is four bytes of kind plus the payload. Strings, blobs and identifiers add a
  // four-byte length: "text" gives 4 + 4 + 4 = 12, two wide characters give 4 + 4 + 8 = 16, and an
  // identifier gives 4 + 4 + 16 = 24. The integers sit at the edges of their ranges, where a wrong
  // sign or width would show.
  const Case kCases[] = {
      {FlexVar(), 4},
      {FlexVar(true), 5},
      {FlexVar(static_cast<char>(0xFF)), 8},
      {FlexVar(static_cast<unsigned char>(200)), 8},
      {FlexVar(static_cast<short>(SHRT_MIN)), 8},
      {FlexVar(static_cast<unsigned short>(65535)), 8},
      {FlexVar(static_cast<int>(INT_MIN)), 8},
      {FlexVar(0xFFFFFFFFu), 8},
      {FlexVar(-123456L), 8},
      {FlexVar(4000000000UL), 8},
      {FlexVar(-0.1f), 12},
      {FlexVar(1e300), 12},
      {FlexVar(ACE_CString("text")), 12},
      {FlexVar(ACE_WString(L"w\x20AC")), 16},
      {FlexVar(ACE_WString()), 8},
      {FlexVar(ACE_CString()), 8},
      {FlexVar(saturdayMorning()), 36},
      {FlexVar(Blob(lBlobBytes, 4, false)), 12},
      {FlexVar(Blob()), 8},
      {FlexVar(lID), 24},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value.getTypeName().c_str());
    const Bytes lBytes = writeBytes([&](Serializer& s) { s.serialize(c.value); });
    EXPECT_EQ(lBytes.size(), c.encodedSize);
    // The target starts without a value. The first row depends on this, because reading that kind
    // leaves the target as it was.
    FlexVar lRead;
    EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { s.deserialize(lRead); }), static_cast<long>(lBytes.size()));
    expectSameValue(c.value, lRead);
  }
}

TEST(SerializerRoundTrip, CharIsWidenedWithoutSignAsOnTheAnalyser) {
  // The upper bytes are zero even where char is signed; sign extension would give E9FFFFFF
  // instead.
  EXPECT_EQ(hex(writeBytes([](Serializer& s) { s.serialize(FlexVar(static_cast<char>(0xE9))); })), "02000000" "E9000000");
}

TEST(SerializerRoundTrip, IntegerReadersKeepOnlyTheLowBits) {
  struct Case {
    const char* bytes;
    FlexVar expected;
  };
  // The upper bytes are filled on purpose and must be dropped: FEFF0100 is 0x0001FFFE, whose low
  // 16 bits are -2 as a short, and 34120100 is 0x00011234, which leaves 0x1234.
  const Case kCases[] = {
      {"04000000 FEFF0100", FlexVar(static_cast<short>(-2))},
      {"05000000 34120100", FlexVar(static_cast<unsigned short>(0x1234))},
      {"03000000 41FFFFFF", FlexVar(static_cast<unsigned char>(0x41))},
      {"02000000 42000000", FlexVar(static_cast<char>('B'))},
      {"01000000 07", FlexVar(true)},  // any non-zero byte is true
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    FlexVar lRead;
    readBytes(fromHex(c.bytes), [&](const Serializer& s) { s.deserialize(lRead); });
    expectSameValue(c.expected, lRead);
  }
}

// ---- strings ----

TEST(SerializerStrings, NarrowStringEndsAtFirstZeroButConsumesAllBytes) {
  ACE_CString lText("old");
  // Nine bytes are four of length and five of content. All are consumed although only "ab" is
  // kept, so the next read starts at the right place.
  EXPECT_EQ(readBytes(fixture("cstring_embedded_zero.bin"), [&](const Serializer& s) { s.deserialize(lText); }), 9);
  EXPECT_STREQ(lText.c_str(), "ab");
}

TEST(SerializerStrings, WideStringLeavesAnOddRemainderUnread) {
  ACE_WString lText;
  // byte count 6: one whole unit "A", then 2 bytes that do not make a unit
  EXPECT_EQ(readBytes(fromHex("06000000 41000000 4242"), [&](const Serializer& s) { s.deserialize(lText); }), 8);
  // The length is asserted before indexing. Six bytes hold one whole four-byte unit, so 4 + 4 = 8
  // bytes are consumed and two stay in the stream.
  ASSERT_EQ(lText.length(), 1u);
  EXPECT_EQ(lText[0], L'A');
}

TEST(SerializerStrings, WideStringKeepsZeroUnits) {
  ACE_WString lText;
  // Twelve bytes give three units, and the zero in the middle counts as one of them. A narrow
  // string would have ended there.
  readBytes(fromHex("0C000000 41000000 00000000 42000000"), [&](const Serializer& s) { s.deserialize(lText); });
  ASSERT_EQ(lText.length(), 3u);
  EXPECT_EQ(lText[1], L'\0');
  EXPECT_EQ(lText[2], L'B');
}

// ---- remote object pointers ----

class SerializerObjects : public ::testing::Test {
 protected:
  // Objects are created from the type name in the stream, so the factory must be filled before
  // these tests read any.
  void SetUp() override { General_Registration::registerAllObjectsToCloneFactory(); }
};

TEST_F(SerializerObjects, PresenceFlagTwoReadsLikeOne) {
  Bytes lBytes = fixture("arglist_request.bin");
  // The object header is built by hand, with 2 as the presence flag and 12 as the length of the
  // name. The fixture holds just the list's body and is appended after the name.
  Bytes lObject = fromHex("02000000 0C000000");
  const std::string lName = "ArgumentList";
  lObject.insert(lObject.end(), lName.begin(), lName.end());
  lObject.insert(lObject.end(), lBytes.begin(), lBytes.end());
  RemoteObject* lRead = nullptr;
  EXPECT_EQ(readBytes(lObject, [&](const Serializer& s) { s.deserialize(lRead); }), static_cast<long>(lObject.size()));
  ASSERT_NE(lRead, nullptr);
  EXPECT_STREQ(lRead->getType().c_str(), "ArgumentList");
  EXPECT_EQ(static_cast<ArgumentList*>(lRead)->getCount(), 2);
  // The object created by deserialize belongs to the caller.
  delete lRead;
}

TEST_F(SerializerObjects, UnknownTypeReadsAsNullAndStopsAtTheBody) {
  testsupport::ThreadLogCapture lLog;
  // The pointer starts out non-null and is never dereferenced, so finding null afterwards proves
  // that the reader wrote to it.
  RemoteObject* lRead = reinterpret_cast<RemoteObject*>(&lLog);  // must be overwritten
  // presence 1, "NoSuchType" (10 characters), then a body long 42
  const Bytes lBytes = fromHex("01000000 0A000000 4E6F5375636854797065 2A000000");
  // The flag, the length and ten characters make 4 + 4 + 10 = 18 bytes. The body stays unread,
  // since its length cannot be known without the type, so whatever follows is no longer in step.
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { s.deserialize(lRead); }), 18);
  EXPECT_EQ(lRead, nullptr);
  EXPECT_TRUE(lLog.contains("Serializer::deserialize: can not create remote object of CLONEFACTORY[NoSuchType]")) << lLog.text();
}

TEST_F(SerializerObjects, VeryLongUnknownTypeNameIsLoggedWithoutHarm) {
  // Longer than one log record: the peer's text goes into the message.
  const std::string lName(20000, 'Q');
  // The flag and the name are written by hand with no body behind them, so all 20008 bytes count
  // as consumed even though no object can be created.
  Bytes lBytes = writeBytes([&](Serializer& s) {
    s.serialize(1L);
    s.serialize(ACE_CString(lName.c_str()));
  });
  testsupport::ThreadLogCapture lLog;
  RemoteObject* lRead = nullptr;
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { s.deserialize(lRead); }), static_cast<long>(lBytes.size()));
  EXPECT_EQ(lRead, nullptr);
  // Only the start of the name is looked for, because the end of such a long message may be cut
  // off. The failure output is shortened for the same reason.
  EXPECT_TRUE(lLog.contains("can not create remote object of CLONEFACTORY[QQQQ")) << lLog.text().substr(0, 200);
}

// ---- failures ----

TEST(SerializerFailures, FlexVarNoneLeavesTheTargetValue) {
  FlexVar lValue(7L);
  // A value of this kind has no payload and does not clear the target, so a FlexVar that is reused
  // for reading keeps its earlier 7.
  readBytes(fixture("flexvar_none.bin"), [&](const Serializer& s) { s.deserialize(lValue); });
  expectSameValue(FlexVar(7L), lValue);
}

TEST(SerializerFailures, ShortReadKeepsTargetAndPositionAndLaterShortReadsWork) {
  testsupport::ThreadLogCapture lLog;
  unsigned char lBytes[] = {1, 2, 3};
  OutStream lStream(true, lBytes, 3);
  Serializer lSer(&lStream, 0);
  long lValue = 99;
  // A long needs four bytes and the stream holds three, so 0 + 4 > 3 fails before anything is
  // copied or the position moves.
  lSer.deserialize(lValue);
  EXPECT_EQ(lValue, 99);
  EXPECT_EQ(lStream.getPosition(), 0);
  EXPECT_TRUE(lLog.contains("OutStream::retrieveData: Trying to read outside the boundaries. mCurPoint[0] + aNrOfBytes[4] > mAllocBytes[3]"))
      << lLog.text();
  unsigned char lThree[3] = {};
  // A failed read does not block the stream: the position is still 0, so all three bytes can be
  // fetched, and 0 reports success.
  EXPECT_EQ(lStream.retrieveData(lThree, 3), 0);
  EXPECT_EQ(lThree[2], 3);
}

TEST(SerializerFailures, WrongDirectionIsLoggedAndChangesNothing) {
  testsupport::ThreadLogCapture lLog;
  // The names are seen from the stream: values are serialized into an InStream and deserialized
  // out of an OutStream. The wrong call is only logged, so a caller learns of it from the log or
  // from an unchanged target.
  InStream lIn;
  Serializer lWriter(&lIn, 0);
  long lValue = 5;
  lWriter.deserialize(lValue);
  EXPECT_EQ(lValue, 5);
  EXPECT_TRUE(lLog.contains("Serializer::deserialize(long& ...): Trying to deserialize while the Serializer is contructed with a mInStream"))
      << lLog.text();

  unsigned char lByte = 0;
  OutStream lOut(true, &lByte, 1);
  Serializer lReader(&lOut, 0);
  lReader.serialize(FlexVar(1L));
  EXPECT_TRUE(lLog.contains("Serializer::serialize(const FlexVar& ...): Trying to serialize while the Serializer is contructed with a mOutStream"))
      << lLog.text();
}

TEST(SerializerFailures, HostileLengthsFailCleanlyAndLeaveTheValue) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* message;
  };
  // Counts that are negative or larger than the bytes left are refused by the length check, which
  // names the count: the truncated identifier asks for 16 with 5 left. The truncated kind and
  // double have no count and fail at the stream's own bounds check.
  const Case kCases[] = {
      {"negative string length", "0C000000 FFFFFFFF 414243", "count [-1] invalid"},
      {"string longer than the stream", "0C000000 FFFFFF7F 414243", "count [2147483647] invalid"},
      {"huge wide string", "0D000000 00000040 41000000", "count [1073741824] invalid"},
      {"negative blob size", "0F000000 FBFFFFFF", "count [-5] invalid"},
      {"blob bigger than the stream", "0F000000 E8030000 00010203040506070809", "count [1000] invalid"},
      {"huge identifier size", "10000000 F0FFFF7F 00", "count [2147483632] invalid"},
      {"truncated identifier", "10000000 10000000 0001020304", "count [16] invalid"},
      {"unknown kind", "63000000 01000000", "Invalid FlexVar type [99]"},
      {"truncated kind", "0C00", "Trying to read outside the boundaries"},
      {"truncated double", "0B000000 00000000", "Trying to read outside the boundaries"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::ThreadLogCapture lLog;
    FlexVar lValue(ACE_CString("kept"));
    readBytes(fromHex(c.bytes), [&](const Serializer& s) { s.deserialize(lValue); });
    // A failed read must leave both kind and text alone, so a value is replaced only once its
    // whole payload has been read.
    expectSameValue(FlexVar(ACE_CString("kept")), lValue);
    EXPECT_TRUE(lLog.contains(c.message)) << lLog.text();
  }
}

TEST(SerializerFailures, IdentifierOfAnotherSizeIsSkippedAndEmpty) {
  // Identifiers have 16 bytes; these have 15 and 17, one on each side of the valid size.
  for (const char* lBytes : {"0F000000 000102030405060708090A0B0C0D0E 2A000000",
                             "11000000 000102030405060708090A0B0C0D0E0F10 2A000000"}) {
    SCOPED_TRACE(lBytes);
    ObjectID lID;
    // The identifier is filled first, so finding it empty shows that the read cleared it. This
    // differs from a FlexVar, which keeps its value when a read fails.
    lID.generateObjectID();
    long lAfter = 0;
    readBytes(fromHex(lBytes), [&](const Serializer& s) {
      s.deserialize(lID);
      s.deserialize(lAfter);
    });
    EXPECT_TRUE(lID.isEmpty());
    EXPECT_EQ(lAfter, 42);  // the stream stayed in step
  }
}

TEST(SerializerCustomData, SameObjectTwiceIsKeptAnotherReplacesIt) {
  InStream lIn;
  Serializer lSer(&lIn, 0);
  CustomData* lFirst = new CustomData;
  lSer.setCustomData(lFirst);
  // Setting the same pointer again must not delete it, or the serializer would be left holding
  // freed memory. getCount below touches the object to show that it still exists.
  lSer.setCustomData(lFirst);
  EXPECT_EQ(lSer.getCustomData(), lFirst);
  EXPECT_EQ(lFirst->getCount(), 0);  // still alive
  CustomData* lSecond = new CustomData;
  // The test deletes neither object, as the serializer takes ownership. lFirst must not be used
  // after this call.
  lSer.setCustomData(lSecond);
  EXPECT_EQ(lSer.getCustomData(), lSecond);
}

}  // namespace
