// Remote commands: the wire forms of ExecuteCommandData and of a command, reply handling, and a
// full request/reply trip through an executer.
#include <gtest/gtest.h>

#include <memory>

#include "CloneFactory.h"
#include "ExecuteCommand.h"
#include "ExecuteCommandData.h"
#include "Executer.h"
#include "General_Registration.h"
#include "CapturedLog.h"
#include "StreamTestUtil.h"

namespace {

// A concrete command: adds its two in-values into its out-value.
class AddCommand : public General::ExecuteCommand {
 public:
  AddCommand() = default;
  Clone* clone() const override { return new AddCommand(*this); }
  const ACE_CString& getType() const override { return sType; }
  // Each getArgument result is used without a check, and a name that is not in the list gives
  // null, so a list holding x, y and sum must be in place before this runs. The 0 it returns is
  // not stored here; the caller has to pass it to setReturn.
  long call() override {
    const long lSum = getArgument("x")->getValue().getLong() + getArgument("y")->getValue().getLong();
    getArgument("sum")->setValue(FlexVar(lSum));
    return 0;
  }
  // A new command starts with an empty list, so tests that need x, y and sum call this first. The
  // arguments are handed over as raw pointers and are not deleted here.
  void initArgumentList() override {
    addArgument(new InArgument("x", FlexVar(0L)));
    addArgument(new InArgument("y", FlexVar(0L)));
    addArgument(new OutArgument("sum", FlexVar(0L)));
  }
  static const ACE_CString sType;
};
// LoopbackExecuter compares the received request name with this same constant to decide whether it
// can run the command.
const ACE_CString AddCommand::sType("AddCommand");

class RemoteCommandTest : public ::testing::Test {
 protected:
  // Reading an object back creates it from its type name, so the types must be known to the
  // factory before a test deserializes anything. ExecuteCommandData is registered separately. This
  // runs before each test, so registering a type again has to be harmless.
  void SetUp() override {
    General_Registration::registerAllObjectsToCloneFactory();
    CLONEFACTORY::instance()->registerObject(new ExecuteCommandData);
  }
  // Each call builds a new list and gives it to the caller, so two commands never share one. Tests
  // rely on its contents: two arguments, a holding the long 5 and b starting at 0.0, so any other
  // value in b must have been set or read later.
  static ArgumentList* exampleList() {
    ArgumentList* lList = new ArgumentList;
    lList->addArgument(new InArgument("a", FlexVar(5L)));
    lList->addArgument(new OutArgument("b", FlexVar(0.0)));
    return lList;
  }
};

TEST_F(RemoteCommandTest, RequestBodyWithoutListIsSixteenBytes) {
  ExecuteCommandData lData("Ping", nullptr);
  const Bytes lBytes = writeBytes([&](Serializer& s) { lData.serialize(s); });
  EXPECT_EQ(hex(lBytes), hex(fixture("ecd_request_nolist.bin")));
  // Four bytes of name length, four for "Ping", four for the null list and four for the return
  // value make 16.
  EXPECT_EQ(lBytes.size(), 16u);
}

TEST_F(RemoteCommandTest, RequestAsRemoteObjectMatchesAndReadsBack) {
  ExecuteCommandData lData("Ping", exampleList());
  // The cast picks the overload for object pointers, which writes a presence flag and the type
  // name before the body. Calling lData.serialize directly, as the test above does, writes the
  // body alone.
  const Bytes lBytes = writeBytes([&](Serializer& s) { s.serialize(static_cast<const RemoteObject*>(&lData)); });
  EXPECT_EQ(hex(lBytes), hex(fixture("ecd_object.bin")));

  RemoteObject* lRead = nullptr;
  EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { s.deserialize(lRead); }), static_cast<long>(lBytes.size()));
  // Ownership is taken before the assertions, because a failing ASSERT leaves the test at once and
  // would otherwise leak the object.
  std::unique_ptr<RemoteObject> lOwned(lRead);
  auto* lCopy = dynamic_cast<ExecuteCommandData*>(lRead);
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy->getName().c_str(), "Ping");
  // The return value travels in the request too, so the unset -1 arrives unchanged.
  EXPECT_EQ(lCopy->getReturn(), -1);
  ASSERT_EQ(lCopy->getNrOfArguments(), 2);
  EXPECT_TRUE(lCopy->getArgumentList().areArgumentsEqual(lData.getArgumentList()));
}

