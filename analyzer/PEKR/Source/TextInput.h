#pragma once
// Readers of the integrator's text formats, for running it outside the analyser.
#include "IntegrationEvents.h"
#include "IntegratorRecords.h"
#include "OwningList.h"

#include <iosfwd>
#include <string>
#include <vector>

// Settings a parameter file does not give: those of a freshly preset method.
constexpr bool kDefaultReduceNoise = true;
constexpr bool kDefaultUseRelativeThreshold = true;
constexpr bool kDefaultComputeBaselines = true;
constexpr INT_FLOAT kDefaultSpikeReduction = 1.0;
constexpr INT_FLOAT kDefaultDeltaTime = 1.0 / 6000;  // 0.01 s in minutes

// Reads "EVT id time VAL value | ONOFF state" and "PAR key value" tokens. Each item read is echoed on `echo`.
// Null when the file cannot be opened; release the record with Free_Parameters.
INT_PARAMETERS* CreateParametersFromFile(const std::string& fileName, std::ostream& echo);
INT_PARAMETERS* CreateParametersFromFile(const std::string& fileName);

// Reads a signal file: the number of samples, then the samples.
class TSignalReader {
 public:
  // 0 when the file was read (possibly short: _size holds what was read), -1 when it cannot be opened.
  int ReadFile(const std::string& fileName);

  int32_t _size = 0;
  std::vector<INT_FLOAT> Signal;
};

// Echoes the whitespace-delimited tokens of a stream on standard output; builds no event.
class TEventReader {
 public:
  TEventReader& operator<<(std::istream& in);
  void ReadEvents(std::istream& in);
  bool ReadNextEvent(std::istream& in);

  OwningList<TIntegrationEvent> _EventList;
};
