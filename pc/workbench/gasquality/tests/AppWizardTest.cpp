/*
 * Runs the application wizard against a real instrument object and checks what each choice writes
 * into the application's tables and, as important, what it leaves alone. A check usually fills the
 * tables with marker values, sets the configuration, changes a few fields of an all-skip record
 * and calls ApplyChoices. It then compares the records, including the first one behind those
 * written, and the messages shown. Templates are files saved from the same application object into
 * a temporary folder, so reading them back goes through the real file format.
 */
#include "AppWizard.h"
#include "DocumentDoubles.h"

#include "FrameTestSupport.h"
#include "IAnyApp.h"
#include "IInstrument.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace workbench::gasquality {
namespace {

// A fresh instrument on a thread of its own (the shared objects belong to the thread that made
// them), with the application folder in a temporary root.
struct Bench {
  // The folder is declared first and so removed last, after the objects that may use it. The
  // wizard comes last because it refers to the instrument and the messages.
  testsupport::TempRoot root;
  ComRef<IInstrument> inst = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  AppWizard wizard{AppWizardObjectsOf(*inst), messages};

  // The path ends in a slash; saveTemplate builds the same folder by hand, so a template saved
  // there is found by its bare name.
  Bench() { inst->IKeldaData()->DKeldaDFilePaths()->ApplicationPath(root.dir() + "/"); }
  CAnyApp& app() { return *inst->DAppl(); }
  CConfig& config() { return *inst->DConfig(); }
  // Channel c installed (or not) with `peaks` named "C<c>-<k>" in its method peak table.
  void channel(std::int32_t c, bool installed, std::int16_t peaks) {
    config().Channel(c)->ChanInstalled(installed);
    const auto t = inst->DMethPkTable()->Channel(c);
    t->TotalPeaks(peaks);
    // Names stop at row 30, while TotalPeaks takes the number as given.
    for (std::int16_t k = 1; k <= peaks && k <= 30; ++k) t->Tbl(k)->PkName("C" + std::to_string(c) + "-" + std::to_string(k));
  }
  // The application as it is now, saved as a template file.
  void saveTemplate(const std::string& name) {
    inst->IAnyApp()->SaveAppMethod(root.dir() + "/" + name);
  }
};

template <class F>
void OnFreshThread(F f) {
  // The bench is made and destroyed inside the thread. An ASSERT that fails in f leaves only f, so
  // a loop over cases goes on with the next one.
  std::thread([&f] {
    Bench b;
    f(b);
  }).join();
}

// 1 means skip in these seven fields. The others keep their default 0, which stands for no relay
// and no remote request.
AppWizardChoices AllSkip() {
  AppWizardChoices c;
  c.normalization = c.energyMeter = c.verification = c.analogOutputs = c.alarms = c.timedRelays = c.localDisplay = 1;
  return c;
}

// Marks every table with values no step writes, so what a step leaves alone can be seen.
void Sentinels(CAnyApp& app) {
  for (int i = 1; i <= 100; ++i) {
    app.NormComp(i)->PkName("old");
    app.NormComp(i)->PEKRPkTableNr(77);
    app.EMComp(i)->Hs_iso(55.5);
    app.EMComp(i)->gpa_volume_factor(0.25);
    app.EMComp(i)->astm_volume_factor(0.5);
  }
  for (int i = 1; i <= 44; ++i) app.VerfComp(i)->MaximumValue(7.0);
  for (int i = 1; i <= 38; ++i) app.AlarmerComp(i)->MaximumValue(7.0);
  for (int i = 1; i <= 20; ++i) {
    app.IOComp(i)->HighConc(7.0);
    // A separate value from HighConc: generating the analog outputs is expected to overwrite the
    // one and keep the other.
    app.IOComp(i)->StartupSignal(3.5f);
  }
  for (int i = 1; i <= 6; ++i) {
    app.AnalIn(i)->ScaleFac(2.0);
    app.AnalIn(i)->Offset(3.0);
    app.TX(i)->EventID(9);
  }
  for (int i = 1; i <= 16; ++i) app.DI(i)->DIAssignedFunction(9);
  for (int i = 1; i <= 30; ++i) {
    app.LUI(i)->ParamID(9999);
    app.LUI(i)->Line(3);
  }
  app.EM()->BasePressure(99.0);
  app.EM()->MethodMode(7);
  app.MetTotalComps(3);
}

TEST(AppWizard, StepsRunInTheirFixedOrder) {
  // Each step is replaced by one that only notes its name, so the order is tested apart from what
  // the steps write. The order matters because later tables are built from the component count
  // that the normalisation step leaves.
  struct Recording : AppWizard {
    using AppWizard::AppWizard;
    std::vector<std::string> calls;
    void LoadEnergyMeterTemplate(const AppWizardChoices&) override { calls.push_back("energy"); }
    void CreateNormalizationTable(const AppWizardChoices&) override { calls.push_back("norm"); }
    void CreateVerificationTable(const AppWizardChoices&) override { calls.push_back("verf"); }
    void CreateAlarmTable(const AppWizardChoices&) override { calls.push_back("alarm"); }
    void CreateTimedRelays(const AppWizardChoices&) override { calls.push_back("relays"); }
    void CreateAnalogOutputs(const AppWizardChoices&) override { calls.push_back("outputs"); }
    void ResetAnalogInputs() override { calls.push_back("inputs"); }
    void AssignDigitalInputs(const AppWizardChoices&) override { calls.push_back("digital"); }
    void CreateLocalDisplayTable(const AppWizardChoices&) override { calls.push_back("display"); }
  };
  OnFreshThread([](Bench& b) {
    Recording w(AppWizardObjectsOf(*b.inst), b.messages);
    // Even with everything skipped, all nine steps are called; whether to do nothing is decided
    // inside each step.
    w.ApplyChoices(AllSkip());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"energy", "norm", "verf", "alarm", "relays", "outputs", "inputs",
                                                 "digital", "display"}));
  });
}

