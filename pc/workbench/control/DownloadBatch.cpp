/*
 * Follows one batch of queued operations and words the message for its first failure. Start stores
 * the ids, and Ended moves a position forward as operations end well. On a failure the queue is
 * split at the failed operation into what was sent and what was not, and the batch is then emptied
 * so that later ends stay silent.
 */
#include "DownloadBatch.h"

#include "InstrumentLinkEnums.h"

#include <algorithm>

namespace workbench::control {
namespace {

constexpr std::int32_t kListItemRefused = 28;

std::string listOf(std::vector<std::int32_t>::const_iterator from, std::vector<std::int32_t>::const_iterator to) {
  std::string text;
  for (auto it = from; it != to; ++it) text += (text.empty() ? "" : ", ") + DownloadBatch::NameOf(*it);
  return text.empty() ? "nothing" : text;
}

}  // namespace

std::string DownloadBatch::NameOf(std::int32_t id) {
  switch (id) {
    case evtDownloadInstMethod: return "the method";
    case evtDownloadApplication: return "the application";
    case evtDownloadSolution: return "the solution";
    case evtDownloadSequence: return "the sequence";
    case evtDownloadSiteInfo: return "the site information";
    case evtDownloadModbusTable: return "the Modbus settings";
    case evtDownloadFtpClient: return "the FTP service";
    case evtDownloadUSBClient: return "the USB storage";
    case evtDownloadChromData: return "the chromatogram data";
    case evtDownloadRealTimeClock: return "the real time clock";
    default: return "operation " + std::to_string(id);
  }
}

void DownloadBatch::Start(std::vector<std::int32_t> ids) {
  queued_ = std::move(ids);
  ended_ = 0;
}

std::string DownloadBatch::Ended(std::int32_t id, std::int32_t result) {
  // The search starts behind the last operation that ended, so an id queued twice matches its
  // second entry the second time. An id that is not found does not belong to the batch and gives
  // no message.
  const auto from = queued_.cbegin() + static_cast<std::ptrdiff_t>(ended_);
  const auto at = std::find(from, queued_.cend(), id);
  if (at == queued_.cend()) return "";
  if (result == 0 || result == kListItemRefused) {
    ended_ = static_cast<std::size_t>(at - queued_.cbegin()) + 1;
    return "";
  }
  const std::string name = NameOf(id);
  // With the method, the application and the sequence queued, a failure of the application lists
  // the method as sent, and the application and the sequence as not sent.
  std::string text = "The download to the analyser failed at " + name + " (error " + std::to_string(result) +
                     ").\n\nSent: " + listOf(queued_.cbegin(), at) + ".\nNot sent: " + listOf(at, queued_.cend()) +
                     ".\n\nThe analyser did not store what it received of " + name +
                     ". Download again once the analyser is connected.";
  queued_.clear();
  ended_ = 0;
  return text;
}

}  // namespace workbench::control
