// The upload and download commands with their dialog as a presenter, over a real InstrumentLink
// event front on the manual engine: what is queued is read back from the engine in the order it runs
// the operations, with their priority and data.
#include "CommandQueueKit.h"
#include "FrameTestSupport.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "TransferCommands.h"
#include "TransferKit.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using transfertest::FakeLink;

// "id priority data" of each operation the engine ran.
using Ran = std::vector<std::string>;

// Answers the component table checks from two preset flags and records each call, so a test can
// check whether they were asked and in what order. The defaults, unchanged tables and an accepted
// synchronisation, let the application through unless a test sets otherwise.
struct ScriptedTables : ComponentTables {
  bool changed = false, sync = true;
  std::vector<std::string> asked;
  bool DataChanged() override {
    asked.push_back("DataChanged");
    return changed;
  }
  bool SyncToEMTableYesNo() override {
    asked.push_back("Sync");
    return sync;
  }
};

// Each box: 'x' checked, '-' unchecked, '#' unchecked and disabled, '+' checked and disabled.
std::string Boxes(const control::TransferPresenter& d) {
  // The position in the string is the box number: 0 method, 1 application, 2 sequence, 3 site
  // information, 4 Modbus, 5 FTP, 6 chromatogram data, 7 clock, 8 and 9 results and diagnostics,
  // 10 stream results, 11 USB. Solution is not among the boxes and has its own fields on the
  // presenter.
  std::string s;
  for (int i = 0; i < control::kTransferBoxCount; ++i)
    s += d.box(i).enabled ? (d.box(i).checked ? 'x' : '-') : (d.box(i).checked ? '+' : '#');
  return s;
}

// Sets all nine flags at once. Their order is not that of the boxes: Automation stands before
// Application and ChromData before FTPClient, so a string from Flags can't be compared position by
// position with one from Boxes.
void Remember(CUploadDownload& flags, bool value) {
  using Setter = void (CUploadDownload::*)(VariantBool);
  // Getter and setter share a name, so the Setter type is what makes each address pick the
  // overload that takes a VariantBool.
  const Setter all[] = {&CUploadDownload::InstMethod, &CUploadDownload::Automation, &CUploadDownload::Application,
                        &CUploadDownload::SiteInfo,   &CUploadDownload::ModbusConvTable, &CUploadDownload::ChromData,
                        &CUploadDownload::FTPClient,  &CUploadDownload::USBClient,  &CUploadDownload::Solution};
  for (const Setter set : all) (flags.*set)(VariantBool(value));
}

// The nine remembered flags in the record's order of Remember.
std::string Flags(const CUploadDownload& f) {
  // The getters must stay in the order of the setters in Remember, since the expected strings
  // depend on it. For example "101000000" means the method and the application, and the last digit
  // is the solution.
  std::string s;
  for (const VariantBool v : {f.InstMethod(), f.Automation(), f.Application(), f.SiteInfo(), f.ModbusConvTable(),
                              f.ChromData(), f.FTPClient(), f.USBClient(), f.Solution()})
    s += static_cast<bool>(v) ? '1' : '0';
  return s;
}

