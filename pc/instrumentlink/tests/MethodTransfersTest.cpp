// The method transfers and the solution slots against libFakeAnalyzerClientDll.so: the lists they
// send are checked by method_requests.py (typed from the record tables) and paramlist.py, the
// values they store case by case, and a failing list must leave the method byte for byte as it was.
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MethodTransfers.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

namespace {

using linktest::Messages;

// A channel's configuration as the cases give it.
struct ChannelCfg {
  // Every flag starts true, so a case switches off only what it is about. An unused channel keeps
  // installed true with used false, and an absent one has both false.
  bool installed = true, used = true, injheat = true, backflush = true, egc = true;
};

// The fixture joins the fake library to the shared objects of one root. A test fills configuration
// and method, scripts the fake's answers, calls the GC functions, then looks at the method, the
// error store, the recorded messages and the lists received. After a Reset of the fake a test
// connects again before it transfers, except where it expects no library call at all.
class MethodOnFake : public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // lines below would go on with a root that may not exist.
    if (HasFatalFailure()) return;
    config_ = root_->DConfig();
    status_ = root_->DStatus();
    method_ = root_->DMethod();
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // Sets the same options on all four channels each time, so none of them carries over from the
  // previous case. Build 31000 of 4.02 reads as 4.0231 here, which puts the gate-off value
  // 4.0230999 one build below the edge and 4.03312 above it.
  void configure(bool heated, bool gate, std::int16_t unit, const std::array<ChannelCfg, 4>& channels) {
    config_->HeatedSampleInlet(heated);
    config_->PressUnit(unit);
    // The signal-inversion window came with firmware 4.02 build 31000.
    config_->InstrInfo()->MPUFirmware(gate ? 4.03312 : 4.0230999);
    for (int n = 1; n <= 4; ++n) {
      const ChannelCfg& c = channels[static_cast<std::size_t>(n - 1)];
      const auto cc = config_->Channel(n);
      cc->ChanInstalled(c.installed);
      // An absent channel is not marked disabled, so the installed flag alone has to keep it out
      // of the lists.
      cc->ChanDisabled(c.installed && !c.used);
      cc->InjHeatEnabled(c.injheat);
      cc->BackflushEnabled(c.backflush);
      cc->Egc(c.egc);
    }
  }
  // A method with a distinct value in every field (pressures in kPa or psi as small integers).
  void distinctMethod() {
    method_->SamplingTime(31);
    method_->SampleInletTemp(62);
    method_->StabilizingTime(13);
    method_->PressurizingTime(2504);
    method_->EquilibrationTime(1505);
    method_->PostPumpDelayTime(706);
    for (int n = 1; n <= 4; ++n) {
      const auto cm = method_->Channel(n);
      cm->ColTemp(static_cast<std::int16_t>(70 + n));
      cm->InjTemp(static_cast<std::int16_t>(90 + n));
      cm->InjTime(250 + n);
      cm->BFTime(12.5 + n);
      cm->Runtime(180 + 20 * n);
      // The three flags follow different patterns over channels 1 to 4: DetectorOn is false on 2
      // only, LimitCheckON on 3 only, InvertSignal on 2 and 4. Two flags swapped in a list
      // therefore show up on at least one channel.
      cm->DetectorOn(n != 2);
      cm->LimitCheckON(n != 3);
      // Sensitivity 1 to 4 are fixed ranges, so by default each written channel carries a 218
      // record. Cases about the automatic range overwrite the value.
      cm->Sensitivity(static_cast<std::int16_t>(n));
      cm->InvertSignal(n % 2 == 1);
      cm->StartTime(1.5 + n);
      cm->StopTime(2.75 + n);
      cm->EgcProgrammed(true);
      cm->EgcInitP(7 + n);
      cm->EgcInitTime(30 + n);
      cm->EgcRiseP(5 * n);
      cm->EgcFinalP(40 + n);
      cm->PostSwitchValveDelayTime(300 + n);
    }
  }
  // The method writes itself out through its own DataPut, so two results compare the whole stored
  // record and not only the fields a test thinks of.
  std::vector<std::uint8_t> methodBytes() const {
    return recordtest::bytesOf([&](std::int16_t n) { method_->DataPut(n, true); });
  }
  // The i-th list the library received, saved for method_requests.py as its arguments.
  std::string requestArgs(int i, const std::string& kind, const std::string& json, const std::string& file) {
    const std::string path = tmp_.dir() + "/" + file + ".bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before any script is started. The file name must be unique within a test, or a later
    // list would replace an earlier one.
    std::ofstream(path, std::ios::binary) << fake_.listBytes(i);
    // The result starts with a blank so that several can be appended to one command line. Single
    // quotes carry the JSON through the shell unchanged, which holds as long as the JSON itself
    // contains no single quote.
    return " " + kind + " '" + json + "' '" + path + "'";
  }
  // The method as method_requests.py reads it.
  std::string methodJson() const {
    std::string j = "{\"SamplingTime\":" + std::to_string(method_->SamplingTime()) +
                    ",\"SampleInletTemp\":" + std::to_string(method_->SampleInletTemp()) +
                    ",\"StabilizingTime\":" + std::to_string(method_->StabilizingTime()) +
                    ",\"PressurizingTime\":" + std::to_string(method_->PressurizingTime()) +
                    ",\"EquilibrationTime\":" + std::to_string(method_->EquilibrationTime()) +
                    ",\"PostPumpDelayTime\":" + std::to_string(method_->PostPumpDelayTime()) + ",\"channels\":[";
    const auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
    for (int n = 1; n <= 4; ++n) {
      const auto cm = method_->Channel(n);
      char buffer[1024];
      // Seventeen significant digits are enough for the script to read back exactly the same
      // double. The strings returned by b live until the call ends, so their c_str pointers stay
      // valid while the text is formatted.
      std::snprintf(buffer, sizeof buffer,
                    "%s{\"ColTemp\":%d,\"InjTemp\":%d,\"InjTime\":%d,\"BFTime\":%.17g,\"Runtime\":%d,"
                    "\"DetectorOn\":%s,\"LimitCheckON\":%s,\"Sensitivity\":%d,\"InvertSignal\":%s,"
                    "\"StartTime\":%.17g,\"StopTime\":%.17g,\"EgcProgrammed\":%s,\"EgcInitP\":%d,"
                    "\"EgcInitTime\":%d,\"EgcRiseP\":%d,\"EgcFinalP\":%d,\"PostSwitchValveDelayTime\":%d}",
                    n > 1 ? "," : "", cm->ColTemp(), cm->InjTemp(), cm->InjTime(), cm->BFTime(), cm->Runtime(),
                    b(cm->DetectorOn()).c_str(), b(cm->LimitCheckON()).c_str(), cm->Sensitivity(),
                    b(cm->InvertSignal()).c_str(), cm->StartTime(), cm->StopTime(), b(cm->EgcProgrammed()).c_str(),
                    cm->EgcInitP(), cm->EgcInitTime(), cm->EgcRiseP(), cm->EgcFinalP(), cm->PostSwitchValveDelayTime());
      j += buffer;
    }
    return j + "]}";
  }
  // Describes the settings a request depends on. Upload requests pass an empty object as method,
  // because asking for values sends none of the method's own.
  static std::string caseJson(bool heated, bool gate, int unit, const std::array<ChannelCfg, 4>& channels,
                              const std::string& method) {
    const auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
    std::string j = "{\"heated\":" + b(heated) + ",\"gate\":" + b(gate) + ",\"unit\":" + std::to_string(unit) +
                    ",\"channels\":[";
    for (std::size_t i = 0; i < 4; ++i) {
      const ChannelCfg& c = channels[i];
      j += std::string(i ? "," : "") + "{\"installed\":" + b(c.installed) + ",\"used\":" + b(c.used) +
           ",\"injheat\":" + b(c.injheat) + ",\"backflush\":" + b(c.backflush) + ",\"egc\":" + b(c.egc) + "}";
    }
    return j + "],\"method\":" + method + "}";
  }