TEST_F(RemoteCommandTest, RequestWhoseListIsAnotherClassLeavesNoList) {
  // name "Ping", then an InArgument where the list should stand, then return 3
  InArgument lWrong("a", FlexVar(1L));
  // The body is written by hand in the order name, list object, return, since a real
  // ExecuteCommandData cannot be given an InArgument as its list.
  const Bytes lBytes = writeBytes([&](Serializer& s) {
    s.serialize(ACE_CString("Ping"));
    s.serialize(static_cast<const RemoteObject*>(&lWrong));
    s.serialize(3L);
  });
  ExecuteCommandData lData("Old", exampleList());
  readBytes(lBytes, [&](const Serializer& s) { lData.deserialize(s); });
  // The two old arguments are gone, so a wrong object in the list's place clears the list instead
  // of keeping the previous one. The return of 3 is right only if that object was consumed in
  // full.
  EXPECT_EQ(lData.getNrOfArguments(), 0);
  EXPECT_EQ(lData.getReturn(), 3);
}

TEST_F(RemoteCommandTest, ReplyMatchesTheFixtureAndUpdatesTheSender) {
  ExecuteCommandData lExecuted("Ping", exampleList());
  lExecuted.getArgument("b")->setValue(FlexVar(2.5));
  lExecuted.setReturn(7);
  const Bytes lReply = writeBytes([&](Serializer& s) { lExecuted.serializeReply(s); });
  EXPECT_EQ(hex(lReply), hex(fixture("ecd_reply.bin")));

  ExecuteCommandData lSender("Ping", exampleList());
  // The sender needs a list of its own with the same layout, because the reply updates existing
  // arguments: b goes from 0.0 to 2.5.
  readBytes(lReply, [&](const Serializer& s) { lSender.deserializeReply(s); });
  EXPECT_EQ(lSender.getReturn(), 7);
  EXPECT_EQ(lSender.getArgument("b")->getValue().getDouble(), 2.5);
}

