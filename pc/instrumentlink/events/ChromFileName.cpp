// The names under which the workbench stores the chromatograms of a sequence.
#include "EventHandler.h"
#include "EventHandlerDetail.h"

#include "Generic.h"
#include "KeldaData.h"
#include "MainServer.h"
#include "MethodModule.h"
#include "RuntimeError.h"

#include <ctime>

namespace EventHandler {

namespace {

using detail::needed;

// Gives 0 for zero and negative values, so a hold count of 0 leads to no padding.
int decimalDigits(std::int32_t value) { return value > 0 ? static_cast<int>(std::to_string(value).size()) : 0; }

// "YYYYMMDD_HHMM_" of the present local time.
std::string localStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M_", &local);
  return text;
}

// The prefix refused last, so that a sequence reports it once, not at every run.
std::string& refusedPrefix() {
  thread_local std::string s;
  return s;
}

}  // namespace

bool IsPlainFileName(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == ' ' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

std::string NextChromFileName() {
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  const auto enhanced = needed(Method::GetMethodEnhanced(), "Method");
  const auto paths = needed(KeldaData::FilePaths(), "KeldaData");

  const std::int32_t toHold = enhanced->ChromFilesToHold();
  std::int32_t counter = app->CountSeqRun();
  // Runs from 1 to toHold and starts over: with 3 to hold the numbers go 1, 2, 3, 1. A counter
  // left above a lowered limit also restarts at 1. It is stored at once, so each call uses up a
  // number.
  counter = counter < toHold ? counter + 1 : 1;
  app->CountSeqRun(counter);

  std::string name = paths->DataPath();
  // With real time in use the prefix is neither added nor checked.
  if (enhanced->UseRealTime()) {
    name += localStamp();
  } else {
    const std::string prefix = Generic::RemoveNullChars(enhanced->ChromPreFix());
    if (prefix.empty() || IsPlainFileName(prefix)) {
      name += prefix;
    } else if (refusedPrefix() != prefix) {
      refusedPrefix() = prefix;
      MainServer::RaiseMessage("The chromatogram file prefix \"" + prefix +
                                   "\" cannot be part of a file name; the files are named without it.",
                               MainServer::kWarning);
    }
  }
  // Pads the counter to the width of the highest number so that names sort in run order: with 100
  // to hold, run 7 ends in "007.kdat".
  const int width = decimalDigits(toHold);
  const int digits = decimalDigits(counter);
  if (width > digits) name.append(static_cast<std::size_t>(width - digits), '0');
  return name + std::to_string(counter) + ".kdat";
}

}  // namespace EventHandler
