// The LCD module without a line: wire messages, the line scheme, line formatting and the label file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LcdLineCases.h"
#include "LcdPanel.h"
#include "LcdWire.h"
#include "TempRoot.h"

namespace {

// ---- wire ----

TEST(LcdWire, MessagesDecodeToWhatWasEncoded) {
  lcdwire::Decoder d;
  std::vector<lcdwire::Message> got;
  const std::string bytes = lcdwire::encodeLine(2, "Pressure 1013.250") + lcdwire::encodeCommand(15, 60) +
                            lcdwire::encodeCommand(14, 10) + lcdwire::encodeLine(0, std::string(30, 'x'));
  for (char c : bytes) {
    // feed gives a message only on the byte that completes a frame, and nothing on the others.
    if (auto m = d.feed(c)) got.push_back(*m);
  }
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].line, 2u);
  // Text is padded to the 20-character line: 17 characters here, so three blanks follow.
  EXPECT_EQ(got[0].text, "Pressure 1013.250   ");
  EXPECT_EQ(got[1].code, 15);
  EXPECT_EQ(got[1].value, 60);
  EXPECT_EQ(got[2].code, 14);
  EXPECT_EQ(got[2].value, 10);
  // Thirty characters are cut to the same 20.
  EXPECT_EQ(got[3].text, std::string(20, 'x'));
  EXPECT_EQ(d.dropped(), 0u);
}

TEST(LcdWire, EncodingKeepsTextPrintableAndValuesInRange) {
  // Skips the start byte, the tag and the line digit to reach the text. The explicit length 3
  // fixes how many bytes go in.
  EXPECT_EQ(lcdwire::encodeLine(0, std::string("a\x01\xff", 3)).substr(3, 3), "a??");
  // Values are clamped to 0..100 rather than refused: 250 goes out as 100, and -3 below as 0.
  EXPECT_EQ(lcdwire::encodeCommand(15, 250), lcdwire::encodeCommand(15, 100));
  EXPECT_EQ(lcdwire::encodeCommand(14, -3), lcdwire::encodeCommand(14, 0));
  // Even an empty text makes a full-size frame, as line messages have one fixed length.
  EXPECT_EQ(lcdwire::encodeLine(0, "").size(), lcdwire::kLineMessageSize);
}

struct GarbageCase {
  const char* name;
  std::string bytes;
};

class LcdWireGarbage : public ::testing::TestWithParam<GarbageCase> {};

// Some literals are split after "\x02" because a following C is a hex digit and would be read as
// part of the escape. The names become test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Frames, LcdWireGarbage,
    ::testing::Values(GarbageCase{"NoiseBefore", "zz\x03q"},
                      GarbageCase{"CutLine", std::string("\x02L1abc")},
                      GarbageCase{"BadLineNumber", "\x02L5" + std::string(20, 'a') + "\x03"},
                      GarbageCase{"ValueAbove100", "\x02" "C15101\x03"},
                      GarbageCase{"LetterInCommand", "\x02" "C1a010\x03"},
                      GarbageCase{"UnknownTag", "\x02Xabcde\x03"},
                      GarbageCase{"NoEnd", "\x02L1" + std::string(40, 'b')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LcdWireGarbage, IsDroppedAndTheNextFrameStillDecodes) {
  lcdwire::Decoder d;
  int messages = 0;
  // A good command follows the garbage directly. After CutLine its start byte arrives inside an
  // unfinished frame, so the decoder has to begin afresh there instead of swallowing it.
  for (char c : GetParam().bytes + lcdwire::encodeCommand(15, 42)) {
    if (auto m = d.feed(c)) {
      ++messages;
      EXPECT_EQ(m->value, 42);
    }
  }
  // Exactly one message: the garbage must neither decode to something nor cost the good frame.
  EXPECT_EQ(messages, 1);
  EXPECT_GT(d.dropped(), 0u);
}

// ---- line scheme ----

class LcdLineSchemeTest : public ::testing::TestWithParam<lcdcases::LineCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, LcdLineSchemeTest, ::testing::ValuesIn(lcdcases::lineCases()),
                         [](const auto& info) { return info.param.name; });

TEST_P(LcdLineSchemeTest, StepsShowTheExpectedRows) {
  // One scheme serves all steps of a case, since each step's result depends on the steps before
  // it.
  lcd::LineScheme scheme;
  const auto rows = lcdcases::rowsOf(GetParam());
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    EXPECT_EQ(scheme.step(rows, GetParam().totalRecords), GetParam().steps[i]) << "step " << i + 1;
  }
}

// ---- line buffer ----

class LcdBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The line buffer and the labels in use belong to the module, not to the fixture, so what an
    // earlier test left must be cleared.
    ClearBuffers();
    root_.writeFile("/labels.txt",
                    "102 Actual Instrument State\n"
                    "104 Actual Ambient Pressure\n"
                    "7 A label far longer than any display line\n");
    lcd::Labels labels;
    ASSERT_TRUE(labels.load(root_.path("/labels.txt")));
    lcd::useLabels(labels);
  }
  // Puts an empty label set back, so later tests do not see these labels.
  void TearDown() override { lcd::useLabels(lcd::Labels{}); }
  testsupport::TempRoot root_;
};

struct BufferCase {
  const char* name;
  double value;
  unsigned long paramID;
  unsigned long valueType;
  unsigned long row;
  unsigned long status;
  std::string line;  // what the row holds afterwards
};

class LcdBufferCases : public LcdBufferTest, public ::testing::WithParamInterface<BufferCase> {};

