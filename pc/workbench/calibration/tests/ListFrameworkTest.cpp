// The list framework: positions and keys, the ID control, the codes of bad input and the message
// boxes of its error handlers.
#include "ListFramework.h"

#include "FrameTestSupport.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace workbench::calibration;

namespace {

using frametest::RecordingMessages;

// A list under ID control 1 with an entry per key, in order.
std::unique_ptr<CListBase> listOf(const std::vector<std::string>& keys, RecordingMessages& messages) {
  // The list reports through this pointer for as long as it lives, so callers declare their
  // messages before the list.
  auto list = std::make_unique<CListBase>(&messages);
  list->IList_SetListItemIDControl(IList::kCallerGivesID);
  std::string unused;
  // Under this ID control the third argument becomes the entry's ID. The second is where an
  // automatic ID would be returned, so it has no use here.
  for (const auto& key : keys) EXPECT_EQ(list->IList_AddItemByVal(std::make_shared<CListItemBase>(), unused, key), 0);
  return list;
}

// The IDs of the entries by position, StartPos to EndPos.
std::vector<std::string> idsByPosition(const IList& list) {
  std::vector<std::string> ids;
  // Positions count from 1 and the end position equals the count. For an empty list the end is 0,
  // so the loop does not run.
  for (std::int32_t p = list.IList_StartPos(); p <= list.IList_EndPos(); ++p) {
    const auto item = list.IList_Item(std::to_string(p), true);
    ids.push_back(item ? item->IListItem_ListID() : "<none>");
  }
  return ids;
}

std::vector<std::string> texts(const RecordingMessages& messages) {
  std::vector<std::string> t;
  for (const auto& m : messages.shown) t.push_back(m.text);
  return t;
}

// One operation on a fresh list, with the code it must return and the entries it must leave.
// Checking both catches an operation that reports failure but has changed the list anyway.
struct Case {
  const char* name;
  std::vector<std::string> keys;               // the list before, under ID control 1
  std::function<std::int32_t(IList&)> act;
  std::int32_t result;
  std::vector<std::string> after;              // the IDs by position afterwards
};

// Used both as the list before and as the list expected after; where a case ends in abc, the
// operation must leave the list as it was.
const std::vector<std::string> abc = {"a", "b", "c"};

TEST(ListFramework, OperationsByPositionAndKey) {
  // Removal answers -2 for any bad position, whether out of range or no number, and -1 for an
  // unknown key. IList_CheckIDValid is finer: -2 for text that is no number, -3 for a number out
  // of range, 91 for an unknown key. So "5" gives -2 when removed, while "4" gives -3 when
  // checked. Blanks around a number are accepted; hexadecimal and "inf" are not. Keys are case
  // sensitive and never read as positions.
  const std::vector<Case> cases = {
      {"remove position 2 of 3", abc, [](IList& l) { return l.IList_RemoveObject("2", true); }, 0, {"a", "c"}},
      {"remove the last position", abc, [](IList& l) { return l.IList_RemoveObject("3", true); }, 0, {"a", "b"}},
      {"remove position 5 of 3", abc, [](IList& l) { return l.IList_RemoveObject("5", true); }, -2, abc},
      {"remove position 0", abc, [](IList& l) { return l.IList_RemoveObject("0", true); }, -2, abc},
      {"remove a position that is no number", abc, [](IList& l) { return l.IList_RemoveObject("b", true); }, -2, abc},
      {"remove by key", abc, [](IList& l) { return l.IList_RemoveObject("b", false); }, 0, {"a", "c"}},
      {"remove an unknown key", abc, [](IList& l) { return l.IList_RemoveObject("abc", false); }, -1, abc},
      {"remove a key in other case", abc, [](IList& l) { return l.IList_RemoveObject("B", false); }, -1, abc},
      {"remove a position's text as key", abc, [](IList& l) { return l.IList_RemoveObject("1", false); }, -1, abc},
      {"check x as position", abc, [](IList& l) { return l.IList_CheckIDValid("x", true); }, -2, abc},
      {"check empty text as position", abc, [](IList& l) { return l.IList_CheckIDValid("", true); }, -2, abc},
      {"check hexadecimal as position", abc, [](IList& l) { return l.IList_CheckIDValid("0x2", true); }, -2, abc},
      {"check inf as position", abc, [](IList& l) { return l.IList_CheckIDValid("inf", true); }, -2, abc},
      {"check 0 as position", abc, [](IList& l) { return l.IList_CheckIDValid("0", true); }, -3, abc},
      {"check 1 as position", abc, [](IList& l) { return l.IList_CheckIDValid("1", true); }, 0, abc},
      {"check 3 as position", abc, [](IList& l) { return l.IList_CheckIDValid("3", true); }, 0, abc},
      {"check 3 with blanks as position", abc, [](IList& l) { return l.IList_CheckIDValid(" 3 ", true); }, 0, abc},
      {"check 4 as position", abc, [](IList& l) { return l.IList_CheckIDValid("4", true); }, -3, abc},
      {"check -1 as position", abc, [](IList& l) { return l.IList_CheckIDValid("-1", true); }, -3, abc},
      {"check 1 as position of an empty list", {}, [](IList& l) { return l.IList_CheckIDValid("1", true); }, -3, {}},
      {"check a key", abc, [](IList& l) { return l.IList_CheckIDValid("c", false); }, 0, abc},
      {"check an unknown key", abc, [](IList& l) { return l.IList_CheckIDValid("abc", false); }, 91, abc},
      {"check a flag-less key never read as position", abc, [](IList& l) { return l.IList_CheckIDValid("2", false); },
       91, abc},
      {"check item already exists", abc, [](IList& l) { return l.IList_CheckItemAlreadyExists("zz", false); }, 0, abc},
      {"remove all", abc, [](IList& l) { return l.IList_RemoveAllObjects(); }, 0, {}},
      {"remove all of an empty list", {}, [](IList& l) { return l.IList_RemoveAllObjects(); }, 0, {}},
      {"count", abc, [](IList& l) { return l.IList_NumberOfItemsInList(); }, 3, abc},
      {"start position", abc, [](IList& l) { return l.IList_StartPos(); }, 1, abc},
      {"end position", abc, [](IList& l) { return l.IList_EndPos(); }, 3, abc},
      {"end position of an empty list", {}, [](IList& l) { return l.IList_EndPos(); }, 0, {}},
      {"add under a key already present", abc,
       [](IList& l) {
         std::string id = "untouched";
         return l.IList_AddItemByVal(std::make_shared<CListItemBase>(), id, "b");
       },
       457, abc},
      {"add without an ID", abc,
       [](IList& l) {
         std::string id;
         // The key is left to its default, and this ID control needs one from the caller, so the
         // add is refused.
         return l.IList_AddItemByVal(std::make_shared<CListItemBase>(), id);
       },
       -2, abc},
      {"add under a new key", abc,
       [](IList& l) {
         std::string id;
         // New entries go to the end, so "d" takes position 4.
         return l.IList_AddItemByVal(std::make_shared<CListItemBase>(), id, "d");
       },
       0, {"a", "b", "c", "d"}},
      {"choose the ID control again", abc, [](IList& l) { return l.IList_SetListItemIDControl(2); }, -1, abc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessages messages;
    // Built anew for each case, so no case depends on what an earlier one removed or added.
    auto list = listOf(c.keys, messages);
    EXPECT_EQ(c.act(*list), c.result);
    EXPECT_EQ(idsByPosition(*list), c.after);
    // Matters most for the last case: the refused choice of 2 must leave control 1 in force.
    EXPECT_EQ(list->IList_ListItemIDControl(), IList::kCallerGivesID);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
  }
}

// The two kinds of lookup fail differently: a caller must test a position's result for null, but
// must be ready to catch a RuntimeError for a key.
TEST(ListFramework, ItemByPositionGivesNoneAndByUnknownKeyFailsWith91) {
  RecordingMessages messages;
  const auto list = listOf(abc, messages);
  EXPECT_EQ(list->IList_Item("2", true)->IListItem_ListID(), "b");
  EXPECT_EQ(list->IList_Item("c", false)->IListItem_ListID(), "c");
  for (const char* position : {"4", "0", "abc", ""}) {
    std::shared_ptr<IListItem> item;
    EXPECT_NO_THROW(item = list->IList_Item(position, true)) << position;
    EXPECT_EQ(item, nullptr) << position;
  }
  // "A" differs from "a" only in case, and "1" would be a valid position; neither may be found as
  // a key.
  for (const char* key : {"abc", "A", "1"}) {
    try {
      list->IList_Item(key, false);
      // Without this, a lookup that throws nothing would pass the test unnoticed.
      ADD_FAILURE() << "no failure for key " << key;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 91) << key;
    }
  }
}

TEST(ListFramework, TheListSharesItsEntries) {
  RecordingMessages messages;
  CListBase list(&messages);
  list.IList_SetListItemIDControl(IList::kCallerGivesID);
  auto mine = std::make_shared<CListItemBase>();
  std::string unused;
  ASSERT_EQ(list.IList_AddItemByVal(mine, unused, "k"), 0);
  EXPECT_EQ(mine->IListItem_ListID(), "k");
  // Compares pointers: the list hands back the very object that was added, not a copy.
  EXPECT_EQ(list.IList_Item("k", false), mine);
  // A weak pointer observes the entry without keeping it alive, so from here on only the list's
  // own reference counts.
  std::weak_ptr<CListItemBase> watch = mine;
  mine.reset();
  EXPECT_FALSE(watch.expired());  // the list keeps it
  list.IList_RemoveObject("k", false);
  // Removal has to drop the last reference; a second one kept somewhere in the list would show
  // here.
  EXPECT_TRUE(watch.expired());
}

TEST(ListFramework, TheIDControlIsChosenOnce) {
  struct Step {
    std::int32_t controller;
    std::int32_t result;
    std::int32_t control;
  };
  RecordingMessages messages;
  CListBase list(&messages);
  std::string id;
  EXPECT_EQ(list.IList_ListItemIDControl(), 0);
  // The refusal comes before anything is stored, as the count of 0 on the next line confirms.
  EXPECT_EQ(list.IList_AddItemByVal(std::make_shared<CListItemBase>(), id, "k"), -1);  // no ID control yet
  EXPECT_EQ(list.IList_NumberOfItemsInList(), 0);
  // The steps run on one list in this order. The first choice is taken, the second is refused with
  // control 1 kept, and the third shows that the list cannot be put back to 0, the state before
  // any choice.
  for (const Step& s : std::vector<Step>{{1, 0, 1}, {2, -1, 1}, {0, -1, 1}}) {
    EXPECT_EQ(list.IList_SetListItemIDControl(s.controller), s.result) << s.controller;
    EXPECT_EQ(list.IList_ListItemIDControl(), s.control) << s.controller;
  }
}

TEST(ListFramework, AutomaticIDsRunInStepsOfTwo) {
  RecordingMessages messages;
  CListBase list(&messages);
  ASSERT_EQ(list.IList_SetListItemIDControl(IList::kAutomaticID), 0);
  std::vector<std::string> given;
  for (int i = 0; i < 3; ++i) {
    auto item = std::make_shared<CListItemBase>();
    std::string id;
    // Under automatic IDs the caller's key has no effect. The new ID is written both to the string
    // passed in and to the item.
    ASSERT_EQ(list.IList_AddItemByVal(item, id, "ignored"), 0);
    EXPECT_EQ(item->IListItem_ListID(), id);
    given.push_back(id);
  }
  // The nth add gets the ID 2n, so IDs and positions do not match.
  EXPECT_EQ(given, (std::vector<std::string>{"2", "4", "6"}));
  EXPECT_EQ(idsByPosition(list), given);
  // Key "4" is the entry at position 2, while key "2" is the one at position 1. Passing the wrong
  // flag would therefore often find an entry, just not the right one.
  EXPECT_EQ(list.IList_Item("4", false), list.IList_Item("2", true));
}

TEST(ListFramework, UnderIDControlOneTheDuplicateKeepsTheIDItWasGiven) {
  RecordingMessages messages;
  const auto list = listOf({"10300"}, messages);
  const auto first = list->IList_Item("10300", false);
  auto second = std::make_shared<CListItemBase>();
  std::string id = "untouched";
  EXPECT_EQ(list->IList_AddItemByVal(second, id, "10300"), 457);
  // The ID is written to the item before the duplicate is noticed, so an item that carries an ID
  // is not necessarily in the list. The result code is what tells.
  EXPECT_EQ(second->IListItem_ListID(), "10300");
  EXPECT_EQ(id, "untouched");
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 1);
  // The earlier entry is kept as the same object; a caller who wants to replace it must remove it
  // first, as calibtest::Mark does.
  EXPECT_EQ(list->IList_Item("10300", false), first);
}