// Members are built in the order they are declared, and commands_ is initialised from nearly all
// the others, so it has to stay last. Likewise queue_ needs root_ before it.
class TransferCommandsTest : public ::testing::Test {
 protected:
  // The link queues into the event control of the same root that queue_ was built on. Without
  // this, drain() would not see what the commands queue.
  void SetUp() override { link_.front = root_->IEventControl(); }
  // Everything queued, run by the engine.
  Ran drain() { return queue_.drain(); }
  // Runs the command with this script in place of the user.
  void upload(std::function<void(control::TransferPresenter&)> script) {
    // The command calls the dialog callback given to commands_, which runs the script while
    // Upload() is still in progress. What Confirm() decided has therefore taken effect when this
    // helper returns, except for the queued operations, which wait for drain().
    script_ = std::move(script);
    commands_.Upload();
  }
  void download(std::function<void(control::TransferPresenter&)> script) {
    script_ = std::move(script);
    commands_.Download();
  }
  control::TransferPresenter presetUpload() {
    // Only presets a presenter, without running the command: no dialog callback, no confirmation
    // and nothing queued. This lets a test look at the boxes as they stand when the dialog opens.
    control::TransferPresenter d(link_, messages_, true);
    commands_.PresetUpload(d);
    return d;
  }
  control::TransferPresenter presetDownload() {
    control::TransferPresenter d(link_, messages_, false);
    commands_.PresetDownload(d);
    return d;
  }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages_.shown) texts.push_back(m.text);
    return texts;
  }

  ComRef<IInstrument> root_ = createObject<IInstrument>();
  commandtest::RecordedQueue queue_{root_};
  FakeLink link_;
  CInstSettings settings_;
  ScriptedTables tables_;
  CAppStatusGUI gui_;
  frametest::RecordingMessages messages_;
  std::string caption_;
  std::function<void(control::TransferPresenter&)> script_;
  control::DownloadBatch batch_;
  control::TransferCommands commands_{{link_, settings_, tables_, gui_, messages_, [] { return "PGC 7"; },
                              [this](control::TransferPresenter& d, const std::string& caption) {
                                // Takes the place of showing the dialog. A script that never calls
                                // Confirm() acts as a cancelled dialog.
                                caption_ = caption;
                                if (script_) script_(d);
                              },
                              &batch_}};
};

// Every remembered flag set: what the run mode, the instrument's state, its firmware and the emulator
// lock, in either direction.
TEST_F(TransferCommandsTest, LocksWhatTheInstrumentForbids) {
  // One instrument condition per row, copied into the fake link before the preset. The row with
  // service, automation and emulator also has no stream selector, and its locks are the union of
  // the single ones: 1, 4, 5, 6, 11 from service, 0, 6, 8 from the automation, 4, 5, 7, 11 from
  // the emulator and 10 from the selector. Only 2, 3 and 9 stay enabled.
  struct Case {
    const char* what;
    bool upload;
    std::int32_t runMode;
    std::int16_t serviceLock;
    bool noUsb, multi, emu;
    std::int16_t selector;
    std::int32_t automation;
    const char* boxes;
    bool solutionVisible, solutionEnabled;
  };
  const Case cases[] = {
      {"control, all allowed", true, armControl, 1, false, true, false, 1, 0, "xxxxxxx----x", true, true},
      {"no stream selector", true, armControl, 1, false, true, false, 0, 0, "xxxxxxx---#x", true, true},
      {"service run mode", true, armService, 1, false, true, false, 1, 0, "x#xx###----#", true, true},
      {"firmware without USB storage", true, armControl, 1, true, true, false, 1, 0, "xxxxxxx----#", true, true},
      {"firmware with one solution", true, armControl, 1, false, false, false, 1, 0, "xxxxxxx----x", false, true},
      {"automation running", true, armControl, 1, false, true, false, 1, 5, "#xxxxx#-#--x", true, false},
      {"emulator", true, armControl, 1, false, true, true, 1, 0, "xxxx##x#---#", false, true},
      {"service, automation and emulator", true, armService, 1, false, true, true, 0, 1, "##xx#####-##", false, false},
      {"download, service mode set", false, armControl, 1, false, true, false, 1, 0, "xxxxxxx-###x", true, true},
      {"download, instrument outside service mode", false, armControl, 0, false, true, false, 1, 0, "#######-###x",
       true, true},
      {"download, service run mode", false, armService, 1, false, true, false, 1, 0, "x#xx###-####", false, true},
      {"download, firmware without USB storage", false, armControl, 1, true, true, false, 1, 0, "xxxxxxx-####", true,
       true},
      {"download, firmware with one solution", false, armControl, 1, false, false, false, 1, 0, "xxxxxxx-###x", false,
       true},
      {"download, emulator", false, armControl, 1, false, true, true, 1, 0, "xxxx##x#####", false, true},
  };
  // With every flag set, an enabled box shows 'x' if it is remembered, and a '#' proves that the
  // lock also took away the remembered tick. A preset only reads the flags, so setting them once
  // serves all the cases.
  Remember(settings_.Upload(), true);
  Remember(settings_.Download(), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    link_.appRunMode = c.runMode;
    link_.serviceLock = c.serviceLock;
    link_.noUsb = c.noUsb;
    link_.multi = c.multi;
    link_.emu = c.emu;
    link_.selector = c.selector;
    link_.automation = c.automation;
    control::TransferPresenter d = c.upload ? presetUpload() : presetDownload();
    EXPECT_EQ(c.boxes, Boxes(d));
    EXPECT_EQ(c.solutionVisible, d.solutionVisible);
    EXPECT_EQ(c.solutionEnabled, d.solutionEnabled);
    // The Solution flag is remembered as set here, yet it must not tick the solution on opening.
    EXPECT_FALSE(d.solutionChecked);
    EXPECT_FALSE(d.slotVisible());
    EXPECT_FALSE(d.streamVisible());
    // Solution still brings Method and Application, whatever locked them, while no automation runs.
    if (d.solutionVisible && d.solutionEnabled && c.automation == 0) {
      d.ClickSolution(true);
      // In the upload row for service run mode, Application goes from '#' to '+': the solution
      // ticks it but the box stays disabled. Downloading outside service mode, both boxes make
      // that change.
      EXPECT_EQ("++", Boxes(d).substr(0, 2));
    }
  }
}

