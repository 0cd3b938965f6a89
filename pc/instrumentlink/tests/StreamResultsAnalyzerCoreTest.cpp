// The stream results upload through the real client library after one analysis on AnalyzerCore with
// its simulators and a relay stream selector: the test gas of the energy-metering replay configured
// first and single runs put on stream 2 (so the run has a stream position, components and calorific
// values), the run-end results upload through the application front, then the run's stream and
// stream 3. Every list answers 0; the run's stream carries the run's own values
// (those the replay stream_results.py compares), each stream value is what a single read of it gives,
// and stream 3, which never ran, reads 0 throughout.
#include "AnalyzerCoreTestSupport.h"
#include "AnyAppModule.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "StreamResults.h"

#include "OneAnalysis.h"
#include "StreamSelectorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace streamlive {

using namespace std::chrono_literals;

constexpr int kRunStream = 2;

// The replay's own configuration of the test gas (energy_results.configure_test_gas) and its manual
// stream, as a controller.
void configureTestGas(int port) {
  const std::string transfers = testsupport::sourcePath("analyzer/ISRV/tests/transfers");
  const std::string script = "import sys\n"
                             "sys.path.insert(0, '" + transfers + "')\n"
                             "import transfer as t, energy_results as e\n"
                             "s = t.Session()\n"
                             "e.configure_test_gas(s)\n"
                             "s.write_param('manual stream', 62, " + std::to_string(kRunStream) + ")\n"
                             "print('test gas configured')\n";
  testsupport::ChildProcess py({"/usr/bin/python3", "-B", "-c", script, std::to_string(port),
                                testsupport::sourcePath("analyzer/Inst/tests"), "0"});
  ASSERT_TRUE(py.wait(30s)) << py.out() << py.err();
  ASSERT_EQ(py.exitCode(), 0) << py.out() << py.err();
}

struct Read {
  std::int32_t status = -1;
  double real = 0;
  std::int32_t integer = 0;
};
Read readOne(std::int32_t parm, std::int32_t channel = 0, std::int32_t step = 0) {
  Read r;
  r.status = ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, channel, step, parm, r.real, r.integer);
  return r;
}