  // These are the objects the GC functions themselves work on, so setting a field here prepares a
  // transfer and reading one shows its result.
  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
  ComRef<CMethod> method_;
  testsupport::TempRoot tmp_;
};

// ---- the requests

struct RequestCase {
  const char* name;
  bool heated, gate;
  std::int16_t unit;
  std::array<ChannelCfg, 4> channels;
  std::function<void(CMethod&)> change;  // after the distinct method
  // The numbers of records expected. One system count serves both directions, while the channel
  // lists differ because a download leaves out records that the method makes pointless and an
  // upload asks for them anyway.
  int systemCount, channelDownloadCount, channelUploadCount;
};

TEST_F(MethodOnFake, ListsHoldTheRecordsOfTheirConfiguration) {
  const ChannelCfg all;
  ChannelCfg bare;
  bare.injheat = bare.backflush = bare.egc = false;
  ChannelCfg unused;
  unused.used = false;
  ChannelCfg absent;
  absent.installed = absent.used = false;
  // A used channel with every option has 18 records. Injector heating accounts for 203, backflush
  // for 207 and EGC for 208 to 212, so a bare channel has 18 - 7 = 11. With the gate off 224 and
  // 225 drop out as well, which gives 16 and 9. Four full channels make 4 * 18 = 72.
  const std::vector<RequestCase> cases = {
      {"four used channels, every option, programmed pressure, gate on", true, true, 0, {all, all, all, all},
       [](CMethod&) {}, 6, 72, 72},
      {"heated inlet off: five system records", false, true, 1, {all, all, all, all}, [](CMethod&) {}, 5, 72, 72},
      {"Sensitivity 0 and 9: automatic range, no 218", true, true, 0, {all, bare, absent, absent},
       [](CMethod& m) {
         // Both 0 and 9 lie outside the fixed ranges 1 to 4 and are written as automatic, so each
         // channel loses its 218: 18 - 1 = 17 and 11 - 1 = 10. The upload still asks for 218,
         // because the range in the analyser is not known before the reply.
         m.Channel(1)->Sensitivity(0);
         m.Channel(2)->Sensitivity(9);
       },
       6, 17 + 10, 18 + 11},
      {"installed but unused channel 2 read, not written; channel 4 absent", true, true, 0,
       {all, unused, all, absent}, [](CMethod&) {}, 6, 36, 54},
      {"pressure not programmed: 208 = 1 and 209 only, in psi", true, true, 1, {all, absent, absent, all},
       [](CMethod& m) {
         // Channel 1 loses 210 to 212 on the way out, 18 - 3 = 15, while channel 4 stays
         // programmed with 18. Reading asks for all of them on both channels, 2 * 18 = 36.
         m.Channel(1)->EgcProgrammed(false);
         m.Channel(4)->EgcInitP(50);
       },
       6, 15 + 18, 36},
      {"gate off: no 224 or 225", true, false, 0, {bare, all, absent, absent}, [](CMethod&) {}, 6, 9 + 16, 9 + 16},
      {"unit 2 sends the pressures as they are", true, true, 2, {all, absent, absent, absent},
       [](CMethod& m) { m.Channel(1)->EgcFinalP(123456); }, 6, 18, 18},
  };
  // All lists are saved and checked by one run of the script.
  std::string args, want;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    // Starting from an empty record makes the list numbers 0 to 3 below belong to this case alone.
    // The connection has to be made again before the transfers.
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    configure(c.heated, c.gate, c.unit, c.channels);
    // The uploads of the case before have overwritten the method with the fake's answers, so it is
    // filled again for each case, and only then changed.
    distinctMethod();
    c.change(*method_);
    // The method's text has to be taken before the uploads below, which replace the very values
    // the download lists were built from.
    const std::string downloadJson = caseJson(c.heated, c.gate, c.unit, c.channels, methodJson());
    const std::string uploadJson = caseJson(c.heated, c.gate, c.unit, c.channels, "{}");
    // The order of these four calls decides which list number is which: 0 and 1 are the downloads,
    // 2 and 3 the uploads, system before channel in both pairs.
    ASSERT_EQ(GC::DownloadSystemMethod(), 0);
    ASSERT_EQ(GC::DownloadChanMethod(), 0);
    ASSERT_EQ(GC::UploadSystemMethod(), 0);
    ASSERT_EQ(GC::UploadChanMethod(), 0);
    ASSERT_EQ(fake_.ListCount(), 4);
    const std::string tag = std::to_string(k);
    args += requestArgs(0, "system-download", downloadJson, "sd" + tag) +
            requestArgs(1, "channel-download", downloadJson, "cd" + tag) +
            requestArgs(2, "system-upload", uploadJson, "su" + tag) +
            requestArgs(3, "channel-upload", uploadJson, "cu" + tag);
    want += std::string(c.name) + ": ok " + std::to_string(c.systemCount) + "\n" + c.name + ": ok " +
            std::to_string(c.channelDownloadCount) + "\n" + c.name + ": ok " + std::to_string(c.systemCount) + "\n" +
            c.name + ": ok " + std::to_string(c.channelUploadCount) + "\n";
    EXPECT_TRUE(recorder_->messages.empty());
  }
  // The script's lines, each prefixed with its case's name.
  std::istringstream out(linktest::run(std::string(PYTHON) + " '" + REQUESTS_SCRIPT + "'" + args));
  std::string got, line;
  for (int i = 0; std::getline(out, line); ++i)
    got += std::string(cases[std::min<std::size_t>(static_cast<std::size_t>(i / 4), cases.size() - 1)].name) + ": " +
           line + "\n";
  EXPECT_EQ(got, want);
}