// An ID control the list does not know adds nothing; a missing entry is reported by its handler.
TEST(ListFramework, AddsThatAddNothing) {
  RecordingMessages messages;
  CListBase other(&messages);
  other.IList_SetListItemIDControl(3);
  std::string id;
  // The result is 0 although nothing was stored, so only the count reveals it.
  EXPECT_EQ(other.IList_AddItemByVal(std::make_shared<CListItemBase>(), id, "k"), 0);
  EXPECT_EQ(other.IList_NumberOfItemsInList(), 0);
  // Checked before the next part, which uses the same recorder, so that the one message expected
  // there must come from the null entry.
  EXPECT_TRUE(messages.shown.empty());

  const auto list = listOf({"a"}, messages);
  EXPECT_EQ(list->IList_AddItemByVal(nullptr, id, "k"), 0);
  EXPECT_EQ(idsByPosition(*list), (std::vector<std::string>{"a"}));
  EXPECT_EQ(texts(messages), (std::vector<std::string>{
                                 "Error 91 (Object variable or With block variable not set) in procedure "
                                 "IList_AddItem of Class Module CListBase"}));
  EXPECT_EQ(messages.shown.front().buttons, workbench::MsgButtons::OK);
}

// Each position that cannot be removed is reported, and the positions below it still go.
TEST(ListFramework, RemoveAllReportsAFailedPositionAndGoesOn) {
  // Makes a single removal fail on demand. It works because IList_RemoveAllObjects goes through
  // the virtual IList_RemoveObject, by position, for each entry.
  struct RefusingPosition2 : CListBase {
    using CListBase::CListBase;
    std::int32_t IList_RemoveObject(const std::string& id, bool useIdAsIndex) override {
      // Only the position "2" is refused; a key of the same text would pass on to the base.
      if (useIdAsIndex && id == "2") return -1;
      return CListBase::IList_RemoveObject(id, useIdAsIndex);
    }
  };
  RecordingMessages messages;
  RefusingPosition2 list(&messages);
  list.IList_SetListItemIDControl(IList::kCallerGivesID);
  std::string unused;
  for (const char* key : {"a", "b", "c"}) list.IList_AddItemByVal(std::make_shared<CListItemBase>(), unused, key);
  EXPECT_EQ(list.IList_RemoveAllObjects(), 0);  // the last removal, position 1's
  // Removal runs from the end, so the positions still to come keep their numbers: 3 takes "c", 2
  // is refused, 1 takes "a". "b" is left and has moved to position 1. The 0 above therefore does
  // not mean that the list is empty.
  EXPECT_EQ(idsByPosition(list), (std::vector<std::string>{"b"}));
  EXPECT_EQ(texts(messages), (std::vector<std::string>{"not able to remove changelist object on index: 2"}));
}

TEST(ListFramework, ReplacingTheCollection) {
  RecordingMessages messages;
  const auto list = listOf(abc, messages);
  auto other = std::make_shared<ListCollection>();
  EXPECT_TRUE(other->Add("x", std::make_shared<CListItemBase>()));
  // The first entry under a key wins; the collection reports the duplicate by false and does not
  // throw.
  EXPECT_FALSE(other->Add("x", std::make_shared<CListItemBase>()));
  EXPECT_FALSE(other->Add("y", nullptr));  // a key with no entry would answer no entry without a failure
  list->IList_List(other);
  EXPECT_EQ(list->IList_List(), other);
  // Just "x" counts: neither the duplicate nor the null entry left anything in the collection.
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 1);
  EXPECT_EQ(list->IList_CheckIDValid("x", false), 0);
  try {
    list->IList_List(nullptr);
    ADD_FAILURE() << "a null collection was taken";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 91);
  }
  // The null is rejected before the assignment, so the list goes on with the collection it had.
  EXPECT_EQ(list->IList_List(), other);
  list->IList_Label("marked");
  EXPECT_EQ(list->IList_Label(), "marked");
}

}  // namespace