TEST(AppWizard, EverythingSkippedStillResetsTheAnalogInputsOnly) {
  OnFreshThread([](Bench& b) {
    // The configuration offers inputs, outputs and a channel with peaks, so a step that failed to
    // skip would have something to write.
    b.config().MaxAnalogInputs(6);
    b.config().Max420mASignals(4);
    b.channel(1, true, 3);
    Sentinels(b.app());
    b.wizard.ApplyChoices(AllSkip());
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(b.app().AnalIn(i)->ScaleFac(), 1.0) << i;
      EXPECT_EQ(b.app().AnalIn(i)->Offset(), 0.0) << i;
      // The event assignment stays at 9: only scale and offset of the analog inputs are reset
      // without being asked for.
      EXPECT_EQ(b.app().TX(i)->EventID(), 9) << i;
    }
    EXPECT_EQ(b.app().MetTotalComps(), 3);
    EXPECT_EQ(b.app().NormComp(1)->PkName(), "old");
    EXPECT_EQ(b.app().EM()->BasePressure(), 99.0);
    EXPECT_EQ(b.app().VerfComp(1)->MaximumValue(), 7.0);
    EXPECT_EQ(b.app().AlarmerComp(1)->MaximumValue(), 7.0);
    EXPECT_EQ(b.app().IOComp(1)->HighConc(), 7.0);
    EXPECT_EQ(b.app().DI(1)->DIAssignedFunction(), 9);
    EXPECT_EQ(b.app().LUI(1)->ParamID(), 9999);
    EXPECT_TRUE(b.messages.shown.empty());
  });
}

TEST(AppWizard, NormalizationFromInstalledChannelsOnly) {
  OnFreshThread([](Bench& b) {
    Sentinels(b.app());
    b.channel(1, true, 3);
    // Channel 2 has peaks but is not installed. Its 4 peaks must not appear, so 3 from channel 1
    // and 5 from channel 3 give 8 records without a gap.
    b.channel(2, false, 4);
    b.channel(3, true, 5);
    AppWizardChoices c = AllSkip();
    c.normalization = 2;
    b.wizard.ApplyChoices(c);
    ASSERT_EQ(b.app().MetTotalComps(), 8);
    const std::int32_t channel[] = {1, 1, 1, 3, 3, 3, 3, 3};
    // The row restarts at 1 with each channel: it is the position in that channel's peak table,
    // not the record number.
    const std::int16_t row[] = {1, 2, 3, 1, 2, 3, 4, 5};
    for (int i = 1; i <= 8; ++i) {
      const auto r = b.app().NormComp(i);
      EXPECT_TRUE(r->Enabled()) << i;
      EXPECT_EQ(r->Channel(), channel[i - 1]) << i;
      EXPECT_EQ(r->PEKRPkTableNr(), row[i - 1]) << i;
      EXPECT_EQ(r->PkName(), "C" + std::to_string(channel[i - 1]) + "-" + std::to_string(row[i - 1])) << i;
    }
    // The rest of the table is erased first.
    EXPECT_FALSE(b.app().NormComp(9)->Enabled());
    // Record 9 held "old" and 77 before, so the empty values prove the erase.
    EXPECT_EQ(b.app().NormComp(9)->PkName(), "");
    EXPECT_EQ(b.app().NormComp(9)->PEKRPkTableNr(), 0);
  });
}

