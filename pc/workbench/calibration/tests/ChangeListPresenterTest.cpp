// The removal window's logic without a display: its lines from the program's change list, the
// reverts, its subscription while loaded, help topic and the message boxes of its failures.
#include "ChangeListPresenter.h"

#include "ChangeListKit.h"
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace workbench::calibration;

namespace {

using frametest::RecordingMessages;
using workbench::calibration::ChangeListPresenter;
using Texts = std::vector<std::string>;

// Joins file and topic into one string per call, so a single comparison checks the Help file, the
// topic and the number of calls. The rest of the frame port keeps the quiet base's behaviour.
struct HelpView : frametest::QuietFramePort {
  void SetHelp(const std::string& file, std::int32_t topic) override {
    help.push_back(file + " " + std::to_string(topic));
  }
  Texts help;
};

using calibtest::Point;

// The change list is one shared object behind SingletonManager, so each test releases it before
// and after itself. Windows made by loaded() are locals of the test body and are therefore gone
// before TearDown releases the list.
class RemovalWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, Get could hand back a list that still holds marks and an ID control chosen
    // earlier; the control can be chosen only once per list.
    SingletonManager::ReleaseCalibChangeList();
    list = SingletonManager::GetCalibChangeList();
    list->IList_SetListItemIDControl(IList::kCallerGivesID);  // as the calibration window does
  }
  void TearDown() override { SingletonManager::ReleaseCalibChangeList(); }

  // The result of the add is dropped, so a mark that failed shows up only in the later checks of
  // lines or count.
  void mark(const std::shared_ptr<CCalibChangeListItem>& item) { calibtest::Mark(*list, item); }
  // The presenter reports into the fixture's messages and view, which is where the tests look for
  // its message boxes and help calls.
  std::unique_ptr<ChangeListPresenter> loaded() {
    auto window = std::make_unique<ChangeListPresenter>(ChangeListPresenter::Parts{messages, view, "/opt/kelda/Help"});
    window->Load();
    return window;
  }
  // The item data is the list ID as a number, so one vector shows both which points are listed and
  // in what order.
  std::vector<std::int32_t> itemData(const ChangeListPresenter& window) const {
    std::vector<std::int32_t> data;
    for (const auto& line : window.Lines()) data.push_back(line.itemData);
    return data;
  }
  Texts shown() const {
    Texts t;
    for (const auto& m : messages.shown) t.push_back(m.text);
    return t;
  }

  std::shared_ptr<CCalibChangeList> list;
  RecordingMessages messages;
  HelpView view;
};

TEST_F(RemovalWindow, LoadSetsHelpExplainsAndSubscribes) {
  // The help context outlives a test; setting it to 0 first makes sure that the 225 below comes
  // from this Load.
  workbench::SetCurrentHelpContext(0);
  const auto window = loaded();
  EXPECT_EQ(window->Comment(),
            "Points in this list are marked to be removed. Go to the Start menu and select 'Recalculate calibration "
            "curve' with action 'Remove Single Point List' to remove the marked calibration points in the instrument "
            "followed by a recalculation of calibration curve.");
  EXPECT_EQ(workbench::CurrentHelpContext(), 225);
  EXPECT_EQ(view.help, Texts{"/opt/kelda/Help 225"});
  EXPECT_EQ(window->HelpContextID(), 225);
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(list->Events().sinkCount(), 1u);
  EXPECT_TRUE(window->Lines().empty());
}

