// The automation module's exchanges with the analyser (sequence transfer, status, inputs, clock,
// commands, names and the front IAutomation) against the recording stand-in client library. Every
// list is decoded from the raw 32-byte records as they reached the library (Channel, Method, Step,
// ParmID as 32-bit unsigned, a double, a 32-bit signed integer, a 32-bit unsigned item status).
#include "AutomationLink.h"
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IAutomation.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RecordTestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using linktest::Messages;

// One record of a list as it reached the library.
struct Item {
  // The field order and widths mirror the 32-byte record: four 32-bit numbers take bytes 0 to 15,
  // the double 16 to 23, the integer 24 to 27 and the item status 28 to 31. decode() still copies
  // field by field, so the tests do not rest on how the compiler lays this struct out.
  std::uint32_t channel, method, step, id;
  double real;
  std::int32_t integer;
  std::uint32_t status;
};

// Takes the record that starts at byte `at`. The caller must make sure that 32 bytes remain from
// there, as nothing is checked here; transcript() does so in its loop condition. memcpy is used
// because the bytes of a string need not be aligned for a double.
Item decode(const std::string& bytes, std::size_t at) {
  Item it{};
  const char* p = bytes.data() + at;
  std::memcpy(&it.channel, p, 4);
  std::memcpy(&it.method, p + 4, 4);
  std::memcpy(&it.step, p + 8, 4);
  std::memcpy(&it.id, p + 12, 4);
  std::memcpy(&it.real, p + 16, 8);
  std::memcpy(&it.integer, p + 24, 4);
  std::memcpy(&it.status, p + 28, 4);
  return it;
}

// One call the library received: a list (read or write), a command or a single value.
struct Call {
  char kind;  // 'R' list read, 'W' list write, 'C' command, 'r' single read, 'w' single write
  // Empty for a command and exactly one item for a single read or write. shape() relies on the
  // latter when it takes items[0] without looking at the size.
  std::vector<Item> items;
  std::int32_t number = 0;  // the command
  // Filled for commands alone. List and single-value calls keep their Channel in the items, so
  // this stays 0 for them.
  std::int32_t channel = 0;
};

class AutomationOnFake : public fakeclient::OnFake {
 public:
  // The three mode setters are public because the case tables take their addresses as
  // &AutomationOnFake::selectorMode and so on. Inside a TEST_F body, which is a class derived from
  // this one, C++ does not allow that form for a protected member.
  void selectorMode() {
    config_->AutoSamplerIndex(1);
    config_->ExternalStreamControl(false);
  }
  void externalMode() {
    config_->AutoSamplerIndex(1);
    config_->ExternalStreamControl(true);
  }
  void nonAddressableMode() {
    // An index of 0 means no stream selector, and the exchanges then treat the sequence as a
    // single run. The status test shows that the external flag makes no difference once the index
    // is 0.
    config_->AutoSamplerIndex(0);
    config_->ExternalStreamControl(false);
  }

 protected:
  void SetUp() override {
    OnFake::SetUp();
    // A failed ASSERT in the base SetUp leaves that function alone, not this one. Without this
    // check the lines below would go on to use a library handle and a root object that may not
    // have been set up.
    if (HasFatalFailure()) return;
    setStoreMode_ = reinterpret_cast<void (*)(int)>(::dlsym(fake_.lib, "FakeClient_SetStoreMode"));
    ASSERT_NE(setStoreMode_, nullptr);
    config_ = root_->DConfig();
    status_ = root_->DStatus();
    main_ = root_->DAutomMain();
    cal_ = root_->DAutomCalib();
    vfy_ = root_->DAutomVerf();
    auto_ = root_->DAutomStatus();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    selectorMode();
    // The lowest firmware number at which the slot items (1010) and the solution name items (534)
    // are exchanged; 4.0030569 leaves both out. Tests that do not set a firmware therefore see the
    // longest lists.
    firmware(4.0030570);
    MainServer::GetAppStatus()->EmuMode(false);
    // Last in SetUp, so that the calls of the connection made above fall before the marks and do
    // not show up in a test's shape.
    clearCalls();
  }

  void firmware(double number) { config_->InstrInfo()->MPUFirmware(number); }

  // From here on: the transcript starts after the calls so far, and no message is held. The values
  // and statuses the test set stay.
  void clearCalls() {
    // Both marks have to move together. transcript() starts at this call and takes the bytes of
    // the list with the matching number, so a call mark without its list mark would pair the log
    // lines with the bytes of other lists.
    calls0_ = fake_.CallCount();
    lists0_ = fake_.ListCount();
    recorder_->messages.clear();
  }
  // The stand-in forgets everything, its connection included: a fresh one.
  void resetFake() {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    clearCalls();
  }

  std::vector<Call> transcript() const {
    std::vector<Call> out;
    const auto lines = fake_.calls();
    int list = lists0_;
    for (std::size_t i = static_cast<std::size_t>(calls0_); i < lines.size(); ++i) {
      const std::string& l = lines[i];
      Call c{};
      // rfind(text, 0) == 0 asks whether the line starts with the text. The list names have to be
      // tested before the single ones further down, because "ReadParamList" also starts with
      // "ReadParam" and would otherwise be scanned as a single value.
      if (l.rfind("ReadParamList", 0) == 0 || l.rfind("WriteParamList", 0) == 0) {
        c.kind = l[0];
        const std::string bytes = fake_.listBytes(list++);
        // Takes whole records; a remainder shorter than 32 bytes is left out. A list of 25 items
        // has 800 bytes, and the last pass starts at 768.
        for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) c.items.push_back(decode(bytes, at));
      } else if (l.rfind("ExecuteCommand", 0) == 0) {
        c.kind = 'C';
        unsigned long h, ch, n;
        std::sscanf(l.c_str(), "ExecuteCommand h=%lu %lu %lu", &h, &ch, &n);
        c.channel = static_cast<std::int32_t>(ch);
        c.number = static_cast<std::int32_t>(n);
      } else if (l.rfind("WriteParam", 0) == 0 || l.rfind("ReadParam", 0) == 0) {
        // Lower case marks a single value and upper case a list, so shape() can tell "w1000" from
        // "W[1000]" and written() picks up lists alone.
        c.kind = l[0] == 'W' ? 'w' : 'r';
        unsigned long h, m, ch, s, id;
        // Preset because a read's log line is scanned for its address alone. A single read
        // therefore shows 0 in both value fields, whatever value it delivered.
        double r = 0;
        long v = 0;
        if (c.kind == 'w')
          std::sscanf(l.c_str(), "WriteParam h=%lu %lu %lu %lu %lu %lf %ld", &h, &m, &ch, &s, &id, &r, &v);
        else
          std::sscanf(l.c_str(), "ReadParam h=%lu %lu %lu %lu %lu", &h, &m, &ch, &s, &id);
        // The log line has Method before Channel, while the record has Channel first, so the two
        // change places here. The item status is put in as 0, since the line is not scanned for
        // one.
        c.items.push_back(Item{static_cast<std::uint32_t>(ch), static_cast<std::uint32_t>(m),
                               static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(id), r,
                               static_cast<std::int32_t>(v), 0});
      } else {
        // Other calls, such as those of a connection, are passed over. An empty shape therefore
        // means no list, command or single value, not that the library was left alone.
        continue;
      }
      out.push_back(c);
    }
    return out;
  }

  // The calls in short: "W[11 522 12]" a list write of those numbers, "C22" a command on Channel 0
  // (another Channel is written "C22@3"), "R[...]" a list read, "w1000" and "r147" single values.
  std::string shape() const {
    // Pieces are separated by one blank and an empty transcript gives "", which is what a test
    // expects when nothing may go out. The text holds numbers alone; values, Steps and most
    // Channels have to be checked through written() or lists().
    std::string s;
    for (const Call& c : transcript()) {
      if (!s.empty()) s += ' ';
      if (c.kind == 'C') {
        s += "C" + std::to_string(c.number);
        if (c.channel != 0) s += "@" + std::to_string(c.channel);
        continue;
      }
      if (c.kind == 'w' || c.kind == 'r') {
        s += std::string(1, c.kind) + std::to_string(c.items[0].id);
        continue;
      }
      s += std::string(1, c.kind) + "[";
      for (std::size_t i = 0; i < c.items.size(); ++i) s += (i ? " " : "") + std::to_string(c.items[i].id);
      s += "]";
    }
    return s;
  }

  // The items of every list write, in order.
  std::vector<Item> written() const {
    std::vector<Item> all;
    // Single writes (kind 'w') are not taken in, so an index into the result counts list items
    // from the first list onwards, across list boundaries.
    for (const Call& c : transcript())
      if (c.kind == 'W') all.insert(all.end(), c.items.begin(), c.items.end());
    return all;
  }
  // Returns copies in the order sent. Callers that use at(0) on the result get an exception, and
  // so a failed test, if no list of that kind went out.
  std::vector<Call> lists(char kind) const {
    std::vector<Call> out;
    for (const Call& c : transcript())
      if (c.kind == kind) out.push_back(c);
    return out;
  }

  // The identifier and the integer come first because most tests need no more. The order differs
  // from SetValue, which takes the double before the integer, and Method is fixed at 0. For
  // example setValue(24, 5, 0, 0, 1) answers parameter 24 at Step 1 with 5, and setValue(11, 0,
  // 2.5) answers 11 with the double 2.5.
  void setValue(std::uint32_t id, std::int32_t integer, double real = 0.0, std::uint32_t channel = 0,
                std::uint32_t step = 0, std::uint32_t itemStatus = 0) {
    fake_.SetValue(0, channel, step, id, real, integer, itemStatus);
  }

  // A small sequence: used lines at indices 3 and 5 (4: no run type, 6: no replicates); calibration
  // lines used at 2 and 4 (0: level 0, 1: level -1); verification lines used at 0 (level -1, two
  // replicates) and 2 (1: no replicates).
  void smallTables() {
    // Emptying sets the levels to -1 and the settings to their defaults, but it keeps run types
    // and replicates. The loops below zero these by hand, or lines filled by an earlier part of
    // the test would still count as used.
    Automation::EmptySequence();
    for (int i = 0; i < 100; ++i) {
      main_->Table(i)->RunType(0);
      main_->Table(i)->Replicates(0);
    }
    for (const auto& b : {cal_, vfy_})
      for (int i = 0; i < 20; ++i) b->Table(i)->Replicates(0);
    line(3, 2, 1, 4, 3, 30.5, 2);
    line(4, 0, 0, 1, 1, 1.0, 0);
    line(5, 4, 2, 1, 2, 45.0, 0);
    line(6, 1, 0, 0, 1, 1.0, 0);
    block(cal_, 0, 3, 0, 0, 1, 1.0, 0);
    block(cal_, 1, 3, -1, 0, 1, 1.0, 0);
    block(cal_, 2, 3, 1, 1, 4, 90.0, 1);
    block(cal_, 4, 2, 2, 2, 3, 80.0, 2);
    block(vfy_, 0, 2, -1, 0, 2, 20.0, 0);
    block(vfy_, 1, 0, 1, 0, 2, 20.0, 0);
    block(vfy_, 2, 1, 1, 0, 2, 25.0, 3);
    const auto p = main_->Prop();
    // The values of the settings are chosen to differ from what an empty sequence holds and to
    // show unit changes: 90 seconds leaves as 1.5 minutes, and the 24 hours set below leave as
    // 1440 minutes.
    p->TimeRunCycle(90.0);
    p->AutoStart(true);
    p->EndLessSeq(false);
    p->Repeats(4);
    p->IgnoreCycleTimeCalVerf(true);
    p->StreamHomePos(2);
    p->StreamAhead(true);
    p->RunTypeNonAddressable(3);
    p->CalLevelNonAddressable(2);
    cal_->Prop()->StartOnSeqStart(true);
    cal_->Prop()->BlockCriteria(1);
    cal_->Prop()->OnTimeElapsed(24.0);
    cal_->Prop()->OnFailure(true);
    // The two blocks get different criteria, 1 and 3, so that the closing list shows the
    // elapsed-time item (13) for one and the hour, minute and days items (67, 68, 69) for the
    // other.
    vfy_->Prop()->BlockCriteria(3);
    vfy_->Prop()->CalFixedHour(6);
    vfy_->Prop()->CalFixedMinute(30);
    vfy_->Prop()->CalOnceEveryDays(7);
  }
  void line(int i, std::int16_t runType, std::int16_t level, std::int32_t replicates, std::int16_t stream,
            double flush, std::int16_t slot) {
    const auto l = main_->Table(i);
    l->RunType(runType);
    l->CalLevel(level);
    l->Replicates(replicates);
    l->Stream(stream);
    l->FlushTime(flush);
    l->Slot(slot);
  }
  void block(const ComRef<CAutomationVC>& b, int i, std::int32_t replicates, std::int16_t level,
             std::int16_t rfType, std::int16_t stream, double flush, std::int16_t slot) {
    const auto l = b->Table(i);
    l->Replicates(replicates);
    l->CalLevel(level);
    l->RFCalcType(rfType);
    l->Stream(stream);
    l->FlushTime(flush);
    l->Slot(slot);
  }

  void (*setStoreMode_)(int) = nullptr;
  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
  ComRef<CAutomationMain> main_;
  ComRef<CAutomationVC> cal_, vfy_;
  ComRef<CAutomationStatus> auto_;
  int calls0_ = 0, lists0_ = 0;
};

