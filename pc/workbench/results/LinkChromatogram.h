#pragma once
// The chromatogram window's view of one instrument session on InstrumentLink's root object.
#include "ChromatogramPorts.h"
#include "IInstrument.h"

namespace workbench::results {

class LinkChromatogram : public ChromatogramLink {
 public:
  explicit LinkChromatogram(IInstrument& root) : root_(root) {}
  std::uint8_t RequestToClearTeeChart() const override;
  void RequestToClearTeeChart(std::uint8_t value) override;
  bool ChanInstalled(std::int32_t channel) const override;
  std::string ChannelName(std::int32_t channel) const override;
  bool AppAborted() const override;
  std::int32_t MethodRuntime(std::int32_t channel) const override;

 private:
  IInstrument& root_;
};

}  // namespace workbench::results