TEST(AppWizard, TablesFullStopAtTheirEndAndOneMessageNamesWhatWasLeftOut) {
  OnFreshThread([](Bench& b) {
    // 4 channels of 30 peaks make 120 for a table of 100. Three channels fill 90 records, so
    // record 100 is row 10 of channel 4.
    for (int c = 1; c <= 4; ++c) b.channel(c, true, 30);
    b.config().Max420mASignals(25);
    b.config().MaxAnalogInputs(8);
    AppWizardChoices c = AllSkip();
    c.normalization = 2;
    c.verification = c.alarms = c.analogOutputs = 3;
    c.localDisplay = 2;
    b.wizard.ApplyChoices(c);
    EXPECT_EQ(b.app().MetTotalComps(), 100);
    EXPECT_EQ(b.app().NormComp(100)->Channel(), 4);
    EXPECT_EQ(b.app().NormComp(100)->PEKRPkTableNr(), 10);
    // Each table is filled to its last record before the rest is left out.
    EXPECT_EQ(b.app().VerfComp(44)->CompID(), 44);
    EXPECT_EQ(b.app().AlarmerComp(38)->CompID(), 38);
    EXPECT_EQ(b.app().IOComp(20)->CompID(), 20);
    EXPECT_EQ(b.app().AnalIn(6)->ScaleFac(), 1.0);
    // The later steps still ran.
    EXPECT_EQ(b.app().LUI(30)->PeakNr(), 22);  // eight fixed rows: no external-ready start
    // The overflows are collected into a single message, in the order of the steps. The
    // verification and alarm counts start from the 100 components that were stored, not from the
    // 120 peaks: 100 - 44 = 56 and 100 - 38 = 62.
    ASSERT_EQ(b.messages.shown.size(), 1u);
    EXPECT_EQ(b.messages.shown[0].icon, workbench::MsgIcon::Exclamation);
    EXPECT_EQ(b.messages.shown[0].text,
              std::string(AppWizard::kLeftOutIntro) +
                  "\nNormalization table: 20 of 120 peaks left out (the table holds 100)."
                  "\nVerification table: 56 of 100 components left out (the table holds 44)."
                  "\nAlarm table: 62 of 100 components left out (the table holds 38)."
                  "\nAnalog outputs: 5 of 25 outputs left out (the table holds 20)."
                  "\nAnalog inputs: 2 of 8 inputs left out (the table holds 6).");
  });
}

TEST(AppWizard, VerificationAndAlarmsPerComponent) {
  // Choice 2 is expected to write parameter type 1 and choice 3 type 2. The third case has no
  // components, so its type is never compared.
  struct Case {
    std::int16_t choice, comps;
    std::uint8_t paramType;
  };
  for (const Case& k : {Case{2, 8, 1}, Case{3, 8, 2}, Case{2, 0, 0}}) {
    OnFreshThread([&k](Bench& b) {
      Sentinels(b.app());
      // The switches start on and the total starts at 5, so the case without components shows that
      // the step turns them off and does not merely leave them.
      b.app().VerfEnabled(true);
      b.app().VerfTotalComp(5);
      b.app().AlarmEnabled(true);
      b.app().MetTotalComps(k.comps);
      AppWizardChoices c = AllSkip();
      c.verification = c.alarms = k.choice;
      b.wizard.ApplyChoices(c);
      const std::string at = "choice " + std::to_string(k.choice) + ", " + std::to_string(k.comps) + " comps";
      EXPECT_EQ(b.app().VerfEnabled(), k.comps > 0) << at;
      // The total is reset to 0 even when eight records were filled.
      EXPECT_EQ(b.app().VerfTotalComp(), 0) << at;
      EXPECT_EQ(b.app().AlarmEnabled(), k.comps > 0) << at;
      for (int i = 1; i <= k.comps; ++i) {
        const auto v = b.app().VerfComp(i);
        EXPECT_TRUE(v->Enabled());
        EXPECT_EQ(v->ParamType(), k.paramType) << at;
        EXPECT_EQ(v->CompID(), i) << at;
        EXPECT_EQ(v->MinimumValue(), 0.0);
        EXPECT_EQ(v->MaximumValue(), 100.0) << at;
        const auto a = b.app().AlarmerComp(i);
        EXPECT_TRUE(a->Enabled());
        EXPECT_EQ(a->ParamType(), k.paramType) << at;
        EXPECT_EQ(a->CompID(), i) << at;
        EXPECT_EQ(a->MaximumValue(), 100.0) << at;
        EXPECT_EQ(a->OutOnSampleType(), 1) << at;
      }
      // Generating a table does not erase it first: the record behind the last component keeps its
      // marker. Without components that is record 1.
      EXPECT_EQ(b.app().VerfComp(k.comps + 1)->MaximumValue(), 7.0) << at;
      EXPECT_EQ(b.app().AlarmerComp(k.comps + 1)->MaximumValue(), 7.0) << at;
    });
  }
}