// Each line is 20 wide: the value stands at the right, one blank before it, and the label is cut
// to what remains. 1013.250 takes 8, leaving 11 for "Actual Ambi"; -0.500 takes 6, leaving 13. A
// whole number is rounded, so 2.6 shows as 3, and a NaN shows as ---.
INSTANTIATE_TEST_SUITE_P(
    Items, LcdBufferCases,
    ::testing::Values(
        BufferCase{"IntegerRow0", 4.0, 102, 0, 0, 0, "Actual Instrument  4"},
        BufferCase{"IntegerRounds", 2.6, 102, 0, 1, 0, "Actual Instrument  3"},
        BufferCase{"RealRow3", 1013.25, 104, 1, 3, 0, "Actual Ambi 1013.250"},
        BufferCase{"NegativeReal", -0.5, 104, 1, 2, 0, "Actual Ambien -0.500"},
        BufferCase{"NoLabelShowsTheNumber", 12.0, 4711, 0, 0, 0, "4711              12"},
        BufferCase{"LongLabelCut", 1.0, 7, 0, 0, 0, "A label far longer 1"},
        BufferCase{"NotANumber", std::nan(""), 102, 1, 0, 0, "Actual Instrumen ---"},
        BufferCase{"Row4Refused", 4.0, 102, 0, 4, lcd::kBadLine, ""},
        BufferCase{"ValueType2Refused", 4.0, 102, 2, 0, lcd::kBadValueType, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LcdBufferCases, FillsOneLine) {
  const BufferCase& c = GetParam();
  EXPECT_EQ(LoadLCDBuffer(1, c.value, c.paramID, 0, c.valueType, c.row), c.status);
  // Row 4 does not exist in the buffer, so its case looks at row 0 instead, which must still be
  // empty.
  const std::size_t row = c.row < 4 ? c.row : 0;
  EXPECT_EQ(lcd::bufferedLine(row), c.line);
}

TEST_F(LcdBufferTest, RefusedItemLeavesTheBufferAsItWas) {
  ASSERT_EQ(LoadLCDBuffer(0, 5.0, 102, 0, 0, 1), 0u);
  const std::string before = lcd::bufferedLine(1);
  // Value type 7 is refused; label and value both differ from the first item, so even a partial
  // write would show.
  EXPECT_NE(LoadLCDBuffer(0, 9.0, 104, 0, 7, 1), 0u);
  EXPECT_EQ(lcd::bufferedLine(1), before);
}

TEST_F(LcdBufferTest, ClearEmptiesEveryLine) {
  for (unsigned long r = 0; r < 4; ++r) ASSERT_EQ(LoadLCDBuffer(0, 1.0, 102, 0, 0, r), 0u);
  ClearBuffers();
  for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(lcd::bufferedLine(r), "");
}

// ---- label file ----

struct LabelFileCase {
  // `labels` is the count expected after loading, and `label` the text expected for number
  // `probe`; a number without a label gives its own digits.
  const char* name;
  std::string content;
  std::size_t labels;
  int probe;
  std::string label;
};

class LcdLabelFile : public ::testing::TestWithParam<LabelFileCase> {};

// Numbers run upward from 0, so label 999 is the thousandth line and must still be among those
// kept when the count stops at kMaxLabels.
std::string manyLines() {
  std::string s;
  for (int i = 0; i < 10000; ++i) s += std::to_string(i) + " Label number " + std::to_string(i) + "\n";
  return s;
}

// Lines without a leading non-negative number add nothing, so in Garbage 12 shows as "12". A tab
// becomes a blank and the carriage return goes. The 5000-character line is skipped whole, without
// harming the line after it.
INSTANTIATE_TEST_SUITE_P(
    Files, LcdLabelFile,
    ::testing::Values(
        LabelFileCase{"Empty", "", 0, 102, "102"},
        LabelFileCase{"Garbage", "\x01\x02\xff\n:::\n-5 negative\nabc 12\n\n", 0, 12, "12"},
        LabelFileCase{"ControlCharactersBlanked", "58 Stream\tNumber\r\n", 1, 58, "Stream Number"},
        LabelFileCase{"FirstOfTwoWins", "9 First\n9 Second\n", 1, 9, "First"},
        LabelFileCase{"OverlongLineSkipped", "1 " + std::string(5000, 'y') + "\n2 Kept\n", 1, 2, "Kept"},
        LabelFileCase{"TenThousandLinesBounded", manyLines(), static_cast<std::size_t>(lcd::kMaxLabels), 999,
                      "Label number 999"},
        LabelFileCase{"NoFinalNewline", "131 External Ready", 1, 131, "External Ready"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LcdLabelFile, LoadsWhatItCanAndStaysBounded) {
  testsupport::TempRoot root;
  root.writeFile("/LCDPARAMS.TXT", GetParam().content);
  lcd::Labels labels;
  // Loading succeeds even when the file is empty or yields no label; the test below shows false
  // for a file that cannot be opened.
  ASSERT_TRUE(labels.load(root.path("/LCDPARAMS.TXT")));
  EXPECT_EQ(labels.size(), GetParam().labels);
  EXPECT_EQ(labels.label(GetParam().probe), GetParam().label);
}

TEST(LcdLabelFileMissing, ShowsNumbers) {
  lcd::Labels labels;
  EXPECT_FALSE(labels.load("/nonexistent/LCDPARAMS.TXT"));
  // After a failed load the set still answers, with the number as text.
  EXPECT_EQ(labels.label(153), "153");
}

}  // namespace
