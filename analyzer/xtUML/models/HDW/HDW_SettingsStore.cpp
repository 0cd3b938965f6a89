// The per-channel cache of board settings and data-sheet contents, and the synchronous fetch of the
// start-up. Zone settings keep one value per board zone; the others one value per channel.
#include <ace/Log_Msg.h>

#include <map>
#include <memory>

#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"

namespace {

// Both maps own their records, one per channel number, and are filled on first use by perChannel.
// A pointer to a record stays valid while other channels are added, but dangles once clearStores
// has run.
std::map<i_t, std::unique_ptr<HDW_SettingsStore>> gStores;
std::map<i_t, std::unique_ptr<HDW_OpenLoopControl>> gOpenLoop;

// Index of a zone setting in the zone arrays, -1 for a setting without zones.
int zoneIndex(i_t setting) {
  // The result is used as a position in a ZoneArray without a further check, so each value must be
  // unique and below kHdwZoneSettingCount.
  switch (setting) {
    case SYS_CHANNEL_SETTING_TempP_e: return 0;
    case SYS_CHANNEL_SETTING_TempI_e: return 1;
    case SYS_CHANNEL_SETTING_TempD_e: return 2;
    case SYS_CHANNEL_SETTING_TempControlBand_e: return 3;
    case SYS_CHANNEL_SETTING_TempReadyBand_e: return 4;
    default: return -1;
  }
}

using ZoneArray = std::array<i_t, kHdwZoneSettingCount>;

// The value and count arrays of a board zone; null for any other zone.
std::pair<ZoneArray*, ZoneArray*> zoneArrays(HDW_SettingsStore& s, SYS_TZONE_t zone) {
  switch (zone) {
    case SYS_TZONE_COLUMN_e: return {&s.StoredSettingColumn, &s.SettingReceivedCountColumn};
    case SYS_TZONE_INJECTOR_e: return {&s.StoredSettingInjector, &s.SettingReceivedCountInjector};
    case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e: return {&s.StoredSettingColDetTL, &s.SettingReceivedCountColDetTL};
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: return {&s.StoredSettingInjColTL, &s.SettingReceivedCountInjColTL};
    default: return {nullptr, nullptr};
  }
}

// The value and count entries of a setting; null when the setting or zone has none.
std::pair<i_t*, i_t*> settingEntry(HDW_SettingsStore& s, i_t setting, SYS_TZONE_t zone) {
  // The zone matters only for settings that have a zone index. Such a setting asked for with
  // SYS_TZONE_NONE_e gets no entry at all; it does not fall back to the per-channel arrays.
  const int z = zoneIndex(setting);
  if (z >= 0) {
    auto arrays = zoneArrays(s, zone);
    if (arrays.first == nullptr) return {nullptr, nullptr};
    return {&(*arrays.first)[static_cast<std::size_t>(z)], &(*arrays.second)[static_cast<std::size_t>(z)]};
  }
  // The range is checked on the signed number, because a negative setting cast to size_t would
  // become a huge index.
  if (setting < 0 || setting >= kHdwSettingCount) return {nullptr, nullptr};
  return {&s.StoredSetting[static_cast<std::size_t>(setting)], &s.SettingReceivedCount[static_cast<std::size_t>(setting)]};
}

// Both arrays must have the same length N, so one range check covers the value and its count.
// Items run from 0 to N - 1.
template <std::size_t N>
std::pair<i_t*, i_t*> edsEntry(std::array<i_t, N>& values, std::array<i_t, N>& counts, i_t item) {
  if (item < 0 || static_cast<std::size_t>(item) >= N) return {nullptr, nullptr};
  return {&values[static_cast<std::size_t>(item)], &counts[static_cast<std::size_t>(item)]};
}

// Each sheet has its own pair of arrays with its own length, so an item that exists in one sheet
// can be out of range in another.
std::pair<i_t*, i_t*> edsEntry(HDW_SettingsStore& s, SYS_EDS_TYPE_t type, i_t item) {
  switch (type) {
    case SYS_EDS_TYPE_EDS_CCB_e: return edsEntry(s.StoredCCBEDScontent, s.ReceivedContentCCBEDSCount, item);
    case SYS_EDS_TYPE_EDS_AMI_e: return edsEntry(s.StoredAMIEDScontent, s.ReceivedContentAMIEDSCount, item);
    case SYS_EDS_TYPE_EDS_COL_e: return edsEntry(s.StoredCOLEDScontent, s.ReceivedContentCOLEDSCount, item);
    case SYS_EDS_TYPE_EDS_REF_e: return edsEntry(s.StoredREFEDScontent, s.ReceivedContentREFEDSCount, item);
    default: return {nullptr, nullptr};
  }
}

template <typename T>
T* perChannel(std::map<i_t, std::unique_ptr<T>>& records, i_t channel) {
  // Asking for an unknown channel returns null and leaves the map as it is. For a known channel
  // the lookup below inserts an empty slot, which is filled at once, so even a plain read creates
  // the record.
  if (hdw::findChannel(channel) == nullptr) return nullptr;
  auto& slot = records[channel];
  if (!slot) slot = std::make_unique<T>();
  return slot.get();
}

}  // namespace

