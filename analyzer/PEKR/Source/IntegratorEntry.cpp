// The plain entry points and the allocation and release of the records they exchange.
#include "Integrator.h"

#include "IntegrationManager.h"
#include "WaveletSmoothing.h"

#include <algorithm>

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
  // Records are value-initialised: every number 0 and every code null, so nothing is read undefined.
  INT_RESULTS* res = new INT_RESULTS();
  res->NumberOfLines = std::max(NbLines, 0);
  res->NumberOfPeaks = std::max(NbPeaks, 0);
  res->NumberOfThresholds = std::max(NbAutoThreshold, 0);
  try {
    res->Peaks = new INT_RESULT_PEAK[static_cast<std::size_t>(res->NumberOfPeaks)]();
    res->Lines = new INT_RESULT_LINE[static_cast<std::size_t>(res->NumberOfLines)]();
    res->AutoThresholds = new INT_RESULT_AUTOTHRESHOLD[static_cast<std::size_t>(res->NumberOfThresholds)]();
  } catch (...) {
    Free_Results(res);
    throw;
  }
  return res;
}

void Free_Results(INT_RESULTS* res) {
  if (res == nullptr) return;
  if (res->Peaks != nullptr) {
    for (int32_t i = 0; i < res->NumberOfPeaks; ++i) Free_String(res->Peaks[i].code);
    delete[] res->Peaks;
  }
  delete[] res->Lines;
  delete[] res->AutoThresholds;
  delete res;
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
