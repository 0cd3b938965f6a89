// Bytes as a -Q and a -C file: parsed as the sections parse files, then downloaded over the
// recording client (every request answered 0).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "RecordingClient.h"
#include "SecTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
  (void)quiet;
  const char* text = reinterpret_cast<const char*>(data);
  recording::reset();
  {
    SecSequenceTbl sequence;
    sequence.init(nullptr, 1);
    sequence.parseText(text, size);
    sequence.writeGC();
  }
  recording::reset();
  {
    SecCalibTbl calibration;
    calibration.init(nullptr, 1);
    calibration.parseText(text, size);
    calibration.writeGC();
  }
  return 0;
}
