#pragma once
// The frame's view of one instrument session on InstrumentLink's root object.
#include "FramePorts.h"
#include "IInstrument.h"

#include <functional>
#include <utility>

namespace workbench {

class LinkInstrument : public FrameInstrument {
 public:
  // `clearCalibChangeList` empties the program's calibration change list, which lives above the frame.
  LinkInstrument(IInstrument& root, std::function<void()> clearCalibChangeList)
      : root_(root), clearCalibChangeList_(std::move(clearCalibChangeList)) {}

  std::int32_t Serial() const override;
  std::string Title() const override;
  std::string AppPath() const override;
  bool AppAborted() const override;
  ModeFacts Modes() const override;
  std::array<ChannelFacts, 4> Channels() const override;
  std::int32_t AutomationRunMode() const override;
  std::int32_t FirstEMCompRevision() const override;
  void MethodDefaultSettings() override;
  void SetInstrumentState(std::int32_t state) override;
  // The event engine keeps the interval; until it lands nothing polls.
  void SetUpdateInterval(std::int32_t /*seconds*/) override {}
  // The program's one calibration change list emptied.
  void ClearCalibChangeList() override;
  std::int16_t SelChan() const override;
  void SelChan(std::int16_t channel) override;
  std::int32_t AddEvent(std::int32_t eventId, std::int32_t priority, const EventData& data) override;

 private:
  IInstrument& root_;
  std::function<void()> clearCalibChangeList_;
};

}  // namespace workbench
