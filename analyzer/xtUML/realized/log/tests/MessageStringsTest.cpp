// The message-string table through every operation, with the log's level and debug switch.
#include <gtest/gtest.h>

#include <ace/Log_Msg.h>
#include <ace/Log_Msg_Callback.h>
#include <ace/Log_Record.h>

#include <map>
#include <string>
#include <vector>

#include "LogBridges.h"
#include "osxLog.h"

namespace {

// One captured log record: the priority tells debug lines from error lines, and the text includes
// the newline.
struct Line {
  ACE_Log_Priority priority;
  std::string text;
};

// Collects the program log's lines for the life of the object.
class LogCapture : public ACE_Log_Msg_Callback {
 public:
  LogCapture() {
    // The flags, debug switch and log level are shared state of the log. They are saved here so
    // that the destructor can put them back, which is why a test must create the capture before it
    // changes any of them.
    oldFlags_ = ACE_LOG_MSG->flags();
    ACE_LOG_MSG->msg_callback(this);
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::MSG_CALLBACK);
    // With the other outputs off, the records go to the callback alone and do not clutter the
    // test's output.
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::OSTREAM);
    oldDebug_ = ACE::debug();
    oldLevel_ = getLogLevel();
  }
  ~LogCapture() override {
    // The log must not keep a pointer to this object once it is gone.
    ACE_LOG_MSG->msg_callback(nullptr);
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::MSG_CALLBACK);
    // set_flags adds bits and removes none, so the callback bit is cleared first; this call then
    // brings back the outputs that the constructor turned off.
    ACE_LOG_MSG->set_flags(oldFlags_);
    ACE::debug(oldDebug_);
    setLogLevel(oldLevel_);
  }
  void log(ACE_Log_Record& record) override {
    lines.push_back({static_cast<ACE_Log_Priority>(record.type()), record.msg_data()});
  }
  std::vector<Line> lines;

 private:
  unsigned long oldFlags_;
  bool oldDebug_;
  unsigned oldLevel_;
};

// Used because %t puts a thread id at the front of a line, which no test can predict. The size
// check comes first, since the subtraction would wrap around for a text shorter than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The table as the instrument defines it: message number, text, type.
struct Expected {
  int id;
  const char* text;
  int type;
};
// Numbers and texts are written out and not taken from the enumeration or MstrList, so a change to
// either makes the test fail. The type column holds MstrMsgType values, for example 6 for
// eMstrIntDebug.
const Expected kMessages[] = {
    {1, "Init Passed.", 0},
    {2, "Pressure restored, chan=", 1},
    {3, "Start flush cycle.", 0},
    {4, "Flush cycle passed.", 0},
    {28, "Flush cycle aborted.", 0},
    {5, "TCD Calib, chan=", 6},
    {29, "Channel unit changed, chan=", 1},
    {6, "Pressure too low, chan=", 1},
    {7, "Pressure not ready for 5 mins, chan=", 1},
    {8, "Low Battery 1.", 0},
    {9, "Low Battery 2.", 0},
    {10, "Sample line sensor fault.", 0},
    {11, "Sample line temperature fault.", 0},
    {12, "Injector temperature fault, chan=", 1},
    {13, "Column temperature fault, chan=", 1},
    {14, "TCD Temperature limit activated, chan=", 1},
    {15, "EDS logging error.", 0},
    {16, "Low Power Supply.", 0},
    {17, "Injector sensor fault, chan=", 1},
    {18, "Column sensor fault, chan=", 1},
    {19, "TCD control error, chan=", 1},
    {20, "TCD Calibration failed, chan=", 1},
    {21, "Hardware reset.", 0},
    {22, "Pressure too high, chan=", 1},
    {23, "Initialization error.", 0},
    {24, "Internal comm error.", 0},
    {25, "Controller EDS error, chan=", 1},
    {26, "Instrument EDS error.", 0},
    {27, "Internal power failure.", 0},
    {53, "RTD disconnected, adcid=", 4},
    {30, " %f ", 7},
    {31, " %d ", 6},
    {32, "", 0},
    {33, "ADC id# is out of range, adc=", 8},
    {34, "Analytical Module EDS error, chan=", 1},
    {35, "Instrument EDS config checksum incorrect.", 0},
    {36, "Instrument EDS log checksum incorrect.", 0},
    {37, "Instrument EDS protected checksum incorrect.", 0},
    {38, "Channel ctrl EDS config checksum incorrect, chan=", 1},
    {39, "Channel ctrl EDS log checksum incorrect, chan=", 1},
    {40, "Channel ctrl EDS protected checksum incorrect, chan=", 1},
    {41, "Analytical module EDS config checksum incorrect, chan=", 1},
    {42, "Analytical module EDS log checksum incorrect, chan=", 1},
    {43, "Analytical module EDS protected checksum incorrect, chan=", 1},
    {44, "Instrument EDS config struct incorrect.", 0},
    {45, "Instrument EDS protected struct incorrect.", 0},
    {46, "Channel ctrl EDS config struct incorrect, chan=", 1},
    {47, "Channel ctrl EDS protected struct incorrect, chan=", 1},
    {48, "Analytical Module EDS config struct incorrect, chan=", 1},
    {49, "Analytical Module EDS protected struct incorrect, chan=", 1},
    {50, "Pressure Offset Calibration complete.\n", 4},
    {51, "Pressure Offset Calibration failed.\n", 4},
    {52, "Unable to store Pressure Offset.\n", 4},
    {54, "Not ready to start run!", 0},
    {55, "Stream switch error.", 0},
    {56, "Ambient temperature error.", 0},
    {57, "Column clean mode.", 0},
    {58, "Temperature equilibrating after Column cleaning.", 0},
    {63, "DMD Start tuning.", 0},
    {64, "DMD Case temperature error.", 0},
    {65, "DMD sensor temperature error.", 0},
    {66, "DMD method file error.", 0},
    {67, "DMD sensor voltage error.", 0},
    {68, "DMD RF voltage error.", 0},
    {69, "DMD VC voltage error.", 0},
    {70, "DMD sensor pressure error.", 0},
    {71, "DMD tuning process error.", 0},
    {72, "DMD gas flow error.", 0},
    {73, "DMD system volt error.", 0},
    {74, "DMD communication error.", 0},
    {75, "DMD sensor error.", 0},
    {76, "IOC communication error.", 0},
    {77, "Read Mainboard EDS, (re)try=", 1},
    {78, "Read channel controller EDS, chan=", 1},
    {79, "Read analytical module EDS, chan=", 1},
    {96, "TCD Temperature limit not activated, chan=", 1},
};

