// Arguments and argument lists: request and reply forms byte for byte, reply matching, and the container rules.
#include <gtest/gtest.h>

#include <memory>

#include "Argument.h"
#include "ArgumentList.h"
#include "Blob.h"
#include "General_Registration.h"
#include "CapturedLog.h"
#include "StreamTestUtil.h"

namespace {

class ArgumentListTest : public ::testing::Test {
 protected:
  // Reading a list creates its elements by type name through the clone factory, so the argument
  // classes must be registered before a test reads anything.
  void SetUp() override { General_Registration::registerAllObjectsToCloneFactory(); }

  // The list of the examples: InArgument "a" = long 5, OutArgument "b" = double 0.
  static std::unique_ptr<ArgumentList> exampleList() {
    std::unique_ptr<ArgumentList> lList(new ArgumentList);
    // The literal decides the value kind: 5L makes a long, while a plain 5 would make an int,
    // which changes the bytes and the comparisons below.
    lList->addArgument(new InArgument("a", FlexVar(5L)));
    lList->addArgument(new OutArgument("b", FlexVar(0.0)));
    return lList;
  }
  // Dereferences the lookup without a test, so the list must contain an argument named "b".
  static double valueOfB(const ArgumentList& aList) { return aList.getArgument("b")->getValue().getDouble(); }
};

TEST_F(ArgumentListTest, RequestFormMatchesTheFixture) {
  auto lList = exampleList();
  // Both sides are turned into hex text so that a mismatch prints readable bytes.
  EXPECT_EQ(hex(writeBytes([&](Serializer& s) { lList->serialize(s); })), hex(fixture("arglist_request.bin")));
}

TEST_F(ArgumentListTest, RequestFormReadsBack) {
  ArgumentList lRead;
  lRead.addArgument(new InArgument("old", FlexVar(1L)));  // replaced by what is read
  const Bytes lBytes = fixture("arglist_request.bin");
  // readBytes returns the number of bytes consumed. Comparing it with the full size shows that the
  // reader stops exactly at the end of the list.
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { lRead.deserialize(s); }), static_cast<long>(lBytes.size()));
  ASSERT_EQ(lRead.getCount(), 2);
  EXPECT_EQ(lRead.getArgument("old"), nullptr);
  EXPECT_STREQ(lRead.getArgument("a")->getType().c_str(), "InArgument");
  EXPECT_EQ(lRead.getArgument("a")->getValue().getLong(), 5);
  EXPECT_STREQ(lRead.getArgument("b")->getType().c_str(), "OutArgument");
  EXPECT_EQ(lRead.getArgument("b")->getValue().getType(), FlexVar::FlexVar_Double);
}

// Follows a call through both sides: the executed list writes its reply, and a fresh sender list
// takes it in. Only "b" moves from 0 to 2.5. The sender's "a" stays 5 although the executing side
// had set it to 77.
TEST_F(ArgumentListTest, ReplyFormMatchesTheFixtureAndUpdatesOnlyOutValues) {
  auto lExecuted = exampleList();
  lExecuted->getArgument("b")->setValue(FlexVar(2.5));
  lExecuted->getArgument("a")->setValue(FlexVar(77L));  // an in-value never travels back
  const Bytes lReply = writeBytes([&](Serializer& s) { lExecuted->serializeReply(s); });
  EXPECT_EQ(hex(lReply), hex(fixture("arglist_reply.bin")));

  auto lSender = exampleList();
  EXPECT_EQ(readBytes(lReply, [&](const Serializer& s) { lSender->deserializeReply(s); }), static_cast<long>(lReply.size()));
  EXPECT_EQ(valueOfB(*lSender), 2.5);
  EXPECT_EQ(lSender->getArgument("a")->getValue().getLong(), 5);
}

