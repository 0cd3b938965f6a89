#pragma once
// The stream results upload's checks after one analysis on AnalyzerCore, for the live test that makes
// the run: before it, a relay stream selector in the parameter database and single runs put on
// stream 2 (the analyser keeps stream results only for a run with a stream position); after it, the
// run's stream and stream 3. Every list answers 0; the run's stream carries the run's own values (those
// the replay stream_results.py compares), each stream value is what a single read of it gives, and
// stream 3, which never ran, reads 0 throughout.
#include "AnalyzerCoreTestSupport.h"
#include "AnyAppModule.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "StreamResults.h"

#include "OneAnalysis.h"
#include "StreamSelectorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace streamlive {

using namespace std::chrono_literals;

constexpr int kRunStream = 2;

// The stream selector, written into the root's parameter database before AnalyzerCore first starts.
inline void configureStreams(const testsupport::TempRoot& root) {
  root.prepare("/var/halvex/trace.txt");
  configureSelector(root, SYS_STREAMER_TYPE_RELAYS_e);
}

// Single runs on kRunStream, as the replay's controller puts them (stream_results.py).
inline void putRunsOnTheStream(int port) {
  const std::string transfers = testsupport::sourcePath("analyzer/ISRV/tests/transfers");
  const std::string script = "import sys\n"
                             "sys.path.insert(0, '" + transfers + "')\n"
                             "import transfer as t\n"
                             "t.Session().write_param('manual stream', 62, " + std::to_string(kRunStream) + ")\n"
                             "print('runs on the stream')\n";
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
inline Read readOne(std::int32_t parm, std::int32_t channel = 0, std::int32_t step = 0) {
  Read r;
  r.status = ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, channel, step, parm, r.real, r.integer);
  return r;
}

// On a session connected to an analyser whose last run was on stream kRunStream (putRunsOnTheStream), with
// the run-end results upload done (every peak's component index known) and the firmware uploaded:
// the run's stream and stream 3 through the stream upload.
inline void checkStreamUploads(const ComRef<IInstrument>& instrument, linktest::MessageRecorder& recorder) {
  const AnyApp::StreamGates gates = AnyApp::FirmwareStreamGates();
  EXPECT_TRUE(gates.net && gates.massMol && gates.iso2016) << instrument->DConfig()->InstrInfo()->MPUFirmware();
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
  recorder.messages.clear();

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

  // The run's stream: every list answers 0 with the run's values, as single reads give them.
  EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream), 0);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].first;
  EXPECT_EQ(s->SpecificStream(), stream);
  EXPECT_GT(iso->StreamHs_r(), 30.0);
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
  EXPECT_EQ(AnyApp::UploadStreamSpecificResults(3), 0);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].first;
  EXPECT_EQ(s->SpecificStream(), 3);
  for (const SameAsRun& v : sameAsRun) EXPECT_EQ(v.got(), 0.0) << v.streamParm;
  for (int p : withComponent) {
    EXPECT_EQ(s->Peak(p)->StreamUnnormConc(), 0.0) << p;
    EXPECT_EQ(s->Peak(p)->StreamNormConc(), 0.0) << p;
  }
  EXPECT_FALSE(s->StreamAlarmStatus());
}

}  // namespace streamlive