// Each remembered flag alone checks its own box; the clock, results, diagnostics, stream results and
// the solution always open unchecked.
TEST_F(TransferCommandsTest, RememberedFlagsPresetTheirOwnBoxOnly) {
  // The setter is kept as a member pointer so that the same table serves the upload record and the
  // download record.
  struct Case {
    void (CUploadDownload::*set)(VariantBool);
    const char* boxes;
  };
  const Case cases[] = {
      {&CUploadDownload::InstMethod, "x-----------"},      {&CUploadDownload::Application, "-x----------"},
      {&CUploadDownload::Automation, "--x---------"},      {&CUploadDownload::SiteInfo, "---x--------"},
      {&CUploadDownload::ModbusConvTable, "----x-------"}, {&CUploadDownload::FTPClient, "-----x------"},
      {&CUploadDownload::ChromData, "------x-----"},       {&CUploadDownload::USBClient, "-----------x"},
      {&CUploadDownload::Solution, "------------"},
  };
  for (const bool uploading : {true, false}) {
    for (const Case& c : cases) {
      CUploadDownload& flags = uploading ? settings_.Upload() : settings_.Download();
      // Clearing all nine first removes the flag left by the previous case, so a tick in the wrong
      // box can only come from a wrong mapping.
      Remember(flags, false);
      (flags.*c.set)(VariantBool(true));
      const control::TransferPresenter d = uploading ? presetUpload() : presetDownload();
      std::string expected = c.boxes;
      // Results, diagnostics and stream results can't be downloaded, so boxes 8 to 10 are disabled
      // there: "x-----------" becomes "x-------###-".
      if (!uploading) expected.replace(8, 3, "###");
      EXPECT_EQ(expected, Boxes(d)) << c.boxes << (uploading ? " upload" : " download");
      EXPECT_FALSE(d.solutionChecked);
    }
  }
}

TEST_F(TransferCommandsTest, UploadQueuesEveryChoiceInItsFixedOrder) {
  // The only used slot is the third, so the upload list holds the single entry "3.Natural gas" and
  // the slot sent to the link is 3, although its list index is 0.
  link_.names[2] = "Natural gas";
  link_.maxStreams = 4;
  Remember(settings_.Upload(), false);
  // A failed ASSERT in here leaves only the script, not the test. The checks after the upload
  // still run.
  upload([](control::TransferPresenter& d) {
    d.ClickSolution(true);
    for (int i = 0; i < control::kTransferBoxCount; ++i) d.ClickBox(i, true);
    d.streamText = "3";
    ASSERT_TRUE(d.Confirm());
  });
  EXPECT_EQ("Upload from PGC 7", caption_);
  // The solution, 68, goes ahead of the method and the application, unlike in a download, where it
  // follows them. The last operation carries the stream number as its data, and everything from
  // the clock on has priority 3 instead of 2.
  EXPECT_EQ((Ran{"68 2 0", "19 2 0", "33 2 0", "31 2 0", "46 2 0", "35 2 0", "39 2 0", "66 2 0", "37 2 0", "40 3 0",
                 "42 3 0", "43 3 0", "57 3 3"}),
            drain());
  EXPECT_EQ("/data/UplTemp.kdat", link_.dataFile);
  EXPECT_EQ(3, link_.slot);
  // An upload chooses a slot but never writes a solution name.
  EXPECT_EQ("<unset>", link_.slotName);
  EXPECT_EQ("111111111", Flags(settings_.Upload()));
  // Uploads and downloads remember their choices in separate records, so confirming one must leave
  // the other alone.
  EXPECT_EQ("000000000", Flags(settings_.Download()));
}

