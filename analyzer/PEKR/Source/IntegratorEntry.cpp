// The plain entry points and the allocation and release of the records they exchange.
#include "Integrator.h"

#include "IntegrationManager.h"
#include "Recycling.h"
#include "ResultRecords.h"
#include "WaveletSmoothing.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

constexpr std::size_t kCodeRoom = 8;  // the longest code the engine writes is "FB|VV"

// Room for at least `wanted` entries (one at least, so that no array of a record is null).
template <class T>
void ensureRoom(T*& array, std::size_t& room, std::size_t wanted) {
  wanted = std::max<std::size_t>(wanted, 1);
  if (room >= wanted && array != nullptr) return;
  delete[] array;
  array = nullptr;
  room = 0;
  array = new T[wanted];
  room = wanted;
}

// A result record with its arrays, which may have room for more entries than the record uses. A
// standard-layout struct with the record first, so the caller's pointer is the block's.
struct ResultBlock {
  INT_RESULTS res;
  std::size_t peakRoom, lineRoom, thresholdRoom;
  INT_RESULT_PEAK* peaks;
  INT_RESULT_LINE* lines;
  INT_RESULT_AUTOTHRESHOLD* thresholds;
  char* codes;  // kCodeRoom characters per peak

  std::size_t room() const { return peakRoom + lineRoom + thresholdRoom; }
  bool ownsCode(const char* code) const {
    return codes != nullptr && code >= codes && code < codes + peakRoom * kCodeRoom;
  }
};
static_assert(std::is_standard_layout<ResultBlock>::value, "the record must start its block");

ResultBlock* newBlock() { return new ResultBlock{}; }

void deleteBlock(ResultBlock* b) {
  if (b == nullptr) return;
  delete[] b->peaks;
  delete[] b->lines;
  delete[] b->thresholds;
  delete[] b->codes;
  delete b;
}

struct BlockDeleter {
  void operator()(ResultBlock* b) const { deleteBlock(b); }
};
using BlockPtr = std::unique_ptr<ResultBlock, BlockDeleter>;

ResultBlock* blockOf(INT_RESULTS* res) { return reinterpret_cast<ResultBlock*>(res); }
const ResultBlock* blockOf(const INT_RESULTS* res) { return reinterpret_cast<const ResultBlock*>(res); }

// The thread's last released block, waiting for its next record.
struct KeptBlock : recycling::PerThread<KeptBlock> {
  ResultBlock* block = nullptr;
  ~KeptBlock() {
    markGone();
    deleteBlock(block);
  }
};

}  // namespace

char* ResultCodeRoom(INT_RESULTS* res, int32_t peak, std::size_t chars) {
  ResultBlock* b = blockOf(res);
  if (chars > kCodeRoom || peak < 0 || static_cast<std::size_t>(peak) >= b->peakRoom || b->codes == nullptr ||
      res->Peaks != b->peaks)
    return nullptr;
  return b->codes + static_cast<std::size_t>(peak) * kCodeRoom;
}

void ReleaseResultCode(const INT_RESULTS* res, char* code) {
  if (!blockOf(res)->ownsCode(code)) Free_String(code);
}

INT_RESULTS* Integrate(INT_SIGNAL signal, int signalsize, INT_PARAMETERS* params) {
  FPUcw guard(kIntegratorFPUcw);
  TIntegration_Manager_Cstruct manager(signal, signalsize, params);
  manager.integrate();
  const TInternalIntegrator& eng = manager.FIntegrator;
  INT_RESULTS* res = Alloc_Results(static_cast<int>(eng.FCandidLines.size()), static_cast<int>(eng.FCandidPeaks.size()),
                                   static_cast<int>(eng.AutoThresholdResults.size()));
  try {
    manager.FillResults(res);
  } catch (...) {
    Free_Results(res);
    throw;
  }
  return res;
}

void Smooth(INT_SIGNAL signal, int size, INT_SIGNAL smoothed, INT_FLOAT factor) {
  INT_FLOAT noise = 0;
  SmoothWithWaveletsProc(signal, size, smoothed, factor, noise);
}

