// The sequence window against AnalyzerCore on the simulated IO controller with a relay stream
// selector of four streams: the slot names come from the instrument (a slot saved with a method
// shows its name after Refresh Table, the empty "--" slots do not), and the window's sequence goes
// down to the analyser and comes back up as the analyser stores it.
#include "AnalyzerCoreTestSupport.h"
#include "AutomationLink.h"
#include "ClientLibrary.h"
#include "FrameTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "MainServer.h"
#include "MethodTransfers.h"
#include "SequenceEditor.h"
#include "SequenceTestKit.h"
#include "StreamSelectorFixture.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

namespace {

using namespace workbench::automation;
using workbench::grid::MouseButton;

struct Recorder : IInstrumentEvents {
  std::string messages;
  void Message(const std::string& text, std::int32_t) override { messages += text + "\n"; }
};

class SequenceOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(configureSelector(root_, SYS_STREAMER_TYPE_RELAYS_e));
    ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "1", "--board", "0:3"}));
    ClientLibrary::DataStreamHandle() = 0;
    instrument_ = createObject<IInstrument>();
    instrument_->Events().advise(recorder_);
    const auto config = instrument_->DConfig();
    coretest::overLoopback(config);
    // Firmware with several solutions (4.00 build 30570) and the automation gates.
    config->InstrInfo()->MPUFirmware(4.0030570);
    MainServer::GetAppStatus()->EmuMode(false);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    config->AutoSamplerIndex(1);
    config->ExternalStreamControl(false);
    config->SamplerMaxStreams(4);
  }
  void TearDown() override {
    instrument_ = nullptr;
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    stopCore();
  }

  frametest::UserLocale locale_{"C"};
  ComRef<IInstrument> instrument_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(SequenceOnAnalyzerCore, SlotNamesFromTheInstrumentAndTheSequenceDownAndUp) {
  CAppStatusGUI gui;
  LinkSequenceServices services(*instrument_, gui);
  frametest::RecordingMessages messages;
  seqtest::RecordingClipboard clipboard;
  Automation::EmptySequence();
  SequenceEditor w(SequenceEditor::Ports{SequenceTablesOf(*instrument_), services, messages, clipboard, nullptr,
                                         nullptr});
  w.Load();
  ASSERT_EQ(7, w.GridA().Cols()) << "the slot column of multi-solution firmware";
  EXPECT_EQ(std::vector<std::string>{"0.(Use Active)"}, w.Context().slotEntries) << "every slot is empty: \"--\"";

  // A method saved in slot 3: its name after Refresh Table, the other slots still left out.
  ASSERT_EQ(GC::DownloadSystemMethod(), 0) << recorder_->messages;
  ASSERT_EQ(GC::DownloadChanMethod(), 0) << recorder_->messages;
  ASSERT_EQ(GC::DownloadSlotMethod(3, "North field 7"), 0) << recorder_->messages;
  w.RefreshTable();
  EXPECT_EQ((std::vector<std::string>{"0.(Use Active)", "3.North field 7"}), w.Context().slotEntries);

  // The sequence typed into the window: two lines with replicates (no other goes to the analyser),
  // the first on slot 3.
  workbench::grid::GridPresenter& a = w.GridA();
  seqtest::chooseIn(a, 1, 1, 1);
  seqtest::typeInto(a, 1, 2, "2");
  seqtest::typeInto(a, 1, 4, "3");
  seqtest::typeInto(a, 1, 5, "30");
  seqtest::chooseIn(a, 1, 6, 1);
  seqtest::chooseIn(a, 2, 1, 4);
  seqtest::typeInto(a, 2, 2, "1");
  seqtest::typeInto(a, 2, 3, "2");
  seqtest::typeInto(a, 2, 4, "4");
  EXPECT_EQ("3.North field 7", a.Text(1, 6));
  // A calibration line, and a verification line pasted from the empty buffer (level -1) that keeps
  // two replicates: the level check refuses its -1 and the line keeps it.
  seqtest::typeInto(w.GridC(), 1, 1, "3");
  seqtest::typeInto(w.GridC(), 1, 2, "1");
  seqtest::typeInto(w.GridC(), 1, 4, "2");
  w.SelectTab(kVerificationTable);
  w.MouseDown('V', MouseButton::Right, 1, 1);
  w.PasteLine();
  seqtest::typeInto(w.GridV(), 1, 1, "2");
  seqtest::typeInto(w.GridV(), 1, 3, "2");
  ASSERT_EQ(0, w.GetLUI());
  EXPECT_EQ(1u, messages.shown.size()) << "the level -1 refused once";
  EXPECT_EQ(-1, instrument_->DAutomVerf()->Table(0)->CalLevel());
  EXPECT_EQ(2, instrument_->DAutomVerf()->Table(0)->Replicates());
  EXPECT_EQ(2, instrument_->DAutomMain()->Table(1)->CalLevel());
  EXPECT_EQ(2, instrument_->DAutomCalib()->Table(0)->Stream());

  recorder_->messages.clear();
  ASSERT_EQ(Automation::DownloadSequence(), 0) << recorder_->messages;
  Automation::EmptySequence();
  for (std::int32_t i = 0; i < 100; ++i) instrument_->DAutomMain()->Table(i)->Replicates(77);
  ASSERT_EQ(Automation::UploadSequence(), 0) << recorder_->messages;
  EXPECT_EQ("", recorder_->messages);

  const auto main = instrument_->DAutomMain();
  EXPECT_EQ(1, main->Table(0)->RunType());
  EXPECT_EQ(2, main->Table(0)->Replicates());
  EXPECT_EQ(3, main->Table(0)->Stream());
  EXPECT_EQ(30.0, main->Table(0)->FlushTime());
  EXPECT_EQ(3, main->Table(0)->Slot());
  EXPECT_EQ(4, main->Table(1)->RunType());
  EXPECT_EQ(2, main->Table(1)->CalLevel());
  EXPECT_EQ(-1, main->Table(2)->CalLevel());
  const auto verf = instrument_->DAutomVerf()->Table(0);
  EXPECT_EQ(2, verf->Replicates());
  EXPECT_EQ(-1, verf->CalLevel());
  EXPECT_EQ(2, verf->Stream());
  EXPECT_EQ(1, instrument_->DAutomCalib()->Table(0)->CalLevel());
  EXPECT_EQ(2, instrument_->DAutomCalib()->Table(0)->Stream());

  // Shown again as the analyser holds it; the level -1 line is no line of the window.
  w.SetLUI();
  EXPECT_EQ(4, a.Rows());
  EXPECT_EQ("3.North field 7", a.Text(1, 6));
  EXPECT_EQ("4. Verification", a.Text(2, 1));
  EXPECT_EQ(2, w.GridV().Rows());
  EXPECT_EQ(3, w.GridC().Rows());
  w.Unload();
}

}  // namespace