// A reply that does not fit the list must still be read to its end, so that whatever follows in
// the stream stays readable, and neither value may change.
TEST_F(ArgumentListTest, MismatchedRepliesAreConsumedAndChangeNothing) {
  struct Case {
    const char* fixtureName;
    const char* message;
  };
  const Case kCases[] = {
      {"arglist_reply_wrong_type.bin",
       "ArgumentList::deserializeReply: Argument[b] wrong type from 'OutArgument' to 'InOutArgument', reply data skipped!"},
      {"arglist_reply_three.bin", "ArgumentList::deserializeReply: Wrong number of arguments in reply datafrom [2] to [3]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fixtureName);
    // Declared inside the loop, so each case sees only its own messages.
    testsupport::ThreadLogCapture lLog;
    auto lList = exampleList();
    const Bytes lReply = fixture(c.fixtureName);
    EXPECT_EQ(readBytes(lReply, [&](const Serializer& s) { lList->deserializeReply(s); }), static_cast<long>(lReply.size()));
    EXPECT_EQ(valueOfB(*lList), 0.0);
    EXPECT_EQ(lList->getArgument("a")->getValue().getLong(), 5);
    EXPECT_TRUE(lLog.contains(c.message)) << lLog.text();
  }
}

// After a wrong count the list is logged without values: each expected line ends directly after
// the name, unlike the longer lines in DumpWithValues.
TEST_F(ArgumentListTest, WrongCountDumpsTheList) {
  testsupport::ThreadLogCapture lLog;
  auto lList = exampleList();
  readBytes(fixture("arglist_reply_three.bin"), [&](const Serializer& s) { lList->deserializeReply(s); });
  EXPECT_TRUE(lLog.contains("InArgument 'a'\n")) << lLog.text();
  EXPECT_TRUE(lLog.contains("OutArgument 'b'\n")) << lLog.text();
}

TEST_F(ArgumentListTest, UnknownReplyTypeConsumesNothingForThatEntry) {
  testsupport::ThreadLogCapture lLog;
  ArgumentList lList;
  lList.addArgument(new OutArgument("x", FlexVar(1L)));
  // count 1, type "Nope", then a FlexVar that stays unread
  const Bytes lReply = fromHex("01000000 04000000 4E6F7065 08000000 02000000");
  // 12 bytes are the count (4), the name length (4) and "Nope" (4). The remaining 8 bytes, kind 8
  // and the long 2, stay unread because no object could be created to read them.
  EXPECT_EQ(readBytes(lReply, [&](const Serializer& s) { lList.deserializeReply(s); }), 12);
  EXPECT_TRUE(lLog.contains("ArgumentList::deserializeReplyDummyArgument: could not create 'Nope'")) << lLog.text();
  EXPECT_EQ(lList.getArgument("x")->getValue().getLong(), 1);
}

// An element that can be created but is no argument is read completely before it is thrown away.
// That keeps the stream in step, so the second element is found and the final count is 1 instead
// of 2.
TEST_F(ArgumentListTest, ElementOfAnotherClassIsDiscardedAndTheRestRead) {
  // count 2: first an ArgumentList (not an argument) holding one InArgument, then InArgument "a" = long 5
  Bytes lBytes = writeBytes([&](Serializer& s) {
    s.serialize(2L);
    ArgumentList lNested;
    lNested.addArgument(new InArgument("inner", FlexVar(1L)));
    // The pointer form puts the present flag and type name in front of the body, which is the form
    // in which the list reads each element.
    s.serialize(static_cast<const RemoteObject*>(&lNested));
    InArgument lA("a", FlexVar(5L));
    s.serialize(static_cast<const RemoteObject*>(&lA));
  });
  // Starts after the bytes were written, so only messages from reading are captured.
  testsupport::ThreadLogCapture lLog;
  ArgumentList lRead;
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { lRead.deserialize(s); }), static_cast<long>(lBytes.size()));
  ASSERT_EQ(lRead.getCount(), 1);
  EXPECT_EQ(lRead.getArgument("a")->getValue().getLong(), 5);
  EXPECT_TRUE(lLog.contains("ArgumentList::deserialize: 'ArgumentList' is not an argument, discarded")) << lLog.text();
}

// An unknown type gives no way to tell how long its body is, so reading goes on right after the
// name. Here the body is left out, which makes that position the start of the next element.
TEST_F(ArgumentListTest, UnknownElementTypeIsSkippedAndReadingGoesOnFromItsBody) {
  // count 2: a present "Nope" whose body is missing, then InArgument "a" = long 5
  Bytes lBytes = fromHex("02000000 01000000 04000000 4E6F7065");
  const Bytes lArgument = writeBytes([](Serializer& s) {
    InArgument lA("a", FlexVar(5L));
    s.serialize(static_cast<const RemoteObject*>(&lA));
  });
  lBytes.insert(lBytes.end(), lArgument.begin(), lArgument.end());
  testsupport::ThreadLogCapture lLog;
  ArgumentList lRead;
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { lRead.deserialize(s); }), static_cast<long>(lBytes.size()));
  ASSERT_EQ(lRead.getCount(), 1);
  EXPECT_EQ(lRead.getArgument("a")->getValue().getLong(), 5);
  EXPECT_TRUE(lLog.contains("can not create remote object of CLONEFACTORY[Nope]")) << lLog.text();
}