// Confirming stores the ticks even if there is nothing to transfer, so all the flags become 0.
// Cancelling leaves the record as it was. In neither case is the data file named, as no upload
// starts.
TEST_F(TransferCommandsTest, ConfirmedOrCancelledWithNothingTicked) {
  for (const bool confirm : {true, false}) {
    Remember(settings_.Upload(), true);
    upload([confirm](control::TransferPresenter& d) {
      for (int i = 0; i < control::kTransferBoxCount; ++i) d.ClickBox(i, false);
      if (confirm) d.Confirm();
    });
    EXPECT_EQ(Ran{}, drain());
    EXPECT_EQ(confirm ? "000000000" : "111111111", Flags(settings_.Upload())) << confirm;
    EXPECT_EQ("<unset>", link_.dataFile);
  }
}

// Only the stream choice is dropped when its number is out of range; the sequence still goes.
TEST_F(TransferCommandsTest, StreamResultsOnlyForAStreamInRange) {
  // The text is read as a leading number, so " 2x" gives 2 and "abc" gives 0, then rounded with
  // halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Zero is accepted, while
  // negative numbers and those above maxStreams are dropped. 32767.5 would round to 32768, which
  // is over the limit, and 1e300 must be refused without overflowing.
  struct Case {
    const char* text;
    std::int16_t maxStreams;
    const char* queued;  // nullptr: dropped
  };
  const Case cases[] = {
      {"0", 4, "57 3 0"},        {"4", 4, "57 3 4"},        {"5", 4, nullptr},         {"-1", 4, nullptr},
      {"2.5", 4, "57 3 2"},      {"3.5", 4, "57 3 4"},      {"abc", 4, "57 3 0"},      {" 2x", 4, "57 3 2"},
      {"32767", 32767, "57 3 32767"}, {"32767.5", 32767, nullptr}, {"40000", 32767, nullptr},
      {"1e300", 32767, nullptr}, {"-32769", 32767, nullptr},
  };
  for (const Case& c : cases) {
    link_.maxStreams = c.maxStreams;
    upload([&c](control::TransferPresenter& d) {
      d.ClickBox(control::kTransferSequence, true);
      d.ClickBox(control::kTransferStreamResults, true);
      EXPECT_TRUE(d.streamVisible());
      d.streamText = c.text;
      d.Confirm();
    });
    // The sequence is expected in every case, which shows that a refused stream number doesn't
    // stop the rest of the upload.
    Ran expected{"31 2 0"};
    if (c.queued) expected.push_back(c.queued);
    EXPECT_EQ(expected, drain()) << c.text;
  }
}

TEST_F(TransferCommandsTest, SolutionTicksMethodAndApplicationUnlessAnAutomationRuns) {
  // A name that starts with "--" marks an unused slot, even with text after it as in "-- old". An
  // upload lists only the used slots, numbered from 1 by their real position, while a download
  // lists all nine, since it may fill an unused one.
  link_.names = {"--", "Gas A ", "--", "-- old", "Gas B", "--", "--", "--", "Slot 9"};
  for (const bool uploading : {true, false}) {
    for (const std::int32_t automation : {0, 3}) {
      SCOPED_TRACE(std::string(uploading ? "upload" : "download") + (automation ? ", automation" : ""));
      link_.automation = automation;
      // The presenter is built without a preset, so no lock is applied and even a download shows
      // all twelve boxes enabled and unchecked.
      control::TransferPresenter d(link_, messages_, uploading);
      // The slot list is empty until Solution is ticked; the click fills it and selects the first
      // entry.
      EXPECT_TRUE(d.slotEntries().empty());
      d.ClickSolution(true);
      EXPECT_TRUE(d.slotVisible());
      EXPECT_EQ(!uploading, d.nameVisible());
      if (uploading)
        EXPECT_EQ((std::vector<std::string>{"2.Gas A ", "5.Gas B", "9.Slot 9"}), d.slotEntries());
      else
        EXPECT_EQ(9u, d.slotEntries().size());
      EXPECT_EQ(0, d.slotIndex());
      EXPECT_EQ(automation ? "------------" : "++----------", Boxes(d));
      d.ClickSolution(false);
      EXPECT_FALSE(d.slotVisible());
      EXPECT_FALSE(d.nameVisible());
      // Unticking Solution unlocks Method and Application but leaves them ticked: "++" becomes
      // "xx". With an automation running they were never touched.
      EXPECT_EQ(automation ? "------------" : "xx----------", Boxes(d));
    }
  }
}