TEST(AppWizard, AnalogOutputsPerConfiguredOutputEvenWithoutComponents) {
  OnFreshThread([](Bench& b) {
    Sentinels(b.app());
    // The number of rows comes from the configured 4-20 mA outputs, so four records are written
    // although there is no component to show.
    b.app().MetTotalComps(0);
    b.config().Max420mASignals(4);
    AppWizardChoices c = AllSkip();
    c.analogOutputs = 3;
    b.wizard.ApplyChoices(c);
    EXPECT_TRUE(b.app().IOEnabled());
    for (int i = 1; i <= 4; ++i) {
      const auto r = b.app().IOComp(i);
      EXPECT_TRUE(r->Enabled());
      EXPECT_EQ(r->ParamType(), 2);
      EXPECT_EQ(r->CompID(), i);
      EXPECT_EQ(r->AnalogChan(), i);
      EXPECT_EQ(r->LowConc(), 0.0);
      EXPECT_EQ(r->HighConc(), 10.0);
      EXPECT_EQ(r->LowSignal(), 0.0f);
      EXPECT_EQ(r->HighSignal(), 100.0f);
      EXPECT_EQ(r->OutOnSampleType(), 1);
      // The start-up signal is not one of the generated fields and keeps its marker.
      EXPECT_EQ(r->StartupSignal(), 3.5f);
    }
    // Only the four configured outputs were written.
    EXPECT_EQ(b.app().IOComp(5)->HighConc(), 7.0);
  });
}

TEST(AppWizard, DigitalInputsFromTheTickedRequests) {
  struct Case {
    bool cal, verf, seq, ext;
    std::vector<std::pair<int, int>> expected;  // function and sequence line of inputs 1..n
  };
  // Builds a stretch of inputs with one function. With firstLine 0 every sequence line is 0;
  // otherwise the lines count up, so run(6, 3, 1) gives (6,1), (6,2), (6,3).
  auto run = [](int function, int count, int firstLine) {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < count; ++i) v.push_back({function, firstLine ? firstLine + i : 0});
    return v;
  };
  auto join = [](std::vector<std::vector<std::pair<int, int>>> parts) {
    std::vector<std::pair<int, int>> v;
    for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  // Calibration (5) takes one input, then verification (4) one, then the external device (1), and
  // sequence lines (6) fill what is left up to input 15. With all four ticked that is 1 + 1 + 1 +
  // 12. The external device takes just one input when sequence lines follow, but all 15 when it is
  // alone. Input 16 is not assigned in any case.
  const Case cases[] = {
      {false, false, false, true, run(1, 15, 0)},
      {false, false, true, true, join({run(1, 1, 0), run(6, 14, 1)})},
      {true, true, true, true, join({run(5, 1, 0), run(4, 1, 0), run(1, 1, 0), run(6, 12, 1)})},
      {true, false, false, false, run(5, 1, 0)},
      {false, false, true, false, run(6, 15, 1)},
      {false, false, false, false, {}},
  };
  for (const Case& k : cases) {
    OnFreshThread([&k](Bench& b) {
      for (int i = 1; i <= 16; ++i) {
        // 9 and 99 are in none of the expected pairs, so an untouched input can be told from a
        // written one.
        b.app().DI(i)->DIAssignedFunction(9);
        b.app().DI(i)->DISeqLine(99);
      }
      AppWizardChoices c = AllSkip();
      // A ticked request is -1 in the record, as the dialog delivers it.
      c.remoteCalibration = k.cal ? -1 : 0;
      c.remoteVerification = k.verf ? -1 : 0;
      c.remoteSeqLine = k.seq ? -1 : 0;
      c.externalDevice = k.ext ? -1 : 0;
      b.wizard.ApplyChoices(c);
      const std::string at = std::to_string(k.cal) + std::to_string(k.verf) + std::to_string(k.seq) +
                             std::to_string(k.ext);
      for (int i = 1; i <= 16; ++i) {
        // Behind the expected stretch the markers must still be there; the case with nothing
        // ticked checks all 16 inputs that way.
        const std::pair<int, int> want =
            i <= static_cast<int>(k.expected.size()) ? k.expected[static_cast<std::size_t>(i - 1)] : std::make_pair(9, 99);
        EXPECT_EQ(b.app().DI(i)->DIAssignedFunction(), want.first) << at << " input " << i;
        EXPECT_EQ(b.app().DI(i)->DISeqLine(), want.second) << at << " input " << i;
      }
    });
  }
}