// Each operation with its debug type (-1: none) and the ending of its line after the text.
struct Operation {
  const char* name;
  int debugType;
  std::string ending;
  bool (*call)(SYS_MSG_t);
};
// Each call passes fixed values so that the ending is known beforehand: 3 gives "<3>", 2.5 gives
// "<2.500000>". The lambdas capture nothing and therefore convert to plain function pointers.
const Operation kOperations[] = {
    {"OutputMessage", eMstrStringDebug, "\n", [](SYS_MSG_t m) { return MSTR_BRIDGE_OutputMessage(m); }},
    {"IntegerInput", eMstrIntDebug, "<3>\n", [](SYS_MSG_t m) { return MSTR_BRIDGE_OutputMessageIntegerInput(m, 3); }},
    {"RealInput", eMstrRealDebug, "<2.500000>\n", [](SYS_MSG_t m) { return MSTR_BRIDGE_OutputMessageRealInput(m, 2.5); }},
    {"BooleanInput", -1, "<true>\n", [](SYS_MSG_t m) { return MSTR_BRIDGE_OutputMessageBooleanInput(true, m); }},
    {"IntegerAndRealInput", eMstrIntAndRealDebug, " <7><0.250000>\n",
     [](SYS_MSG_t m) { return MSTR_BRIDGE_OutputMessageIntegerAndRealInput(m, 7, 0.25); }},
};

struct LogSetting {
  unsigned level;
  bool debug;
  bool debugLinesWritten;
};
// Levels 5 and 4 lie on either side of the threshold with debug output on. Level 9 with debug off
// shows that a high level alone is not enough.
const LogSetting kSettings[] = {{5, true, true}, {4, true, false}, {9, false, false}, {0, false, false}};

