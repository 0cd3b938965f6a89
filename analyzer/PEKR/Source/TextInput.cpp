#include "TextInput.h"

#include "Integrator.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>

namespace {

struct ReadSettings {
  bool reduceNoise = kDefaultReduceNoise;
  bool useRelativeThreshold = kDefaultUseRelativeThreshold;
  bool computeBaselines = kDefaultComputeBaselines;
  INT_FLOAT spikeReduction = kDefaultSpikeReduction;
  INT_FLOAT deltaTime = kDefaultDeltaTime;
};

// Reads one "PAR key value" item; false on a read error.
bool readSetting(std::istream& in, std::ostream& echo, ReadSettings& s) {
  std::string key;
  if (!(in >> key)) return false;
  if (key == "RDN" || key == "URT" || key == "CBL") {
    int v;
    if (!(in >> v)) return false;
    if (key == "RDN") {
      s.reduceNoise = v == 1;
      echo << " Noise reduction : " << v << '\n';
    } else if (key == "URT") {
      s.useRelativeThreshold = v == 1;
      echo << " Use relative threshold : " << v << '\n';
    } else {
      s.computeBaselines = v == 1;
      echo << " Compute baselines : " << v << '\n';
    }
  } else if (key == "SPK" || key == "DT") {
    INT_FLOAT v;
    if (!(in >> v)) return false;
    if (key == "SPK") {
      s.spikeReduction = v;
      echo << " Spike reduction : " << v << '\n';
    } else if (std::isfinite(v) && v > 0) {
      s.deltaTime = v;
      echo << " Delta T : " << v << '\n';
    } else {
      // Every time-to-sample conversion divides by it; the analyser substitutes the same default.
      echo << " Delta T : " << v << " is not above 0, using " << kDefaultDeltaTime << '\n';
    }
  } else {
    echo << " Unknown key : " << key << '\n';
  }
  return true;
}

// Reads one "EVT id time kind value" item into `events`; false on a read error. An event whose id and
// time were read stays, with value 0 and state off unless its kind gave them.
bool readEvent(std::istream& in, std::ostream& echo, std::vector<INT_EVENT>& events) {
  INT_EVENT evt{};
  if (!(in >> evt.id >> evt.time)) return false;
  echo << " id:" << evt.id << " time:" << evt.time;
  events.push_back(evt);
  std::string kind;
  if (!(in >> kind)) {
    echo << '\n';
    return false;
  }
  if (kind == "VAL") {
    if (!(in >> events.back().value)) return false;
    echo << " value:" << events.back().value << '\n';
  } else if (kind == "ONOFF") {
    int state;
    if (!(in >> state)) return false;
    events.back().on = state == 1;
    echo << " ON/OFF:" << state << '\n';
  } else {
    echo << " Unknown key : " << kind << '\n';
  }
  return true;
}

}  // namespace

INT_PARAMETERS* CreateParametersFromFile(const std::string& fileName, std::ostream& echo) {
  std::ifstream in(fileName);
  if (!in) return nullptr;
  ReadSettings settings;
  std::vector<INT_EVENT> events;
  std::string token;
  while (in >> token) {
    bool ok = true;
    if (token == "EVT") {
      ok = readEvent(in, echo, events);
    } else if (token == "PAR") {
      ok = readSetting(in, echo, settings);
    } else {
      echo << " Unknown key : " << token << '\n';
    }
    if (!ok) break;
  }
  INT_PARAMETERS* params = Alloc_Parameters(static_cast<int>(events.size()));
  for (std::size_t i = 0; i < events.size(); ++i) params->events[i] = events[i];
  params->ReduceNoise = settings.reduceNoise;
  params->UseRelativeThreshold = settings.useRelativeThreshold;
  params->ComputeBaselines = settings.computeBaselines;
  params->SpikeReduction = settings.spikeReduction;
  params->DeltaTime = settings.deltaTime;
  params->DeadTime = 0;
  params->PeakSat_Min = 0;
  params->PeakSat_Max = 0;
  return params;
}

INT_PARAMETERS* CreateParametersFromFile(const std::string& fileName) {
  return CreateParametersFromFile(fileName, std::cout);
}

int TSignalReader::ReadFile(const std::string& fileName) {
  Signal.clear();
  _size = 0;
  std::ifstream in(fileName);
  if (!in) return -1;
  long long count = 0;
  if (!(in >> count)) return 0;
  // The count is only an upper bound: the size is what the file really holds, so a short file
  // never leaves samples undefined and a huge count allocates nothing in advance.
  const long long limit = std::min<long long>(count, std::numeric_limits<int32_t>::max());
  INT_FLOAT v;
  while (static_cast<long long>(Signal.size()) < limit && in >> v) Signal.push_back(v);
  _size = static_cast<int32_t>(Signal.size());
  return 0;
}

TEventReader& TEventReader::operator<<(std::istream& in) {
  ReadEvents(in);
  return *this;
}

void TEventReader::ReadEvents(std::istream& in) {
  while (ReadNextEvent(in)) {
  }
}

bool TEventReader::ReadNextEvent(std::istream& in) {
  std::string token;
  in >> token;
  if (!in) return false;
  std::cout << token << "  --  ";
  return true;
}
