// The calibration change list: change-list IDs, the events its subscribers see, the typed lookup,
// the marked-point test and the program's one list.
#include "CalibChangeList.h"

#include "ChangeListKit.h"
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
using Log = std::vector<std::string>;

using calibtest::Mark;
using calibtest::Point;

// Each event with the number of entries the subscriber finds when it arrives.
struct Recorder : CalibChangeListEvents {
  // The list is held by reference, so it has to outlive the recorder. In each test the list is
  // declared first.
  explicit Recorder(const CCalibChangeList& list) : list(list) {}
  void ListReplaced() override { note("ListReplaced"); }
  void ItemAdded(const std::string& id, bool asIndex) override {
    note("ItemAdded " + id + (asIndex ? " True" : " False"));
    // The entry is logged before the hook runs. Events raised by a change the hook makes therefore
    // come after this one in the log.
    if (onAdded) onAdded(id);
  }
  void ItemRemoved() override { note("ItemRemoved"); }
  void AllItemsRemoved() override { note("AllItemsRemoved"); }
  // The count is read from the list on arrival, so it shows whether the change was already done
  // when the event was raised: after a removal from two entries the log reads "ItemRemoved n=1".
  void note(const std::string& event) {
    log.push_back(event + " n=" + std::to_string(list.IList_NumberOfItemsInList()));
  }

  const CCalibChangeList& list;
  Log log;
  // Empty unless a test sets it, and then run inside ItemAdded, while the list is still in the
  // middle of its add.
  std::function<void(const std::string&)> onAdded;
};

// Walks the list by position, so the result also checks the order of the entries. Positions count
// from 1 and are passed as text, with true meaning "position, not key". An empty list gives an
// empty result.
std::vector<std::string> keys(const CCalibChangeList& list) {
  std::vector<std::string> k;
  for (std::int32_t p = list.IList_StartPos(); p <= list.IList_EndPos(); ++p)
    k.push_back(list.IList_Item(std::to_string(p), true)->IListItem_ListID());
  return k;
}

// The ID is the channel, then peak and sample padded to at least two digits: channel 1, peak 3,
// sample 0 gives "1" "03" "00". Padding cuts nothing off, so larger numbers make the ID longer:
// peak 100 with sample 5 gives "1" "100" "05", six digits.
TEST(CalibChangeList, FormsFiveDigitIDs) {
  struct Case {
    std::int16_t channel;
    std::int32_t peak;
    std::int16_t sample;
    const char* id;
  };
  for (const Case& c : std::vector<Case>{{1, 3, 0, "10300"},
                                         {2, 12, 5, "21205"},
                                         {1, 10, 10, "11010"},
                                         {4, 29, 79, "42979"},
                                         {3, 7, 9, "30709"},
                                         {1, 9, 9, "10909"},
                                         {1, 100, 5, "110005"},
                                         {1, 3, 123, "103123"},
                                         {12, 3, 0, "120300"}}) {
    EXPECT_EQ(CCalibChangeList::FormCalibChangeListID(c.channel, c.peak, c.sample), c.id)
        << c.channel << "/" << c.peak << "/" << c.sample;
  }
}

// One operation on a prepared list, with what it returns and leaves behind.
struct EventCase {
  const char* name;
  std::vector<std::int16_t> marked;  // points of channel 1, peak 3, marked before
  std::function<std::int32_t(CCalibChangeList&)> act;
  std::int32_t result;
  Log events;
  std::vector<std::string> after;
  Log messages;
};