TEST_F(TransferCommandsTest, DownloadNameFollowsTheSlotAndIsChecked) {
  link_.names = {"--", "  Gas A  ", "--", "-- old", "Gas B", "--", "--", "--", "--"};
  // The name is trimmed both when it is taken from the slot and when it is confirmed. An unused
  // slot gives an empty name box, and an empty name or a bare "--" is refused after trimming, so "
  // -- " fails as well.
  struct Case {
    int slot;                 // list index
    const char* typed;        // nullptr: as the slot gives it
    const char* shownName;    // the name box after the slot's click
    const char* refusal;      // nullptr: accepted
    const char* sentName;
  };
  const Case cases[] = {
      {1, nullptr, "Gas A", nullptr, "Gas A"},
      {4, "  Peak gas ", "Gas B", nullptr, "Peak gas"},
      {0, nullptr, "", control::TransferPresenter::kInvalidSolutionName, nullptr},
      {3, nullptr, "", control::TransferPresenter::kInvalidSolutionName, nullptr},
      {2, " -- ", "", control::TransferPresenter::kInvalidSolutionName, nullptr},
      {5, "   ", "", control::TransferPresenter::kInvalidSolutionName, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    messages_.shown.clear();
    // Impossible values, so that a refused download which still wrote the slot can be told from
    // one that left it alone.
    link_.slot = -1;
    link_.slotName = "<unset>";
    bool accepted = false;
    download([&](control::TransferPresenter& d) {
      d.ClickSolution(true);
      EXPECT_EQ("", d.name);  // slot 1, "--", as the list's first entry
      d.ClickSlot(c.slot);
      EXPECT_EQ(c.shownName, d.name);
      if (c.typed) d.name = c.typed;
      accepted = d.Confirm();
    });
    EXPECT_EQ(c.refusal == nullptr, accepted);
    // A refusal shows its one message and leaves both the queue and the current slot untouched.
    if (c.refusal) {
      EXPECT_EQ(std::vector<std::string>{c.refusal}, shownTexts());
      EXPECT_EQ(Ran{}, drain());
      EXPECT_EQ(-1, link_.slot);
    } else {
      EXPECT_EQ(c.sentName, link_.slotName);
      // The list index counts from 0 and the slot number from 1, so entry 4 is sent as slot 5. A
      // download lists all nine slots, so adding one is enough.
      EXPECT_EQ(c.slot + 1, link_.slot);
      EXPECT_EQ((Ran{"18 2 0", "32 2 0", "67 2 0"}), drain());
    }
  }
}

// Mend: with no used slot an upload of a solution would make slot 0 current.
TEST_F(TransferCommandsTest, UploadOfASolutionWithoutAUsedSlotIsRefused) {
  // Starts as true so that the false expected below can only come from Confirm().
  bool accepted = true;
  upload([&](control::TransferPresenter& d) {
    d.ClickSolution(true);
    EXPECT_TRUE(d.slotEntries().empty());
    accepted = d.Confirm();
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(std::vector<std::string>{control::TransferPresenter::kNoSlotSelected}, shownTexts());
  EXPECT_EQ(Ran{}, drain());
  EXPECT_EQ(-1, link_.slot);
}

// The slot text's "NULL" test drops the solution alone.
TEST_F(TransferCommandsTest, AnUploadSlotNamedNullQueuesNoSolution) {
  link_.names[0] = "NULL";
  upload([](control::TransferPresenter& d) {
    d.ClickSolution(true);
    d.Confirm();
  });
  EXPECT_EQ((Ran{"19 2 0", "33 2 0"}), drain());
  // The method and application that the solution ticked are queued and remembered, but the
  // solution's own flag stays clear because it was dropped.
  EXPECT_EQ("101000000", Flags(settings_.Upload()));
  // The slot number is still passed on, even though no solution is queued for it.
  EXPECT_EQ(1, link_.slot);
}

TEST_F(TransferCommandsTest, DownloadQueuesInItsFixedOrder) {
  link_.names[0] = "Gas A";
  Remember(settings_.Download(), false);
  // The boxes are clicked before Solution here and after it in the upload test. The queue keeps
  // its fixed order, whatever the order of the clicks.
  download([](control::TransferPresenter& d) {
    for (int i = 0; i < control::kTransferBoxCount; ++i) d.ClickBox(i, true);
    d.ClickSolution(true);
    ASSERT_TRUE(d.Confirm());
  });
  EXPECT_EQ("Download to PGC 7", caption_);
  // The solution, 67, comes right after the method and the application that it needs, and before
  // the sequence. The order has to agree with the one the batch uses to sort its steps into sent
  // and not sent.
  EXPECT_EQ((Ran{"18 2 0", "32 2 0", "67 2 0", "30 2 0", "45 2 0", "34 2 0", "38 2 0", "65 2 0", "36 2 0", "41 3 0"}),
            drain());
  EXPECT_EQ("111111111", Flags(settings_.Download()));
  EXPECT_EQ("<unset>", link_.dataFile);
  EXPECT_EQ(1, link_.slot);
  EXPECT_EQ("Gas A", link_.slotName);
  // The batch knows that order: a cut in the sequence names what went before and after it.
  for (const std::int32_t id : {18, 32, 67}) EXPECT_EQ("", batch_.Ended(id, 0));
  // Three steps have ended with code 0 and without any text. The sequence is the first to end with
  // another code, so it counts as not sent together with everything queued after it.
  const std::string failed = batch_.Ended(evtDownloadSequence, 589837);
  EXPECT_NE(std::string::npos, failed.find("Sent: the method, the application, the solution.\nNot sent: the sequence, "
                                           "the site information, the Modbus settings, the FTP service, the USB "
                                           "storage, the chromatogram data, the real time clock."))
      << failed;
}

// While an automation runs, Solution leaves Application alone: the solution goes by itself.
TEST_F(TransferCommandsTest, ASolutionWithoutTheApplicationGoesAlone) {
  link_.names[0] = "Gas A";
  link_.automation = 2;
  download([](control::TransferPresenter& d) {
    d.ClickSolution(true);
    d.Confirm();
  });
  EXPECT_EQ((Ran{"67 2 0"}), drain());
  EXPECT_EQ("000000001", Flags(settings_.Download()));
  // The component tables are checked for the application only, so a solution sent by itself asks
  // nothing.
  EXPECT_TRUE(tables_.asked.empty());
}

TEST_F(TransferCommandsTest, ApplicationChecksRefuseTheApplicationAndTheSolution) {
  // The tables are always compared first. Synchronising is offered if they differ or if the
  // normalisation window is open, which is why an open window gives both calls even with equal
  // tables. The C6+ sum comes last and counts only if the firmware supports the split and it is
  // switched on: 40+30+20+9 is 99 and refused, with 10 it is 100.
  struct Case {
    const char* what;
    bool normOpen, changed, sync;
    bool c6Supported, split;
    std::array<double, 4> fractions;
    std::vector<std::string> asked;
    const char* refusal;  // nullptr: the application is queued
  };
  const std::vector<std::string> both{"DataChanged", "Sync"};
  const std::vector<std::string> one{"DataChanged"};
  const Case cases[] = {
      {"tables agree", false, false, true, false, false, {0, 0, 0, 0}, one, nullptr},
      {"tables apart, synchronised", false, true, true, false, false, {0, 0, 0, 0}, both, nullptr},
      {"tables apart, declined", false, true, false, false, false, {0, 0, 0, 0}, both,
       control::TransferCommands::kCantDownloadApplication},
      {"normalisation open, declined", true, false, false, false, false, {0, 0, 0, 0}, both,
       control::TransferCommands::kCantDownloadApplication},
      {"normalisation open, synchronised", true, false, true, false, false, {0, 0, 0, 0}, both, nullptr},
      {"C6+ at 100", false, false, true, true, true, {40, 30, 20, 10}, one, nullptr},
      {"C6+ at 99", false, false, true, true, true, {40, 30, 20, 9}, one, control::TransferCommands::kC6SumError},
      {"C6+ at 99 without the split", false, false, true, true, false, {40, 30, 20, 9}, one, nullptr},
      {"C6+ at 99, firmware without the split", false, false, true, false, true, {40, 30, 20, 9}, one, nullptr},
      {"declined before the C6+ sum", false, true, false, true, true, {40, 30, 20, 9}, both,
       control::TransferCommands::kCantDownloadApplication},
  };
  link_.names[0] = "Gas A";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.shown.clear();
    tables_.asked.clear();
    tables_.changed = c.changed;
    tables_.sync = c.sync;
    gui_.Show().Set(FormKind::AppNorm, c.normOpen);
    link_.c6Supported = c.c6Supported;
    link_.c6.split = c.split;
    for (int i = 0; i < 4; ++i) link_.c6.values[i] = c.fractions[i];
    Remember(settings_.Download(), true);
    // The script ticks just the solution and the sequence. The other operations come from the
    // remembered flags, which the command presets before it opens the dialog.
    download([](control::TransferPresenter& d) {
      d.ClickSolution(true);
      d.ClickBox(control::kTransferSequence, true);
      d.Confirm();
    });
    EXPECT_EQ(c.asked, tables_.asked);
    if (c.refusal) {
      EXPECT_EQ(std::vector<std::string>{c.refusal}, shownTexts());
      // Against the accepted list only 32 and 67 are gone: the solution falls with the application
      // it depends on, and the rest is still sent.
      EXPECT_EQ((Ran{"18 2 0", "30 2 0", "45 2 0", "34 2 0", "38 2 0", "65 2 0", "36 2 0"}), drain());
      // Both refused choices are forgotten, application in third place and solution in last,
      // although they were remembered before and ticked in the dialog.
      EXPECT_EQ("110111110", Flags(settings_.Download()));
    } else {
      EXPECT_TRUE(messages_.shown.empty());
      EXPECT_EQ("111111111", Flags(settings_.Download()));
      EXPECT_EQ((Ran{"18 2 0", "32 2 0", "67 2 0", "30 2 0", "45 2 0", "34 2 0", "38 2 0", "65 2 0", "36 2 0"}),
                drain());
    }
  }
}

// A download that would leave the analyser without its method, or without normalisation or
// energy-meter components, asks first, naming each; No (the default) queues nothing and keeps the
// remembered choices.
TEST_F(TransferCommandsTest, ADownloadThatClearsTheAnalyserAsksFirstDefaultNo) {
  // The contents give whether a method and an application are open, then the numbers of
  // normalisation and energy-meter components. Only what is ticked can raise a question, and a
  // missing method matters in control mode but not in research mode. The lines in named must be in
  // the order in which the question lists them.
  struct Case {
    const char* what;
    bool method, application;
    std::int32_t runMode;
    control::DownloadContents contents;
    std::vector<const char*> named;  // none: no question
  };
  const char* noMethod = "- the method: no method is open";
  const char* noApp = "- the application: no application is open";
  const char* noNorm = "- every normalisation component: the application has none";
  const char* noEnergy = "- every energy-meter component: the application has none";
  const Case cases[] = {
      {"both open, components in both tables", true, true, armControl, {true, true, 10, 9}, {}},
      {"an empty application", false, true, armControl, {true, true, 0, 0}, {noNorm, noEnergy}},
      {"no energy components only", false, true, armControl, {true, true, 1, 0}, {noEnergy}},
      {"no normalisation components only", false, true, armControl, {true, true, 0, 1}, {noNorm}},
      {"no method open in control mode", true, false, armControl, {false, true, 0, 0}, {noMethod}},
      {"no method open in research mode", true, false, armResearch, {false, true, 0, 0}, {}},
      {"no application open in control mode", false, true, armControl, {true, false, 10, 9}, {noApp}},
      {"nothing open, both ticked", true, true, armControl, {false, false, 0, 0}, {noMethod, noApp, noNorm, noEnergy}},
      {"an empty application not ticked", true, false, armControl, {true, true, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
      messages_.shown.clear();
      messages_.answers = {answer};
      link_.appRunMode = c.runMode;
      link_.contents = c.contents;
      Remember(settings_.Download(), true);
      download([&](control::TransferPresenter& d) {
        // Starts from no ticks, so each case sends just what it names. The sequence is always
        // added, to show that No holds back harmless transfers too.
        for (int i = 0; i < control::kTransferBoxCount; ++i) d.ClickBox(i, false);
        d.ClickBox(control::kTransferMethod, c.method);
        d.ClickBox(control::kTransferApplication, c.application);
        d.ClickBox(control::kTransferSequence, true);
        d.Confirm();
      });
      Ran expected;
      if (c.method) expected.push_back("18 2 0");
      if (c.application) expected.push_back("32 2 0");
      expected.push_back("30 2 0");
      if (c.named.empty()) {
        EXPECT_TRUE(messages_.shown.empty());
        // No question was asked, so the prepared answer is still there and is removed. The other
        // answer would change nothing, hence the break.
        messages_.answers.clear();
        EXPECT_EQ(expected, drain());
        break;
      }
      ASSERT_EQ(1u, messages_.shown.size());
      const frametest::ShownMessage& q = messages_.shown[0];
      EXPECT_EQ(MsgButtons::YesNoDefaultNo, q.buttons);
      std::string lines;
      for (const char* line : c.named) lines += std::string(line) + "\n";
      EXPECT_EQ("This download would clear on the analyser:\n" + lines + "\nDownload anyway?", q.text);
      if (answer == MsgAnswer::No) {
        EXPECT_EQ(Ran{}, drain()) << "No queues nothing";
        // The script unticked most boxes, so flags that are all still 1 prove that nothing was
        // stored before the question was answered.
        EXPECT_EQ("111111111", Flags(settings_.Download())) << "and keeps the remembered choices";
      } else {
        EXPECT_EQ(expected, drain());
      }
    }
  }
}

// The sum is taken once, exactly, then rounded to a double. The expected results are those of
// Python's decimal module on the doubles of the texts (float(sum(Decimal(float(t)) ...))); the last
// five are ones where adding in doubles lands next to 100.
TEST(C6SplitSumTest, RoundsOnceAsExactDecimalArithmeticDoes) {
  // The value 99.99999999999999 is next to 100 but has to be told from it, so a comparison with a
  // tolerance would fail this table just as plain addition in doubles would.
  struct Case {
    double values[4];
    bool hundred;
  };
  const Case cases[] = {
      {{33.3, 33.3, 33.4, 0}, true},        {{40, 30, 20, 10}, true},           {{40, 30, 20, 9}, false},
      {{99.99999999999999, 0, 0, 0}, false}, {{0.1, 0.7, 99.2, 0}, true},         {{6.41, 66.61, 11.99, 14.99}, true},
      {{67.75, 18.85, 6.55, 6.85}, true},   {{28.88, 25.52, 41.05, 4.55}, true}, {{54.07, 19.39, 20.95, 5.59}, true},
      {{53.87, 44.83, 1.3, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hundred, control::C6SplitSum(c.values) == 100.0) << c.values[0];
}

TEST(SlotNumberTest, TheLeadingDigitsOfTheEntry) {
  // Reading stops at the first character that isn't a digit, so "9.3.9 blend" gives 9. Text
  // without leading digits gives 0, and so does 300, which is neither passed on nor cut to a
  // smaller number; 12 shows that the limit isn't the nine slots.
  const std::pair<const char*, int> cases[] = {
      {"3.Gas A", 3}, {"9.3.9 blend", 9}, {"", 0}, {"NULL", 0}, {"12.x", 12}, {"300.x", 0}};
  for (const auto& [entry, number] : cases) EXPECT_EQ(number, control::SlotNumberOf(entry)) << entry;
}

}  // namespace