TEST_F(RemovalWindow, LinesInTheUsersNumberFormat) {
  struct Case {
    const char* locale;
    std::int16_t level;
    double area;
    double amount;
    const char* line;
  };
  // The locale changes the decimal sign but adds no grouping: 1234567.125 becomes 1234567,125
  // under de_DE. Numbers carry at most 15 significant digits, so 0.1 + 0.2 reads 0.3 and
  // 123456789012345678 turns to 1.23456789012346e+17. A whole amount such as 3.0 has no decimals.
  const std::vector<Case> cases = {
      {"C", 2, 10234.5, 0.25, "Channel 1;  Peak 3;  Level 2;  Area 10234.5;  Amount 0.25."},
      {"de_DE", 2, 10234.5, 0.25, "Channel 1;  Peak 3;  Level 2;  Area 10234,5;  Amount 0,25."},
      {"de_DE", 8, 1234567.125, 3.0, "Channel 1;  Peak 3;  Level 8;  Area 1234567,125;  Amount 3."},
      {"en_US", 1, 1234567.0, 0.1 + 0.2, "Channel 1;  Peak 3;  Level 1;  Area 1234567;  Amount 0.3."},
      {"C", 1, 123456789012345678.0, -0.5, "Channel 1;  Peak 3;  Level 1;  Area 1.23456789012346e+17;  Amount -0.5."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Must be in place before the window loads, because the line texts are formatted then.
    frametest::UserLocale user(c.locale);
    list->IList_RemoveAllObjects();
    mark(Point(1, 3, 0, c.level, c.area, c.amount));
    const auto window = loaded();
    ASSERT_EQ(window->Lines().size(), 1u);
    EXPECT_EQ(window->Lines().front().text, c.line);
  }
}

TEST_F(RemovalWindow, LinesInMarkingOrderWithTheirIDs) {
  // Loaded before anything is marked, so the lines below can only have come through the
  // subscription, not from Load.
  const auto window = loaded();
  mark(Point(1, 3, 0));
  mark(Point(1, 3, 1));
  EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10300, 10301}));
  // The ID reads channel, two digits of peak, two digits of sample: channel 2, peak 12, sample 5
  // gives 21205.
  mark(Point(2, 12, 5));
  mark(Point(1, 3, 0, 4, 5.5, 2));  // marked again: to the end, with its new values
  // The order was 10300, 10301, 21205. Marking 10300 again removes that entry and adds it anew, so
  // the other two move up.
  EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10301, 21205, 10300}));
  EXPECT_EQ(window->Lines().back().text, "Channel 1;  Peak 3;  Level 4;  Area 5.5;  Amount 2.");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemovalWindow, RevertSelectedTakesBackOneMarkAndLeavesNothingSelected) {
  for (std::int16_t p : {0, 1, 2}) mark(Point(1, 3, p));
  const auto window = loaded();
  // Select counts lines from 0, so 1 is the middle point, 10301.
  window->Select(1);
  ASSERT_EQ(window->Selected(), std::optional<std::size_t>(1));
  window->RevertSelectedItemClick();
  EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10300, 10302}));
  // Asks the list itself: the mark must be gone there, not just from the window's lines.
  EXPECT_FALSE(list->IsPointMarkedForDelete("10301", false));
  // If index 1 stayed selected, the next click would take back 10302, which has moved up into that
  // place.
  EXPECT_EQ(window->Selected(), std::nullopt);
  window->RevertSelectedItemClick();  // nothing selected: nothing happens
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 2);
  window->Select(5);  // no such line
  window->RevertSelectedItemClick();
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 2);
  window->Select(1);  // the last line
  window->RevertSelectedItemClick();
  EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10300}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemovalWindow, RevertAllEmptiesIt) {
  for (std::int16_t p : {0, 1}) mark(Point(1, 3, p));
  const auto window = loaded();
  window->RevertAllItemsClick();
  EXPECT_TRUE(window->Lines().empty());
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemovalWindow, AnEmptyListChangesNothingAndShowsNothing) {
  const auto window = loaded();
  int rebuilt = 0;
  // Registered after Load, so the lines built while loading are not counted.
  window->OnLinesChanged([&rebuilt] { ++rebuilt; });
  window->Select(0);
  window->RevertSelectedItemClick();
  window->RevertAllItemsClick();
  EXPECT_TRUE(window->Lines().empty());
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 0);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(rebuilt, 1);  // the list's AllItemsRemoved, an empty view again
}