TEST(AppWizard, LocalDisplayDefaultTable) {
  struct Case {
    bool externalReady, verification;
    std::int16_t comps;
    std::vector<std::int32_t> params;  // rows 1.. before the components
  };
  // Row 131 appears only with the external-ready start and 2213 only with a verification table;
  // 2202 closes the fixed part in both cases. That makes 9 fixed rows in the first case and 7 in
  // the second.
  const Case cases[] = {
      {true, true, 25, {102, 132, 153, 138, 139, 58, 131, 2213, 2202}},
      {false, false, 3, {102, 132, 153, 138, 139, 58, 2202}},
  };
  for (const Case& k : cases) {
    OnFreshThread([&k](Bench& b) {
      Sentinels(b.app());
      b.config().StartWhenExternalReadyIn(k.externalReady);
      b.app().MetTotalComps(k.comps);
      AppWizardChoices c = AllSkip();
      // 0 is the erase choice, so the second case also shows that erasing the verification table
      // gives no verification row.
      c.verification = k.verification ? 2 : 0;
      c.localDisplay = 2;
      b.wizard.ApplyChoices(c);
      EXPECT_EQ(b.app().LUIContrast(), 60);
      EXPECT_EQ(b.app().LUIBackLight(), 10);
      EXPECT_EQ(b.app().LUIIntervalTime(), 10);
      // The stored total is 4 in both cases, although one fills 30 rows and the other 10.
      EXPECT_EQ(b.app().LUITotalParams(), 4);
      const int fixed = static_cast<int>(k.params.size());
      const std::uint8_t lines[] = {1, 2, 3, 4, 1, 2};
      for (int row = 1; row <= fixed; ++row) {
        const auto r = b.app().LUI(row);
        EXPECT_TRUE(r->Enabled());
        EXPECT_EQ(r->ParamID(), k.params[static_cast<std::size_t>(row - 1)]) << row;
        EXPECT_EQ(r->PeakNr(), 0) << row;
        EXPECT_EQ(r->TypeValue(), 1);
        // The first row is the only fixed one that does not scroll.
        EXPECT_EQ(r->Scrollable(), row != 1) << row;
        if (row <= 6) {
          EXPECT_EQ(r->Line(), lines[row - 1]) << row;
        }
      }
      EXPECT_EQ(b.app().LUI(fixed)->Line(), 1);  // the run number
      // Components take the rows left of 30: with 9 fixed rows 21 of the 25 fit, with 7 all 3 do.
      const int shown = std::min<int>(k.comps, 30 - fixed);
      for (int j = 1; j <= shown; ++j) {
        const auto r = b.app().LUI(fixed + j);
        EXPECT_EQ(r->ParamID(), 2233) << j;
        EXPECT_EQ(r->PeakNr(), j);
        EXPECT_EQ(r->Line(), 2);
      }
      // A full table has no row behind it to look at; in the second case row 11 must still hold
      // its marker.
      if (fixed + shown < 30) {
        EXPECT_EQ(b.app().LUI(fixed + shown + 1)->ParamID(), 9999);
      }
      if (k.comps == 25) {
        EXPECT_EQ(shown, 21);
      }
    });
  }
}

TEST(AppWizard, EraseRoutinesWriteTheirValuesIntoEveryRecord) {
  OnFreshThread([](Bench& b) {
    CAnyApp& app = b.app();
    Sentinels(app);
    // Adds values to fields that Sentinels does not set, so that each field checked for its erased
    // value held something else before.
    for (int i = 1; i <= 100; ++i) {
      app.NormComp(i)->Enabled(true);
      app.NormComp(i)->Channel(2);
      app.NormComp(i)->GroupNr(4);
      app.EMComp(i)->Enabled(true);
      app.EMComp(i)->Index(static_cast<std::int16_t>(i));
      app.EMComp(i)->MW(16.0);
    }
    for (int i = 1; i <= 44; ++i) app.VerfComp(i)->CompID(3);
    for (int i = 1; i <= 38; ++i) app.AlarmerComp(i)->ToRelay(true);
    for (int i = 1; i <= 20; ++i) app.IOComp(i)->AnalogChan(7);
    for (int i = 1; i <= 16; ++i) app.DI(i)->DISeqLine(5);
    for (int i = 1; i <= 30; ++i) app.LUI(i)->PeakNr(5);
    app.EM()->RefTemp(288.15);
    app.EM()->Zair(0.99);
    app.VerfEnabled(true);
    app.AlarmEnabled(true);
    app.IOEnabled(true);
    app.LUIContrast(1);
    app.LUITotalParams(9);
    b.wizard.ClearApplicationTables();
    EXPECT_EQ(app.MetTotalComps(), 0);
    EXPECT_EQ(app.EM()->MethodMode(), 1);
    EXPECT_EQ(app.EM()->BasePressure(), 14.696);
    EXPECT_EQ(app.EM()->BaseTemp(), 60.0);
    // The erased energy meter is not all zeros: the mode and the two pressures get start values,
    // while the reference temperature and Zair go to 0.
    EXPECT_EQ(app.EM()->RefPressure(), 14.696);
    EXPECT_EQ(app.EM()->RefTemp(), 0.0);
    EXPECT_EQ(app.EM()->Zair(), 0.0);
    for (int i = 1; i <= 100; ++i) {
      EXPECT_FALSE(app.NormComp(i)->Enabled());
      EXPECT_EQ(app.NormComp(i)->Channel(), 0);
      EXPECT_EQ(app.NormComp(i)->PkName(), "");
      EXPECT_EQ(app.NormComp(i)->PEKRPkTableNr(), 0);
      EXPECT_EQ(app.NormComp(i)->GroupNr(), 4);  // not one of the erased fields
      EXPECT_FALSE(app.EMComp(i)->Enabled());
      EXPECT_EQ(app.EMComp(i)->Index(), 0);
      EXPECT_EQ(app.EMComp(i)->Hs_iso(), 0.0);
      EXPECT_EQ(app.EMComp(i)->MW(), 0.0);
      // The two volume factors survive the erase, unlike the other constants of the same record.
      EXPECT_EQ(app.EMComp(i)->gpa_volume_factor(), 0.25) << i;
      EXPECT_EQ(app.EMComp(i)->astm_volume_factor(), 0.5) << i;
    }
    EXPECT_FALSE(app.VerfEnabled());
    // The fields held 3 and 7.0, so a sum of 0 shows in one line that both were cleared.
    for (int i = 1; i <= 44; ++i) EXPECT_EQ(app.VerfComp(i)->CompID() + app.VerfComp(i)->MaximumValue(), 0.0) << i;
    EXPECT_FALSE(app.AlarmEnabled());
    for (int i = 1; i <= 38; ++i) EXPECT_FALSE(app.AlarmerComp(i)->ToRelay()) << i;
    EXPECT_EQ(app.AlarmerComp(38)->MaximumValue(), 0.0);
    EXPECT_FALSE(app.IOEnabled());
    for (int i = 1; i <= 20; ++i) {
      EXPECT_EQ(app.IOComp(i)->AnalogChan(), 0) << i;
      EXPECT_EQ(app.IOComp(i)->HighConc(), 0.0) << i;
    }
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(app.TX(i)->EventID(), 0) << i;
      // A scale of 1 and an offset of 0 pass the signal through unchanged; a scale of 0 would
      // suppress it.
      EXPECT_EQ(app.AnalIn(i)->ScaleFac(), 1.0) << i;
      EXPECT_EQ(app.AnalIn(i)->Offset(), 0.0) << i;
    }
    for (int i = 1; i <= 16; ++i) {
      EXPECT_EQ(app.DI(i)->DIAssignedFunction(), 0) << i;
      EXPECT_EQ(app.DI(i)->DISeqLine(), 0) << i;
    }
    EXPECT_EQ(app.LUIContrast(), 60);
    EXPECT_EQ(app.LUIBackLight(), 10);
    EXPECT_EQ(app.LUIIntervalTime(), 10);
    // 0 here, where a generated display table has 4.
    EXPECT_EQ(app.LUITotalParams(), 0);
    for (int i = 1; i <= 30; ++i) {
      EXPECT_EQ(app.LUI(i)->ParamID(), 0) << i;
      EXPECT_EQ(app.LUI(i)->PeakNr(), 0) << i;
      EXPECT_EQ(app.LUI(i)->TypeValue(), 1) << i;
      // 3 is the marker from Sentinels: the line is expected to stay as it was.
      EXPECT_EQ(app.LUI(i)->Line(), 3) << i;
    }
  });
}

