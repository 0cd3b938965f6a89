/*
 * Looks up the window of one channel and hands it out behind a reusable adapter; both public
 * lookups end in bound, which creates that adapter or points it at the current window.
 */
#include "ChromatogramWindowChannels.h"

namespace workbench::dataio {

std::vector<std::int32_t> ChromatogramWindowChannel::Points() const {
  return w_->GetChromTotalPoints() > 0 ? w_->View().Points() : std::vector<std::int32_t>();
}

ChromWindowPort* ChromatogramWindowChannels::bound(std::int32_t channel) {
  if (channel < 1 || channel > 4) return nullptr;
  auto* window = dynamic_cast<results::ChromatogramEditor*>(gui_.ChannelData(channel).get());
  if (!window) return nullptr;
  auto& slot = channels_[static_cast<std::size_t>(channel - 1)];
  // An existing adapter is repointed, so a port handed out earlier for this channel follows the
  // new window.
  if (slot)
    slot->Bind(*window);
  else
    slot = std::make_unique<ChromatogramWindowChannel>(*window);
  return slot.get();
}

ChromWindowPort* ChromatogramWindowChannels::Open(std::int32_t channel) {
  if (channel < 1 || channel > 4 || !gui_.Show().InstChanChrom(channel)) return nullptr;
  return bound(channel);
}

ChromWindowPort* ChromatogramWindowChannels::Emptied(std::int32_t channel) {
  if (channel < 1 || channel > 4) return nullptr;
  // Emptying comes first, because bound must pick up whichever window is there afterwards.
  if (empty_) empty_(channel, true);
  return bound(channel);
}

}  // namespace workbench::dataio
