// The object model's ground floor: member tables, event sources, shared objects, run-time errors.
#include "ComObject.h"
#include "DebugOutput.h"
#include "EventSource.h"
#include "MemberTable.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Covers the parts other classes build on: the table that describes a class's members, the source
// that calls its event sinks, references to shared objects, and numbered errors. Member tables are
// compared as a whole text dump, event delivery through sinks that write to a log, and object
// lifetime by dropping the owner while a part is still held.
TEST(MemberTableTest, DumpFollowsTheIdScheme) {
  MemberTable t("CSample");
  // Ids follow the order of declaration within each kind: properties from 0x68030000, methods from
  // 0x60030000, events from 1. The get and the let or set of one property share an id, so Address,
  // the second property, has 0x68030001 for both. Without an access argument a property gets both
  // get and let.
  t.property("Enabled", "Boolean")
      .property("Address", "String", MemberTable::Access::GetLet, {{"IPByte", "EIPAddress"}})
      .property("Channel", "CChannelSample", MemberTable::Access::GetOnly, {{"lChannel", "EChannel"}})
      .property("Info", "CInfo", MemberTable::Access::GetSet)
      .method("IsDataChanged", "Boolean", {{"InclusiveSubParts", "Boolean"}})
      .method("DataPut", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}})
      .event("DataChanged")
      .event("DataChangedChannel", {{"lChannel", "EChannel"}});
  EXPECT_EQ(
      "interface _CSample\n"
      "0x68030000 get Enabled As Boolean\n"
      "0x68030000 let Enabled As Boolean\n"
      "0x68030001 get Address(IPByte As EIPAddress) As String\n"
      "0x68030001 let Address(IPByte As EIPAddress) As String\n"
      "0x68030002 get Channel(lChannel As EChannel) As CChannelSample\n"
      "0x68030003 get Info As CInfo\n"
      "0x68030003 set Info As CInfo\n"
      "0x60030000 method IsDataChanged(InclusiveSubParts As Boolean) As Boolean\n"
      "0x60030001 method DataPut(nFile As Integer, InclusiveSubParts As Boolean)\n"
      "source __CSample\n"
      "1 DataChanged()\n"
      "2 DataChangedChannel(lChannel As EChannel)\n",
      t.dump());
  EXPECT_EQ("__CSample", t.sourceName());
  ASSERT_NE(nullptr, t.find("Address", MemberTable::Kind::PropertyLet));
  EXPECT_EQ(0x68030001, t.find("Address", MemberTable::Kind::PropertyLet)->dispId);
  // A find needs the name and the kind to match; Channel exists, but only as a get.
  EXPECT_EQ(nullptr, t.find("Channel", MemberTable::Kind::PropertyLet));
}

TEST(MemberTableTest, AClassWithoutSourceInterfaceDumpsNone) {
  MemberTable t("CPlain");
  // With no event declared, the source section is left out of the dump and the source name is
  // empty.
  t.method("Run");
  EXPECT_EQ("interface _CPlain\n0x60030000 method Run()\n", t.dump());
  EXPECT_EQ("", t.sourceName());
  EXPECT_TRUE(t.events().empty());
}

struct Sink {
  virtual ~Sink() = default;
  virtual void Changed(int) {}
};

// Holds the log by reference, so the log must outlive the sink. The entry is written before the
// throw, which lets a failing sink still show that it was called.
struct RecordingSink : Sink {
  RecordingSink(std::vector<std::string>& log, std::string name, bool throws = false)
      : log(log), name(std::move(name)), throws(throws) {}
  void Changed(int n) override {
    log.push_back(name + ":" + std::to_string(n));
    thread = std::this_thread::get_id();
    if (throws) throw std::runtime_error("sink broke");
  }
  std::vector<std::string>& log;
  std::string name;
  bool throws;
  std::thread::id thread;
};

std::string captured;
// A plain function has no captures, so the text goes to a string outside it, which a test must
// clear before use.
void capture(const char* text, std::size_t n) { captured.append(text, n); }