// ---- empty sequence

TEST_F(AutomationOnFake, EmptySequenceClearsLevelsAndSettingsButKeepsTheOtherLineFields) {
  // Gives the fields values that differ from the defaults, so that after the second EmptySequence
  // below a field shows whether it was reset or kept. The four settings that follow do the same
  // for those that smallTables() leaves at their defaults.
  smallTables();
  cal_->Prop()->OnRunsPerformed(7);
  cal_->Prop()->CalFixedMinute(9);
  vfy_->Prop()->StartOnSeqStart(true);
  vfy_->Prop()->OnFailure(true);
  Automation::EmptySequence();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(main_->Table(i)->CalLevel(), -1) << i;
  for (const auto& b : {cal_, vfy_})
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b->Table(i)->CalLevel(), -1) << i;
  EXPECT_EQ(main_->Table(3)->RunType(), 2);
  EXPECT_EQ(main_->Table(3)->Replicates(), 4);
  EXPECT_EQ(main_->Table(3)->Stream(), 3);
  EXPECT_EQ(main_->Table(3)->FlushTime(), 30.5);
  EXPECT_EQ(main_->Table(3)->Slot(), 2);
  EXPECT_EQ(cal_->Table(4)->RFCalcType(), 2);
  EXPECT_EQ(cal_->Table(4)->Replicates(), 2);
  const auto p = main_->Prop();
  EXPECT_FALSE(p->AutoStart());
  EXPECT_FALSE(p->EndLessSeq());
  EXPECT_EQ(p->TimeRunCycle(), 0.0);
  EXPECT_FALSE(p->IgnoreCycleTimeCalVerf());
  EXPECT_EQ(p->Repeats(), 1);
  EXPECT_EQ(p->StreamHomePos(), 1);
  EXPECT_FALSE(p->StreamAhead());
  EXPECT_EQ(p->RunTypeNonAddressable(), 3) << "not one of the settings it empties";
  for (const auto& b : {cal_, vfy_}) {
    const auto s = b->Prop();
    EXPECT_EQ(s->BlockCriteria(), 0);
    EXPECT_FALSE(s->OnFailure());
    EXPECT_FALSE(s->StartOnSeqStart());
    EXPECT_EQ(s->OnRunsPerformed(), 100);
    EXPECT_EQ(s->OnTimeElapsed(), 24.0);
    EXPECT_EQ(s->CalFixedHour(), 6);
    EXPECT_EQ(s->CalFixedMinute(), 0);
    EXPECT_EQ(s->CalOnceEveryDays(), 1);
  }
  EXPECT_EQ(shape(), "") << "nothing goes to the analyser";
}

// ---- download

struct DownloadCase {
  const char* name;
  // A member pointer and not a flag, so that a case can name the fixture's own mode setter; the
  // loop calls it through this.
  void (AutomationOnFake::*mode)();
  double firmware;
  bool emulator;
  bool endless;
  const char* shape;
};

// In each case the tables are the same and one gate moves. The shapes show the order of a
// download: the general settings, then for each table a clear command followed by a list and an
// append command for each used line, then the blocks' schedules. In the non-addressable mode all
// this shrinks to one list without a command.
TEST_F(AutomationOnFake, DownloadSendsTheListsEachModeAndGateCarries) {
  // Reading it: 22, 21 and 23 clear the sequence, calibration and verification tables, and 19, 18
  // and 20 append the line just written. Each table has two used lines in smallTables(), hence two
  // pairs of list and append after each clear.
  const char* full =
      "W[11 522 12 15 89 525 523] C22 W[23 25 24 22 26 1010] C19 W[23 25 24 22 26 1010] "
      "C21 W[28 29 71 27 30 1010] C18 W[28 29 71 27 30 1010] "
      "C23 W[32 33 31 34 1010] C20 W[32 33 31 34 1010] W[16 17 13 19 20 67 68 69 63 35]";
  const std::vector<DownloadCase> cases = {
      {"stream selector, every gate", &AutomationOnFake::selectorMode, 4.0030570, false, false, full},
      {"no solution slots below 4.00 build 30570", &AutomationOnFake::selectorMode, 4.0030569, false, false,
       "W[11 522 12 15 89 525 523] C22 W[23 25 24 22 26] C19 W[23 25 24 22 26] "
       "C21 W[28 29 71 27 30] C18 W[28 29 71 27 30] C23 W[32 33 31 34] C20 W[32 33 31 34] "
       "W[16 17 13 19 20 67 68 69 63 35]"},
      {"no 89 below 1.40 build 48", &AutomationOnFake::selectorMode, 1.4004799, false, false,
       "W[11 522 12 15 525 523] C22 W[23 25 24 22 26] C19 W[23 25 24 22 26] "
       "C21 W[28 29 71 27 30] C18 W[28 29 71 27 30] C23 W[32 33 31 34] C20 W[32 33 31 34] "
       "W[16 17 13 19 20 67 68 69 63 35]"},
      {"the emulator has no solution slots", &AutomationOnFake::selectorMode, 4.0030570, true, false,
       "W[11 522 12 15 89 525 523] C22 W[23 25 24 22 26] C19 W[23 25 24 22 26] "
       "C21 W[28 29 71 27 30] C18 W[28 29 71 27 30] C23 W[32 33 31 34] C20 W[32 33 31 34] "
       "W[16 17 13 19 20 67 68 69 63 35]"},
      {"endless: no repeats", &AutomationOnFake::selectorMode, 4.0030570, false, true,
       "W[11 522 12 89 525 523] C22 W[23 25 24 22 26 1010] C19 W[23 25 24 22 26 1010] "
       "C21 W[28 29 71 27 30 1010] C18 W[28 29 71 27 30 1010] "
       "C23 W[32 33 31 34 1010] C20 W[32 33 31 34 1010] W[16 17 13 19 20 67 68 69 63 35]"},
      {"external stream control", &AutomationOnFake::externalMode, 4.0030570, false, false,
       "W[11 522 12 15] C22 W[23 25 24 1010] C19 W[23 25 24 1010] C21 W[28 29 71 1010] C18 W[28 29 71 1010] "
       "C23 W[32 33 1010] C20 W[32 33 1010] W[63]"},
      {"non-addressable", &AutomationOnFake::nonAddressableMode, 4.0030570, false, false, "W[11 522 12 15 23 25]"},
      {"non-addressable, endless", &AutomationOnFake::nonAddressableMode, 4.0030570, false, true,
       "W[11 522 12 23 25]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the gates, since it sets EndLessSeq to false and would undo the endless
    // case. The mode, firmware and emulator flags are set again in every pass, so no case inherits
    // them from the one before.
    smallTables();
    (this->*c.mode)();
    firmware(c.firmware);
    MainServer::GetAppStatus()->EmuMode(c.emulator);
    main_->Prop()->EndLessSeq(c.endless);
    clearCalls();
    EXPECT_EQ(Automation::DownloadSequence(), 0);
    EXPECT_EQ(shape(), c.shape);
    EXPECT_EQ(recorder_->messages, Messages{});
  }
}

// Checks the values behind the shape of the full download, item by item. Run types drop by one on
// the way out (2 becomes 1), Steps count the used lines and not the table indices, and the slot
// item 1010 names its table by Channel 1, 2 or 3 while the other items stay on Channel 0.
TEST_F(AutomationOnFake, DownloadNumbersLinesFromOneAndConvertsUnits) {
  smallTables();
  ASSERT_EQ(Automation::DownloadSequence(), 0);
  const auto w = written();
  // Item: (id, channel, step, integer or real).
  struct Want {
    std::uint32_t id, channel, step;
    // One double serves both value fields, as a 32-bit integer fits into it exactly and the
    // comparison stays exact.
    double value;
  };
  const std::vector<Want> want = {
      {11, 0, 0, 1.5}, {522, 0, 0, 1}, {12, 0, 0, 0}, {15, 0, 0, 4}, {89, 0, 0, 1}, {525, 0, 0, 1}, {523, 0, 0, 2},
      // index 3 is line 1, index 5 line 2; run types count from 0 on the analyser
      {23, 0, 1, 1}, {25, 0, 1, 1}, {24, 0, 1, 4}, {22, 0, 1, 3}, {26, 0, 1, 30.5}, {1010, 1, 1, 2},
      {23, 0, 2, 3}, {25, 0, 2, 2}, {24, 0, 2, 1}, {22, 0, 2, 2}, {26, 0, 2, 45.0}, {1010, 1, 2, 0},
      {28, 0, 1, 3}, {29, 0, 1, 1}, {71, 0, 1, 1}, {27, 0, 1, 4}, {30, 0, 1, 90.0}, {1010, 2, 1, 1},
      {28, 0, 2, 2}, {29, 0, 2, 2}, {71, 0, 2, 2}, {27, 0, 2, 3}, {30, 0, 2, 80.0}, {1010, 2, 2, 2},
      // the verification line with level -1 and two replicates goes out
      {32, 0, 1, 2}, {33, 0, 1, -1}, {31, 0, 1, 2}, {34, 0, 1, 20.0}, {1010, 3, 1, 0},
      {32, 0, 2, 1}, {33, 0, 2, 1}, {31, 0, 2, 2}, {34, 0, 2, 25.0}, {1010, 3, 2, 3},
      {16, 0, 0, 1}, {17, 0, 0, 1}, {13, 0, 0, 1440.0}, {19, 0, 0, 0}, {20, 0, 0, 3}, {67, 0, 0, 6}, {68, 0, 0, 30},
      {69, 0, 0, 7}, {63, 0, 0, 1}, {35, 0, 0, 1}};
  // Fatal, because the loop below indexes both vectors by the same i.
  ASSERT_EQ(w.size(), want.size());
  // The parameters that travel in the double; the others use the integer. The loop picks the field
  // by this list and expects 0 in the other one, so a value written to the wrong field fails both
  // checks. 14 does not occur in this download, as the verification block's criterion here is 3.
  const std::vector<std::uint32_t> reals = {11, 13, 14, 26, 30, 34};
  for (std::size_t i = 0; i < w.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].id, want[i].id);
    EXPECT_EQ(w[i].channel, want[i].channel);
    EXPECT_EQ(w[i].step, want[i].step);
    EXPECT_EQ(w[i].method, 0u);
    const bool real = std::find(reals.begin(), reals.end(), w[i].id) != reals.end();
    EXPECT_EQ(real ? w[i].real : w[i].integer, want[i].value);
    EXPECT_EQ(real ? w[i].integer : w[i].real, 0) << "the other value field stays 0";
  }
  // Non-addressable: the run type goes out as the PC holds it (already from 0), with Step 0.
  nonAddressableMode();
  clearCalls();
  ASSERT_EQ(Automation::DownloadSequence(), 0);
  const auto na = written();
  // The list is 11 522 12 15 23 25, so the run type and level of the single run sit at indices 4
  // and 5.
  ASSERT_EQ(na.size(), 6u);
  EXPECT_EQ(na[4].id, 23u);
  EXPECT_EQ(na[4].integer, 3);
  EXPECT_EQ(na[5].id, 25u);
  EXPECT_EQ(na[5].integer, 2);
  for (const Item& it : na) EXPECT_EQ(it.step, 0u);
}

