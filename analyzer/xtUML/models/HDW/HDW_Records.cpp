/*
 * Holds the domain's plain records in one file-level object and looks them up by linear search.
 * The find functions return a pointer into the stored lists, or null when nothing matches, so
 * callers must test it and may change the record in place. Those pointers stay good while more
 * records are appended, but clearRecords ends them all.
 */
#include <algorithm>

#include "HDW_BoardClasses.h"
#include "HDW_Classes.h"

namespace hdw {

namespace {
Records gRecords;

template <typename T, typename Pred>
T* findIn(std::list<T>& list, Pred pred) {
  const auto it = std::find_if(list.begin(), list.end(), pred);
  return it == list.end() ? nullptr : &*it;
}
}  // namespace

Records& records() { return gRecords; }

void clearRecords() {
  // Both deletions come before the reset: deleteSafetyControl takes the instance from
  // gRecords.safeCtrl, and a reset first would lose that pointer and leave the instance undeleted.
  clearChannelBoards();
  deleteSafetyControl();
  gRecords = Records{};
}

HDW_CHAN* findChannel(i_t channel) {
  return findIn(gRecords.channels, [channel](const HDW_CHAN& c) { return c.ChannelID == channel; });
}

HDW_CHAN* findDirectChannel(i_t channel) {
  HDW_CHAN* chan = findChannel(channel);
  return chan != nullptr && !chan->UsedAsProxy ? chan : nullptr;
}

HDW_TemperatureZone* findZone(i_t channel, SYS_TZONE_t zone) {
  return findIn(gRecords.zones,
                [&](const HDW_TemperatureZone& z) { return z.ChannelID == channel && z.Zone == zone; });
}

HDW_OFF_AVG* findOffsetAverage(i_t slot) {
  return findIn(gRecords.offsetAverages, [slot](const HDW_OFF_AVG& a) { return a.ID == slot; });
}

HDW_VADC* findFaultySlot(i_t slot) {
  return findIn(gRecords.faultySlots, [slot](const HDW_VADC& v) { return v.ADCid == slot; });
}

// Duplicates are not checked, and findChannel stops at the first match, so create each channel
// once.
HDW_CHAN& createChannel(i_t channel, bool usedAsProxy) {
  HDW_CHAN chan;
  chan.ChannelID = channel;
  chan.UsedAsProxy = usedAsProxy;
  chan.Channel5VoltReference = 5.0;
  gRecords.channels.push_back(chan);
  return gRecords.channels.back();
}

void createOffsetAverages() {
  for (const i_t slot : {120, 15, 31, 47, 63, 79}) {
    HDW_OFF_AVG avg;
    avg.ID = slot;
    gRecords.offsetAverages.push_back(avg);
  }
}

}  // namespace hdw