TEST(AppWizard, EraseChoicesRunTheEraseRoutines) {
  OnFreshThread([](Bench& b) {
    Sentinels(b.app());
    b.config().MaxAnalogInputs(6);
    // One value per table is enough here, as the test above covers the erased records in full;
    // this one shows that each 0 leads to its erase routine.
    AppWizardChoices c;  // every field 0: erase
    b.wizard.ApplyChoices(c);
    EXPECT_EQ(b.app().MetTotalComps(), 0);
    EXPECT_EQ(b.app().EM()->MethodMode(), 1);
    EXPECT_EQ(b.app().EMComp(1)->Hs_iso(), 0.0);
    EXPECT_EQ(b.app().VerfComp(1)->MaximumValue(), 0.0);
    EXPECT_EQ(b.app().AlarmerComp(1)->MaximumValue(), 0.0);
    EXPECT_EQ(b.app().TX(1)->EventID(), 0);
    EXPECT_EQ(b.app().IOComp(1)->HighConc(), 0.0);
    EXPECT_EQ(b.app().LUI(1)->ParamID(), 0);
    // The digital inputs have no erase choice.
    EXPECT_EQ(b.app().DI(1)->DIAssignedFunction(), 9);
  });
}

// A template file with a recognisable energy meter and normalisation table; the application is
// then changed to something else.
void PlaceTemplate(Bench& b, const std::string& name) {
  b.app().EM()->MethodMode(4);
  b.app().EM()->BasePressure(14.73);
  b.app().EM()->RefTemp(293.15);
  b.app().EMComp(1)->Hs_iso(891.0);
  b.app().MetTotalComps(2);
  b.app().NormComp(1)->PkName("Methane");
  b.app().NormComp(2)->PkName("Ethane");
  // The order matters: the file is saved while the recognisable values are in place, and the
  // markers then overwrite them. A later 891.0 or "Ethane" can only have come from the file.
  b.saveTemplate(name);
  Sentinels(b.app());
}

