/*
 * Checks the wizard's presenter without a window: which energy meter options an owner is offered,
 * how the choices become a record of twelve numbers, and that cancelling hands nothing on. Each
 * check sets the presenter's fields directly, calls Ok, Cancel or ReadChoices, and looks at what
 * the ChoicesSeen double collected in `applied`.
 */
#include "AppWizardPresenter.h"

#include "ChoicesSeen.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"

#include <gtest/gtest.h>

#include <thread>

namespace workbench::gasquality {
namespace {

// Every call gets its own instrument and thread. The join comes before the return, so capturing f
// by reference is sound.
template <class F>
void WithDialog(F f) {
  std::thread([&f] {
    auto inst = createObject<IInstrument>();
    frametest::RecordingMessages messages;
    ChoicesSeen wizard(AppWizardObjectsOf(*inst), messages);
    AppWizardPresenter dialog(wizard);
    f(dialog, wizard, *inst);
  }).join();
}

TEST(AppWizardPresenter, OwnerDecidesWhetherGost31369IsOffered) {
  // nullptr: no Owner value in the settings. The read drops trailing blanks, as it does for the
  // branding.
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false},    {"Halvex", false},     {"", false},         {"Ferrimont", false}, {"ferrimonts", false},
      {"FERRIMONT", false}, {"ferrimont", true}, {"ferrimont ", true}};
  for (const auto& [value, gost] : cases) {
    frametest::MapSettings settings;
    // A null value leaves the key out altogether, which is a different case from an empty owner.
    if (value) settings.values["Owner"] = value;
    const std::string owner = value ? value : "(none)";
    WithDialog([&](AppWizardPresenter& d, ChoicesSeen&, IInstrument&) {
      d.SetOwnerChoices(workbench::MainModule::RegistryOwner(settings));
      std::size_t options = 0;
      bool has31369 = false;
      for (const auto& row : d.EnergyMeterRows()) {
        options += row.size();
        for (auto code : row) has31369 = has31369 || code == AppWizardPresenter::kGost31369;
      }
      // The extra option is the only difference: 13 with it, 12 without. Counting as well as
      // searching shows that no other option disappears.
      EXPECT_EQ(options, gost ? 13u : 12u) << owner;
      EXPECT_EQ(has31369, gost) << owner;
    });
  }
}

TEST(AppWizardPresenter, OpensOnSkipAndOkHandsOverTheRecordInItsOrder) {
  WithDialog([](AppWizardPresenter& d, ChoicesSeen& w, IInstrument&) {
    EXPECT_EQ(d.ReadChoices().Fields(), (std::array<std::int16_t, 12>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1}));
    d.norm = 2;
    d.energyMeter = 12;
    d.verification = 0;
    d.analogOutputs = 2;
    d.alarms = 3;
    d.timedRelays = 0;
    d.injection = true;
    d.remoteVerification = d.externalDevice = true;
    d.localDisplay = 2;
    d.Ok();
    EXPECT_TRUE(d.bOK);
    ASSERT_EQ(w.applied.size(), 1u);
    // The seventh number is 2 for injection alone, and a ticked request is stored as -1, not 1.
    EXPECT_EQ(w.applied[0].Fields(), (std::array<std::int16_t, 12>{2, 12, 0, 2, 3, 0, 2, 0, -1, 0, -1, 2}));
    d.streamSelection = true;
    d.remoteCalibration = d.remoteSeqLine = true;
    const auto f = d.ReadChoices().Fields();
    // Stream selection added to injection turns the 2 into 3.
    EXPECT_EQ(f[6], 3);
    EXPECT_EQ(f[7], -1);
    EXPECT_EQ(f[9], -1);
  });
}

TEST(AppWizardPresenter, CancelChangesNothing) {
  WithDialog([](AppWizardPresenter& d, ChoicesSeen& w, IInstrument& inst) {
    inst.DAppl()->MetTotalComps(5);
    inst.DAppl()->AnalIn(1)->ScaleFac(3.0);
    // 0 is the erase choice, so applying these by mistake would wipe the values set above.
    d.norm = d.energyMeter = d.verification = d.localDisplay = 0;
    d.Cancel();
    EXPECT_FALSE(d.bOK);
    EXPECT_TRUE(w.applied.empty());
    EXPECT_EQ(inst.DAppl()->MetTotalComps(), 5);
    EXPECT_EQ(inst.DAppl()->AnalIn(1)->ScaleFac(), 3.0);
  });
}

}  // namespace
}  // namespace workbench::gasquality