// Each case must end with an empty list and a message instead of a huge allocation or endless
// recursion.
TEST_F(ArgumentListTest, HostileCountsAndDeepNestingFailCleanly) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // One level takes 24 bytes: count, flag and name length with 4 each, then the 12 letters of the
  // name. The outermost list is read directly and does not count as nested, so 64 nested lists are
  // created and the 65th is refused.
  Bytes lDeep;
  for (int i = 0; i < 200; ++i) {  // ArgumentList inside ArgumentList, far deeper than any real list
    // count 1, then a present "ArgumentList" whose body is the next level
    const Bytes lLevel = fromHex("01000000 01000000 0C000000 417267756D656E744C697374");
    lDeep.insert(lDeep.end(), lLevel.begin(), lLevel.end());
  }
  // Numbers are little-endian: 00000010 is 268435456, announced with only 4 bytes behind it. The
  // truncated element promises a name of 10 bytes and has 4.
  const Case kCases[] = {
      {"negative count", fromHex("FFFFFFFF"), "count [-1] invalid"},
      {"count beyond the bytes", fromHex("00000010 00000000"), "count [268435456] invalid"},
      {"truncated element", fromHex("02000000 01000000 0A000000 496E4172"), "Trying to read outside the boundaries"},
      {"deep nesting", lDeep, "nested deeper than [64]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::ThreadLogCapture lLog;
    ArgumentList lRead;
    readBytes(c.bytes, [&](const Serializer& s) { lRead.deserialize(s); });
    // The deep case also ends at 0, because a nested list is not an argument and its parent
    // discards it.
    EXPECT_EQ(lRead.getCount(), 0);
    EXPECT_TRUE(lLog.contains(c.message)) << lLog.text();
  }
}

TEST_F(ArgumentListTest, HostileReplyCountFailsCleanly) {
  testsupport::ThreadLogCapture lLog;
  auto lList = exampleList();
  // FFFFFF7F is 2147483647, the largest positive 32-bit count, again with only 4 bytes left.
  readBytes(fromHex("FFFFFF7F 00000000"), [&](const Serializer& s) { lList->deserializeReply(s); });
  EXPECT_TRUE(lLog.contains("count [2147483647] invalid")) << lLog.text();
  EXPECT_EQ(valueOfB(*lList), 0.0);
}

// The results tell the outcomes apart: -1 for null, 0 for added and 1 for a pointer the list
// already holds. The list owns what it adds, so holding one pointer twice would delete it twice.
TEST_F(ArgumentListTest, AddingAndDeleting) {
  ArgumentList lList;
  InArgument* x = new InArgument("x", FlexVar(1L));
  EXPECT_EQ(lList.addArgument(nullptr), -1);
  EXPECT_EQ(lList.addArgument(x), 0);
  EXPECT_EQ(lList.addArgument(x), 1);  // the very same pointer
  EXPECT_EQ(lList.getCount(), 1);
  EXPECT_EQ(lList.addArgument(new OutArgument("x", FlexVar(2L))), 0);  // same name is allowed
  EXPECT_EQ(lList.getArgument("x"), x);                                // and the first one wins
  lList.addArgument(new InArgument("y", FlexVar(3L)));

  ACE_Unbounded_Set<ACE_CString> lNames = lList.getArgumentNames();
  std::vector<std::string> lOrder;
  for (const ACE_CString& lName : lNames) lOrder.push_back(lName.c_str());
  // Three arguments give two names: the set keeps "x" once, in the order of first insertion.
  EXPECT_EQ(lOrder, (std::vector<std::string>{"x", "y"}));

  EXPECT_EQ(lList.deleteArgument("missing"), -1);
  // Removes just the first "x" and frees it, so the pointer x must not be used from here on. The
  // OutArgument of the same name now answers the lookup, and the count goes from 3 to 2.
  EXPECT_EQ(lList.deleteArgument("x"), 0);
  ASSERT_NE(lList.getArgument("x"), nullptr);
  EXPECT_STREQ(lList.getArgument("x")->getType().c_str(), "OutArgument");
  EXPECT_EQ(lList.getCount(), 2);
  lList.deleteAllArguments();
  EXPECT_EQ(lList.getCount(), 0);
}

