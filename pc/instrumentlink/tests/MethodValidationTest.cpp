// The checks of a method against the instrument's limits, through the front IOsprey on the shared
// configuration and method of a root.
#include "IInstrument.h"
#include "MethodHelpers.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Everything is public because the cases are functions that take a Validation& and change its
// objects from outside the class. SetUp builds a method that passes, and each case then breaks one
// or a few things.
class Validation : public ::testing::Test {
 public:
  void SetUp() override {
    config_ = root_->DConfig();
    method_ = root_->DMethod();
    osprey_ = root_->IOsprey();
    config_->PressUnit(0);
    config_->HeatedSampleInlet(true);
    for (int n = 1; n <= 4; ++n) {
      const auto cc = config_->Channel(n);
      cc->ChanInstalled(true);
      cc->ChanDisabled(false);
      cc->InjHeatEnabled(true);
      cc->BackflushEnabled(true);
      cc->Egc(true);
      // The upper limit for the column temperature comes from the configuration, which is why the
      // cases probe 150 and 151.
      cc->MaxColTempDbl(150.0);
    }
    // A method that passes every check: kPa, 100 to 200 at 50 per minute after 60 s, 180 s run.
    method_->SamplingTime(30);
    method_->SampleInletTemp(60);
    method_->StabilizingTime(10);
    for (int n = 1; n <= 4; ++n) {
      const auto cm = method_->Channel(n);
      cm->Runtime(180);
      cm->ColTemp(80);
      cm->InjTemp(80);
      cm->InjTime(100);
      cm->BFTime(20.0);
      cm->InvertSignal(true);
      cm->StartTime(10.0);
      cm->StopTime(20.0);
      cm->EgcProgrammed(true);
      cm->EgcInitP(100);
      cm->EgcFinalP(200);
      cm->EgcRiseP(50);
      // The pressure program fills the run exactly: 60 s initial time plus (200 - 100) / 50 = 2
      // minutes of ramp is 180 s, the Runtime. A case that lengthens either part must raise
      // Runtime too, or it fails with 14 instead of the code it is about.
      cm->EgcInitTime(60);
    }
  }
  ComRef<CChannelMethod> ch(int n) const { return method_->Channel(n); }
  ComRef<CChannelConfig> cfg(int n) const { return config_->Channel(n); }

  // The root is created once per test. Calling SetUp again fetches its objects anew but does not
  // replace the root, so old values vanish only where SetUp writes them.
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CConfig> config_;
  ComRef<CMethod> method_;
  ComRef<IOsprey> osprey_;
};

struct Case {
  const char* name;
  std::function<void(Validation&)> change;
  // 0 means that every check passed. Otherwise it is the code of the failure that decided, which
  // need not be the first one found.
  std::int16_t code;      // of the whole method
  std::int32_t chanError; // lChanError after the call, set to 99 before
};