TEST(MessageStrings, EveryMessageThroughEveryOperationAtEveryLogSetting) {
  // emplace ignores a number that is already there, so a repeated id would make the map smaller
  // than the table and fail the count of 76 below.
  std::map<int, const Expected*> byId;
  for (const Expected& e : kMessages) byId.emplace(e.id, &e);
  ASSERT_EQ(MstrListSize, sizeof(kMessages) / sizeof(kMessages[0]));
  ASSERT_EQ(byId.size(), 76u);

  for (const LogSetting& setting : kSettings) {
    for (const Operation& op : kOperations) {
      // Goes one below the lowest enumeration number and one beyond the highest entry, 96, so the
      // gaps and both outer sides are tried as well.
      for (int id = -1; id <= 97; ++id) {
        // A fresh capture for each call starts with no lines and restores the log settings when
        // the pass ends.
        LogCapture capture;
        setLogLevel(setting.level);
        ACE::debug(setting.debug);
        const bool result = op.call(static_cast<SYS_MSG_t>(id));
        const auto found = byId.find(id);
        const std::string where = std::string(op.name) + " message " + std::to_string(id) + " level " +
                                  std::to_string(setting.level) + (setting.debug ? " debug" : "");
        // No entry: the result must be false and nothing may be logged, whatever the settings.
        if (found == byId.end()) {
          EXPECT_FALSE(result) << where;
          EXPECT_TRUE(capture.lines.empty()) << where;
          continue;
        }
        EXPECT_TRUE(result) << where;
        // The same rule as in the bridge: a debug line only where the message's type is the
        // operation's own. Message 31 has type 6, so it is a debug line for IntegerInput and an
        // error line for RealInput. The boolean operation's -1 matches no type.
        const bool debugLine = found->second->type == op.debugType;
        // A held-back debug line still returned true above; only the output is missing.
        if (debugLine && !setting.debugLinesWritten) {
          EXPECT_TRUE(capture.lines.empty()) << where;
          continue;
        }
        ASSERT_EQ(capture.lines.size(), 1u) << where;
        EXPECT_EQ(capture.lines[0].priority, debugLine ? LM_DEBUG : LM_ERROR) << where;
        // The space before the text is the one after the thread id. For message 1 through
        // BooleanInput the line must end in " Init Passed.<true>" and a newline.
        EXPECT_TRUE(endsWith(capture.lines[0].text, std::string(" ") + found->second->text + op.ending))
            << where << ": " << capture.lines[0].text;
      }
    }
  }
}

TEST(MessageStrings, TableHoldsNoEntryForTheMessagesWithoutText) {
  // Samples from the gaps in the numbering: 0, 59 and the stretch from 80 to 95.
  for (int id : {0, 59, 80, 88, 95}) EXPECT_EQ(MSTR_find(id), nullptr) << id;
  EXPECT_FALSE(MSTR_BRIDGE_OutputMessage(static_cast<SYS_MSG_t>(59)));
  EXPECT_EQ(MSTR_BRIDGE_MstrToInteger(SYS_MSG_CHAN_TEMP_LIMIT_NOT_ACTIVATED_e), 96);
}

TEST(MessageStrings, OutputStringFormatsChannelAndRealAndCutsLongText) {
  LogCapture capture;
  MSTR_BRIDGE_OutputString("chan %d value %.2f", 3, 1.5);
  // Holds no conversions, so it passes through the formatting unchanged and only the buffer limits
  // its length.
  const std::string longFormat(400, 'y');
  MSTR_BRIDGE_OutputString(longFormat.c_str(), 0, 0.0);
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0].priority, LM_ERROR);
  EXPECT_TRUE(endsWith(capture.lines[0].text, " chan 3 value 1.50\n")) << capture.lines[0].text;
  // 256 bytes leave room for 255 characters and the terminator. The space in front pins the count:
  // one more 'y' would stand in its place and fail the comparison.
  EXPECT_TRUE(endsWith(capture.lines[1].text, " " + std::string(255, 'y') + "\n"));
}

struct DlogCase {
  int level;
  bool debug;
  bool written;
};

TEST(DebugLog, WritesLevelsUpToTwoWhileDebugOutputIsOn) {
  // Level 2 is the last one written and 3 the first one dropped. The final case has a level that
  // would pass but debug output off.
  const DlogCase cases[] = {{0, true, true}, {2, true, true}, {3, true, false}, {9, true, false}, {1, false, false}};
  for (const DlogCase& c : cases) {
    LogCapture capture;
    setLogLevel(50);  // the log level plays no part
    ACE::debug(c.debug);
    DLOG_Log("[%d] Automation start. [th = %d s]", 1, 30, c.level);
    if (!c.written) {
      EXPECT_TRUE(capture.lines.empty()) << c.level;
      continue;
    }
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].priority, LM_ERROR);
    // The whole text can be compared here because this bridge's format has no thread id.
    EXPECT_EQ(capture.lines[0].text, "[1] Automation start. [th = 30 s]\n");
  }
}

TEST(DebugLog, LongTextIsCutTo127Characters) {
  LogCapture capture;
  ACE::debug(true);
  const std::string longFormat(300, 'z');
  DLOG_Log(longFormat.c_str(), 0, 0, 0);
  ASSERT_EQ(capture.lines.size(), 1u);
  // The newline is added by the log format after the cut, so it comes on top of the 127
  // characters.
  EXPECT_EQ(capture.lines[0].text, std::string(127, 'z') + "\n");
}

}  // namespace
