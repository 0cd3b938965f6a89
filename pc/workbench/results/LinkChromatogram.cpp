/*
 * Forwards the chromatogram window's questions to the status, configuration or method object of
 * the one instrument root, which it holds by reference and which must outlive it. Nothing is
 * cached, so each call reads the root anew.
 */
#include "LinkChromatogram.h"

#include "MethodRecords.h"

#include <stdexcept>

namespace workbench::results {

namespace {

template <class Record>
Record& Existing(const ComRef<Record>& record, const char* what) {
  if (!record) throw std::runtime_error(std::string("no ") + what + " of that channel");
  return *record;
}

}  // namespace

std::uint8_t LinkChromatogram::RequestToClearTeeChart() const { return root_.DAppStatus()->RequestToClearTeeChart(); }

void LinkChromatogram::RequestToClearTeeChart(std::uint8_t value) { root_.DAppStatus()->RequestToClearTeeChart(value); }

// A missing configuration throws std::runtime_error here, whereas ChannelName answers an empty
// string for it and MethodRuntime answers 0 for a missing method.
bool LinkChromatogram::ChanInstalled(std::int32_t channel) const {
  return Existing(root_.DConfig()->Channel(channel), "configuration").ChanInstalled();
}

std::string LinkChromatogram::ChannelName(std::int32_t channel) const {
  const auto config = root_.DConfig()->Channel(channel);
  return config ? config->ChannelName() : std::string();
}

bool LinkChromatogram::AppAborted() const { return root_.DAppStatus()->AppAborted(); }

std::int32_t LinkChromatogram::MethodRuntime(std::int32_t channel) const {
  const auto method = root_.DMethod()->Channel(channel);
  return method ? method->Runtime() : 0;
}

}  // namespace workbench::results