TEST_F(MethodOnFake, NoUsedChannelDownloadsNothing) {
  ChannelCfg unused;
  unused.used = false;
  ChannelCfg absent;
  absent.installed = absent.used = false;
  // Covers both ways a channel can be out of use: 1 and 3 are installed but disabled, 2 and 4 are
  // not there.
  configure(true, true, 0, {unused, absent, unused, absent});
  status_->StoreErrorNr(5);
  // No connection is made after this Reset, so the list of calls stays empty only if the download
  // never reaches the library.
  fake_.Reset();
  EXPECT_EQ(GC::DownloadChanMethod(), 0);
  EXPECT_TRUE(fake_.calls().empty());
  EXPECT_EQ(status_->StoreErrorNr(), 0) << "the transfer still begins by clearing the store";
}

// ---- the values read back

struct ValueCase {
  const char* name;
  // Channel 0 addresses the system parameters and 1 to 4 the channels. A parameter uses either the
  // real or the integer; the other is left 0.
  std::vector<std::tuple<int, int, double, long>> items;  // channel, parameter, real, integer
  std::function<bool(CMethod&)> check;
};

TEST_F(MethodOnFake, UploadedValuesTakeTheirFields) {
  ChannelCfg all;
  configure(true, true, 0, {all, all, all, all});
  const auto c1 = [](CMethod& m) { return m.Channel(1); };
  // Temperatures are compared with the limit before rounding: 32676.0 is replaced by 30, while
  // 32675.5 is still below it and rounds to 32676. Halves go to the even neighbour, so 55.5 gives
  // 56 and 54.5 gives 54. For a fixed range 218 is looked up, with 0, 256 and 1024 giving 1, 3 and
  // 4, and a value that is not found leaves the field alone.
  const std::vector<ValueCase> cases = {
      {"set point 40000.0 is no value: 30", {{0, 1, 40000.0, 0}}, [](CMethod& m) { return m.SampleInletTemp() == 30; }},
      {"set point 32676.0: 30", {{0, 1, 32676.0, 0}}, [](CMethod& m) { return m.SampleInletTemp() == 30; }},
      {"set point 32675.5 rounds to even: 32676", {{0, 1, 32675.5, 0}},
       [](CMethod& m) { return m.SampleInletTemp() == 32676; }},
      {"set point 55.5: 56", {{0, 1, 55.5, 0}}, [](CMethod& m) { return m.SampleInletTemp() == 56; }},
      {"set point 54.5: 54", {{0, 1, 54.5, 0}}, [](CMethod& m) { return m.SampleInletTemp() == 54; }},
      {"system times", {{0, 4, 0, 44}, {0, 10, 0, 11}, {0, 6, 0, 66}, {0, 5, 0, 55}, {0, 7, 0, 77}},
       [](CMethod& m) {
         // Each time has its own value and the parameters are not given in numerical order, so two
         // fields filled from each other's record would be noticed.
         return m.SamplingTime() == 44 && m.StabilizingTime() == 11 && m.PressurizingTime() == 66 &&
                m.EquilibrationTime() == 55 && m.PostPumpDelayTime() == 77;
       }},
      {"column 40000.0 and injector 1e10: 30", {{1, 202, 40000.0, 0}, {1, 203, 1e10, 0}},
       [&](CMethod& m) { return c1(m)->ColTemp() == 30 && c1(m)->InjTemp() == 30; }},
      {"column 55.5 and injector 54.5", {{1, 202, 55.5, 0}, {1, 203, 54.5, 0}},
       [&](CMethod& m) { return c1(m)->ColTemp() == 56 && c1(m)->InjTemp() == 54; }},
      {"220 = 0 with 218 = 256: 3", {{1, 220, 0, 0}, {1, 218, 0, 256}}, [&](CMethod& m) { return c1(m)->Sensitivity() == 3; }},
      {"220 = 0 with 218 = 0: 1", {{1, 220, 0, 0}, {1, 218, 0, 0}}, [&](CMethod& m) { return c1(m)->Sensitivity() == 1; }},
      {"220 = 0 with 218 = 1024: 4", {{1, 220, 0, 0}, {1, 218, 0, 1024}},
       [&](CMethod& m) { return c1(m)->Sensitivity() == 4; }},
      {"220 = 0 with 218 = 100: unchanged", {{1, 220, 0, 0}, {1, 218, 0, 100}},
       [&](CMethod& m) { return c1(m)->Sensitivity() == 2; }},
      {"220 = 0 with 218 = 7: unchanged", {{1, 220, 0, 0}, {1, 218, 0, 7}},
       [&](CMethod& m) { return c1(m)->Sensitivity() == 2; }},
      {"220 = 1: automatic, 218 not looked at", {{1, 220, 0, 1}, {1, 218, 0, 256}},
       [&](CMethod& m) { return c1(m)->Sensitivity() == 0; }},
      {"220 = 2 is not automatic", {{1, 220, 0, 2}, {1, 218, 0, 1024}}, [&](CMethod& m) { return c1(m)->Sensitivity() == 4; }},
      {"217 = 350: limit on", {{1, 217, 0, 350}}, [&](CMethod& m) { return c1(m)->LimitCheckON(); }},
      {"217 = 351: limit off", {{1, 217, 0, 351}}, [&](CMethod& m) { return !c1(m)->LimitCheckON(); }},
      {"215 and 221 are true only for 1", {{1, 215, 0, 2}, {1, 221, 0, 1}},
       [&](CMethod& m) { return !c1(m)->DetectorOn() && c1(m)->InvertSignal(); }},
      {"times", {{1, 205, 0, 321}, {1, 207, 7.25, 0}, {1, 204, 0, 432}, {1, 224, 1.125, 0}, {1, 225, 9.5, 0}, {1, 206, 0, 99}},
       [&](CMethod& m) {
         const auto c = c1(m);
         return c->InjTime() == 321 && c->BFTime() == 7.25 && c->Runtime() == 432 && c->StartTime() == 1.125 &&
                c->StopTime() == 9.5 && c->PostSwitchValveDelayTime() == 99;
       }},
      {"programmed pressure in kPa", {{1, 208, 0, 2}, {1, 209, 150000.4, 0}, {1, 210, 0, 45}, {1, 211, 0, 50000}, {1, 212, 249500.0, 0}},
       [&](CMethod& m) {
         // The analyser speaks Pa and unit 0 keeps kPa. 150000.4 / 1000 rounds to 150, the integer
         // rise 50000 becomes 50, and 249500 / 1000 = 249.5 rounds to 250.
         const auto c = c1(m);
         return c->EgcProgrammed() && c->EgcInitP() == 150 && c->EgcInitTime() == 45 && c->EgcRiseP() == 50 &&
                c->EgcFinalP() == 250;
       }},
      {"not programmed: 210-212 read and ignored", {{1, 208, 0, 1}, {1, 209, 60000.0, 0}, {1, 210, 0, 1}, {1, 211, 0, 1000}, {1, 212, 1000.0, 0}},
       [&](CMethod& m) {
         // Only the initial pressure is taken, 60000 / 1000 = 60. The other three keep the 33, 44
         // and 55 set before the upload, although the reply held values for them.
         const auto c = c1(m);
         return !c->EgcProgrammed() && c->EgcInitP() == 60 && c->EgcInitTime() == 33 && c->EgcRiseP() == 44 &&
                c->EgcFinalP() == 55;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // Defaults the cases rely on: what the analyser answers unless told, and the method before.
    for (int n = 1; n <= 4; ++n) {
      // 220 = 0 means a fixed range and 208 = 2 a programmed pressure, so 218 and 210 to 212 are
      // looked at unless a case says otherwise.
      fake_.SetValue(0, n, 0, 220, 0, 0, 0);
      fake_.SetValue(0, n, 0, 208, 0, 2, 0);
      const auto cm = method_->Channel(n);
      // 2 is the marker for "unchanged": no case expects the upload itself to produce it, so
      // finding it afterwards means the field was not written.
      cm->Sensitivity(2);
      cm->DetectorOn(true);
      cm->EgcInitTime(33);
      cm->EgcRiseP(44);
      cm->EgcFinalP(55);
    }
    // The case's own answers come after the defaults and replace them where both name the same
    // parameter.
    for (const auto& [channel, parm, real, integer] : c.items) fake_.SetValue(0, channel, 0, parm, real, integer, 0);
    ASSERT_EQ(GC::UploadSystemMethod(), 0);
    ASSERT_EQ(GC::UploadChanMethod(), 0);
    EXPECT_TRUE(c.check(*method_));
  }
}

TEST_F(MethodOnFake, PsiComesBackAsItWasSent) {
  ChannelCfg all;
  configure(true, true, 1, {all, all, all, all});
  distinctMethod();
  method_->Channel(1)->EgcInitP(7);
  ASSERT_EQ(GC::DownloadChanMethod(), 0);
  double real = 0;
  long integer = 0;
  // The function is looked up by name and called through a cast pointer, so the type written here
  // must match its definition exactly; the compiler cannot check it.
  auto written = reinterpret_cast<int (*)(unsigned long, unsigned long, unsigned long, unsigned long, double*, long*)>(
      ::dlsym(fake_.lib, "FakeClient_Written"));
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(written(0, 1, 0, 209, &real, &integer), 1);
  // 7 psi at about 6894.757 Pa each is 48263.3 Pa, sent as the whole number 48263. On the way back
  // 48263 / 6894.757 is just under 7, so the upload has to round; cutting off the fraction would
  // give 6.
  EXPECT_EQ(real, 48263.0);
  fake_.SetValue(0, 1, 0, 209, 48263.0, 0, 0);
  fake_.SetValue(0, 1, 0, 208, 0, 2, 0);
  // Clearing the field first makes sure that the 7 found below comes from the upload and not from
  // the method as it was sent.
  method_->Channel(1)->EgcInitP(0);
  ASSERT_EQ(GC::UploadChanMethod(), 0);
  EXPECT_EQ(method_->Channel(1)->EgcInitP(), 7);
}

// ---- the first-error store

TEST_F(MethodOnFake, OnlyTheRecordsLookedAtReachTheStore) {
  ChannelCfg all;
  configure(true, true, 0, {all, all, all, all});
  struct StoreCase {
    const char* name;
    std::vector<std::tuple<int, int, long, long>> items;  // channel, parameter, integer, status
    std::int32_t storedParm, storedError;
    const char* message;  // "" for none
  };
  // A failing record counts only if its value is used. In the last case the 17 on 211 is passed
  // over because 208 = 1 says the pressure is not programmed, and the 21 on 206 becomes the first
  // error stored.
  const std::vector<StoreCase> cases = {
      {"210-212 of a channel not programmed", {{2, 208, 1, 0}, {2, 210, 0, 17}, {2, 211, 0, 18}, {2, 212, 0, 19}}, 0, 0, ""},
      {"218 under automatic range", {{3, 220, 1, 0}, {3, 218, 0, 17}}, 0, 0, ""},
      {"218 under a fixed range", {{3, 220, 0, 0}, {3, 218, 0, 17}}, 218, 17, "Error Upload Chan Method; Error=17 on paramID=218 ("},
      {"210 of a programmed channel", {{2, 208, 2, 0}, {2, 210, 0, 19}}, 210, 19, "Error Upload Chan Method; Error=19 on paramID=210 ("},
      {"an ignored failure before a used one", {{1, 208, 1, 0}, {1, 211, 0, 17}, {1, 206, 0, 21}}, 206, 21,
       "Error Upload Chan Method; Error=21 on paramID=206 ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    // Makes every channel programmed first, so a failure on 210 to 212 is ignored only where the
    // case itself sets 208 to 1.
    for (int n = 1; n <= 4; ++n) fake_.SetValue(0, n, 0, 208, 0, 2, 0);
    for (const auto& [channel, parm, integer, status] : c.items)
      fake_.SetValue(0, channel, 0, parm, 0, integer, static_cast<unsigned long>(status));
    // A leftover error from earlier: it must be gone even when the transfer stores nothing, which
    // is why the ignored cases expect 0 and not 5.
    status_->StoreErrorNr(5);
    EXPECT_EQ(GC::UploadChanMethod(), 28) << "the list answers 28 all the same";
    EXPECT_EQ(status_->StoreErrorNr(), c.storedError);
    if (c.storedError != 0) {
      EXPECT_EQ(status_->StoreParmID(), c.storedParm);
    }
    if (*c.message == '\0') {
      EXPECT_TRUE(recorder_->messages.empty());
    } else {
      ASSERT_EQ(recorder_->messages.size(), 1u);
      // rfind with position 0 tests for a prefix. The text after the opening bracket is left open,
      // and the whole message is printed if the test fails.
      EXPECT_EQ(recorder_->messages[0].first.rfind(c.message, 0), 0u) << recorder_->messages[0].first;
    }
  }
}

// ---- failures leave the method as it was

TEST_F(MethodOnFake, AFailedUploadChangesNoByte) {
  ChannelCfg all;
  configure(true, true, 0, {all, all, all, all});
  distinctMethod();
  // Taken once for all cases, since each of them has to leave the method exactly like this.
  const auto before = methodBytes();
  struct FailCase {
    const char* name;
    std::function<void(fakeclient::Control&)> script;
    std::int32_t status;  // -1: run-time error 6
    bool system;          // the case is the system method's
    // The two texts are read only in the branch for a returned status. Cases ending in a run-time
    // error leave them null, which must never reach the string comparison.
    const char* systemMessage;
    const char* channelMessage;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Negative temperatures have no lower replacement, so -40000 overflows 16 bits, unlike 40000,
  // which becomes 30. A pressure of 1e10 Pa fails although its 1e7 kPa would fit 32 bits. Where
  // the bad value is on channel 4, channels 1 to 3 have good ones that still must not reach the
  // method.
  const std::vector<FailCase> cases = {
      {"short reply", [](fakeclient::Control& f) { f.SetResult("ReadParamList", 1014); }, 1014, false,
       "Error Upload system method; ReadParamList error=1014", "Error Upload Chan Method; ReadParamList error=1014"},
      {"connection gone", [](fakeclient::Control& f) { f.SetResult("ReadParamList", 1006); }, 1006, false,
       "Error Upload system method; ReadParamList error=1006", "Error Upload Chan Method; ReadParamList error=1006"},
      {"column -1e10", [](fakeclient::Control& f) { f.SetValue(0, 4, 0, 202, -1e10, 0, 0); }, -1, false, nullptr, nullptr},
      {"column NaN", [nan](fakeclient::Control& f) { f.SetValue(0, 2, 0, 202, nan, 0, 0); }, -1, false, nullptr, nullptr},
      {"injector -40000", [](fakeclient::Control& f) { f.SetValue(0, 3, 0, 203, -40000.0, 0, 0); }, -1, false, nullptr, nullptr},
      {"initial pressure 1e10", [](fakeclient::Control& f) { f.SetValue(0, 4, 0, 209, 1e10, 0, 0); }, -1, false, nullptr,
       nullptr},
      {"final pressure NaN", [nan](fakeclient::Control& f) { f.SetValue(0, 1, 0, 212, nan, 0, 0); }, -1, false, nullptr,
       nullptr},
      {"inlet set point NaN", [nan](fakeclient::Control& f) { f.SetValue(0, 0, 0, 1, nan, 0, 0); }, -1, true, nullptr,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    // Every value the lists could bring differs from the method's.
    for (int n = 1; n <= 4; ++n) {
      fake_.SetValue(0, n, 0, 208, 0, 2, 0);
      // 208 is left at 2 so that all the pressures are converted, the NaN in 212 included.
      // Everything else becomes 1, so a partly stored reply would change the bytes.
      for (int p = 202; p <= 225; ++p)
        if (p != 208) fake_.SetValue(0, n, 0, p, 1.0, 1, 0);
    }
    for (int p : {1, 4, 5, 6, 7, 10}) fake_.SetValue(0, 0, 0, p, 1.0, 1, 0);
    c.script(fake_);
    if (c.status < 0) {
      try {
        // Only the list with the bad value is uploaded. The other one would succeed and change the
        // method, and the comparison below would then fail for the wrong reason.
        if (c.system) GC::UploadSystemMethod();
        else GC::UploadChanMethod();
        ADD_FAILURE() << "no error";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), RuntimeError::Overflow);
      }
    } else {
      EXPECT_EQ(GC::UploadSystemMethod(), c.status);
      EXPECT_EQ(GC::UploadChanMethod(), c.status);
      EXPECT_EQ(recorder_->messages, (Messages{{c.systemMessage, 0}, {c.channelMessage, 0}}));
    }
    EXPECT_EQ(methodBytes(), before);
  }
}

TEST_F(MethodOnFake, DownloadFailuresAreReported) {
  ChannelCfg all;
  configure(true, true, 0, {all, all, all, all});
  distinctMethod();
  fake_.SetResult("WriteParamList", 1006);
  EXPECT_EQ(GC::DownloadSystemMethod(), 1006);
  EXPECT_EQ(GC::DownloadChanMethod(), 1006);
  EXPECT_EQ(recorder_->messages, (Messages{{"Download System Method; WriteParamList error=1006", 0},
                                           {"Download Channel Method; WriteParamList error=1006", 0}}));
  // A scripted result stays in force until it is cleared, and the next step needs the write call
  // itself to succeed so that a single record can carry the error.
  fake_.ClearResult("WriteParamList");
  recorder_->messages.clear();
  fake_.SetWriteStatus(3, 204, 17);
  // The old 9 has to give way to the new 17, which shows that the download clears the store before
  // it records its own first error.
  status_->StoreErrorNr(9);
  EXPECT_EQ(GC::DownloadChanMethod(), 28);
  EXPECT_EQ(status_->StoreErrorNr(), 17);
  EXPECT_EQ(status_->StoreParmID(), 204);
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Download Channel Method; Error=17 on paramID=204 (", 0), 0u);
  // A pressure that has no 32-bit Pa value fails before anything is sent.
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  // 3000000 kPa is 3000000000 Pa, above the 32-bit maximum of 2147483647. That no list is sent at
  // all shows that every channel is converted before the first record goes out.
  method_->Channel(2)->EgcFinalP(3000000);
  try {
    GC::DownloadChanMethod();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::Overflow);
  }
  EXPECT_EQ(fake_.ListCount(), 0);
}

// ---- solution slots

TEST_F(MethodOnFake, SlotSaveAndLoadSendTheirRecords) {
  status_->StoreErrorNr(5);
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  ASSERT_EQ(GC::DownloadSlotMethod(3, "North field 7"), 0);
  ASSERT_EQ(GC::UploadSlotMethod(3), 0);
  // A name longer than 20 characters, with characters of two UTF-8 bytes: cut after conversion.
  ASSERT_EQ(GC::DownloadSlotMethod(9, "\xc3\x84" "bcdefghijklmnopqrs\xc3\xa9xyz"), 0);
  // Saving takes 21 records, twenty letters and the command 1002. Loading is a single command
  // record, 1003, and is also sent with WriteParamList, so nothing is read here.
  EXPECT_EQ(fake_.calls(), (std::vector<std::string>{"EstablishConnection 0 'Lumbrel'", "WriteParamList h=1 n=21",
                                                     "WriteParamList h=1 n=1", "WriteParamList h=1 n=21"}));
  std::string args;
  for (int i = 0; i < 3; ++i) {
    const std::string path = tmp_.dir() + "/slot" + std::to_string(i) + ".bin";
    std::ofstream(path, std::ios::binary) << fake_.listBytes(i);
    args += " '" + path + "'";
  }
  const std::string out = linktest::run(std::string(PYTHON) + " '" + PARAMLIST_SCRIPT + "'" + args);
  std::string want;
  const std::string name = "North field 7";
  // The name has 13 letters, so positions 14 to 20 are sent as 0 and wipe whatever a longer name
  // left there. The first line carries 78 for the N. The slot number travels in the fourth column.
  for (int k = 1; k <= 20; ++k)
    want += "0 " + std::to_string(k) + " 0 3 1004 0.0 " +
            std::to_string(k <= 13 ? static_cast<unsigned char>(name[static_cast<std::size_t>(k - 1)]) : 0) + " 0\n";
  want += "0 0 0 3 1002 0.0 0 0\n";
  want += "1 0 0 3 1003 0.0 0 0\n";
  // The same name in one byte per letter: C4, the 18 letters b to s and E9 make exactly 20, so xyz
  // falls away. The literal is split after the escape because b to f are hex digits and would be
  // read as part of it.
  const std::string cp = "\xc4" "bcdefghijklmnopqrs\xe9";
  for (int k = 1; k <= 20; ++k)
    want += "2 " + std::to_string(k) + " 0 9 1004 0.0 " +
            std::to_string(static_cast<unsigned char>(cp[static_cast<std::size_t>(k - 1)])) + " 0\n";
  want += "2 0 0 9 1002 0.0 0 0\n";
  EXPECT_EQ(out, want);
  EXPECT_EQ(status_->StoreErrorNr(), 5) << "no slot operation clears the store";

  // Refused by the analyser: reported with the slot texts, the store keeps its first error.
  fake_.SetWriteStatus(0, 1002, 17);
  fake_.SetWriteStatus(0, 1003, 18);
  recorder_->messages.clear();
  EXPECT_EQ(GC::DownloadSlotMethod(3, "x"), 28);
  EXPECT_EQ(GC::UploadSlotMethod(3), 28);
  ASSERT_EQ(recorder_->messages.size(), 2u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Error Download Method Slot; Error=17 on paramID=1002 (", 0), 0u);
  EXPECT_EQ(recorder_->messages[1].first.rfind("Error Upload Method Slot; Error=18 on paramID=1003 (", 0), 0u);
  EXPECT_EQ(status_->StoreErrorNr(), 5);
}

struct NameCase {
  const char* name;
  std::vector<long> codes;  // positions 1..n; the rest 0
  // May be shorter than the codes; positions without an entry get status 0.
  std::vector<long> statuses;
  const char* expected;
  std::int32_t storedParm, storedError;  // after the store was cleared
};

TEST_F(MethodOnFake, SlotNamesAreBuiltFromTheirTwentyRecords) {
  // Letters are taken until a code outside the printable text ends the name, and the record that
  // ends it is not checked for its status: the 17 on the line feed is not stored. A failing letter
  // before the end still goes into the text, but its 19 is stored. Only outer blanks are trimmed,
  // and C4 and E9 come back as two UTF-8 bytes each.
  const std::vector<NameCase> cases = {
      {"H i LF A: the A not looked at", {72, 105, 10, 65}, {0, 0, 17, 18}, "Hi", 0, 0},
      {"a failing letter is kept in the store", {72, 105, 0}, {0, 19, 0}, "Hi", 1004, 19},
      {"codes outside 1-255 end the text there", {65, 300, 66}, {}, "A", 0, 0},
      {"a negative code", {-5, 66}, {}, "", 0, 0},
      {"blanks trimmed around the name", {32, 65, 32, 66, 32}, {}, "A B", 0, 0},
      {"twenty letters, no end", std::vector<long>(20, 90), {}, "ZZZZZZZZZZZZZZZZZZZZ", 0, 0},
      {"code-page letters", {0xC4, 0xE9}, {}, "\xc3\x84\xc3\xa9", 0, 0},
      {"unnamed", {45, 45}, {}, "--", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    for (std::size_t k = 0; k < c.codes.size(); ++k)
      fake_.SetValue(0, k + 1, 4, 1004, 0, c.codes[k], k < c.statuses.size() ? c.statuses[k] : 0);
    // Reading a name does not clear the store, and the store keeps its first error, so the 19 of
    // one case has to be removed by hand before the next.
    status_->StoreErrorNr(0);
    EXPECT_EQ(GC::ReadSlotName(4), c.expected);
    EXPECT_EQ(status_->StoreErrorNr(), c.storedError);
    if (c.storedError != 0) {
      EXPECT_EQ(status_->StoreParmID(), c.storedParm);
    }
  }
  EXPECT_TRUE(recorder_->messages.empty()) << "names are read without a report";

  // The request: 20 records of 1004, positions 1-20, step = slot.
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  GC::ReadSlotName(7);
  const std::string path = tmp_.dir() + "/name.bin";
  std::ofstream(path, std::ios::binary) << fake_.listBytes(0);
  std::string want;
  for (int k = 1; k <= 20; ++k) want += "0 " + std::to_string(k) + " 0 7 1004 0.0 0 0\n";
  EXPECT_EQ(linktest::run(std::string(PYTHON) + " '" + PARAMLIST_SCRIPT + "' '" + path + "'"), want);

  // A list that fails as a whole gives the empty text.
  for (int k = 1; k <= 3; ++k) fake_.SetValue(0, k, 4, 1004, 0, 65, 0);
  // Three good letters are waiting for slot 4, so the empty answer can only come from the failed
  // call.
  fake_.SetResult("ReadParamList", 1014);
  EXPECT_EQ(GC::ReadSlotName(4), "");
}

TEST_F(MethodOnFake, TheNameListHoldsNineSlots) {
  // Module state is per thread: a fresh thread has read no names yet.
  std::thread([] {
    // The range runs past both ends on purpose: numbers below 1 and above 9 give an empty text
    // instead of an error.
    for (std::int16_t i = -1; i <= 10; ++i) EXPECT_EQ(GC::ReadSlotMethodName(i), "") << i;
  }).join();
  status_->StoreErrorNr(6);
  for (int slot = 1; slot <= 9; ++slot) {
    // Slot 1 gets "B1" and slot 9 "J9", so both letters depend on the slot and a name filed under
    // the wrong number is noticed.
    fake_.SetValue(0, 1, slot, 1004, 0, 'A' + slot, 0);
    fake_.SetValue(0, 2, slot, 1004, 0, '0' + slot, 0);
  }
  GC::UploadSlotNameList();
  EXPECT_EQ(fake_.ListCount(), 9);
  for (std::int16_t i = 1; i <= 9; ++i) {
    const std::string want = {static_cast<char>('A' + i), static_cast<char>('0' + i)};
    EXPECT_EQ(GC::ReadSlotMethodName(i), want);
  }
  EXPECT_EQ(GC::ReadSlotMethodName(0), "");
  EXPECT_EQ(GC::ReadSlotMethodName(10), "");
  // Nine successful reads leave an earlier error in place, unlike the method transfers, which
  // clear it.
  EXPECT_EQ(status_->StoreErrorNr(), 6);
}

}  // namespace