TEST_F(RemovalWindow, UnloadEndsTheSubscriptionAndKeepsTheList) {
  mark(Point(1, 3, 0));
  auto window = loaded();
  window->Unload();
  EXPECT_FALSE(window->Loaded());
  EXPECT_EQ(list->Events().sinkCount(), 0u);
  // Unloading drops the window's lines and its subscription, but the marks belong to the list and
  // stay.
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 1);
  mark(Point(1, 3, 1));
  EXPECT_TRUE(window->Lines().empty());
  window->RevertAllItemsClick();  // an unloaded window touches nothing
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 2);
  window->Load();
  // Load reads the whole list again, so 10301, marked while the window was unloaded, appears too.
  EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10300, 10301}));
  EXPECT_EQ(list->Events().sinkCount(), 1u);
  // The list outlives the window here, so a sink left behind would be called for a presenter that
  // no longer exists.
  window.reset();  // a window that goes unloads
  EXPECT_EQ(list->Events().sinkCount(), 0u);
}

TEST_F(RemovalWindow, AnEntryWhoseLineFailsIsLeftOut) {
  mark(Point(1, 3, 0));
  std::string unused;
  // The ID is a proper number and only the entry has the wrong type, so the failure arises while
  // the line is built. That costs one line and one message, and the loop goes on to 10301.
  ASSERT_EQ(list->IList_AddItemByVal(std::make_shared<CListItemBase>(), unused, "20100"), 0);  // not a point
  mark(Point(1, 3, 1));
  const auto window = loaded();
  EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10300, 10301}));
  EXPECT_EQ(shown(), Texts{"Error 91 (Object variable or With block variable not set) in procedure BuildListView of "
                           "Form dlgChangeList"});
}

TEST_F(RemovalWindow, AnIDThatIsNoNumberStopsTheListAfterTheLinesBeforeIt) {
  struct Case {
    const char* id;
    const char* message;
  };
  // The item data is a 32-bit integer: "abc" is no number at all, while 99999999999 is one but
  // lies above 2147483647. The two therefore fail with different errors.
  const std::vector<Case> cases = {
      {"abc", "Error 13 (Type mismatch) in procedure ShowList of Form dlgChangeList"},
      {"99999999999", "Error 6 (Overflow) in procedure ShowList of Form dlgChangeList"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The recorder is shared by the cases; clearing it lets the check below demand exactly one
    // message.
    messages.shown.clear();
    list->IList_RemoveAllObjects();
    mark(Point(1, 3, 0));
    std::string unused;
    // A real point, so its line could be built and only the ID fails. It is added directly because
    // mark would form a valid ID.
    ASSERT_EQ(list->IList_AddItemByVal(Point(1, 3, 1), unused, c.id), 0);
    mark(Point(1, 3, 2));
    const auto window = loaded();
    // 10302 follows the bad ID and is missing: unlike a line that fails to build, an ID that fails
    // to convert ends the whole loop.
    EXPECT_EQ(itemData(*window), (std::vector<std::int32_t>{10300}));
    EXPECT_EQ(shown(), Texts{c.message});
  }
}

// The window does not follow a replaced collection; a revert then finds no entry and says so.
TEST_F(RemovalWindow, ARevertThatFindsNoEntryIsReported) {
  mark(Point(1, 3, 0));
  const auto window = loaded();
  list->IList_List(std::make_shared<ListCollection>());
  // The old line is still shown although the list is now empty, which is what lets the revert
  // below ask for an entry that is gone.
  ASSERT_EQ(window->Lines().size(), 1u);
  window->Select(0);
  window->RevertSelectedItemClick();
  // -1 is the list's answer to removing an unknown key. It is a result code and not a runtime
  // error, so the text has no description in brackets.
  EXPECT_EQ(shown(), Texts{"Error -1 in procedure RevertChangelistItem of Form dlgChangeList"});
  EXPECT_EQ(messages.shown.front().buttons, workbench::MsgButtons::OK);
}

}  // namespace