TEST_F(RemoteCommandTest, ReplyFlagAndListDisagree) {
  struct Case {
    const char* name;
    bool senderHasList;
    const char* reply;  // list flag, (list reply), return 7
    const char* message;
  };
  // The flag and the sender's list disagree in both directions. In either case the mismatch is
  // only logged, and the return value behind it must still be read.
  const Case kCases[] = {
      {"no reply for a list", true, "00 07000000",
       "ExecuteCommandData::deserializeReply: 'Ping' ArgumentList available but no deserializeReply to process!"},
      {"reply without a list", false, "01 01000000 0B000000 4F7574417267756D656E74 0B000000 0000000000000440 07000000",
       "ExecuteCommandData::deserializeReply: 'Ping' No ArgumentList available to process deserializeReply!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row keeps a message logged by one row from satisfying the check of
    // the next.
    testsupport::ThreadLogCapture lLog;
    ExecuteCommandData lSender("Ping", c.senderHasList ? exampleList() : nullptr);
    const Bytes lReply = fromHex(c.reply);
    // Consuming the whole reply matters most in the second row: if the unwanted list data were not
    // skipped, the return would be read from the middle of it.
    EXPECT_EQ(readBytes(lReply, [&](const Serializer& s) { lSender.deserializeReply(s); }), static_cast<long>(lReply.size()));
    EXPECT_EQ(lSender.getReturn(), 7);
    if (c.senderHasList) {
      EXPECT_EQ(lSender.getArgument("b")->getValue().getDouble(), 0.0);
    }
    EXPECT_TRUE(lLog.contains(c.message)) << lLog.text();
  }
}

TEST_F(RemoteCommandTest, CommandReplyPutsTheReturnFirst) {
  AddCommand lExecuted;
  lExecuted.initArgumentList();
  lExecuted.setReturn(7);
  // Ten hex digits are five bytes: the four-byte return 7, then the list flag 1.
  // ExecuteCommandData uses the opposite order, with the flag first and the return last, so the
  // two reply forms cannot be swapped.
  EXPECT_EQ(hex(writeBytes([&](Serializer& s) { lExecuted.serializeReply(s); })).substr(0, 10), "0700000001");

  testsupport::ThreadLogCapture lLog;
  AddCommand lSender;
  lSender.initArgumentList();
  readBytes(fromHex("07000000 00"), [&](const Serializer& s) { lSender.deserializeReply(s); });
  EXPECT_EQ(lSender.getReturn(), 7);
  EXPECT_TRUE(lLog.contains("ExecuteCommand::deserializeReply: 'AddCommand' ArgumentList available but no deserializeReply to process!"))
      << lLog.text();
}

TEST_F(RemoteCommandTest, CommandReplyMatchesTheFixtureAndUpdatesTheSender) {
  AddCommand lExecuted;
  // The example list replaces the x, y, sum layout, so the command carries the same arguments as
  // the ExecuteCommandData reply test.
  lExecuted.setArgumentList(exampleList());
  lExecuted.getArgument("b")->setValue(FlexVar(2.5));
  lExecuted.setReturn(7);
  const Bytes lReply = writeBytes([&](Serializer& s) { lExecuted.serializeReply(s); });
  EXPECT_EQ(hex(lReply), hex(fixture("command_reply.bin")));

  AddCommand lSender;
  lSender.setArgumentList(exampleList());
  EXPECT_EQ(readBytes(lReply, [&](const Serializer& s) { lSender.deserializeReply(s); }), static_cast<long>(lReply.size()));
  EXPECT_EQ(lSender.getReturn(), 7);
  EXPECT_EQ(lSender.getArgument("b")->getValue().getDouble(), 2.5);
  // The in-argument keeps the sender's own value after the reply has been applied.
  EXPECT_EQ(lSender.getArgument("a")->getValue().getLong(), 5);
}

TEST_F(RemoteCommandTest, CommandWithoutListConsumesAListReply) {
  testsupport::ThreadLogCapture lLog;
  AddCommand lSender;
  // Releasing the list leaves the command with none at all, which differs from the empty list it
  // starts with. The unique_ptr frees what was released.
  std::unique_ptr<ArgumentList> lTaken(lSender.releaseArgumentList());
  // a reply for a list, followed by a long that must still be in step
  Bytes lBytes = fixture("command_reply.bin");
  const Bytes lAfter = fromHex("2A000000");
  lBytes.insert(lBytes.end(), lAfter.begin(), lAfter.end());
  long lNext = 0;
  // Both reads share one stream, so the second starts exactly where the first stopped. If the list
  // reply were skipped by too few or too many bytes, lNext would not be 42.
  readBytes(lBytes, [&](const Serializer& s) {
    lSender.deserializeReply(s);
    s.deserialize(lNext);
  });
  EXPECT_EQ(lSender.getReturn(), 7);
  EXPECT_EQ(lNext, 42);
  EXPECT_TRUE(lLog.contains("ExecuteCommand::deserializeReply: 'AddCommand' No ArgumentList available to process deserializeReply!"))
      << lLog.text();
}

TEST_F(RemoteCommandTest, CommandRequestBodyCarriesOnlyAnArgumentList) {
  ArgumentList lList;
  lList.addArgument(new InArgument("a", FlexVar(5L)));
  InArgument lNotAList("a", FlexVar(1L));
  struct Case {
    const char* name;
    const RemoteObject* body;
    long expectedCount;  // -1: the command is left without a list
  };
  const Case kCases[] = {
      {"argument list", &lList, 1},
      {"object of another class", &lNotAList, -1},
      {"null", nullptr, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes lBytes = writeBytes([&](Serializer& s) { s.serialize(c.body); });
    AddCommand lSource;
    if (c.body == &lList) {
      // lList lives on the stack and the command takes over the list it is given, so it gets a
      // heap clone.
      lSource.setArgumentList(static_cast<ArgumentList*>(lList.clone()));
      // A command's request body is exactly its list written as an object pointer, with no name or
      // return value around it.
      EXPECT_EQ(hex(writeBytes([&](Serializer& s) { lSource.serialize(s); })), hex(lBytes));
    }
    AddCommand lRead;
    lRead.initArgumentList();  // replaced by what is read
    EXPECT_EQ(readBytes(lBytes, [&](const Serializer& s) { lRead.deserialize(s); }), static_cast<long>(lBytes.size()));
    if (c.expectedCount < 0) {
      // Releasing shows whether a list exists. getArgumentList().getCount() could not tell, as it
      // gives 0 both for an empty list and for none.
      EXPECT_EQ(lRead.releaseArgumentList(), nullptr);
    } else {
      EXPECT_EQ(lRead.getArgumentList().getCount(), c.expectedCount);
      EXPECT_EQ(lRead.getArgument("a")->getValue().getLong(), 5);
      // The x added by initArgumentList is gone, so reading replaces the list and does not merge
      // into it.
      EXPECT_EQ(lRead.getArgument("x"), nullptr);
    }
  }
}

TEST_F(RemoteCommandTest, FreshCommandAndDataDefaults) {
  AddCommand lCommand;
  EXPECT_EQ(lCommand.getReturn(), -1);
  EXPECT_EQ(lCommand.getArgumentList().getCount(), 0);
  // A result of 0 means the argument was accepted and now belongs to the command, so the test does
  // not delete it.
  EXPECT_EQ(lCommand.addArgument(new InArgument("x", FlexVar(1L))), 0);

  std::unique_ptr<ArgumentList> lList(lCommand.releaseArgumentList());
  InArgument* lArg = new InArgument("y", FlexVar(1L));
  EXPECT_EQ(lCommand.addArgument(lArg), -1);  // no list: the caller keeps the argument
  delete lArg;
  EXPECT_EQ(lCommand.getArgument("x"), nullptr);
  // getArgumentList returns a reference, so even without a list it must refer to something usable,
  // here with a count of 0.
  EXPECT_EQ(lCommand.getArgumentList().getCount(), 0);

  ExecuteCommandData lData;
  EXPECT_EQ(lData.getReturn(), -1);
  EXPECT_EQ(lData.getNrOfArguments(), 0);
  EXPECT_EQ(lData.addArgument(new InArgument("x", FlexVar(1L))), 0);  // makes a list first
  EXPECT_EQ(lData.getNrOfArguments(), 1);
}

TEST_F(RemoteCommandTest, NullListIsRefusedWithAMessage) {
  testsupport::ThreadLogCapture lLog;
  ExecuteCommandData lData("Ping", exampleList());
  lData.setArgumentList(nullptr);
  // The refused null leaves the earlier list of two arguments in place.
  EXPECT_EQ(lData.getNrOfArguments(), 2);
  EXPECT_TRUE(lLog.contains("ExecuteCommandData::setArgumentList: Null pointer for aArgumentList!"));
}

TEST_F(RemoteCommandTest, CopiesOwnTheirLists) {
  ExecuteCommandData lData("Ping", exampleList());
  lData.setReturn(4);
  ExecuteCommandData lCopy(lData);
  // The change falls between the copy and the assignment: lCopy must keep the old 0.0, while
  // lAssigned must pick up 9.0 in an argument object of its own.
  lData.getArgument("b")->setValue(FlexVar(9.0));
  EXPECT_EQ(lCopy.getArgument("b")->getValue().getDouble(), 0.0);
  EXPECT_EQ(lCopy.getReturn(), 4);
  ExecuteCommandData lAssigned;
  lAssigned = lData;
  EXPECT_EQ(lAssigned.getArgument("b")->getValue().getDouble(), 9.0);
  EXPECT_NE(lAssigned.getArgument("b"), lData.getArgument("b"));
}

// Carries the request over the stream to an executing side and the reply back, as a transport does.
class LoopbackExecuter : public Executer {
 public:
  using Executer::execute;
  // The server side works on an object rebuilt from bytes, so aData can change only through the
  // reply. The using declaration above keeps the base overloads visible, which this override would
  // otherwise hide; the tests enter through the one that takes a command.
  long execute(ExecuteCommandData& aData, ACE_Time_Value*) const override {
    const Bytes lRequest = writeBytes([&](Serializer& s) { s.serialize(static_cast<const RemoteObject*>(&aData)); });
    RemoteObject* lReceived = nullptr;
    readBytes(lRequest, [&](const Serializer& s) { s.deserialize(lReceived); });
    std::unique_ptr<ExecuteCommandData> lServerData(dynamic_cast<ExecuteCommandData*>(lReceived));
    if (!lServerData || lServerData->getName() != AddCommand::sType) return -1;
    // Three arguments stand for x, y and sum. The check keeps call() from dereferencing a missing
    // argument when the request came without a list.
    if (lServerData->getNrOfArguments() == 3) {
      AddCommand lCommand;
      // The list moves from the data to the command and back, with one owner at a time. It has to
      // be back before serializeReply, or the computed sum would not reach the reply.
      lCommand.setArgumentList(lServerData->releaseArgumentList());
      lServerData->setReturn(lCommand.call());
      lServerData->setArgumentList(lCommand.releaseArgumentList());
    } else {
      lServerData->setReturn(-2);  // nothing to add
    }
    const Bytes lReply = writeBytes([&](Serializer& s) { lServerData->serializeReply(s); });
    readBytes(lReply, [&](const Serializer& s) { aData.deserializeReply(s); });
    // Recorded here because the list sits in aData only during the call; afterwards it is back in
    // the command.
    mSawList = aData.getNrOfArguments() > 0;
    // This is the executer's own result, kept apart from the command's return value, which travels
    // in the reply.
    return 42;
  }
  const ObjectID& getClientID() const override { return mClientID; }
  // Mutable because execute is const but still has to record what it saw.
  mutable bool mSawList = false;
  ObjectID mClientID;
};

TEST_F(RemoteCommandTest, ExecuterCarriesTheCommandAndReturnsItsList) {
  AddCommand lCommand;
  lCommand.initArgumentList();
  lCommand.getArgument("x")->setValue(FlexVar(40L));
  lCommand.getArgument("y")->setValue(FlexVar(2L));
  const ArgumentList* lListBefore = &lCommand.getArgumentList();
  LoopbackExecuter lExecuter;
  EXPECT_EQ(lExecuter.execute(lCommand, nullptr), 42);
  EXPECT_TRUE(lExecuter.mSawList);
  // The same list object comes back after the trip, so references to it taken before execute stay
  // valid.
  EXPECT_EQ(&lCommand.getArgumentList(), lListBefore);
  // This 42 is 40 + 2 from call(), not the 42 that execute returns. The command's own return is
  // the 0 checked next.
  EXPECT_EQ(lCommand.getArgument("sum")->getValue().getLong(), 42);
  EXPECT_EQ(lCommand.getReturn(), 0);
}

TEST_F(RemoteCommandTest, ExecuterRunsACommandWithoutListAndSaysSo) {
  AddCommand lCommand;
  std::unique_ptr<ArgumentList> lTaken(lCommand.releaseArgumentList());
  testsupport::ThreadLogCapture lLog;
  LoopbackExecuter lExecuter;
  EXPECT_EQ(lExecuter.execute(lCommand, nullptr), 42);
  EXPECT_FALSE(lExecuter.mSawList);
  EXPECT_EQ(lCommand.getArgumentList().getCount(), 0);
  // The -2 from the executing side reaches the command even though there is no list to update.
  EXPECT_EQ(lCommand.getReturn(), -2);
  // With no arguments the executing side never calls setArgumentList, so this message comes from
  // the sender's side, where the missing list is handed to the request data. The command refuses
  // the null list as well.
  EXPECT_TRUE(lLog.contains("ExecuteCommandData::setArgumentList: Null pointer for aArgumentList!")) << lLog.text();
  EXPECT_TRUE(lLog.contains("ExecuteCommand::setArgumentList: Null pointer for aArgumentList!")) << lLog.text();
}

}  // namespace