// A block's criterion picks the extra items: 0 none, 1 the elapsed time (13 or 14), 2 the number
// of runs (18 or 21), 3 the fixed hour, minute and days (64 to 66 or 67 to 69). The calibration
// items stand after 17 and the verification items after 20.
TEST_F(AutomationOnFake, DownloadSendsEachBlocksScheduleByItsCriterion) {
  struct Case {
    std::int16_t calCriteria, vfyCriteria;
    bool calLines, vfyLines;
    const char* listB;
  };
  const std::vector<Case> cases = {
      {0, 0, true, true, "W[16 17 19 20 63 35]"},
      {1, 1, true, true, "W[16 17 13 19 20 14 63 35]"},
      {2, 2, true, true, "W[16 17 18 19 20 21 63 35]"},
      {3, 3, true, true, "W[16 17 64 65 66 19 20 67 68 69 63 35]"},
      // A block without a used line keeps the analyser's schedule; 35 needs both blocks.
      {1, 2, false, true, "W[19 20 21 63]"},
      {1, 2, true, false, "W[16 17 13 63]"},
      {1, 2, false, false, "W[63]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.calCriteria) + "/" + std::to_string(c.vfyCriteria));
    smallTables();
    cal_->Prop()->BlockCriteria(c.calCriteria);
    vfy_->Prop()->BlockCriteria(c.vfyCriteria);
    // The two blocks are emptied by different means on purpose. A calibration line drops out at
    // level 0, while a verification line still goes out at level -1, so there the replicates have
    // to be zeroed.
    if (!c.calLines)
      for (int i = 0; i < 20; ++i) cal_->Table(i)->CalLevel(0);
    if (!c.vfyLines)
      for (int i = 0; i < 20; ++i) vfy_->Table(i)->Replicates(0);
    clearCalls();
    ASSERT_EQ(Automation::DownloadSequence(), 0);
    const std::string s = shape();
    // The last "W[" in the shape starts the closing list, which holds the schedules; what comes
    // before it is covered by the other download tests.
    EXPECT_EQ(s.substr(s.rfind("W[")), c.listB);
  }
  // The values of each criterion's items.
  smallTables();
  cal_->Prop()->BlockCriteria(2);
  cal_->Prop()->OnRunsPerformed(250);
  vfy_->Prop()->BlockCriteria(1);
  vfy_->Prop()->OnTimeElapsed(1.5);
  clearCalls();
  ASSERT_EQ(Automation::DownloadSequence(), 0);
  // With criteria 2 and 1 the list is 16 17 18 19 20 14 63 35, so the calibration run count is at
  // index 2 and the verification time at index 5. The 1.5 hours set above arrive there as 90
  // minutes.
  const auto b = lists('W').back().items;
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[2].id, 18u);
  EXPECT_EQ(b[2].integer, 250);
  EXPECT_EQ(b[5].id, 14u);
  EXPECT_EQ(b[5].real, 90.0);
}

TEST_F(AutomationOnFake, ADownloadFailureIsReturnedEvenWhenLaterListsSucceed) {
  // A refused sequence line: the appends and clears after it stay unsent, the later lines and the
  // closing list still go, and the first failure is what the download returns.
  smallTables();
  // Parameter 23 is in both sequence lines, so both writes are refused. That gives two messages,
  // and the store holds the parameter and its status 19, while the download itself returns 28, the
  // status of a list in which an item failed.
  fake_.SetWriteStatus(0, 23, 19);
  clearCalls();
  EXPECT_EQ(Automation::DownloadSequence(), 28);
  EXPECT_EQ(shape(),
            "W[11 522 12 15 89 525 523] C22 W[23 25 24 22 26 1010] W[23 25 24 22 26 1010] "
            "W[28 29 71 27 30 1010] W[28 29 71 27 30 1010] W[32 33 31 34 1010] W[32 33 31 34 1010] "
            "W[16 17 13 19 20 67 68 69 63 35]");
  ASSERT_EQ(recorder_->messages.size(), 2u);
  // Compared up to the opening bracket, so the test does not depend on the text that follows it.
  EXPECT_EQ(recorder_->messages[0].first.rfind("Download Sequence; Error=19 on paramID=23 (", 0), 0u)
      << recorder_->messages[0].first;
  EXPECT_EQ(recorder_->messages[0].second, 0);
  EXPECT_EQ(status_->StoreParmID(), 23);
  EXPECT_EQ(status_->StoreErrorNr(), 19);

  // A refused clear: status of the command, no further command at all.
  resetFake();
  smallTables();
  fake_.SetResult("ExecuteCommand", 5);
  EXPECT_EQ(Automation::DownloadSequence(), 5);
  EXPECT_EQ(shape(),
            "W[11 522 12 15 89 525 523] C22 W[23 25 24 22 26 1010] W[23 25 24 22 26 1010] "
            "W[28 29 71 27 30 1010] W[28 29 71 27 30 1010] W[32 33 31 34 1010] W[32 33 31 34 1010] "
            "W[16 17 13 19 20 67 68 69 63 35]");
  EXPECT_EQ(recorder_->messages, Messages{}) << "a failing command raises nothing";

  // A refused list A in non-addressable mode ends the download with its status.
  resetFake();
  nonAddressableMode();
  // Makes the whole list call fail with 1014, in contrast to the single refused item above. In
  // this mode there is no further list whose success could follow, so the shape is this one write.
  fake_.SetResult("WriteParamList", 1014);
  EXPECT_EQ(Automation::DownloadSequence(), 1014);
  EXPECT_EQ(shape(), "W[11 522 12 15 23 25]");

  // A failed append is not kept: the next write tells.
  resetFake();
  selectorMode();
  smallTables();
  // The hook is a plain function with one pointer argument, so the lambda cannot capture and its
  // state travels in this struct.
  struct Ctx {
    fakeclient::Control* fake;
    int commands = 0;
  } ctx{&fake_};
  // The hook runs as the call enters, early enough to set that same call's result. Command 1 (22)
  // succeeds, command 2 (the append 19) is the first to give 3, and the result stays set. The
  // second line is then written without an append, the clear 21 is still tried and fails, and no
  // command follows it.
  fake_.OnEnter(
      "ExecuteCommand",
      [](void* p) {
        auto* c = static_cast<Ctx*>(p);
        // Every command after the first clear fails.
        if (++c->commands > 1) c->fake->SetResult("ExecuteCommand", 3);
      },
      &ctx);
  const std::int32_t status = Automation::DownloadSequence();
  fake_.OnEnter("ExecuteCommand", nullptr, nullptr);
  EXPECT_EQ(status, 3) << "the append is ignored, the calibration clear is not";
  EXPECT_EQ(shape(),
            "W[11 522 12 15 89 525 523] C22 W[23 25 24 22 26 1010] C19 W[23 25 24 22 26 1010] "
            "C21 W[28 29 71 27 30 1010] W[28 29 71 27 30 1010] W[32 33 31 34 1010] W[32 33 31 34 1010] "
            "W[16 17 13 19 20 67 68 69 63 35]");
}

// ---- upload

