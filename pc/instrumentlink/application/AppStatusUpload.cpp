// The status upload of module AnyApp: the data-available counter and the digital-input states.
#include "AnyAppModule.h"
#include "AppResultsUpload.h"
#include "MainServer.h"
#include "ResultListRead.h"

namespace AnyApp {

namespace {

using namespace upload;

constexpr const char* kStatusOperation = "Upload Application Status";

enum : std::uint32_t { pStatusInputTotal = 2000, pStatusCounter = 2202, pStatusInput = 2207 };

}  // namespace

// Works in two reads, because the number of digital inputs is known only after the first. That
// read fetches the counter and the total; the second asks for one state per input. A missing
// status object throws before anything is requested.
std::int32_t UploadApplicationStatus() {
  const auto status = Required(GetAnyAppStatus(), "AnyApp");
  RequestedList list;
  list.Begin();
  list.Add(pStatusCounter);
  list.Add(pStatusInputTotal);
  int inputs = 0;
  std::int32_t first = 0;
  std::int32_t result = list.Read(
      [&](const Request& asked, const ParamList& r, GC::Staging& s) {
        const std::int32_t iv = r.intvalue;
        if (asked.parmId == pStatusCounter)
          s.Store([=] { status->AnalysisCounter(iv < 0 ? 0 : iv); });
        else
          // 32767 and above name no count; of a count, as many inputs as the status object holds.
          inputs = ClampCount(WithinOrZero(iv, 0, 32676), kMaxDigitalInputs);
      },
      kStatusOperation);
  GC::KeepFirst(first, result);
  // Zero here skips the second read, even if the callback had already set a count.
  if (!served(result)) inputs = 0;

  if (inputs > 0) {
    // Reuses the list, which now holds at most 16 requests, far below the 199 limit.
    list.Begin();
    for (int n = 1; n <= inputs; ++n) list.Add(pStatusInput, static_cast<std::uint32_t>(n));
    result = list.Read(
        [&](const Request& asked, const ParamList& r, GC::Staging& s) {
          const bool flag = IsSet(r);
          // Channels count from 1 and the status object's index from 0, so channel 1 sets input 0
          // and channel 16 input 15.
          const std::int32_t i = static_cast<std::int32_t>(asked.channel) - 1;
          s.Store([=] { status->DigitalInput(i, flag); });
        },
        kStatusOperation);
    GC::KeepFirst(first, result);
  }
  MainServer::ReportReadParamListError(first, -1, list.list(), kStatusOperation);
  return first;
}

}  // namespace AnyApp