TEST(CalibChangeList, EventsAndCodes) {
  // Marking a marked point again removes and re-adds it, so from 10300, 10301 the order becomes
  // 10301, 10300. The add with events refuses a key in use with 457 and a missing ID with -2, both
  // without an event or message. Adding no item shows an error box but still returns 0. A failed
  // removal tells its reason by code: -1 for an unknown key, -2 for a position out of range.
  // Removing all raises its event even when the list was empty.
  const std::vector<EventCase> cases = {
      {"mark a new point", {0}, [](CCalibChangeList& l) { return Mark(l, Point(1, 3, 1)); }, 0,
       {"ItemAdded 10301 False n=2"}, {"10300", "10301"}, {}},
      {"mark a point again", {0, 1}, [](CCalibChangeList& l) { return Mark(l, Point(1, 3, 0, 2)); }, 0,
       {"ItemRemoved n=1", "ItemAdded 10300 False n=2"}, {"10301", "10300"}, {}},
      {"add a marked point once more", {0},
       [](CCalibChangeList& l) { return l.IList_AddItemByValOverL(Point(1, 3, 0), "10300"); },
       457, {}, {"10300"}, {}},
      {"add without an ID", {0},
       [](CCalibChangeList& l) { return l.IList_AddItemByValOverL(Point(1, 3, 1), IList::kCustomIDNotSupplied); }, -2,
       {}, {"10300"}, {}},
      {"add directly", {0},
       [](CCalibChangeList& l) {
         // This add stores the entry without telling the subscribers: two keys afterwards, but no
         // event. Code that needs the events has to use IList_AddItemByValOverL.
         std::string id;
         return l.IList_AddItemByVal(Point(1, 3, 1), id, "10301");
       },
       0, {}, {"10300", "10301"}, {}},
      {"add no item", {0}, [](CCalibChangeList& l) { return l.IList_AddItemByValOverL(nullptr, "10301"); }, 0, {},
       {"10300"},
       {"Error 91 (Object variable or With block variable not set) in procedure Ilist_AddItemByValOverL of Class "
        "Module CCalibChangeList"}},
      {"remove by key", {0, 1}, [](CCalibChangeList& l) { return l.IList_RemoveObject("10300", false); }, 0,
       {"ItemRemoved n=1"}, {"10301"}, {}},
      {"remove by position", {0, 1}, [](CCalibChangeList& l) { return l.IList_RemoveObject("2", true); }, 0,
       {"ItemRemoved n=1"}, {"10300"}, {}},
      {"remove an unknown key", {0}, [](CCalibChangeList& l) { return l.IList_RemoveObject("10399", false); }, -1, {},
       {"10300"}, {}},
      {"remove a bad position", {0}, [](CCalibChangeList& l) { return l.IList_RemoveObject("2", true); }, -2, {},
       {"10300"}, {}},
      {"remove all", {0, 1, 2}, [](CCalibChangeList& l) { return l.IList_RemoveAllObjects(); }, 0,
       {"AllItemsRemoved n=0"}, {}, {}},
      {"remove all of an empty list", {}, [](CCalibChangeList& l) { return l.IList_RemoveAllObjects(); }, 0,
       {"AllItemsRemoved n=0"}, {}, {}},
      {"replace the collection", {0},
       [](CCalibChangeList& l) {
         // The event arrives after the swap, so the subscriber already counts the 0 entries of the
         // new collection.
         l.IList_List(std::make_shared<ListCollection>());
         return 0;
       },
       0, {"ListReplaced n=0"}, {}, {}},
      {"replace the collection by none", {0},
       [](CCalibChangeList& l) {
         // Passing no collection is refused with an error box: the old entry stays and no event is
         // raised.
         l.IList_List(nullptr);
         // The setter gives no code to check here, so this 0 is the lambda's own.
         return 0;
       },
       0, {}, {"10300"},
       {"Error 91 (Object variable or With block variable not set) in procedure IList_List of Class Module "
        "CCalibChangeList"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessages messages;
    CCalibChangeList list(&messages);
    // Without this setting the adds below would be refused, so a failure here ends the test.
    ASSERT_EQ(list.IList_SetListItemIDControl(IList::kCallerGivesID), 0);
    // Marked before the recorder subscribes, so that its log holds just the events of the
    // operation under test.
    for (std::int16_t p : c.marked) ASSERT_EQ(Mark(list, Point(1, 3, p)), 0);
    auto recorder = std::make_shared<Recorder>(list);
    list.Events().advise(recorder);
    EXPECT_EQ(c.act(list), c.result);
    EXPECT_EQ(recorder->log, c.events);
    EXPECT_EQ(keys(list), c.after);
    Log shown;
    for (const auto& m : messages.shown) shown.push_back(m.text);
    EXPECT_EQ(shown, c.messages);
  }
}

// A new list starts with ID control 0. In that state an add returns -1 and is otherwise silent,
// with neither event nor message, so a caller who ignores the code would not notice the lost
// entry.
TEST(CalibChangeList, AnAddBeforeTheIDControlIsSetAddsNothing) {
  RecordingMessages messages;
  CCalibChangeList list(&messages);
  auto recorder = std::make_shared<Recorder>(list);
  list.Events().advise(recorder);
  EXPECT_EQ(list.IList_ListItemIDControl(), 0);
  EXPECT_EQ(list.IList_AddItemByValOverL(Point(1, 3, 0), "10300"), -1);
  EXPECT_EQ(list.IList_NumberOfItemsInList(), 0);
  EXPECT_TRUE(recorder->log.empty());
  EXPECT_TRUE(messages.shown.empty());
}

// Every subscriber gets the event inside the operation and may change the list there.
TEST(CalibChangeList, SubscribersMayChangeTheListInTheirHandler) {
  RecordingMessages messages;
  CCalibChangeList list(&messages);
  list.IList_SetListItemIDControl(IList::kCallerGivesID);
  auto first = std::make_shared<Recorder>(list);
  auto second = std::make_shared<Recorder>(list);
  // Takes the new entry out again while its ItemAdded is still being delivered.
  first->onAdded = [&list](const std::string& id) { list.IList_RemoveObject(id, false); };
  // The order of subscribing matters: the first one is called first, and its handler changes the
  // list before the second hears of the add.
  list.Events().advise(first);
  list.Events().advise(second);
  // The mark reports success although the entry is gone by the time it returns.
  EXPECT_EQ(Mark(list, Point(1, 3, 0)), 0);
  EXPECT_EQ(list.IList_NumberOfItemsInList(), 0);
  EXPECT_EQ(first->log, (Log{"ItemAdded 10300 False n=1", "ItemRemoved n=0"}));
  // The nested removal reaches the second subscriber before the add that caused it. A handler
  // therefore can't rely on the entry named in ItemAdded still being in the list.
  EXPECT_EQ(second->log, (Log{"ItemRemoved n=0", "ItemAdded 10300 False n=0"}));
}

TEST(CalibChangeList, TypedLookup) {
  RecordingMessages messages;
  CCalibChangeList list(&messages);
  list.IList_SetListItemIDControl(IList::kCallerGivesID);
  // Channel 2, peak 12, sample 5, level 3, area and amount. The ID comes out as "2" "12" "05".
  ASSERT_EQ(Mark(list, Point(2, 12, 5, 3, 10234.5, 0.25)), 0);
  ASSERT_EQ(Mark(list, Point(1, 3, 0)), 0);
  const auto item = list.IList_ItemOverL("1", true);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->IListItem_ListID(), "21205");
  EXPECT_EQ(item->Channel, 2);
  EXPECT_EQ(item->Peak, 12);
  EXPECT_EQ(item->CalibSampleID, 5);
  EXPECT_EQ(item->Level, 3);
  EXPECT_EQ(item->Area, 10234.5);
  EXPECT_EQ(item->Amount, 0.25);
  // Key and position lead to the same object: 10300 was marked second, so it is at position 2.
  EXPECT_EQ(list.IList_ItemOverL("10300", false), list.IList_ItemOverL("2", true));
  // A bad position, even one that is no number, gives null, while an unknown key throws. Callers
  // looking up by key have to be ready for the exception.
  for (const char* position : {"0", "3", "abc"}) EXPECT_EQ(list.IList_ItemOverL(position, true), nullptr) << position;
  EXPECT_THROW(list.IList_ItemOverL("10399", false), RuntimeError);
  // An entry of another kind, added past the typed add, is no marked point.
  std::string unused;
  ASSERT_EQ(list.IList_AddItemByVal(std::make_shared<CListItemBase>(), unused, "99999"), 0);
  EXPECT_EQ(list.IList_ItemOverL("3", true), nullptr);
}

// Unlike the typed lookup, this test answers false for an unknown key instead of throwing, and it
// shows no message. It can be asked of an empty list too.
TEST(CalibChangeList, IsPointMarkedForDelete) {
  RecordingMessages messages;
  CCalibChangeList list(&messages);
  list.IList_SetListItemIDControl(IList::kCallerGivesID);
  EXPECT_FALSE(list.IsPointMarkedForDelete("10300", false));
  EXPECT_FALSE(list.IsPointMarkedForDelete("1", true));
  Mark(list, Point(1, 3, 0));
  EXPECT_TRUE(list.IsPointMarkedForDelete("10300", false));
  EXPECT_TRUE(list.IsPointMarkedForDelete("1", true));
  EXPECT_FALSE(list.IsPointMarkedForDelete("10301", false));
  EXPECT_FALSE(list.IsPointMarkedForDelete("2", true));
  EXPECT_TRUE(messages.shown.empty());
}

TEST(CalibChangeList, TheProgramHasOneListThatLivesWhileHeld) {
  // The list is shared by the whole program, so one left by an earlier test is dropped first.
  SingletonManager::ReleaseCalibChangeList();
  RecordingMessages messages, later;
  SingletonManager::SetMessagePort(&messages);
  const auto chart = SingletonManager::GetCalibChangeList();
  const auto startDialog = SingletonManager::GetCalibChangeList(0);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart, startDialog);
  // The argument 0 means the same list as no argument, and 1 gives none.
  EXPECT_EQ(SingletonManager::GetCalibChangeList(1), nullptr);
  chart->IList_SetListItemIDControl(IList::kCallerGivesID);
  Mark(*chart, Point(1, 3, 0));
  EXPECT_TRUE(startDialog->IsPointMarkedForDelete("10300", false));
  // The list's message boxes go to the program's port, also to one set while the list lives.
  chart->IList_AddItemByValOverL(nullptr, "10301");
  EXPECT_EQ(messages.shown.size(), 1u);
  SingletonManager::SetMessagePort(&later);
  chart->IList_List(nullptr);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(later.shown.size(), 1u);

  // Watches the list without keeping it alive. The release gives up the manager's own hold, while
  // chart and startDialog still keep the list and its one entry.
  std::weak_ptr<CCalibChangeList> watch = chart;
  SingletonManager::ReleaseCalibChangeList();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(startDialog->IList_NumberOfItemsInList(), 1);
  const auto fresh = SingletonManager::GetCalibChangeList();
  EXPECT_NE(fresh, chart);
  EXPECT_EQ(fresh->IList_NumberOfItemsInList(), 0);
  // The next request makes a new list whose ID control is 0 again, so it has to be set before
  // anything can be marked.
  EXPECT_EQ(fresh->IList_ListItemIDControl(), 0);
  SingletonManager::ReleaseCalibChangeList();
  // Both message recorders are locals of this test, so the port must not point to them once it
  // ends.
  SingletonManager::SetMessagePort(nullptr);
}

}  // namespace