TEST(StreamResultsAfterOneAnalysis, RunStreamCarriesTheRunAndStream3ReadsZero) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  root.prepare("/var/halvex/trace.txt");
  ASSERT_NO_FATAL_FAILURE(configureSelector(root, SYS_STREAMER_TYPE_RELAYS_e));
  ASSERT_NO_FATAL_FAILURE(analysis.startSimulators());
  ASSERT_NO_FATAL_FAILURE(analysis.prepareMethod());
  auto core = analysis.core();
  ASSERT_TRUE(core->waitForOutput("Started reactor task", 20s)) << core->out() << core->err();
  // Operational first: a configuration written before would be taken, a run asked for would not.
  ASSERT_TRUE(core->waitForOutput("DataStreamStopRun.", 20s)) << core->err();
  ASSERT_NO_FATAL_FAILURE(configureTestGas(ports.port(6120)));
  const long before = testsupport::OneAnalysis::fileSize(root.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);

  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(root));
  {
    auto instrument = createObject<IInstrument>();
    auto recorder = std::make_shared<linktest::MessageRecorder>();
    instrument->Events().advise(recorder);
    coretest::overLoopback(instrument->DConfig());
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(1), 0);
    ASSERT_EQ(GC::UploadConfig(true, true), 0);
    const AnyApp::StreamGates gates = AnyApp::FirmwareStreamGates();
    EXPECT_TRUE(gates.net && gates.massMol && gates.iso2016) << instrument->DConfig()->InstrInfo()->MPUFirmware();

    // The run-end upload leaves every peak's component index.
    EXPECT_EQ(instrument->IAnyApp()->ReadAnyAppResults(), 0);
    const auto s = AnyApp::GetSampleResults();
    const auto em = AnyApp::GetEMResults();
    const auto iso = em->ISO();
    const auto btu = em->BTU();
    const Read alarms = readOne(2029);
    ASSERT_EQ(alarms.status, 0);
    AnyApp::GetAnyApp()->AlarmTotalComp(static_cast<std::int16_t>(alarms.integer));
    const Read position = readOne(2205);
    ASSERT_EQ(position.status, 0);
    const std::int32_t stream = position.integer;
    EXPECT_EQ(stream, kRunStream);
    std::vector<int> withComponent;
    for (int p = 0; p < s->TotalPeaks(); ++p)
      if (s->Peak(p)->PeakIndexInNormMethod() > 0) withComponent.push_back(p);
    ASSERT_FALSE(withComponent.empty()) << "no peak with a component";
    recorder->messages.clear();

    // Targets of some stream values with the run's own number for the same quantity.
    struct SameAsRun {
      std::int32_t streamParm, runParm;
      std::function<double()> got;
    };
    const std::vector<SameAsRun> sameAsRun = {
        {2418, 2217, [&] { return s->StreamTotalESTD(); }},
        {2404, 2262, [&] { return em->StreamCompressibility(); }},
        {2405, 2265, [&] { return em->StreamWobbe(); }},
        {2406, 2266, [&] { return iso->StreamHs_r(); }},
        {2407, 2267, [&] { return iso->StreamHi_r(); }},
        {2408, 2268, [&] { return btu->StreamGas_density_r_act(); }},
        {2409, 2269, [&] { return iso->StreamRelDens_r(); }},
        {2410, 2271, [&] { return iso->StreamWobbeInferior(); }},
        {2423, 2263, [&] { return em->StreamMolarMass(); }},
        {2427, 2313, [&] { return em->StreamCompressibility_satu(); }},
        {2428, 2315, [&] { return em->StreamWobbe_satu(); }},
        {2429, 2314, [&] { return em->StreamMolarMass_satu(); }},
        {2430, 2341, [&] { return iso->StreamHs_i(); }},
        {2431, 2342, [&] { return iso->StreamHi_i(); }},
        {2432, 2337, [&] { return iso->StreamHs_mol(); }},
        {2433, 2338, [&] { return iso->StreamHi_mol(); }},
        {2434, 2333, [&] { return iso->StreamHs_mass(); }},
        {2435, 2334, [&] { return iso->StreamHi_mass(); }},
        {2476, 2325, [&] { return iso->StreamHs_r_satu(); }},
        {2477, 2326, [&] { return iso->StreamHi_r_satu(); }},
        {2491, 2378, [&] { return em->StreamWobbe_dry_ideal(); }},
        {2492, 2379, [&] { return em->StreamWobbe_satu_ideal(); }},
        {2493, 2380, [&] { return em->StreamWobbe_dry_inf_ideal(); }},
        {2494, 2381, [&] { return em->StreamWobbe_satu_inf_ideal(); }},
    };

    // The run's stream.
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream), 0);
    EXPECT_TRUE(recorder->messages.empty()) << recorder->messages[0].first;
    EXPECT_EQ(s->SpecificStream(), stream);
    EXPECT_GT(iso->StreamHs_r(), 0.0);
    for (const SameAsRun& v : sameAsRun) {
      SCOPED_TRACE(v.streamParm);
      const Read single = readOne(v.streamParm, stream);
      const Read ofRun = readOne(v.runParm);
      ASSERT_EQ(single.status, 0);
      EXPECT_EQ(v.got(), single.real);
      EXPECT_EQ(v.got(), ofRun.real);
    }
    for (int p : withComponent) {
      SCOPED_TRACE(p);
      const std::int16_t c = s->Peak(p)->PeakIndexInNormMethod();
      EXPECT_EQ(s->Peak(p)->StreamUnnormConc(), readOne(2400, stream, c).real);
      EXPECT_EQ(s->Peak(p)->StreamNormConc(), readOne(2401, stream, c).real);
      EXPECT_EQ(s->Peak(p)->StreamUnnormConc(), readOne(2232, 0, c).real);
      EXPECT_EQ(s->Peak(p)->StreamNormConc(), readOne(2233, 0, c).real);
    }
    EXPECT_GT(s->Peak(withComponent[0])->StreamNormConc(), 0.0);

    // Stream 3 never ran: every value 0.
    if (stream != 3) {
      EXPECT_EQ(AnyApp::UploadStreamSpecificResults(3), 0);
      EXPECT_TRUE(recorder->messages.empty()) << recorder->messages[0].first;
      EXPECT_EQ(s->SpecificStream(), 3);
      for (const SameAsRun& v : sameAsRun) EXPECT_EQ(v.got(), 0.0) << v.streamParm;
      for (int p : withComponent) {
        EXPECT_EQ(s->Peak(p)->StreamUnnormConc(), 0.0) << p;
        EXPECT_EQ(s->Peak(p)->StreamNormConc(), 0.0) << p;
      }
      EXPECT_FALSE(s->StreamAlarmStatus());
    }
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  pc.leave();
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
}

}  // namespace streamlive
}  // namespace