TEST(AppWizard, BothGostChoicesReadTheSameTemplateAndKeepItsOwnSettings) {
  // Both codes have to end up with the same file, yet no field may depend on which was chosen.
  for (std::int16_t choice : {5, 6}) {
    OnFreshThread([choice](Bench& b) {
      PlaceTemplate(b, "GOST 20-0.kapp");
      AppWizardChoices c = AllSkip();
      c.energyMeter = choice;
      b.wizard.ApplyChoices(c);
      EXPECT_TRUE(b.messages.shown.empty()) << choice;
      EXPECT_EQ(b.app().EM()->MethodMode(), 4) << choice;
      EXPECT_EQ(b.app().EM()->BasePressure(), 14.73) << choice;
      EXPECT_EQ(b.app().EMComp(1)->Hs_iso(), 891.0) << choice;
      // "Skip" keeps the template's normalisation table.
      EXPECT_EQ(b.app().MetTotalComps(), 2) << choice;
      EXPECT_EQ(b.app().NormComp(2)->PkName(), "Ethane") << choice;
    });
  }
}

TEST(AppWizard, TemplateNames) {
  // Codes 5 and 6 differ in caption but share a file. Code 1, skip, and code 13, behind the last
  // option, have no template and must give a null pointer.
  const std::pair<std::int16_t, EnergyMeterTemplate> cases[] = {
      {2, {"ISO 0-0", "ISO 0-0.kapp"}},      {3, {"ASTM", "D3588.kapp"}},
      {4, {"GPA", "GPA 14.696 Psi.kapp"}},   {5, {"GOST 20-0", "GOST 20-0.kapp"}},
      {6, {"GOST 31369", "GOST 20-0.kapp"}}, {7, {"ISO 15-0", "ISO 15-0.kapp"}},
      {8, {"ISO 15-15", "ISO 15-15.kapp"}},  {9, {"ISO 20-20", "ISO 20-20.kapp"}},
      {10, {"GOST 20-20", "GOST 20-20.kapp"}}, {11, {"ISO 25-0", "ISO 25-0.kapp"}},
      {12, {"ISO 25-20", "ISO 25-20.kapp"}},
  };
  for (const auto& [code, want] : cases) {
    const EnergyMeterTemplate* t = EnergyMeterTemplateOf(code);
    // Stops before the pointer is used, since the lines below read through it.
    ASSERT_NE(t, nullptr) << code;
    EXPECT_STREQ(t->caption, want.caption);
    EXPECT_STREQ(t->file, want.file);
  }
  EXPECT_EQ(EnergyMeterTemplateOf(1), nullptr);
  EXPECT_EQ(EnergyMeterTemplateOf(13), nullptr);
}

TEST(AppWizard, TemplateFromTheApplicationFolderThenTheGeneratedTables) {
  OnFreshThread([](Bench& b) {
    PlaceTemplate(b, "ISO 15-15.kapp");
    // Four peaks against the two components of the template tell the two sources apart.
    b.channel(1, true, 4);
    AppWizardChoices c = AllSkip();
    c.energyMeter = 8;
    c.normalization = c.localDisplay = 2;
    c.verification = 2;
    b.wizard.ApplyChoices(c);
    EXPECT_EQ(b.app().EMComp(1)->Hs_iso(), 891.0);
    // The template is read first and the generated table replaces its components: 4, not 2.
    // Verification then follows the new count up to record 4.
    EXPECT_EQ(b.app().MetTotalComps(), 4);
    EXPECT_EQ(b.app().NormComp(1)->PkName(), "C1-1");
    EXPECT_EQ(b.app().VerfComp(4)->CompID(), 4);
    // Six common rows, the verification row and then 2202: the external-ready row is absent, so
    // this one is the eighth.
    EXPECT_EQ(b.app().LUI(8)->ParamID(), 2202);
  });
}

TEST(AppWizard, UnreadableTemplateChangesNothingAndTheOtherStepsRun) {
  struct Case {
    const char* what;
    std::string content;  // nullptr-like empty: no file at all
    std::string messageStart;
  };
  const Case cases[] = {
      {"missing", "", "Can't open method file "},
      {"foreign", std::string(400, 'x'), "Error: file incompatible"},
  };
  for (const Case& k : cases) {
    OnFreshThread([&k](Bench& b) {
      // An empty content writes no file at all; the other case leaves 400 bytes that are no
      // template.
      if (!k.content.empty()) std::ofstream(b.root.dir() + "/ISO 0-0.kapp", std::ios::binary) << k.content;
      Sentinels(b.app());
      // One record gets a value of its own, so a reader that had overwritten or moved records
      // before failing would show.
      b.app().EMComp(4)->Hs_iso(44.0);
      b.config().MaxAnalogInputs(6);
      AppWizardChoices c = AllSkip();
      c.energyMeter = 2;
      c.localDisplay = 2;
      b.wizard.ApplyChoices(c);
      ASSERT_EQ(b.messages.shown.size(), 1u) << k.what;
      // Searching backwards from position 0 can only match at the start, so this tests the
      // beginning of the text.
      EXPECT_EQ(b.messages.shown[0].text.rfind(k.messageStart, 0), 0u) << b.messages.shown[0].text;
      if (k.content.empty()) {
        // For a missing file the message is exactly the phrase and the full path.
        EXPECT_EQ(b.messages.shown[0].text, k.messageStart + b.root.dir() + "/ISO 0-0.kapp");
      }
      EXPECT_EQ(b.messages.shown[0].icon, workbench::MsgIcon::Exclamation);
      // None of the file may be taken over: mode, pressure and constants still hold the values set
      // before the call.
      EXPECT_EQ(b.app().EM()->MethodMode(), 7) << k.what;
      EXPECT_EQ(b.app().EM()->BasePressure(), 99.0) << k.what;
      EXPECT_EQ(b.app().EMComp(1)->Hs_iso(), 55.5) << k.what;
      EXPECT_EQ(b.app().EMComp(4)->Hs_iso(), 44.0) << k.what;
      EXPECT_EQ(b.app().EMComp(1)->gpa_volume_factor(), 0.25) << k.what;
      // The display table and the analog inputs come after the failed step and must still be done.
      EXPECT_EQ(b.app().LUI(1)->ParamID(), 102) << k.what;
      EXPECT_EQ(b.app().AnalIn(1)->ScaleFac(), 1.0) << k.what;
    });
  }
}

