// The I/O test's lists, requests and input list over the real I/O point lookup of a configuration
// with boards and the session's real event queue; each case on a fresh thread, whose InstrumentLink
// objects and I/O point table start clean.
#include "CommandQueueKit.h"
#include "ComboBoxTypeLib.h"
#include "FrameTestSupport.h"
#include "IoTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using workbench::MsgAnswer;
using workbench::control::IoTest;
using Lines = std::vector<std::string>;

// Checks the I/O test's lists, its relay and analog output requests and its input list against a
// configuration described by a Layout. Dialog writes the layout into a new instrument and then
// builds the IoTest over it. A relay or output request goes from a picked list line through a
// confirmation to the queue; input reads skip the confirmation. drain() reads the queue back and
// also makes room for the next request of the same kind, so the loops over cases need it after
// each request.
struct Layout {
  std::vector<int> types;  // one per extension board
  int alarms = 0, timed = 0, digitalIn = 0, outputs = 0;
};

// A BASIC board (relays and inputs), an ANALOG board, a BASIC board.
const Layout kBoards{{1, 2, 1}, 2, 1, 3, 3};

struct Dialog {
  ComRef<IInstrument> root = createObject<IInstrument>();
  commandtest::RecordedQueue engine{root};
  workbench::vocabulary::InstrumentIOPoints io{*root};
  frametest::RecordingMessages messages;
  // A pointer, so that the IoTest can be built at the end of the constructor, when the
  // configuration holds the boards and counts; a plain member would be built before that.
  std::unique_ptr<IoTest> test;

  explicit Dialog(const Layout& l) {
    const auto c = root->DConfig();
    c->TotalDetectedExtBoards(static_cast<std::int16_t>(l.types.size()));
    for (std::size_t b = 0; b < l.types.size(); ++b) {
      c->TypeBoard(static_cast<std::int16_t>(b), static_cast<std::int16_t>(l.types[b]));
      c->BoardAddress(static_cast<std::int16_t>(b), static_cast<std::int16_t>(b));
    }
    c->MaxRelayAlarms(static_cast<std::int16_t>(l.alarms));
    c->MaxTXEvents(static_cast<std::int16_t>(l.timed));
    c->MaxDigitalInputs(static_cast<std::int16_t>(l.digitalIn));
    c->Max420mASignals(static_cast<std::int16_t>(l.outputs));
    test = std::make_unique<IoTest>(IoTest::Parts{*root, io, engine.queue(), messages});
  }
  // The lookup's result code is dropped; found starts at -1, so a lookup that leaves it alone
  // shows up in the callers' checks.
  std::int16_t number(std::int32_t kind, std::int32_t n) {
    std::int16_t found = -1;
    std::string text;
    io.GetIOName(kind, n, found, text);
    return found;
  }
};

// join() holds the caller until f is done. A failed ASSERT inside f returns from f alone, and an
// exception leaving f would end the whole program.
template <class F>
void onFreshThread(F f) {
  std::thread(f).join();
}

TEST(IoTest, ListsFromTheConfiguredPoints) {
  onFreshThread([] {
    Dialog d(kBoards);
    EXPECT_EQ((Lines{"0. None", "1. Alarm Relay 1", "2. Alarm Relay 2"}), d.test->AlarmRelays());
    EXPECT_EQ((Lines{"0. None", "1. Timed Relay 1"}), d.test->TimedRelays());
    EXPECT_EQ((Lines{"0. None", "1. Analog Output 1", "2. Analog Output 2", "3. Analog Output 3"}),
              d.test->AnalogOutputs());
    EXPECT_TRUE(d.test->ReadEnabled());
  });
  onFreshThread([] {
    Dialog d({{}, 0, 0, 0, 0});
    EXPECT_EQ(Lines{"0. None"}, d.test->AlarmRelays());
    EXPECT_EQ(Lines{"0. None"}, d.test->AnalogOutputs());
    EXPECT_FALSE(d.test->ReadEnabled());
    EXPECT_EQ("5", d.test->SetAnalogOutput("0. None", "5"));
    d.test->ReadInputs(false);
    d.test->ReadInputs(true);
    EXPECT_TRUE(d.messages.shown.empty());
    EXPECT_TRUE(d.engine.drain().empty());
  });
}