TEST(EventSourceTest, SinksRunInOrderOnTheCallersThreadAndAThrowingOneIsLogged) {
  std::vector<std::string> log;
  EventSource<Sink> source;
  auto a = std::make_shared<RecordingSink>(log, "a");
  auto b = std::make_shared<RecordingSink>(log, "b", true);
  auto c = std::make_shared<RecordingSink>(log, "c");
  source.advise(a);
  const auto cookieB = source.advise(b);
  source.advise(c);
  // A null sink gets cookie 0 and is not subscribed; the raise below reaches three sinks only.
  EXPECT_EQ(0u, source.advise(nullptr));

  captured.clear();
  // Installed only around the raise, so that later output does not end up in the captured text.
  DebugOutput::setSink(capture);
  source.raise("Changed", [](Sink& s) { s.Changed(7); });
  DebugOutput::setSink(nullptr);
  // "c" comes after the sink that throws, so its entry shows that the exception neither left raise
  // nor ended the round.
  EXPECT_EQ(std::vector<std::string>({"a:7", "b:7", "c:7"}), log);
  EXPECT_EQ(std::this_thread::get_id(), c->thread);
  EXPECT_NE(std::string::npos, captured.find("Changed")) << captured;
  EXPECT_NE(std::string::npos, captured.find("sink broke")) << captured;

  EXPECT_TRUE(source.unadvise(cookieB));
  // A cookie works once; a second unadvise finds nothing and says so.
  EXPECT_FALSE(source.unadvise(cookieB));
  log.clear();
  source.raise("Changed", [](Sink& s) { s.Changed(8); });
  EXPECT_EQ(std::vector<std::string>({"a:8", "c:8"}), log);
}

TEST(EventSourceTest, ASinkThatUnsubscribesDuringAnEventDoesNotDisturbIt) {
  EventSource<Sink> source;
  std::vector<std::string> log;
  // Removes itself while raise is going through the sinks. The sink subscribed after it must still
  // be called in the same round, so the removal may not shift or invalidate what raise is walking
  // over.
  struct Leaving : Sink {
    EventSource<Sink>* source = nullptr;
    EventSource<Sink>::Cookie self = 0;
    void Changed(int) override { source->unadvise(self); }
  };
  auto leaving = std::make_shared<Leaving>();
  leaving->source = &source;
  // The cookie is known only after advise, so it is stored before the first event can arrive.
  leaving->self = source.advise(leaving);
  source.advise(std::make_shared<RecordingSink>(log, "after"));
  source.raise("Changed", [](Sink& s) { s.Changed(1); });
  EXPECT_EQ(std::vector<std::string>({"after:1"}), log);
  EXPECT_EQ(1u, source.sinkCount());
}

class Holder : public ComObject {
 public:
  class Part : public ComObject {
   public:
    const MemberTable& memberTable() const override {
      // One table per class, built at first use; being static, it outlives the objects and the
      // reference stays valid.
      static const MemberTable t("CPart");
      return t;
    }
  };
  Holder() : part_(createObject<Part>()) {}
  // Hands out another reference to the one part made in the constructor, or an empty one for an
  // index other than 1.
  ComRef<Part> Item(int index) const { return index == 1 ? part_ : nullptr; }
  const MemberTable& memberTable() const override {
    static const MemberTable t("CHolder");
    return t;
  }

 private:
  ComRef<Part> part_;
};

TEST(ComObjectTest, AGetterHandsOutTheSameInstanceAndNoObjectIsEmpty) {
  auto holder = createObject<Holder>();
  auto first = holder->Item(1);
  EXPECT_TRUE(sameObject(first, holder->Item(1)));
  EXPECT_EQ(nullptr, holder->Item(2));
  // Drops the owner; the part lives on through the reference held in "first".
  holder.reset();
  EXPECT_EQ("_CPart", first->memberTable().interfaceName());  // still alive while referenced
}

TEST(RuntimeErrorTest, NumbersAndDescriptions) {
  const std::pair<int, const char*> cases[] = {
      {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {9, "Subscript out of range"},
      {13, "Type mismatch"}, {52, "Bad file name or number"}, {53, "File not found"}, {61, "Disk full"},
      {62, "Input past end of file"}, {70, "Permission denied"}, {75, "Path/File access error"},
      {76, "Path not found"}, {445, "Object doesn't support this action"},
  };
  for (const auto& [number, text] : cases) {
    const RuntimeError e(number, "ctx");
    EXPECT_EQ(number, e.number());
    EXPECT_EQ(text, e.description());
    // The full text joins number, description and context, as in "Runtime error 6: Overflow
    // (ctx)".
    EXPECT_EQ("Runtime error " + std::to_string(number) + ": " + text + " (ctx)", std::string(e.what()));
  }
  // System errors map onto the same numbers: no space gives 61, denied access 70, a missing entry
  // 53.
  EXPECT_EQ(61, RuntimeError::fromErrno(ENOSPC, "").number());
  EXPECT_EQ(70, RuntimeError::fromErrno(EACCES, "").number());
  EXPECT_EQ(53, RuntimeError::fromErrno(ENOENT, "").number());
}

}  // namespace