namespace hdw {

HDW_SettingsStore* settingsStore(i_t channel) { return perChannel(gStores, channel); }
HDW_OpenLoopControl* openLoopControl(i_t channel) { return perChannel(gOpenLoop, channel); }

bool isProxyChannel(i_t channel) {
  const HDW_CHAN* chan = findChannel(channel);
  return chan != nullptr && chan->UsedAsProxy;
}

// Pointers from settingsStore and openLoopControl must not be kept across this call. The next
// request for a known channel starts with a new record.
void clearStores() {
  gStores.clear();
  gOpenLoop.clear();
}

void registerChannelBoardClasses(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers) {
  registerSettingExchanges(classInfo, dispatchers);
  registerMethodDownload(classInfo, dispatchers);
}

void clearChannelBoards() {
  clearMethods();
  clearSettingExchanges();
  clearStores();
}

}  // namespace hdw

// The result is -1 for an unknown channel and for a setting without an entry. A stored value of -1
// looks the same; only the received count, which is -1 without an entry, tells the two apart.
i_t HDW_GetSetting_op_GetCachedSetting(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone) {
  HDW_SettingsStore* store = hdw::settingsStore(p_Channel);
  if (store == nullptr) return -1;
  const auto e = settingEntry(*store, p_Setting, p_Zone);
  return e.first != nullptr ? *e.first : -1;
}

// Comparing the count before and after a request shows whether a value has arrived, even when the
// new value equals the old one.
i_t HDW_GetSetting_op_GetSettingReceivedCount(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone) {
  HDW_SettingsStore* store = hdw::settingsStore(p_Channel);
  if (store == nullptr) return -1;
  const auto e = settingEntry(*store, p_Setting, p_Zone);
  return e.second != nullptr ? *e.second : -1;
}

void HDW_SettingsStore_op_StoreSetting(HDW_SettingsStore* p_Store, i_t p_Setting, i_t p_Value, SYS_TZONE_t p_Zone) {
  // settingsStore gives null for an unknown channel, and callers pass its result straight in, so
  // the value is dropped here.
  if (p_Store == nullptr) return;
  const auto e = settingEntry(*p_Store, p_Setting, p_Zone);
  if (e.first == nullptr) return;
  *e.first = p_Value;
  // Value and count come from the same lookup, so they are both present or both null and one test
  // is enough.
  ++*e.second;
}

void HDW_SettingsStore_op_StoreEDScontent(HDW_SettingsStore* p_Store, SYS_EDS_TYPE_t p_Type, i_t p_Item, i_t p_Value) {
  if (p_Store == nullptr) return;
  const auto e = edsEntry(*p_Store, p_Type, p_Item);
  if (e.first == nullptr) return;
  *e.first = p_Value;
  ++*e.second;
}

// A missing store or item gives 0 here, whereas HDW_GetEDScontent_op_GetCachedSetting gives -1 for
// the same case.
i_t HDW_SettingsStore_op_GetEDScontent(const HDW_SettingsStore* p_Store, SYS_EDS_TYPE_t p_Type, i_t p_Item) {
  if (p_Store == nullptr) return 0;
  // The const is cast away only because edsEntry returns writable pointers; the store is just
  // read.
  const auto e = edsEntry(const_cast<HDW_SettingsStore&>(*p_Store), p_Type, p_Item);
  return e.first != nullptr ? *e.first : 0;
}

