// The chromatogram data stream: samples read from the client library's ring, each run's start and
// end found, and the used channels' points handed to the workbench.
#include "EventHandler.h"
#include "EventHandlerDetail.h"

#include "ClientLibrary.h"
#include "DetectorData.h"
#include "GCCommands.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

namespace EventHandler {

namespace {

constexpr int kChannels = 4;
constexpr std::int32_t kSamplesPerSecond = 100;
// A run joined while under way must have more than this many samples (10 s) still to come.
constexpr std::int64_t kJoinMargin = 1000;
// Counted once per ReadDataStream call that gets nothing, not per read, so the time it spans
// depends on how often the caller polls.
constexpr std::int32_t kEmptyReadsToEnd = 20;
// A monitor run restarts after 15 minutes.
constexpr std::int32_t kMonitorSamples = 90000;

// Carried from one ReadDataStream call to the next. buffered counts the points waiting in
// detector; delivered counts those taken out of it since the run began, including points dropped
// for lying past the channel's own run time.
struct StreamState {
  ComRef<CInstrDetectorData> detector;
  std::array<std::int32_t, kChannels> buffered{};
  std::array<std::int64_t, kChannels> delivered{};
  std::int32_t runSamples = 0;
  std::int32_t emptyReads = 0;
  bool joined = false;
  std::array<std::int32_t, kPointsPerCall> send{};
};
StreamState& stream() {
  thread_local StreamState s;
  return s;
}

using detail::needed;

bool takeSample(std::uint32_t values[kChannels], std::uint32_t& sequence) {
  std::int32_t valid[kChannels] = {};
  return ClientLibrary::DataStreamRead(ClientLibrary::DataStreamHandle(), values, valid, sequence) == 0;
}

}  // namespace

void ResetDataStreamState() { stream() = StreamState(); }

// Reads and discards until a read fails, so that samples left over from an ended run do not reach
// the next ReadDataStream call.
void DrainDataStream() {
  std::uint32_t values[kChannels];
  std::uint32_t sequence = 0;
  while (takeSample(values, sequence)) {
  }
}

std::int16_t ReadDataStream(const CEvent& event) {
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  StreamState& s = stream();
  if (!s.detector) s.detector = createObject<CInstrDetectorData>();

  bool used[kChannels];
  for (int c = 0; c < kChannels; ++c) used[c] = config->Channel(c + 1)->IsUsed();

  std::int32_t count = 0;
  bool taken = false;
  do {
    std::uint32_t values[kChannels] = {};
    std::uint32_t sequence = 0;
    taken = takeSample(values, sequence);
    // 64-bit: a run time near the 32-bit limit must not wrap into a small or negative bound.
    const std::int64_t runLength = static_cast<std::int64_t>(app->LongestChanRunTime()) * kSamplesPerSecond;

    // Sequence 0 starts a run even while another is under way. A later number joins only when
    // neither run flag is set: with a longest run time of 600 s the bound is 60000 - 1000, so
    // sequence 58999 joins and 59000 does not.
    const bool newRun =
        taken && (sequence == 0 || (!app->FirstRunDataDetected() && !app->EndOfRunDected() &&
                                    static_cast<std::int64_t>(sequence) < runLength - kJoinMargin));
    if (newRun) {
      s.joined = sequence != 0;
      // A monitor run keeps its counters here, so runSamples goes on growing towards
      // kMonitorSamples when sequence 0 comes round again.
      if (!app->MonitorRun()) {
        app->RequestToClearTeeChart(255);
        s.buffered.fill(0);
        s.delivered.fill(0);
        s.emptyReads = 0;
        s.runSamples = 0;
      }
      app->RunDataCnt(0);
      app->FirstRunDataDetected(true);
      app->StartOfRunDetected(true);
    }

    // Samples outside a run are dropped without raising count, so the loop reads on through them
    // until the ring is empty or a run begins.
    if (taken && app->FirstRunDataDetected()) {
      s.emptyReads = 0;
      ++s.runSamples;
      for (int c = 0; c < kChannels; ++c) {
        if (!used[c]) continue;
        std::int32_t& n = s.buffered[static_cast<std::size_t>(c)];
        if (n >= CChannelDetectorData::kSamples) continue;
        s.detector->Channel(c + 1)->Data(n, static_cast<std::int32_t>(values[c]));
        ++n;
      }
      ++count;
    }

    bool timedOut = false;
    // True at most once per call, because the empty read that leads here also ends the loop. A
    // sample taken during a run sets emptyReads back, so only consecutive empty calls add up.
    if (count == 0 && !app->EndOfRunDected() && app->FirstRunDataDetected()) {
      if (++s.emptyReads >= kEmptyReadsToEnd) {
        timedOut = true;
        s.emptyReads = 0;
      }
    }

    // Only a run under way can end.
    if (!app->MonitorRun() && app->FirstRunDataDetected() && (s.runSamples >= runLength || timedOut)) {
      // A joined run lacks its beginning and is flagged to be skipped. Its runSamples started at 0
      // on joining: joined at sequence 5000 of 60000, only 55000 samples follow, and it is the
      // empty reads that end it.
      if (s.joined) {
        app->EndOfRunSkipRun(true);
        s.joined = false;
      }
      app->EndOfRunDected(true);
      app->FirstRunDataDetected(false);
      status->CurrentRunTime(0);
      s.runSamples = 0;
      DrainDataStream();
    }
  } while (taken && count < kPointsPerCall && !app->EndOfRunDected());

  if (app->MonitorRun() && s.runSamples > kMonitorSamples) {
    s.runSamples = 0;
    GC::CommandStopMonitor();
    GC::CommandStartMonitor();
  }

  for (int c = 0; c < kChannels; ++c) {
    const auto k = static_cast<std::size_t>(c);
    if (!used[c] || s.buffered[k] == 0) continue;
    const std::int64_t channelLength = static_cast<std::int64_t>(method->Channel(c + 1)->Runtime()) * kSamplesPerSecond;
    const auto data = s.detector->Channel(c + 1);
    std::int32_t copied = 0;
    // delivered advances for dropped points too, so a 300 s channel passes on its first 30000
    // points and nothing more while a longer channel continues. send has room for kPointsPerCall
    // points, hence buffered must be back at 0 before the next call.
    for (std::int32_t i = 0; i < s.buffered[k]; ++i) {
      if (s.delivered[k] < channelLength) s.send[static_cast<std::size_t>(copied++)] = data->Data(i);
      ++s.delivered[k];
    }
    if (copied > 0) RaiseAddChromDataPoint(event, c + 1, copied, s.send);
    s.buffered[k] = 0;
  }
  return static_cast<std::int16_t>(count);
}

}  // namespace EventHandler