TEST_F(Validation, EachCheckItsBoundsAndItsOrder) {
  const auto c1 = [](Validation& v) { return v.ch(1); };
  // Later failures replace earlier ones: within a channel 2 wins over 4, among channels the
  // highest failing number is reported, and the checks of the method as a whole come last and
  // report channel -1. The start and stop times are the exception, since a bad start gives 16 and
  // the stop is then not looked at.
  const std::vector<Case> cases = {
      {"everything passes, lChanError as set", [](Validation&) {}, 0, 99},
      {"Runtime 600 passes", [&](Validation& v) { c1(v)->Runtime(600); }, 0, 99},
      {"Runtime 601", [&](Validation& v) { c1(v)->Runtime(601); }, 1, 1},
      {"Runtime 0 (and the hold time then fails too: the program step decides)",
       [&](Validation& v) {
         // With Runtime 0 the backflush time 20, the start time 10 and the pressure program would
         // fail as well and hide the 1. Switching these options off leaves only the Runtime check.
         c1(v)->Runtime(0);
         v.cfg(1)->Egc(false);
         c1(v)->InvertSignal(false);
         v.cfg(1)->BackflushEnabled(false);
       },
       1, 1},
      {"ColTemp = MaxColTempDbl passes", [&](Validation& v) { c1(v)->ColTemp(150); }, 0, 99},
      {"ColTemp above MaxColTempDbl", [&](Validation& v) { c1(v)->ColTemp(151); }, 4, 1},
      {"ColTemp 29", [&](Validation& v) { c1(v)->ColTemp(29); }, 4, 1},
      {"ColTemp 30 passes", [&](Validation& v) { c1(v)->ColTemp(30); }, 0, 99},
      {"ColTemp 20 with InjTime 2000 gives 2", [&](Validation& v) { c1(v)->ColTemp(20); c1(v)->InjTime(2000); }, 2, 1},
      {"InjTime 1000 passes, -1 fails", [&](Validation& v) { c1(v)->InjTime(1000); v.ch(2)->InjTime(-1); }, 2, 2},
      {"InjTemp 110 passes", [&](Validation& v) { c1(v)->InjTemp(110); }, 0, 99},
      {"InjTemp 111", [&](Validation& v) { c1(v)->InjTemp(111); }, 5, 1},
      {"InjTemp 29 without injector heating passes",
       [&](Validation& v) { c1(v)->InjTemp(29); v.cfg(1)->InjHeatEnabled(false); }, 0, 99},
      {"BFTime = Runtime passes", [&](Validation& v) { c1(v)->BFTime(180.0); }, 0, 99},
      {"BFTime above Runtime", [&](Validation& v) { c1(v)->BFTime(180.5); }, 3, 1},
      {"BFTime below 0", [&](Validation& v) { c1(v)->BFTime(-0.5); }, 3, 1},
      {"any BFTime without backflush",
       [&](Validation& v) { c1(v)->BFTime(9999.0); v.cfg(1)->BackflushEnabled(false); }, 0, 99},
      {"start = stop passes", [&](Validation& v) { c1(v)->StartTime(20.0); }, 0, 99},
      {"start above Runtime gives 16, the bad stop not looked at",
       [&](Validation& v) { c1(v)->StartTime(181.0); c1(v)->StopTime(-1.0); }, 16, 1},
      {"start below 0", [&](Validation& v) { c1(v)->StartTime(-0.1); }, 16, 1},
      {"stop below start", [&](Validation& v) { c1(v)->StopTime(9.0); }, 17, 1},
      {"stop above Runtime", [&](Validation& v) { c1(v)->StopTime(180.5); }, 17, 1},
      {"stop = Runtime passes", [&](Validation& v) { c1(v)->StopTime(180.0); }, 0, 99},
      {"no inversion: times not looked at",
       [&](Validation& v) { c1(v)->InvertSignal(false); c1(v)->StartTime(-5.0); }, 0, 99},
      {"kPa init 50 passes", [&](Validation& v) { c1(v)->EgcProgrammed(false); c1(v)->EgcInitP(50); }, 0, 99},
      {"kPa init 49", [&](Validation& v) { c1(v)->EgcProgrammed(false); c1(v)->EgcInitP(49); }, 7, 1},
      {"kPa init 351", [&](Validation& v) { c1(v)->EgcProgrammed(false); c1(v)->EgcInitP(351); }, 7, 1},
      {"init pressure not checked without EGC",
       [&](Validation& v) { v.cfg(1)->Egc(false); c1(v)->EgcInitP(1); }, 0, 99},
      {"psi init 7 passes, 6 fails",
       [&](Validation& v) {
         v.config_->PressUnit(1);
         // With programming off only the initial pressure is judged, so the final pressure and
         // rise left over from the kPa method do not matter.
         for (int n = 1; n <= 4; ++n) v.ch(n)->EgcProgrammed(false), v.ch(n)->EgcInitP(7);
         v.ch(3)->EgcInitP(6);
       },
       7, 3},
      {"kPa final 350 (ramp 300 s, Runtime 600) passes",
       [&](Validation& v) { c1(v)->Runtime(600); c1(v)->BFTime(0); c1(v)->EgcFinalP(350); }, 0, 99},
      {"kPa final 400 at 100 per minute: 8, the program holds",
       [&](Validation& v) { c1(v)->Runtime(600); c1(v)->EgcRiseP(100); c1(v)->EgcFinalP(400); }, 8, 1},
      {"init time above Runtime: 9, then the program step gives 14",
       [&](Validation& v) { c1(v)->EgcInitTime(181); }, 14, 1},
      {"init time -1 gives 9 (the program holds)",
       [&](Validation& v) { c1(v)->EgcInitTime(-1); }, 9, 1},
      {"kPa 100/100/75 gives 13, replacing 11",
       [&](Validation& v) { c1(v)->EgcFinalP(100); c1(v)->EgcRiseP(75); }, 13, 1},
      {"kPa rise 75 alone gives 11",
       [&](Validation& v) { c1(v)->Runtime(600); c1(v)->EgcRiseP(75); }, 11, 1},
      {"kPa rise 350 gives 10",
       [&](Validation& v) { c1(v)->EgcRiseP(350); }, 10, 1},
      {"100/200/50/60 s/180 s holds exactly 0 s", [](Validation&) {}, 0, 99},
      {"... and with Runtime 179 gives 14", [&](Validation& v) { c1(v)->Runtime(179); }, 14, 1},
      {"rise 0 with final above initial gives 10", [&](Validation& v) { c1(v)->EgcRiseP(0); }, 10, 1},
      {"psi rise 5 steps: 10 fails with 11",
       [&](Validation& v) {
         v.config_->PressUnit(1);
         // 10 to 20 psi at 10 per minute takes 60 s, and with the initial 60 s that is well within
         // 180 s. Every channel is valid in psi, so the rise of 7 on channel 2, no multiple of 5,
         // is the only failure.
         for (int n = 1; n <= 4; ++n) v.ch(n)->EgcInitP(10), v.ch(n)->EgcFinalP(20), v.ch(n)->EgcRiseP(10);
         v.ch(2)->EgcRiseP(7);
       },
       11, 2},
      {"psi rise 45 gives 10",
       [&](Validation& v) {
         v.config_->PressUnit(1);
         for (int n = 1; n <= 4; ++n) v.ch(n)->EgcInitP(10), v.ch(n)->EgcFinalP(20), v.ch(n)->EgcRiseP(10);
         v.ch(4)->EgcRiseP(45);
       },
       10, 4},
      {"unit 2 skips init, final and rise bounds",
       [&](Validation& v) {
         // No pressure bound applies in this unit, yet the program must still fit: (100000 - 1) /
         // 99999 is one minute of ramp, and with the initial 60 s it takes 120 s of the 600.
         v.config_->PressUnit(2);
         c1(v)->EgcInitP(1);
         c1(v)->EgcFinalP(100000);
         c1(v)->EgcRiseP(100000 - 1);
         c1(v)->Runtime(600);
       },
       0, 99},
      {"unit 2 still checks the init time",
       [&](Validation& v) { v.config_->PressUnit(2); c1(v)->EgcInitTime(-1); }, 9, 1},
      {"unit 2 still runs the program step",
       [&](Validation& v) { v.config_->PressUnit(2); c1(v)->EgcFinalP(100); }, 13, 1},
      {"not programmed: final and rise not looked at",
       [&](Validation& v) { c1(v)->EgcProgrammed(false); c1(v)->EgcFinalP(0); c1(v)->EgcRiseP(-5); }, 0, 99},
      {"errors on channels 1 and 3 give channel 3",
       [&](Validation& v) { c1(v)->Runtime(601); v.ch(3)->ColTemp(29); }, 4, 3},
      {"... and StabilizingTime 61 gives 15 and -1",
       [&](Validation& v) { c1(v)->Runtime(601); v.ch(3)->ColTemp(29); v.method_->StabilizingTime(61); }, 15, -1},
      {"an unused channel is not checked",
       [&](Validation& v) { v.ch(2)->Runtime(0); v.cfg(2)->ChanDisabled(true); }, 0, 99},
      {"StabilizingTime 60 passes, -1 fails", [](Validation& v) { v.method_->StabilizingTime(-1); }, 15, -1},
      {"SamplingTime 255 passes", [](Validation& v) { v.method_->SamplingTime(255); }, 0, 99},
      {"SamplingTime 256", [](Validation& v) { v.method_->SamplingTime(256); }, 12, -1},
      {"SampleInletTemp 110 passes", [](Validation& v) { v.method_->SampleInletTemp(110); }, 0, 99},
      {"SampleInletTemp 29", [](Validation& v) { v.method_->SampleInletTemp(29); }, 6, -1},
      {"SampleInletTemp 29 without heated inlet",
       [](Validation& v) { v.method_->SampleInletTemp(29); v.config_->HeatedSampleInlet(false); }, 0, 99},
      {"sampling then inlet: the later check decides",
       [](Validation& v) { v.method_->SamplingTime(-1); v.method_->SampleInletTemp(111); }, 6, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the passing method is restored before each. A case that
    // changes a field which SetUp does not write would leak into those after it.
    SetUp();
    c.change(*this);
    // 99 is no possible channel number, so finding it afterwards proves that a passing validation
    // leaves the argument untouched.
    std::int32_t chanError = 99;
    EXPECT_EQ(osprey_->GetMethodValidation(chanError), c.code);
    EXPECT_EQ(chanError, c.chanError);
  }
}

TEST_F(Validation, OneChannelAndItsNumber) {
  ch(2)->Runtime(601);
  std::int32_t channel = 2, chanError = 7;
  EXPECT_EQ(osprey_->GetMethodChannelValidation(channel, chanError), 1);
  EXPECT_EQ(chanError, 2);
  // The channel check does not ask whether the channel is used.
  cfg(2)->ChanInstalled(false);
  chanError = 7;
  EXPECT_EQ(osprey_->GetMethodChannelValidation(channel, chanError), 1);
  // Channel 2 is still wrong at this point. Checking channel 1 alone passes and leaves the 7 in
  // place, so the other channels have no influence.
  channel = 1;
  chanError = 7;
  EXPECT_EQ(osprey_->GetMethodChannelValidation(channel, chanError), 0);
  EXPECT_EQ(chanError, 7);
  for (std::int32_t bad : {0, 5, -1}) {
    channel = bad;
    EXPECT_THROW(osprey_->GetMethodChannelValidation(channel, chanError), RuntimeError) << bad;
  }
  // A pressure difference beyond 32 bits fails the call.
  ch(1)->EgcInitP(-2000000000);
  // The two pressures fit 32 bits, but their difference of 4000000000 exceeds 2147483647. The call
  // must raise the overflow instead of returning a code computed from a wrapped number.
  ch(1)->EgcFinalP(2000000000);
  channel = 1;
  try {
    osprey_->GetMethodChannelValidation(channel, chanError);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::Overflow);
  }
}