TEST_F(AutomationOnFake, UploadReadsListAThenLinesInBatchesOfTwenty) {
  setValue(144, 45);
  setValue(143, 20);
  setValue(145, 3);
  ASSERT_EQ(Automation::UploadSequence(), 0);
  const auto reads = lists('R');
  std::vector<std::size_t> sizes;
  for (const Call& c : reads) sizes.push_back(c.items.size());
  // list A, three sequence batches (20, 20, 5 lines of 6), 20 calibration lines of 6, 3 of 5.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{25, 120, 120, 30, 120, 15}));
  EXPECT_EQ(shape().substr(0, 200).rfind("R[522 11 12 15 523 16 17 13 18 19 20 14 21 35 64 65 66 63 89 67 68 69 143 144 145]", 0), 0u);
  // Steps run on over the batches; the slot item names the table by Channel.
  EXPECT_EQ(reads[2].items.front().step, 21u);
  EXPECT_EQ(reads[3].items.back().step, 45u);
  EXPECT_EQ(reads[3].items.back().id, 1010u);
  EXPECT_EQ(reads[3].items.back().channel, 1u);
  EXPECT_EQ(reads[4].items.back().channel, 2u);
  EXPECT_EQ(reads[5].items.back().channel, 3u);
  for (const Call& c : reads)
    for (const Item& it : c.items) EXPECT_EQ(it.method, 0u);

  struct ModeCase {
    const char* name;
    void (AutomationOnFake::*mode)();
    double firmware;
    const char* shape;
  };
  // Small counts keep the shapes short: two sequence lines show as a repeated group in one list,
  // and one line in each block shows which items that block carries.
  setValue(144, 2);
  setValue(143, 1);
  setValue(145, 1);
  const std::vector<ModeCase> cases = {
      {"external control", &AutomationOnFake::externalMode, 1.4004800,
       "R[522 11 12 15 16 17 13 18 19 20 14 21 35 64 65 66 63 89 67 68 69 143 144 145] R[23 25 24 23 25 24] "
       "R[28 29 71] R[32 33]"},
      {"old firmware", &AutomationOnFake::selectorMode, 1.4004799,
       "R[522 11 12 15 523 16 17 13 18 19 20 14 21 35 64 65 66 63 67 68 69 143 144 145] "
       "R[23 25 24 22 26 23 25 24 22 26] R[28 29 71 27 30] R[32 33 31 34]"},
      // The counts of the earlier upload are used.
      {"non-addressable", &AutomationOnFake::nonAddressableMode, 4.0030570,
       "R[522 11 12 15 23 25] R[23 25 24 1010 23 25 24 1010] R[28 29 71 1010] R[32 33 1010]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (this->*c.mode)();
    firmware(c.firmware);
    // The addressable cases upload once before the measured upload, so the counts above are stored
    // on the PC. The non-addressable list does not ask for 143 to 145, which makes it depend on
    // the counts 2, 1 and 1 left by the case before it; the order of the cases matters.
    if (c.mode != &AutomationOnFake::nonAddressableMode) {
      ASSERT_EQ(Automation::UploadSequence(), 0);
    }
    clearCalls();
    EXPECT_EQ(Automation::UploadSequence(), 0);
    EXPECT_EQ(shape(), c.shape);
  }
}

// The counterpart to the download's value test: values on the analyser's side, results on the
// PC's. Minutes become seconds for the cycle time (2.5 to 150) and hours for the blocks (90 to
// 1.5, 720 to 12), and run types rise by one (3 to 4). The numbers differ where they can, so that
// swapped items are noticed.
TEST_F(AutomationOnFake, UploadStoresEveryValueWithItsConversion) {
  smallTables();
  setValue(522, 1);
  setValue(11, 0, 2.5);
  setValue(12, 2);  // only 1 is True
  setValue(15, 9);
  setValue(523, 3);
  setValue(16, 1);
  setValue(17, 2);
  setValue(13, 0, 90.0);
  setValue(18, 33);
  setValue(19, 1);
  setValue(20, 3);
  setValue(14, 0, 720.0);
  setValue(21, 44);
  setValue(35, 1);
  setValue(63, 1);
  setValue(89, 1);
  setValue(144, 2);
  setValue(143, 1);
  setValue(145, 1);
  // From here on the values belong to a table line: the last argument is the Step, 1 for the first
  // line. The slot items name their table through the Channel: 1 sequence, 2 calibration, 3
  // verification.
  setValue(23, 3, 0, 0, 1);
  setValue(25, 2, 0, 0, 1);
  setValue(24, 5, 0, 0, 1);
  setValue(22, 4, 0, 0, 1);
  setValue(26, 0, 12.25, 0, 1);
  setValue(1010, 3, 0, 1, 1);
  // The lowest run type on the analyser. It must end up as 1 on the PC, since 0 in a table line
  // means that it has no run type.
  setValue(23, 0, 0, 0, 2);
  setValue(28, 6, 0, 0, 1);
  setValue(29, 2, 0, 0, 1);
  setValue(71, 1, 0, 0, 1);
  setValue(27, 2, 0, 0, 1);
  setValue(30, 0, 70.0, 0, 1);
  setValue(1010, 1, 0, 2, 1);
  setValue(32, 7, 0, 0, 1);
  setValue(33, 3, 0, 0, 1);
  setValue(31, 4, 0, 0, 1);
  setValue(34, 0, 15.0, 0, 1);
  setValue(1010, 2, 0, 3, 1);
  ASSERT_EQ(Automation::UploadSequence(), 0);
  const auto p = main_->Prop();
  EXPECT_TRUE(p->AutoStart());
  EXPECT_EQ(p->TimeRunCycle(), 150.0);
  EXPECT_FALSE(p->EndLessSeq());
  EXPECT_EQ(p->Repeats(), 9);
  EXPECT_EQ(p->StreamHomePos(), 3);
  EXPECT_TRUE(p->StreamAhead());
  EXPECT_TRUE(p->IgnoreCycleTimeCalVerf());
  const auto c = cal_->Prop();
  EXPECT_TRUE(c->StartOnSeqStart());
  EXPECT_EQ(c->BlockCriteria(), 2);
  EXPECT_EQ(c->OnTimeElapsed(), 1.5);
  EXPECT_EQ(c->OnRunsPerformed(), 33);
  EXPECT_TRUE(c->OnFailure());
  const auto v = vfy_->Prop();
  EXPECT_TRUE(v->StartOnSeqStart());
  EXPECT_EQ(v->BlockCriteria(), 3);
  EXPECT_EQ(v->OnTimeElapsed(), 12.0);
  EXPECT_EQ(v->OnRunsPerformed(), 44);
  EXPECT_FALSE(v->OnFailure()) << "35 is the calibration block's";
  EXPECT_EQ(auto_->SeqSteps(), 2);
  EXPECT_EQ(auto_->CALSteps(), 1);
  EXPECT_EQ(auto_->VFYSteps(), 1);
  const auto l1 = main_->Table(0);
  EXPECT_EQ(l1->RunType(), 4) << "counted from 1 on the PC";
  EXPECT_EQ(l1->CalLevel(), 2);
  EXPECT_EQ(l1->Replicates(), 5);
  EXPECT_EQ(l1->Stream(), 4);
  EXPECT_EQ(l1->FlushTime(), 12.25);
  EXPECT_EQ(l1->Slot(), 3);
  EXPECT_EQ(main_->Table(1)->RunType(), 1);
  EXPECT_EQ(main_->Table(2)->CalLevel(), -1) << "beyond the count: as the empty sequence left it";
  EXPECT_EQ(main_->Table(3)->CalLevel(), -1);
  EXPECT_EQ(main_->Table(3)->Replicates(), 4) << "lines past the count keep their other fields";
  const auto k1 = cal_->Table(0);
  EXPECT_EQ(k1->Replicates(), 6);
  EXPECT_EQ(k1->CalLevel(), 2);
  EXPECT_EQ(k1->RFCalcType(), 1);
  EXPECT_EQ(k1->Stream(), 2);
  EXPECT_EQ(k1->FlushTime(), 70.0);
  EXPECT_EQ(k1->Slot(), 1);
  const auto v1 = vfy_->Table(0);
  EXPECT_EQ(v1->Replicates(), 7);
  EXPECT_EQ(v1->CalLevel(), 3);
  EXPECT_EQ(v1->Stream(), 4);
  EXPECT_EQ(v1->FlushTime(), 15.0);
  EXPECT_EQ(v1->Slot(), 2);

  // Non-addressable: the run type and level of the single run, stored as read.
  nonAddressableMode();
  // Step 0 addresses the single run, so these do not disturb the values at Steps 1 and 2. No shift
  // by one applies: 2 is stored as 2.
  setValue(23, 2);
  setValue(25, 1);
  setValue(144, 0);
  ASSERT_EQ(Automation::UploadSequence(), 0);
  EXPECT_EQ(p->RunTypeNonAddressable(), 2);
  EXPECT_EQ(p->CalLevelNonAddressable(), 1);
}

// The same number is answered for all six schedule items, so one pass tests the three ranges in
// both blocks: hours run to 24, minutes to 60 and days to 365, ends included. For example 25 is
// too large for an hour but is kept as minute and days, and 61 survives as days alone.
TEST_F(AutomationOnFake, UploadedSchedulesOutsideTheirRangeBecomeZero) {
  struct Case {
    std::int32_t value, hour, minute, days;
  };
  const std::vector<Case> cases = {
      {-1, 0, 0, 0}, {0, 0, 0, 0}, {24, 24, 24, 24}, {25, 0, 25, 25}, {60, 0, 60, 60},
      {61, 0, 0, 61}, {365, 0, 0, 365}, {366, 0, 0, 0}, {70000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    for (std::uint32_t id : {64u, 65u, 66u, 67u, 68u, 69u}) setValue(id, c.value);
    ASSERT_EQ(Automation::UploadSequence(), 0);
    for (const auto& b : {cal_, vfy_}) {
      EXPECT_EQ(b->Prop()->CalFixedHour(), c.hour);
      EXPECT_EQ(b->Prop()->CalFixedMinute(), c.minute);
      EXPECT_EQ(b->Prop()->CalOnceEveryDays(), c.days);
    }
  }
}

// Separates two kinds of failure. A failed item gives 28, keeps the values and names the
// parameter; a failed call gives its own status, stores nothing of that list and names the call.
// In both cases the remaining lists are still read.
TEST_F(AutomationOnFake, UploadStoresAFailedItemsValueAndGoesOnAfterAFailedBatch) {
  // Item failures: 28, every value stored, the first failure kept and reported.
  setValue(144, 45);
  setValue(15, 6, 0, 0, 0, 17);
  // Gives line k the replicate count k, so that the table shows which batches were stored.
  for (int k = 1; k <= 45; ++k) setValue(24, k, 0, 0, static_cast<std::uint32_t>(k));
  // Makes room for the failure expected below: the store keeps the first one, and a status already
  // there would hide it.
  status_->StoreErrorNr(0);
  EXPECT_EQ(Automation::UploadSequence(), 28);
  EXPECT_EQ(main_->Prop()->Repeats(), 6) << "a failed item's value is stored too";
  EXPECT_EQ(status_->StoreParmID(), 15);
  EXPECT_EQ(status_->StoreErrorNr(), 17);
  ASSERT_FALSE(recorder_->messages.empty());
  EXPECT_EQ(recorder_->messages[0].first.rfind("Upload Sequence; Error=17 on paramID=15 (", 0), 0u);
  EXPECT_EQ(recorder_->messages.size(), 1u) << "28 is no whole-read failure";

  // The second sequence batch fails as a whole: its lines stay as the empty sequence left them,
  // the third is stored, and the upload ends with the whole-read message.
  setValue(15, 6);
  // -5 serves as a marker. Emptying keeps the replicates, so a line that still has -5 after the
  // upload was not written by it.
  for (int i = 0; i < 100; ++i) main_->Table(i)->Replicates(-5);
  clearCalls();
  struct Ctx {
    fakeclient::Control* fake;
    int reads = 0;
  } ctx{&fake_};
  fake_.OnEnter(
      "ReadParamList",
      [](void* p) {
        auto* c = static_cast<Ctx*>(p);
        if (++c->reads == 3)
          c->fake->SetResult("ReadParamList", 1014);
        else
          c->fake->ClearResult("ReadParamList");
      },
      &ctx);
  const std::int32_t status = Automation::UploadSequence();
  fake_.OnEnter("ReadParamList", nullptr, nullptr);
  EXPECT_EQ(status, 1014);
  EXPECT_EQ(ctx.reads, 4) << "list A and three batches (no block lines)";
  for (int k = 1; k <= 45; ++k) EXPECT_EQ(main_->Table(k - 1)->Replicates(), k >= 21 && k <= 40 ? -5 : k) << k;
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Sequence; ReadParamList error=1014", 0}}));

  // List A fails: nothing of it is stored, the counts of the earlier upload are used.
  clearCalls();
  // Stays set, so the three batches fail too, yet one message is expected for the whole upload.
  fake_.SetResult("ReadParamList", 6);
  // A value that neither the analyser (6) nor the empty sequence (1) gives. Reading 1 afterwards
  // shows that the upload emptied the sequence first and then stored nothing from list A.
  main_->Prop()->Repeats(9);
  EXPECT_EQ(Automation::UploadSequence(), 6);
  EXPECT_EQ(main_->Prop()->Repeats(), 1) << "the empty sequence's value";
  EXPECT_EQ(auto_->SeqSteps(), 45);
  EXPECT_EQ(lists('R').size(), 4u);
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Sequence; ReadParamList error=6", 0}}));
}

// The PC holds 100 sequence lines and 20 in each block. Larger counts give five batches of 120
// items, one calibration list of 120 and a verification list of 100, and negative counts read list
// A alone. With 99 and 19 lines, the last sequence batch and the calibration list have 19 lines of
// 6, which is 114 items.
TEST_F(AutomationOnFake, CountsBeyondThePcTablesAreTakenUpToTheirSize) {
  // A hostile answer: every line the PC holds is read, nothing beyond it is addressed.
  struct Case {
    std::int32_t seq, cal, vfy;
    std::vector<std::size_t> sizes;
  };
  const std::vector<Case> cases = {
      {32767, 32767, 2147483647, {25, 120, 120, 120, 120, 120, 120, 100}},
      {-1, -32768, -2147483647 - 1, {25}},
      {100, 20, 21, {25, 120, 120, 120, 120, 120, 120, 100}},
      {101, 21, 20, {25, 120, 120, 120, 120, 120, 120, 100}},
      {99, 19, 0, {25, 120, 120, 120, 120, 114, 114}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seq);
    setValue(144, c.seq);
    setValue(143, c.cal);
    setValue(145, c.vfy);
    for (int k = 1; k <= 101; ++k) setValue(24, k, 0, 0, static_cast<std::uint32_t>(k));
    clearCalls();
    ASSERT_EQ(Automation::UploadSequence(), 0);
    std::vector<std::size_t> sizes;
    for (const Call& r : lists('R')) sizes.push_back(r.items.size());
    EXPECT_EQ(sizes, c.sizes);
    if (c.seq >= 100) {
      EXPECT_EQ(main_->Table(99)->Replicates(), 100);
    }
  }
}

// ---- round trip with the stand-in keeping what it is sent

TEST_F(AutomationOnFake, ARoundTripGivesBackEveryFieldTheModeCarries) {
  // From now on writes and appends feed the answers to later reads, so what a download sends is
  // what the next upload sees. Without it the reads would return the values set by hand.
  setStoreMode_(1);
  // A full sequence with both blocks full, in every field a value that tells lines apart.
  const auto fill = [&] {
    // Resets the settings that the lambda does not name, such as the verification block's
    // OnFailure, which an upload leaves false. The criteria are not set here either; the loop
    // before the file comparison does that.
    Automation::EmptySequence();
    // The replicates, 1 to 100, and the flush times differ from line to line. The other fields
    // repeat with periods of 4, 5 and 8, so lines that are shifted or swapped show up. Multiples
    // of 0.25 are exact in binary, which allows comparing them for equality.
    for (int i = 0; i < 100; ++i)
      line(i, static_cast<std::int16_t>(1 + i % 4), static_cast<std::int16_t>(i % 5), 1 + i, static_cast<std::int16_t>(1 + i % 8),
           0.25 * i, static_cast<std::int16_t>(i % 4));
    for (int i = 0; i < 20; ++i) {
      block(cal_, i, 1 + i, static_cast<std::int16_t>(1 + i % 10), static_cast<std::int16_t>(i % 4),
            static_cast<std::int16_t>(1 + i % 6), 10.5 + i, static_cast<std::int16_t>(i % 4));
      // The RF type is 0 here because verification lines do not carry it. The slot is shifted by
      // one against the calibration block, so that mixing up the two blocks' slots is noticed.
      block(vfy_, i, 2 + i, static_cast<std::int16_t>(1 + i % 7), 0, static_cast<std::int16_t>(2 + i % 5),
            20.75 + i, static_cast<std::int16_t>((i + 1) % 4));
    }
    const auto p = main_->Prop();
    p->AutoStart(true);
    p->EndLessSeq(false);
    // 270 seconds travel as 4.5 minutes, and the block times of 36.5 and 0.75 hours as 2190 and 45
    // minutes. All of them are exact in binary, so the trip there and back loses nothing.
    p->TimeRunCycle(270.0);
    p->IgnoreCycleTimeCalVerf(true);
    p->Repeats(12);
    p->StreamHomePos(5);
    p->StreamAhead(true);
    const auto c = cal_->Prop();
    c->StartOnSeqStart(true);
    c->OnFailure(true);
    c->OnRunsPerformed(77);
    c->OnTimeElapsed(36.5);
    c->CalFixedHour(23);
    c->CalFixedMinute(59);
    c->CalOnceEveryDays(365);
    const auto v = vfy_->Prop();
    v->StartOnSeqStart(true);
    v->OnRunsPerformed(88);
    v->OnTimeElapsed(0.75);
    v->CalFixedHour(1);
    v->CalFixedMinute(2);
    v->CalOnceEveryDays(3);
  };
  // Every field of every line and setting to something else.
  const auto scramble = [&] {
    // None of the 9s and the 999 occur in what fill() writes to the corresponding fields, except
    // for the RF type of the verification lines. A field that still holds them was therefore not
    // uploaded.
    for (int i = 0; i < 100; ++i) line(i, 9, 9, 999, 9, 9.5, 9);
    for (const auto& b : {cal_, vfy_}) {
      // Verification lines carry no RF calculation type: it stays.
      for (int i = 0; i < 20; ++i) block(b, i, 999, 9, b == cal_ ? 9 : 0, 9, 9.5, 9);
      // Just these two settings are changed by hand; the upload itself empties the sequence before
      // it stores, which resets the others.
      b->Prop()->StartOnSeqStart(false);
      b->Prop()->BlockCriteria(0);
    }
  };
  // mkdtemp writes the unique name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char dir[] = "/tmp/il105-kseq-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string before = std::string(dir) + "/before.kseq", after = std::string(dir) + "/after.kseq";
  // Reads the file as raw bytes. A file that could not be opened gives an empty string, which the
  // size checks below turn into a failure.
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  fill();
  // The analyser keeps a block's schedule items that a download does not send: three downloads,
  // one per criterion, leave every one of them as the PC holds it.
  for (std::int16_t criteria : {1, 2, 3}) {
    // The calibration block goes through 1, 2, 3 while verification goes through 3, 2, 1, so after
    // three downloads both have sent the items of all three criteria. The last pass leaves 3 and 1
    // on the analyser as well as on the PC, which the first saved file then holds.
    cal_->Prop()->BlockCriteria(criteria);
    vfy_->Prop()->BlockCriteria(static_cast<std::int16_t>(4 - criteria));
    ASSERT_EQ(Automation::DownloadSequence(), 0);
  }
  Automation::SaveSequence(before);
  scramble();
  ASSERT_EQ(Automation::UploadSequence(), 0);
  Automation::SaveSequence(after);
  std::string a = bytes(before), b = bytes(after);
  // Fatal, because the replacement needs at least 16 bytes and std::mismatch below walks the
  // second string for the length of the first.
  ASSERT_EQ(a.size(), 3711u);
  ASSERT_EQ(b.size(), 3711u);
  // Bytes 8-15 are the save's date.
  a.replace(8, 8, 8, '\0');
  b.replace(8, 8, 8, '\0');
  EXPECT_TRUE(a == b) << "the sequence files differ from byte "
                      << std::distance(a.begin(), std::mismatch(a.begin(), a.end(), b.begin()).first);
  EXPECT_EQ(auto_->SeqSteps(), 100);
  EXPECT_EQ(auto_->CALSteps(), 20);
  EXPECT_EQ(auto_->VFYSteps(), 20);
  ::unlink(before.c_str());
  ::unlink(after.c_str());
  ::rmdir(dir);

  // External stream control: the lines come back without their streams and equilibration times.
  externalMode();
  // Writes the streams and flush times again, but this mode does not send them. After the scramble
  // they can come back neither from the analyser nor from emptying, so the scrambled 9 and 9.5
  // remain.
  fill();
  ASSERT_EQ(Automation::DownloadSequence(), 0);
  scramble();
  ASSERT_EQ(Automation::UploadSequence(), 0);
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    const auto l = main_->Table(i);
    EXPECT_EQ(l->RunType(), 1 + i % 4);
    EXPECT_EQ(l->CalLevel(), i % 5);
    EXPECT_EQ(l->Replicates(), 1 + i);
    EXPECT_EQ(l->Slot(), i % 4);
    EXPECT_EQ(l->Stream(), 9) << "not carried";
    EXPECT_EQ(l->FlushTime(), 9.5) << "not carried";
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(cal_->Table(i)->RFCalcType(), i % 4);
    EXPECT_EQ(vfy_->Table(i)->CalLevel(), 1 + i % 7);
    EXPECT_EQ(vfy_->Table(i)->Replicates(), 2 + i);
  }

  // Non-addressable: the settings of the single run.
  nonAddressableMode();
  fill();
  // Set after fill(), because emptying does not touch these two settings and fill() gives them no
  // value. They are zeroed after the download, so the 2 and 3 checked below must come from the
  // analyser.
  main_->Prop()->RunTypeNonAddressable(2);
  main_->Prop()->CalLevelNonAddressable(3);
  ASSERT_EQ(Automation::DownloadSequence(), 0);
  main_->Prop()->RunTypeNonAddressable(0);
  main_->Prop()->CalLevelNonAddressable(0);
  ASSERT_EQ(Automation::UploadSequence(), 0);
  EXPECT_EQ(main_->Prop()->RunTypeNonAddressable(), 2);
  EXPECT_EQ(main_->Prop()->CalLevelNonAddressable(), 3);
  EXPECT_EQ(main_->Prop()->Repeats(), 12);
  EXPECT_EQ(main_->Prop()->TimeRunCycle(), 270.0);
  EXPECT_TRUE(main_->Prop()->AutoStart());
}

// ---- processing state

TEST_F(AutomationOnFake, TenConsecutiveProcessingPollsAreBelievedNoLonger) {
  // One poll reading 0 first: the count and latch are the process's and start anywhere here.
  setValue(147, 0);
  // Checked as well, so that the test starts from a known state and a failing read is not mistaken
  // for a wrong count.
  ASSERT_EQ(Automation::UploadProcessingState(), 0);
  EXPECT_FALSE(auto_->InProcessingState());
  setValue(147, 1);
  // One letter for each poll makes the turning point visible in a failure message: nine times T,
  // then F from the tenth poll on, although the analyser still answers 1.
  std::string seen;
  for (int poll = 1; poll <= 11; ++poll) {
    ASSERT_EQ(Automation::UploadProcessingState(), 0);
    seen += auto_->InProcessingState() ? 'T' : 'F';
  }
  EXPECT_EQ(seen, "TTTTTTTTTFF");
  // One poll that reads 0 resets count and latch.
  setValue(147, 0);
  ASSERT_EQ(Automation::UploadProcessingState(), 0);
  EXPECT_FALSE(auto_->InProcessingState());
  setValue(147, 1);
  ASSERT_EQ(Automation::UploadProcessingState(), 0);
  EXPECT_TRUE(auto_->InProcessingState());
  // Only 1 counts as processing.
  setValue(147, 2);
  ASSERT_EQ(Automation::UploadProcessingState(), 0);
  EXPECT_FALSE(auto_->InProcessingState());
  EXPECT_EQ(shape().substr(0, 4), "r147");
  EXPECT_EQ(recorder_->messages, Messages{});
}

// The message takes its error number from the call and its parameter from the first-error store.
// With a clean store the two belong together (19 on 147); with a store filled earlier they do not,
// as the second half shows with 1014 on 534.
TEST_F(AutomationOnFake, AFailedProcessingStateReadNamesTheStoredParameter) {
  setValue(147, 0);
  ASSERT_EQ(Automation::UploadProcessingState(), 0);
  setValue(147, 1, 0, 0, 0, 19);
  // Empties the store, so that the failing read can enter parameter 147 there, from where the
  // message takes it.
  status_->StoreErrorNr(0);
  EXPECT_EQ(Automation::UploadProcessingState(), 19);
  EXPECT_TRUE(auto_->InProcessingState()) << "the value the read left";
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Processing State; Error=19 on paramID=147", 0}}));
  // The store is not cleared here: an earlier failure keeps its parameter.
  recorder_->messages.clear();
  status_->StoreParmID(534);
  status_->StoreErrorNr(7);
  // Fails the call as a whole, so no value arrives and the state is taken as 0, unlike in the
  // first half, where a value came along with the status.
  fake_.SetResult("ReadParam", 1014);
  EXPECT_EQ(Automation::UploadProcessingState(), 1014);
  EXPECT_FALSE(auto_->InProcessingState()) << "nothing read: 0";
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Processing State; Error=1014 on paramID=534", 0}}));
  EXPECT_EQ(status_->StoreErrorNr(), 7);
}

// ---- automation status

TEST_F(AutomationOnFake, TheStatusListFollowsTheModeAndTheSolutionGate) {
  struct Case {
    const char* name;
    // Set directly and not through the mode setters, as the cases also need index 2 and the pair
    // of index 0 with external control.
    std::int16_t selectorIndex;
    bool external;
    double firmware;
    const char* shape;
  };
  // Twenty-one times the same parameter, one for each character position. The numbers look alike
  // in the shape, so the Steps 0 to 20 are checked separately on the last 21 items of the list.
  const std::string name21 = " 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534 534]";
  const std::vector<Case> cases = {
      {"stream selector", 1, false, 4.0030570, "R[58 134 162 135 136 137 138 139 140 141 142 70 38"},
      {"external control", 2, true, 4.0030570, "R[58 162 135 136 137 138 139 57 141 142 70 38"},
      {"no stream selector", 0, false, 4.0030570, "R[162 135 136 137 138 139 141 142 70 38"},
      {"external control without a selector", 0, true, 4.0030570, "R[162 135 136 137 138 139 141 142 70 38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_->AutoSamplerIndex(c.selectorIndex);
    config_->ExternalStreamControl(c.external);
    firmware(c.firmware);
    clearCalls();
    EXPECT_EQ(Automation::UploadAutomationStatus(), 0);
    EXPECT_EQ(shape(), c.shape + name21);
    const auto r = lists('R').at(0).items;
    for (int s = 0; s < 21; ++s) EXPECT_EQ(r[r.size() - 21 + static_cast<std::size_t>(s)].step, static_cast<std::uint32_t>(s));
  }
  selectorMode();
  // One below the gate: the name items disappear and the rest of the list stays the same.
  firmware(4.0030569);
  clearCalls();
  EXPECT_EQ(Automation::UploadAutomationStatus(), 0);
  EXPECT_EQ(shape(), "R[58 134 162 135 136 137 138 139 140 141 142 70 38]");
}

// Mostly distinct answers, so a value stored in the wrong property is noticed. The two times
// arrive in minutes and are kept in seconds: 1.5 gives 90 and 2.25 gives 135.
TEST_F(AutomationOnFake, TheStatusValuesAndTheSolutionName) {
  setValue(58, 3);
  setValue(134, 0, 1.5);
  setValue(162, 0, 2.25);
  setValue(135, 11);
  setValue(136, 12);
  setValue(137, 13);
  setValue(138, 2);
  setValue(139, 4);
  setValue(140, 5);
  setValue(141, 3);
  setValue(142, 1);
  setValue(70, 1);
  setValue(38, 6);
  ASSERT_EQ(Automation::UploadAutomationStatus(), 0);
  EXPECT_EQ(auto_->ValvePos(), 3);
  EXPECT_EQ(auto_->EquilibrationTimeStatus(), 90.0);
  EXPECT_EQ(auto_->TimeBetweenRunsStatus(), 135.0);
  EXPECT_EQ(auto_->ExecutionNumber(), 11);
  EXPECT_EQ(auto_->LineNumber(), 12);
  EXPECT_EQ(auto_->ReplicateStatus(), 13);
  EXPECT_EQ(auto_->RunMode(), 2);
  EXPECT_EQ(auto_->SeqLevel(), 4);
  EXPECT_EQ(auto_->SeqValvePos(), 5);
  EXPECT_EQ(auto_->RunType(), 3);
  EXPECT_TRUE(auto_->VerificationOK());
  EXPECT_EQ(auto_->ServiceModeLock(), 1);
  EXPECT_EQ(auto_->AutoSamplerIndex(), 6);
  // A negative equilibration time is 0; only 1 is a good verification.
  setValue(134, 0, -0.5);
  setValue(142, 2);
  ASSERT_EQ(Automation::UploadAutomationStatus(), 0);
  EXPECT_EQ(auto_->EquilibrationTimeStatus(), 0.0);
  EXPECT_FALSE(auto_->VerificationOK());

  // The name is built in two stages. Character codes fill 20 positions up to a 0 or 10, and then
  // blanks are trimmed; if that shortens the text, one NUL closes it and blanks fill the rest. So
  // "  N O " with 14 NULs becomes 18 characters, one more NUL and one blank. The property shows
  // the text up to its first NUL, converted to UTF-8.
  struct NameCase {
    const char* name;
    std::vector<std::int32_t> items;  // from Step 0; the rest read 0
    std::string text;                 // the record's 20 bytes
    std::string property;
  };
  // Built by count, because a literal holding just a NUL would give an empty string when turned
  // into a std::string.
  const std::string nul(1, '\0');
  const std::vector<NameCase> cases = {
      {"ABC", {65, 66, 67, 0, 68}, "ABC" + std::string(17, '\0'), "ABC"},
      {"an item of 300 leaves its position NUL", {65, 300, 67, 0}, "A" + nul + "C" + std::string(17, '\0'), "A"},
      {"10 ends the name", {72, 10, 73}, "H" + std::string(19, '\0'), "H"},
      // Blanks at either end of the 20 characters go; NULs are no blanks.
      {"leading blanks go, NULs stay", {32, 32, 78, 32, 79, 32, 0}, "N O " + std::string(15, '\0') + " ", "N O "},
      {"blanks at both ends go",
       {32, 65, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32},
       "A" + nul + std::string(18, ' '), "A"},
      {"twenty characters, the 21st unused",
       {81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 65},
       "QRSTUVWXYZQRSTUVWXYZ", "QRSTUVWXYZQRSTUVWXYZ"},
      {"a code page character", {0xE9, 0}, "\xE9" + std::string(19, '\0'), "\xC3\xA9"},
      {"negative codes", {-1, 66, 0}, nul + "B" + std::string(18, '\0'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers all 21 Steps in each case, as characters left from a longer name before it would
    // otherwise appear behind a shorter one.
    for (int s = 0; s < 21; ++s)
      setValue(534, s < static_cast<int>(c.items.size()) ? c.items[static_cast<std::size_t>(s)] : 0, 0, 0,
               static_cast<std::uint32_t>(s));
    ASSERT_EQ(Automation::UploadAutomationStatus(), 0);
    EXPECT_EQ(auto_->SolutionName(), c.property);
    // The property stops at the first NUL, so the full 20 bytes are taken from the record that
    // DataPut writes, where the name fills bytes 99 to 118.
    const auto image = recordtest::bytesOf([&](std::int16_t n) { auto_->DataPut(n); });
    EXPECT_EQ(std::string(image.begin() + 99, image.begin() + 119), c.text);
  }
}

TEST_F(AutomationOnFake, TheStatusReadClearsTheFirstErrorStoreAndRecordsNameFailuresAs1004) {
  struct Failure {
    // The Step matters for 534 alone, where it is the character's position; the other parameters
    // are asked at Step 0.
    std::uint32_t id, step;
  };
  struct Case {
    const char* name;
    std::vector<Failure> failures;  // items answered with status 19
    std::int32_t storedId;          // 0: nothing kept
  };
  // The name reads "ABC" and ends at Step 3; 38 comes before the name items in the list.
  const std::vector<Case> cases = {
      {"162's status is not recorded", {{162, 0}, {135, 0}}, 135},
      {"list order", {{534, 1}, {38, 0}}, 38},
      {"a name character's failure is recorded as 1004", {{534, 1}}, 1004},
      {"the item that ends the name is not", {{534, 3}}, 0},
      {"nor one after it", {{534, 20}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the item statuses of the case before, which would otherwise be recorded in this one
    // as well.
    resetFake();
    // The first pass answers "ABC" followed by zeros. The failures after it set the same values
    // again and add status 19, so the name must read the same in all cases.
    for (std::uint32_t s = 0; s < 21; ++s) setValue(534, s < 3 ? 65 + static_cast<std::int32_t>(s) : 0, 0, 0, s);
    for (const Failure& f : c.failures)
      setValue(f.id, f.id == 534 && f.step < 3 ? 65 + static_cast<std::int32_t>(f.step) : 0, 0, 0, f.step, 19);
    // A parameter and an error that no case expects. If the read did not clear the store, the 99
    // would keep later failures out and the check would see 5.
    status_->StoreParmID(5);
    status_->StoreErrorNr(99);
    EXPECT_EQ(Automation::UploadAutomationStatus(), 28);
    // Gives the recorded parameter, or 0 if the store holds no error. The parameter field alone is
    // not enough, since it may keep an old number while the error is 0.
    EXPECT_EQ(status_->StoreParmID() * (status_->StoreErrorNr() != 0), c.storedId);
    EXPECT_EQ(auto_->SolutionName(), "ABC");
  }
  // The 21st item is read but never used, even when the 20 before it are all characters.
  resetFake();
  for (std::uint32_t s = 0; s < 21; ++s) setValue(534, 65, 0, 0, s, s == 20 ? 19 : 0);
  status_->StoreErrorNr(99);
  EXPECT_EQ(Automation::UploadAutomationStatus(), 28);
  // The list as a whole still returns 28, because the library saw the failed item, but the store
  // stays empty, because the name code does not look at that item.
  EXPECT_EQ(status_->StoreErrorNr(), 0);
  EXPECT_EQ(auto_->SolutionName(), std::string(20, 'A'));
  // A failed read stores nothing and says so once.
  auto_->RunMode(4);
  fake_.SetResult("ReadParamList", 1014);
  EXPECT_EQ(Automation::UploadAutomationStatus(), 1014);
  EXPECT_EQ(auto_->RunMode(), 4);
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Automation Status; ReadParamList error=1014", 0}}));
}

// ---- digital inputs

TEST_F(AutomationOnFake, DigitalInputsAreReadFromTheFirstInputOn) {
  // Sets how many inputs are read. The first argument of the upload is the Channel of the first
  // one, so 5 with four inputs reads Channels 5 to 8 and stores them as inputs 1 to 4. The flag
  // picks the parameter: true reads 55, false 53.
  config_->MaxDigitalInputs(4);
  setValue(55, 1, 0, 5);
  setValue(55, 0, 0, 6);
  setValue(55, 2, 0, 7);
  setValue(55, 1, 0, 8, 0, 19);
  setValue(53, 1, 0, 6);
  // Presets all 16 to 1, so that a stored 0 can be told from an input that was not touched, such
  // as number 5 below.
  for (int j = 1; j <= 16; ++j) auto_->DigitalInput(static_cast<std::int16_t>(j), 1);
  status_->StoreParmID(5);
  status_->StoreErrorNr(99);
  EXPECT_EQ(Automation::UploadDigitalInputStatus(5, true), 28);
  EXPECT_EQ(shape(), "R[55 55 55 55]");
  const auto r = lists('R').at(0).items;
  for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(r[j].channel, 5 + j);
  EXPECT_EQ(auto_->DigitalInput(1), 1);
  EXPECT_EQ(auto_->DigitalInput(2), 0);
  EXPECT_EQ(auto_->DigitalInput(3), 0) << "a value other than 0 and 1 is 0";
  EXPECT_EQ(auto_->DigitalInput(4), 1) << "a failed item's value is stored";
  EXPECT_EQ(auto_->DigitalInput(5), 1) << "past the count: untouched";
  EXPECT_EQ(status_->StoreErrorNr(), 99) << "the store is not cleared here";

  clearCalls();
  EXPECT_EQ(Automation::UploadDigitalInputStatus(6, false), 0);
  EXPECT_EQ(shape(), "R[53 53 53 53]");
  EXPECT_EQ(auto_->DigitalInput(1), 1);

  // More inputs than the record holds: 16 are read.
  for (std::int16_t n : {300, 17, 16, -3}) {
    SCOPED_TRACE(n);
    config_->MaxDigitalInputs(n);
    clearCalls();
    EXPECT_EQ(Automation::UploadDigitalInputStatus(1, false), 0);
    // A count below 0 sends no list at all, so the size is looked up only when there is one.
    EXPECT_EQ(lists('R').empty() ? 0u : lists('R')[0].items.size(), n < 0 ? 0u : 16u);
  }
  // A whole-read failure stores nothing.
  config_->MaxDigitalInputs(4);
  fake_.SetResult("ReadParamList", 1014);
  auto_->DigitalInput(1, 1);
  EXPECT_EQ(Automation::UploadDigitalInputStatus(5, true), 1014);
  EXPECT_EQ(auto_->DigitalInput(1), 1);
  EXPECT_EQ(recorder_->messages.back(), (std::pair<std::string, std::int32_t>{"Upload Digital Input Status; ReadParamList error=1014", 0}));
}

// ---- clock

TEST_F(AutomationOnFake, TheClockIsReadInItsOrderAndOutOfRangeValuesAreZero) {
  // The accepted ranges, ends included, are 2000 to 2099 for the year, 1 to 12 and 1 to 31 for
  // month and day, 0 to 24 for the hour and 0 to 60 for minute and second. The cases sit on both
  // ends and just outside them.
  struct Case {
    std::array<std::int32_t, 6> read;  // year, month, day, hour, minute, second
    std::array<std::int16_t, 6> stored;
  };
  const std::vector<Case> cases = {
      {{2031, 3, 31, 10, 20, 30}, {2031, 3, 31, 10, 20, 30}},
      {{1999, 0, 0, -1, -1, -1}, {0, 0, 0, 0, 0, 0}},
      {{2100, 13, 32, 25, 61, 61}, {0, 0, 0, 0, 0, 0}},
      {{2000, 1, 1, 0, 0, 0}, {2000, 1, 1, 0, 0, 0}},
      {{2099, 12, 31, 24, 60, 60}, {2099, 12, 31, 24, 60, 60}},
      {{70000, 70000, 70000, 70000, 70000, 70000}, {0, 0, 0, 0, 0, 0}},
  };
  // In the order of the read: year, month, day, hour, minute, second. The numbers do not rise
  // evenly, so the expected shape spells them out.
  const std::array<std::uint32_t, 6> ids = {517, 516, 515, 520, 519, 518};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read[0]);
    for (std::size_t i = 0; i < 6; ++i) setValue(ids[i], c.read[i]);
    clearCalls();
    status_->StoreErrorNr(99);
    ASSERT_EQ(Automation::UploadRealTimeClock(), 0);
    EXPECT_EQ(shape(), "R[517 516 515 520 519 518]");
    const std::array<std::int16_t, 6> got = {auto_->RTCYear(), auto_->RTCMonth(), auto_->RTCDay(),
                                             auto_->RTCHour(), auto_->RTCMinute(), auto_->RTCSecond()};
    EXPECT_EQ(got, c.stored);
    EXPECT_EQ(status_->StoreErrorNr(), 0) << "cleared first";
  }
  // The hour 7 arrives with an item status: it is stored, and its parameter is recorded. The
  // failing call further down then has to leave that 7 in place.
  setValue(520, 7, 0, 0, 0, 19);
  ASSERT_EQ(Automation::UploadRealTimeClock(), 28);
  EXPECT_EQ(auto_->RTCHour(), 7);
  EXPECT_EQ(status_->StoreParmID(), 520);
  fake_.SetResult("ReadParamList", 6);
  recorder_->messages.clear();
  EXPECT_EQ(Automation::UploadRealTimeClock(), 6);
  EXPECT_EQ(auto_->RTCHour(), 7);
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Real Time Clock; ReadParamList error=6", 0}}));
}

// The command follows the write whether or not the write succeeded, so the shape is the same in
// all cases. What differs is the result: the write's status if it failed, otherwise the command's.
TEST_F(AutomationOnFake, TheClockWriteIsFollowedByCommand13AndAFailedWriteIsReturned) {
  auto_->RTCYear(2031);
  auto_->RTCMonth(3);
  auto_->RTCDay(31);
  auto_->RTCHour(10);
  auto_->RTCMinute(20);
  auto_->RTCSecond(30);
  struct Case {
    const char* name;
    long writeResult;    // 0: the stand-in's own
    long commandResult;  // 0: the stand-in's own
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"both succeed", 0, 0, 0},
      {"the write fails", 28, 0, 28},
      {"the write fails as a whole", 1014, 0, 1014},
      {"the command fails", 0, 5, 5},
      {"both fail: the write's", 1014, 5, 1014},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A result that was set stays until it is cleared, so without these two lines the failures of
    // one case would carry over into the next.
    fake_.ClearResult("WriteParamList");
    fake_.ClearResult("ExecuteCommand");
    clearCalls();
    if (c.writeResult) fake_.SetResult("WriteParamList", c.writeResult);
    if (c.commandResult) fake_.SetResult("ExecuteCommand", c.commandResult);
    EXPECT_EQ(Automation::DownloadRealTimeClock(), c.expected);
    EXPECT_EQ(shape(), "W[517 516 515 520 519 518] C13");
    const auto w = lists('W').at(0).items;
    std::vector<std::int32_t> values;
    for (const Item& it : w) values.push_back(it.integer);
    EXPECT_EQ(values, (std::vector<std::int32_t>{2031, 3, 31, 10, 20, 30}));
  }
}

// ---- commands and writes

TEST_F(AutomationOnFake, CommandsAndSingleWrites) {
  struct Case {
    const char* name;
    // Holds functions without arguments directly and the others through a lambda that fixes their
    // arguments, so all cases run through the same loop.
    std::function<std::int32_t()> call;
    const char* shape;
    // Expected address of a single write. For the removed point the first argument becomes the
    // Channel, the second the Step and the third the value; the other three writes go to Channel
    // 0, Step 0.
    std::uint32_t channel, step;
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {"start automation", Automation::CommandStartAutomation, "C16", 0, 0, 0},
      {"stop automation", Automation::CommandStopAutomation, "C17", 0, 0, 0},
      {"calibration block", Automation::CommandStartCalBlock, "C24", 0, 0, 0},
      {"verification block", Automation::CommandStartVFYBlock, "C25", 0, 0, 0},
      {"recalculate the curve", Automation::CommandRecalcCalibrationCurve, "C27", 0, 0, 0},
      {"reset retention windows", Automation::CommandResetRwAllPeaks, "C40", 0, 0, 0},
      {"clear all levels", Automation::CommandClearAllCalibLevels, "C26", 0, 0, 0},
      {"single line", [] { return Automation::ExecuteSingleSeqLine(7); }, "w1000", 0, 0, 7},
      {"select a stream", [] { return Automation::SelectStreamManually(3); }, "w39", 0, 0, 3},
      {"clear one level", [] { return Automation::ClearOneCalibLevel(2); }, "w1374", 0, 0, 2},
      {"remove a point", [] { return Automation::RemoveSingleCalibrationPoint(2, 14, 123456); }, "w1470", 2, 14,
       123456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearCalls();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(shape(), c.shape);
    const auto t = transcript();
    // Fatal, since t[0] is used below; it also makes sure that each function makes a single call
    // and adds no read or second command.
    ASSERT_EQ(t.size(), 1u);
    if (t[0].kind == 'w') {
      EXPECT_EQ(t[0].items[0].channel, c.channel);
      EXPECT_EQ(t[0].items[0].step, c.step);
      EXPECT_EQ(t[0].items[0].method, 0u);
      EXPECT_EQ(t[0].items[0].integer, c.value);
      EXPECT_EQ(t[0].items[0].real, 0.0);
    } else {
      EXPECT_EQ(t[0].channel, 0);
    }
  }
  // Their statuses come back unchanged, with no message.
  fake_.SetResult("ExecuteCommand", 9);
  fake_.SetResult("WriteParam", 19);
  EXPECT_EQ(Automation::CommandStopAutomation(), 9);
  EXPECT_EQ(Automation::ExecuteSingleSeqLine(1), 19);
  EXPECT_EQ(recorder_->messages, Messages{});
}

// The arguments are run type, level, stream, RF type, replicates and replicate. A level above 0
// adds the last three to both lists. The stream goes last in a recalculation (1001) but third in a
// start (62), so the checks find it by different positions.
TEST_F(AutomationOnFake, RecalculationAndSingleRunLists) {
  struct Case {
    std::int32_t level;
    const char* recalc;
    const char* start;
  };
  const std::vector<Case> cases = {
      {0, "W[36 37 1001]", "W[60 61 62] C0"},
      {-1, "W[36 37 1001]", "W[60 61 62] C0"},
      {1, "W[36 37 72 73 74 1001]", "W[60 61 62 75 76 77] C0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    clearCalls();
    EXPECT_EQ(Automation::RecalcSingleRun(1, c.level, 3, 2, 5, 4), 0);
    EXPECT_EQ(shape(), c.recalc);
    const auto w = lists('W').at(0).items;
    EXPECT_EQ(w.front().integer, 1);
    EXPECT_EQ(w[1].integer, c.level);
    EXPECT_EQ(w.back().integer, 3) << "the stream, written last";
    // The shorter list of a run without a level ends after the stream and has no such items at
    // indices 2 to 4.
    if (w.size() == 6) {
      EXPECT_EQ((std::vector<std::int32_t>{w[2].integer, w[3].integer, w[4].integer}),
                (std::vector<std::int32_t>{2, 5, 4}));
    }
    clearCalls();
    EXPECT_EQ(Automation::StartSingleRunPEKR(1, c.level, 3, 2, 5, 4), 0);
    EXPECT_EQ(shape(), c.start);
    const auto s = lists('W').at(0).items;
    EXPECT_EQ(s[2].integer, 3);
  }
  // A refused write starts no run and is what comes back.
  fake_.SetWriteStatus(0, 61, 19);
  clearCalls();
  EXPECT_EQ(Automation::StartSingleRunPEKR(1, 1, 3, 2, 5, 4), 28);
  EXPECT_EQ(shape(), "W[60 61 62 75 76 77]");
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Start Single Run; Error=19 on paramID=61 (", 0), 0u);
  // The refusal of 61 is still in force, but a recalculation does not write 61, so 37 is the item
  // that fails.
  fake_.SetWriteStatus(0, 37, 19);
  EXPECT_EQ(Automation::RecalcSingleRun(1, 1, 3, 2, 5, 4), 28);
  EXPECT_EQ(recorder_->messages.back().first.rfind("Recalc Single Run; Error=19 on paramID=37 (", 0), 0u);
  // The start command's status when the write succeeded.
  fake_.SetWriteStatus(0, 61, 0);
  fake_.SetResult("ExecuteCommand", 12);
  EXPECT_EQ(Automation::StartSingleRunPEKR(1, 0, 3, 0, 0, 0), 12);
}

// ---- names and the front

TEST(AutomationNames, EveryTextAndTheEmptyTextOutside) {
  // Needs no fixture, as the functions turn a number into text without a connection. Run modes
  // have texts for 0 to 6, run types and RF types for 0 to 3. RunTypeName counts from 0, unlike
  // the run type of a sequence line, where 0 means none.
  struct Case {
    std::int32_t value;
    const char *runMode, *runType, *rfType;
  };
  const std::vector<Case> cases = {
      {-1, "", "", ""},
      {0, "Idle", "Analysis", "Ignore"},
      {1, "Running manual", "Calibration", "Replace"},
      {2, "Running sequence", "Blank", "Append"},
      {3, "Running Cal.Table", "Verification", "GOST optional"},
      {4, "Running Verif.Table", "", ""},
      {5, "Recalculating", "", ""},
      {6, "Flushing sample", "", ""},
      {7, "", "", ""},
      {-2147483647 - 1, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Automation::RunModeStateName(c.value), c.runMode);
    EXPECT_EQ(Automation::RunTypeName(c.value), c.runType);
    EXPECT_EQ(Automation::RFCalcTypeName(c.value), c.rfType);
  }
}

// The member list is compared in order as well as by name, so inserting or moving a member of the
// front fails here. The calls after it check that results come through the front unchanged and
// that the commands reach the library.
TEST_F(AutomationOnFake, TheFrontForwardsAndTagsItsResults) {
  const auto front = root_->IAutomation();
  ASSERT_TRUE(front);
  std::vector<std::string> names;
  for (const auto& m : front->memberTable().members()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"OpenSequence", "SaveSequence", "EmptySequence", "GetRunModeStateByName",
                                             "GetRunTypeByName", "GetRFCalcTypeByName", "CommandStartAutomation",
                                             "CommandStopAutomation", "CommandStartCalBlock", "CommandStartVFYBlock",
                                             "ExecuteSingleSeqLine", "RecalcSingleRun", "StartSingleRunPEKR",
                                             "SelectStreamManually", "RemoveSingleCalibrationPoint"}));
  std::int32_t state = 6, type = 3, rf = 3;
  EXPECT_EQ(front->GetRunModeStateByName(state), "Flushing sample");
  EXPECT_EQ(front->GetRunTypeByName(type), "Verification");
  EXPECT_EQ(front->GetRFCalcTypeByName(rf), "GOST optional");
  std::int32_t stream = 4, runType = 0, level = 0, rfType = 0, reps = 0, rep = 0;
  // Too large for 16 bits, where 70000 would be cut to 4464. The 65536 used for the start command
  // further down would even become 0 and look like success.
  fake_.SetResult("WriteParam", 70000);
  const TaggedLong selected = front->SelectStreamManually(stream);
  EXPECT_EQ(selected.kind, 3);
  EXPECT_EQ(selected.value, 70000) << "a 32-bit integer";
  fake_.SetWriteStatus(0, 36, 19);
  const TaggedLong recalc = front->RecalcSingleRun(runType, level, stream, rfType, reps, rep);
  EXPECT_EQ(recalc.kind, 3);
  EXPECT_EQ(recalc.value, 28);
  fake_.SetResult("ExecuteCommand", 65536);
  const TaggedLong started = front->StartSingleRunPEKR(runType, level, stream, rfType, reps, rep);
  EXPECT_EQ(started.kind, 3);
  EXPECT_EQ(started.value, 65536);
  // Lifts both forced results, because the calls that follow are expected to return 0.
  fake_.ClearResult("WriteParam");
  fake_.ClearResult("ExecuteCommand");
  clearCalls();
  std::int32_t line = 2;
  EXPECT_EQ(front->ExecuteSingleSeqLine(line), 0);
  EXPECT_EQ(front->RemoveSingleCalibrationPoint(cChannel3, 5, 6), 0);
  EXPECT_EQ(front->CommandStartAutomation(), 0);
  EXPECT_EQ(front->CommandStopAutomation(), 0);
  EXPECT_EQ(front->CommandStartCalBlock(), 0);
  EXPECT_EQ(front->CommandStartVFYBlock(), 0);
  EXPECT_EQ(shape(), "w1000 w1470 C16 C17 C24 C25");
  // Gives the first line a level, so that the -1 read afterwards must come from the call through
  // the front.
  main_->Table(0)->CalLevel(3);
  front->EmptySequence();
  EXPECT_EQ(main_->Table(0)->CalLevel(), -1);
}

}  // namespace