// The CAN request comes before the store lookup, so it also goes out for a channel without a
// store. Whatever value it returns is stored and counted as one reception.
void HDW_GetSetting_op_GetSettingSynchronously(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone) {
  const i_t value = HDW_CAN_GetSettingSynchronous(p_Channel, p_Setting, p_Zone);
  HDW_SettingsStore_op_StoreSetting(hdw::settingsStore(p_Channel), p_Setting, value, p_Zone);
}

void HDW_GetSetting_op_GetAllSettingsSynchronously(i_t p_Channel) {
  // One call makes 57 requests, one after the other: 4 here, 25 for settings 10 to 34, and 7 for
  // each of the four zones.
  for (const i_t s : {0, 1, 2, 3}) HDW_GetSetting_op_GetSettingSynchronously(p_Channel, s, SYS_TZONE_NONE_e);
  for (i_t s = 10; s <= 34; ++s) HDW_GetSetting_op_GetSettingSynchronously(p_Channel, s, SYS_TZONE_NONE_e);
  // These are the four zones that zoneArrays knows; a value fetched for another zone would find no
  // zone entry to go to.
  for (const SYS_TZONE_t zone : {SYS_TZONE_COLUMN_e, SYS_TZONE_INJECTOR_e, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e,
                                 SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e}) {
    // Settings 8 and 9 have no zone entries: the last zone's value stays.
    for (const i_t s : {4, 5, 6, 7, 36, 8, 9}) HDW_GetSetting_op_GetSettingSynchronously(p_Channel, s, zone);
  }
}

// Repeats for each proxy channel the two fetches made at start-up. The stores are not cleared
// first, so values are overwritten in place and the counts go on rising.
void HDW_GetSetting_op_FetchAllBoards() {
  for (const HDW_CHAN& chan : hdw::records().channels) {
    if (!chan.UsedAsProxy) continue;
    ACE_DEBUG((LM_INFO, "%t Fetching the settings and data sheets of the channel board on channel %d\n",
               chan.ChannelID));
    HDW_GetSetting_op_GetAllSettingsSynchronously(chan.ChannelID);
    HDW_GetEDScontent_op_GetAllEDScontentSynchronously(chan.ChannelID);
  }
}

i_t HDW_GetEDScontent_op_GetCachedSetting(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting) {
  HDW_SettingsStore* store = hdw::settingsStore(p_Channel);
  // The empty pair holds two null pointers, so an unknown channel and an unknown item end in the
  // same -1.
  const auto e = store != nullptr ? edsEntry(*store, p_EDS, p_Setting) : std::pair<i_t*, i_t*>{};
  return e.first != nullptr ? *e.first : -1;
}

i_t HDW_GetEDScontent_op_GetSettingReceivedCount(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting) {
  HDW_SettingsStore* store = hdw::settingsStore(p_Channel);
  const auto e = store != nullptr ? edsEntry(*store, p_EDS, p_Setting) : std::pair<i_t*, i_t*>{};
  return e.second != nullptr ? *e.second : -1;
}

void HDW_GetEDScontent_op_GetEDScontentSynchronously(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting) {
  const i_t value = HDW_CAN_GetEDScontentSynchronous(p_Channel, p_EDS, p_Setting);
  HDW_SettingsStore_op_StoreEDScontent(hdw::settingsStore(p_Channel), p_EDS, p_Setting, value);
}

// One call makes 144 requests: 34 for the first sheet, 64 for the module sheet (66 items less the
// two left out) and 23 for each of the last two.
void HDW_GetEDScontent_op_GetAllEDScontentSynchronously(i_t p_Channel) {
  for (i_t s = 0; s <= 33; ++s) HDW_GetEDScontent_op_GetEDScontentSynchronously(p_Channel, SYS_EDS_TYPE_EDS_CCB_e, s);
  // The second structure versions of the module sheet (44 and 47) are not asked for.
  for (i_t s = 0; s <= 65; ++s) {
    if (s != 44 && s != 47) HDW_GetEDScontent_op_GetEDScontentSynchronously(p_Channel, SYS_EDS_TYPE_EDS_AMI_e, s);
  }
  for (const SYS_EDS_TYPE_t sheet : {SYS_EDS_TYPE_EDS_COL_e, SYS_EDS_TYPE_EDS_REF_e}) {
    for (i_t s = 0; s <= 22; ++s) HDW_GetEDScontent_op_GetEDScontentSynchronously(p_Channel, sheet, s);
  }
}