// The templates the installation does not build say why when chosen, the other steps still run; one
// the user has put in the application folder under that name is read.
TEST(AppWizard, ATemplateNotBuiltSaysWhyUnlessTheUserPutOneThere) {
  struct Case {
    std::int16_t code;
    const char* caption;
    const char* file;
    const char* why;
  };
  const Case cases[] = {
      {3, "ASTM", "D3588.kapp", "lack the net heating values of n-heptane to n-nonane"},
      {5, "GOST 20-0", "GOST 20-0.kapp", "no table of GOST component constants"},
      {6, "GOST 31369", "GOST 20-0.kapp", "no table of GOST component constants"},
      {10, "GOST 20-20", "GOST 20-20.kapp", "no table of GOST component constants"},
  };
  for (const Case& k : cases) {
    OnFreshThread([&k](Bench& b) {
      Sentinels(b.app());
      AppWizardChoices c = AllSkip();
      // No file is placed in the fresh folder, so each of these codes meets a missing template.
      c.energyMeter = k.code;
      c.localDisplay = 2;
      b.wizard.ApplyChoices(c);
      ASSERT_EQ(b.messages.shown.size(), 1u) << k.caption;
      const std::string& text = b.messages.shown[0].text;
      // The text has to open with both caption and file name, since two captions share one file.
      EXPECT_EQ(text.rfind(std::string("The \"") + k.caption + "\" template \"" + k.file + "\" is not installed: ", 0), 0u)
          << text;
      EXPECT_NE(text.find(k.why), std::string::npos) << text;
      // The folder has to be named too, as that is where a template of the user's own belongs.
      EXPECT_NE(text.find(b.root.dir()), std::string::npos) << text;
      // The particular reason replaces the general message about an unopenable file.
      EXPECT_EQ(text.find("Can't open method file"), std::string::npos) << text;
      EXPECT_EQ(b.app().EMComp(1)->Hs_iso(), 55.5) << k.caption;
      EXPECT_EQ(b.app().LUI(1)->ParamID(), 102) << k.caption;
    });
  }
  OnFreshThread([](Bench& b) {
    PlaceTemplate(b, "GOST 20-20.kapp");
    AppWizardChoices c = AllSkip();
    c.energyMeter = 10;
    b.wizard.ApplyChoices(c);
    // The same code as in the last case above, now with a file in place: it is read without any
    // message.
    EXPECT_TRUE(b.messages.shown.empty());
    EXPECT_EQ(b.app().EMComp(1)->Hs_iso(), 891.0);
  });
}

TEST(AppWizard, FrameReachesTheWizardForNewAndTheDialogForWizard) {
  OnFreshThread([](Bench& b) {
    auto log = std::make_shared<std::vector<std::string>>();
    workbench::RecordingWizards inner{log};
    int dialogs = 0;
    // The callback answers true on its first call and false on the second, so the two expectations
    // below show that its result is passed on and not fixed.
    WithAppWizard wizards(inner, b.wizard, [&dialogs] { return ++dialogs == 1; });
    Sentinels(b.app());
    wizards.ClearApplicationTables();
    EXPECT_EQ(b.app().MetTotalComps(), 0);
    EXPECT_EQ(b.app().LUI(1)->ParamID(), 0);
    EXPECT_TRUE(wizards.AppWizardDialog());
    EXPECT_FALSE(wizards.AppWizardDialog());
    EXPECT_FALSE(wizards.MethodWizardDialog());
    // Only the method wizard reached the inner object. Clearing the tables and opening the
    // application wizard left no entry, so both were handled by the wrapper.
    EXPECT_EQ(*log, (std::vector<std::string>{"dlgMethWizard.Show Cancel"}));
  });
}

}  // namespace
}  // namespace workbench::gasquality