// The queued data is the point's number from the lookup, not the number in the list line, so the
// expected lines are put together from alarm2 and timed1.
TEST(IoTest, RelaysSwitchAfterConfirmationWithThePointsNumber) {
  onFreshThread([] {
    Dialog d(kBoards);
    const std::int16_t alarm2 = d.number(IoTest::kAlarmRelay, 2), timed1 = d.number(IoTest::kTimedRelay, 1);
    ASSERT_GT(alarm2, 0);
    ASSERT_GT(timed1, 0);
    struct Case {
      std::int32_t kind;
      const char* line;
      bool on;
      std::vector<MsgAnswer> answers;
      const char* question;  // nullptr: none asked
      // Also the expected return value: false after Cancel, for the None line and for a relay
      // beyond the configured count.
      bool requested;
      std::string queued;
    };
    const Case cases[] = {
        {IoTest::kAlarmRelay, "2. Alarm Relay 2", true, {MsgAnswer::OK}, "Switch Alarm Relay 2 on?", true,
         "52 3 " + std::to_string(alarm2)},
        {IoTest::kTimedRelay, "1. Timed Relay 1", false, {MsgAnswer::OK}, "Switch Timed Relay 1 off?", true,
         "53 3 " + std::to_string(timed1)},
        {IoTest::kAlarmRelay, "1. Alarm Relay 1", true, {MsgAnswer::Cancel}, "Switch Alarm Relay 1 on?", false, ""},
        {IoTest::kAlarmRelay, "0. None", true, {}, nullptr, false, ""},
        // No third alarm relay (any more).
        {IoTest::kAlarmRelay, "3. Alarm Relay 3", true, {}, nullptr, false, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      d.messages.shown.clear();
      d.messages.answers.assign(c.answers.begin(), c.answers.end());
      EXPECT_EQ(c.requested, d.test->SwitchRelay(c.kind, c.line, c.on));
      if (c.question) {
        ASSERT_EQ(1u, d.messages.shown.size());
        EXPECT_EQ(c.question, d.messages.shown[0].text);
        EXPECT_EQ(workbench::MsgButtons::OKCancel, d.messages.shown[0].buttons);
      } else {
        EXPECT_TRUE(d.messages.shown.empty());
      }
      EXPECT_EQ(c.queued.empty() ? Lines{} : Lines{c.queued}, d.engine.drain());
    }
  });
}

// The pending check comes after the question: boxes 0 and 1 are the two confirmations, box 2 the
// refusal.
TEST(IoTest, SecondRelayRequestWhileTheFirstWaitsIsToldNotLost) {
  onFreshThread([] {
    Dialog d(kBoards);
    d.messages.answers = {MsgAnswer::OK, MsgAnswer::OK};
    EXPECT_TRUE(d.test->SwitchRelay(IoTest::kAlarmRelay, "1. Alarm Relay 1", true));
    EXPECT_FALSE(d.test->SwitchRelay(IoTest::kAlarmRelay, "2. Alarm Relay 2", true));
    ASSERT_EQ(3u, d.messages.shown.size());
    EXPECT_EQ("The previous request of this kind is still pending; try again when it has run.",
              d.messages.shown[2].text);
    EXPECT_EQ(1u, d.engine.drain().size());
    // Once the first has run the next goes through.
    d.messages.answers = {MsgAnswer::OK};
    EXPECT_TRUE(d.test->SwitchRelay(IoTest::kAlarmRelay, "2. Alarm Relay 2", true));
  });
}

// The event's data is the output number times 1000000 plus the percentage: output 2 at 37.5 gives
// 2000037.5. The percentage is held to 0..100 in the question and the event, so 150 goes out as
// 100 and -5 as 0.
TEST(IoTest, AnalogOutputPercentageIsCorrectedThenConfirmed) {
  onFreshThread([] {
    Dialog d(kBoards);
    struct Case {
      const char* line;
      const char* typed;
      // The text handed back can differ from what is sent: -5 and 12abc stay as typed while 0 and
      // 12 are sent, whereas 150 becomes 100 and -5x becomes 0.
      std::string shown;
      const char* question;
      std::string queued;
    };
    const Case cases[] = {
        {"2. Analog Output 2", "37.5", "37.5", "Set Analog Output 2 to 37.5 %?", "54 3 2000037.5d"},
        {"2. Analog Output 2", "150", "100", "Set Analog Output 2 to 100 %?", "54 3 2000100d"},
        {"1. Analog Output 1", "-5", "-5", "Set Analog Output 1 to 0 %?", "54 3 1000000d"},
        {"3. Analog Output 3", "-5x", "0", "Set Analog Output 3 to 0 %?", "54 3 3000000d"},
        {"3. Analog Output 3", "12abc", "12abc", "Set Analog Output 3 to 12 %?", "54 3 3000012d"},
        {"0. None", "150", "100", nullptr, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      d.messages.shown.clear();
      d.messages.answers = {MsgAnswer::OK};
      EXPECT_EQ(c.shown, d.test->SetAnalogOutput(c.line, c.typed));
      if (c.question) {
        ASSERT_EQ(1u, d.messages.shown.size());
        EXPECT_EQ(c.question, d.messages.shown[0].text);
      } else {
        EXPECT_TRUE(d.messages.shown.empty());
      }
      EXPECT_EQ(c.queued.empty() ? Lines{} : Lines{c.queued}, d.engine.drain());
    }
    // Declined: nothing sent.
    d.messages.answers = {MsgAnswer::Cancel};
    d.test->SetAnalogOutput("1. Analog Output 1", "50");
    EXPECT_TRUE(d.engine.drain().empty());
  });
}

TEST(IoTest, DigitalInputsReadAndListed) {
  onFreshThread([] {
    Dialog d(kBoards);
    const std::int16_t first = d.number(IoTest::kDigitalInput, 1);
    ASSERT_GE(first, 0);
    d.test->ReadInputs(false);
    d.test->ReadInputs(true);
    EXPECT_TRUE(d.messages.shown.empty());  // reads ask nothing
    // State and flank reads have their own event numbers, 55 and 56, so the second is not refused
    // while the first waits. Both carry the number of the first input.
    EXPECT_EQ((Lines{"55 3 " + std::to_string(first), "56 3 " + std::to_string(first)}), d.engine.drain());
    EXPECT_FALSE(d.test->InputsVisible());

    // Sets the stored state of input 3 by hand in place of an instrument's answer; InputsRead then
    // builds the list from it.
    d.root->DAutomStatus()->DigitalInput(3, 1);
    d.test->InputsRead(false, 0);
    EXPECT_EQ((Lines{"Digital state", "DI 1. state=0", "DI 2. state=0", "DI 3. state=1"}), d.test->InputLines());
    EXPECT_TRUE(d.test->InputsVisible());
    // A new read hides the old list until InputsRead brings the result.
    d.test->ReadInputs(true);
    EXPECT_FALSE(d.test->InputsVisible());
    d.test->InputsRead(true, 0);
    EXPECT_EQ("Negative flank", d.test->InputLines()[0]);
    // A failed read does not pass the values stored last off as fresh.
    d.test->InputsRead(false, -5);
    // Input 3 is still stored as 1 here, so the error line has to replace the input lines.
    EXPECT_EQ((Lines{"Digital state", "Read failed, error -5"}), d.test->InputLines());
    EXPECT_TRUE(d.test->InputsVisible());
  });
}

// Takes the number from the start of a list line. Text without one gives 0, the same as the None
// line, so it reads as no point chosen.
TEST(IoTest, LineNumber) {
  using workbench::control::LineNumber;
  EXPECT_EQ(0, LineNumber("0. None"));
  EXPECT_EQ(12, LineNumber("12. Analog Output 12"));
  EXPECT_EQ(0, LineNumber(""));
  EXPECT_EQ(0, LineNumber("x1"));
}

}  // namespace