TEST_F(Validation, EgcProgramInitialTime) {
  struct EgcCase {
    std::int32_t runtime, initTime;
    bool ok;
  };
  // Two rules are needed to explain the results: the run time must be above 0, which rejects -5
  // with -10 although the initial time is the smaller one, and the initial time must not exceed
  // it, so 100 of 100 passes and 101 does not. A negative initial time is accepted here; the
  // validation reports that separately as 9.
  for (const EgcCase& c : {EgcCase{0, 0, false}, EgcCase{-5, -10, false}, EgcCase{100, 101, false},
                           EgcCase{100, 100, true}, EgcCase{1, -3, true}}) {
    ch(3)->Runtime(c.runtime);
    ch(3)->EgcInitTime(c.initTime);
    // Nothing else is read: no configuration, no pressures.
    cfg(3)->ChanInstalled(false);
    ch(3)->EgcRiseP(-1);
    std::int32_t channel = 3;
    // Both times are passed in with recognisable values that a float holds exactly, so the plain
    // comparisons below show that the call writes neither of them, whether it answers true or
    // false.
    float finalTime = 1.25f, rampTime = 2.5f;
    EXPECT_EQ(osprey_->ValidateEgcProgram(channel, finalTime, rampTime), c.ok) << c.runtime << " " << c.initTime;
    EXPECT_EQ(finalTime, 1.25f);
    EXPECT_EQ(rampTime, 2.5f);
  }
  std::int32_t channel = 5;
  float a = 0, b = 0;
  EXPECT_THROW(osprey_->ValidateEgcProgram(channel, a, b), RuntimeError);
}

}  // namespace