TEST_F(ArgumentListTest, CopiesAreDeepAndKeepOrder) {
  auto lList = exampleList();
  ArgumentList lCopy(*lList);
  // Changes the original after the copy was made; a shared argument would show 1.0 in the copy as
  // well.
  lList->getArgument("b")->setValue(FlexVar(1.0));
  EXPECT_EQ(valueOfB(lCopy), 0.0);
  EXPECT_NE(lCopy.getArgument("a"), lList->getArgument("a"));
  ArgumentList lAssigned;
  lAssigned.addArgument(new InArgument("z", FlexVar(1L)));
  lAssigned = lCopy;
  EXPECT_EQ(lAssigned.getArgument("z"), nullptr);
  // Comparing the bytes checks names, kinds, values and order at once.
  EXPECT_EQ(hex(writeBytes([&](Serializer& s) { lAssigned.serialize(s); })), hex(fixture("arglist_request.bin")));
}

// Equality here means the same shape, not the same content: the value 9L in place of 5L still
// counts as equal, while the int 9 does not.
TEST_F(ArgumentListTest, ArgumentsEqualComparesNamesKindsAndValueKinds) {
  auto lLeft = exampleList();
  struct Case {
    const char* name;
    std::function<void(ArgumentList&)> change;
    bool equal;
  };
  const Case kCases[] = {
      {"different values", [](ArgumentList& l) { l.getArgument("a")->setValue(FlexVar(9L)); }, true},
      {"different value kind", [](ArgumentList& l) { l.getArgument("a")->setValue(FlexVar(9)); }, false},
      {"different argument kind",
       [](ArgumentList& l) {
         // "b" is the last argument, so deleting and adding it again keeps its position, and only
         // the argument kind differs.
         l.deleteArgument("b");
         l.addArgument(new InOutArgument("b", FlexVar(0.0)));
       },
       false},
      {"different name",
       [](ArgumentList& l) {
         l.deleteArgument("b");
         l.addArgument(new OutArgument("c", FlexVar(0.0)));
       },
       false},
      {"one more", [](ArgumentList& l) { l.addArgument(new InArgument("d", FlexVar())); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each case keeps the changes from adding up.
    auto lRight = exampleList();
    c.change(*lRight);
    EXPECT_EQ(lLeft->areArgumentsEqual(*lRight), c.equal);
  }
}

// Follows one buffer through its owners: the Blob takes the bytes, the argument takes the Blob,
// and release hands the same Blob back to the caller, who must delete it.
TEST_F(ArgumentListTest, BlobValueIsAdoptedAndReleased) {
  InArgument lArg("blob", FlexVar());
  unsigned char* lBytes = Blob::allocate(3);
  lBytes[0] = 1;
  lBytes[1] = 2;
  lBytes[2] = 3;
  lArg.setBlobValue(new Blob(lBytes, 3, true));
  ASSERT_EQ(lArg.getValue().getType(), FlexVar::FlexVar_Blob);
  EXPECT_EQ(lArg.getValue().getBlob().getData(), lBytes);  // adopted, not copied
  std::unique_ptr<Blob> lReleased(lArg.releaseBlobValue());
  ASSERT_NE(lReleased, nullptr);
  EXPECT_EQ(lReleased->getData(), lBytes);
  // After the release the argument holds no value, so a second release gives null and the Blob is
  // not handed out twice.
  EXPECT_EQ(lArg.getValue().getType(), FlexVar::FlexVar_None);
  EXPECT_EQ(lArg.releaseBlobValue(), nullptr);
}

TEST_F(ArgumentListTest, DumpWithValues) {
  testsupport::ThreadLogCapture lLog;
  exampleList()->dump(true);
  // The number is the value kind, 8 for long and 11 for double, and the double is printed with six
  // decimals.
  EXPECT_TRUE(lLog.contains("InArgument 'a' type[8] [5]\n")) << lLog.text();
  EXPECT_TRUE(lLog.contains("OutArgument 'b' type[11] [0.000000]\n")) << lLog.text();
}

}  // namespace