INT_RESULTS* Alloc_Results(int NbLines, int NbPeaks, int NbAutoThreshold) {
  const std::size_t nLines = static_cast<std::size_t>(std::max(NbLines, 0));
  const std::size_t nPeaks = static_cast<std::size_t>(std::max(NbPeaks, 0));
  const std::size_t nThresholds = static_cast<std::size_t>(std::max(NbAutoThreshold, 0));
  BlockPtr b;
  if (KeptBlock* kept = KeptBlock::mine()) {
    b.reset(kept->block);
    kept->block = nullptr;
  }
  if (b == nullptr) b.reset(newBlock());
  ensureRoom(b->lines, b->lineRoom, nLines);
  ensureRoom(b->thresholds, b->thresholdRoom, nThresholds);
  if (b->peakRoom < std::max<std::size_t>(nPeaks, 1) || b->codes == nullptr) {
    delete[] b->codes;
    b->codes = nullptr;
    ensureRoom(b->peaks, b->peakRoom, nPeaks);
    b->codes = new char[b->peakRoom * kCodeRoom];
  }
  // Records are value-initialised: every number 0 and every code null, so nothing is read undefined.
  std::fill_n(b->peaks, nPeaks, INT_RESULT_PEAK{});
  std::fill_n(b->lines, nLines, INT_RESULT_LINE{});
  std::fill_n(b->thresholds, nThresholds, INT_RESULT_AUTOTHRESHOLD{});
  INT_RESULTS& res = b->res;
  res = INT_RESULTS{};
  res.NumberOfLines = static_cast<int32_t>(nLines);
  res.NumberOfPeaks = static_cast<int32_t>(nPeaks);
  res.NumberOfThresholds = static_cast<int32_t>(nThresholds);
  res.Peaks = b->peaks;
  res.Lines = b->lines;
  res.AutoThresholds = b->thresholds;
  return &b.release()->res;
}

void Free_Results(INT_RESULTS* res) {
  if (res == nullptr) return;
  BlockPtr b(blockOf(res));
  // Codes and arrays a caller put in place of the record's own are released as they always were.
  if (res->Peaks != nullptr) {
    for (int32_t i = 0; i < res->NumberOfPeaks; ++i) ReleaseResultCode(res, res->Peaks[i].code);
    if (res->Peaks != b->peaks) delete[] res->Peaks;
  }
  if (res->Lines != b->lines) delete[] res->Lines;
  if (res->AutoThresholds != b->thresholds) delete[] res->AutoThresholds;
  res->Peaks = nullptr;
  res->Lines = nullptr;
  res->AutoThresholds = nullptr;
  // The thread keeps the larger of its kept block and this one.
  KeptBlock* kept = KeptBlock::mine();
  if (kept == nullptr) return;
  if (kept->block == nullptr || kept->block->room() < b->room()) {
    deleteBlock(kept->block);
    kept->block = b.release();
  }
}

INT_PARAMETERS* Alloc_Parameters(int NbEvents) {
  INT_PARAMETERS* params = new INT_PARAMETERS();
  params->NumberOfEvents = NbEvents;
  if (NbEvents > 0) {
    try {
      params->events = new INT_EVENT[static_cast<std::size_t>(NbEvents)]();
    } catch (...) {
      delete params;
      throw;
    }
  }
  return params;
}

void Free_Parameters(INT_PARAMETERS* params) {
  if (params == nullptr) return;
  delete[] params->events;
  delete params;
}

char* Alloc_String(int NbChar) {
  char* s = new char[static_cast<std::size_t>(std::max(NbChar, 1))];
  s[0] = '\0';
  return s;
}

void Free_String(char* astr) { delete[] astr; }

void Integration_Event_List(INT_EVENT_INFO*& evtlist, int& nbevts) {
  TIntegrationEventsFactory factory;
  nbevts = factory.NumberOfEvents();
  evtlist = new INT_EVENT_INFO[static_cast<std::size_t>(nbevts)]();
  try {
    for (int i = 0; i < nbevts; ++i) {
      evtlist[i].name = new char[TIntegrationEvent::kNameSize]();
      evtlist[i].shortname = new char[TIntegrationEvent::kShortNameSize]();
    }
  } catch (...) {
    Free_Event_List(evtlist, nbevts);
    evtlist = nullptr;
    nbevts = 0;
    throw;
  }
  factory.DumpIntoEventList(evtlist);
}

void Free_Event_List(INT_EVENT_INFO* evtlist, int nbevts) {
  if (evtlist == nullptr) return;
  for (int i = 0; i < nbevts; ++i) {
    delete[] evtlist[i].name;
    delete[] evtlist[i].shortname;
  }
  delete[] evtlist;
}
