// Domain set-up and tear-down, the method limits and the settings common to all channels.
#include <type_traits>

#include "FeedForwardPressureController.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// Builds and removes the pressure domain's fixed records, and gives access to the values in them.
// Set-up creates one limits record, one common-settings record and a setup per channel number;
// loop elements and controllers are only removed here. The readers look their record up on each
// call and give zero or false when there is none. The writers change the local records first, then
// pass the value to the channel boards even if no local record took it.
constexpr i_t kSpecChannels = 5;  // setups 0-4
constexpr i_t kDefaultPressure = 50000;

// Takes the head again on each pass because deletion changes the list, which rules out PM_forEach.
// The loop ends only because PM_delete takes the instance off the active list.
template <typename T>
void deleteAll(Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(PM_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  while (extent->active.head != nullptr) {
    auto* instance = static_cast<T*>(extent->active.head->object);
    // Releases the set's links while the record holding them still exists; the loop elements they
    // refer to are left alone.
    if constexpr (std::is_same_v<T, PM_COMMONSPEC>) Escher_ClearSet(&instance->PM_PLE_R11);
    PM_delete(instance, classNumber);
  }
}

}  // namespace

void PM_BRIDGE_InitDomain() {
  PM_MLIM* limits = PM_create<PM_MLIM>(PM_MLIM_CLASS_NUMBER);
  limits->ID = limits;
  // Pressures are in Pa, times in s and ramp rates in Pa/min, so the longest initial time is 10
  // minutes and the steepest ramp 300 kPa per minute.
  limits->MinInitialPressure = 45000;
  limits->MaxInitialPressure = 350000;
  limits->MinInitialTime = 0;
  limits->MaxInitialTime = 600;
  limits->MinRampRate = 0;
  limits->MaxRampRate = 300000;
  limits->MinFinalPressure = 50000;
  limits->MaxFinalPressure = 350000;

  PM_COMMONSPEC* common = PM_create<PM_COMMONSPEC>(PM_COMMONSPEC_CLASS_NUMBER);
  common->StartRunMode = SYS_START_RUN_MODE_NORMAL_START_e;
  common->SmallLockband = 250;
  common->LargeLockband = 10000;
  common->UseLargeLockband = true;
  common->MinimumPressure = 35000;
  common->MaximumPressure = 450000;
  common->SmallLockbandStabTime = 8;

  // Channels in use are 1-4, yet number 0 gets a setup too.
  for (i_t channel = 0; channel < kSpecChannels; ++channel) {
    PM_SPEC* setup = PM_create<PM_SPEC>(PM_SPEC_CLASS_NUMBER);
    setup->ChannelID = channel;
    setup->DefaultPressure = kDefaultPressure;
  }
  PM_Realized_InitPMrealized();
}

// Relationship pointers between records are not reset on the way, so no other model code may run
// until the last class is emptied.
void PM_BRIDGE_DestroyDomain() {
  deleteAll<PM_MLIM>(PM_MLIM_CLASS_NUMBER);
  deleteAll<PM_SPEC>(PM_SPEC_CLASS_NUMBER);
  deleteAll<PM_COMMONSPEC>(PM_COMMONSPEC_CLASS_NUMBER);
  deleteAll<PM_PCA>(PM_PCA_CLASS_NUMBER);
  deleteAll<PM_FUZZYPCA>(PM_FUZZYPCA_CLASS_NUMBER);
  deleteAll<PM_FuzzyControlSpec>(PM_FUZZYCONTROLSPEC_CLASS_NUMBER);
  deleteAll<PM_FFWDPCA>(PM_FFWDPCA_CLASS_NUMBER);
  deleteAll<PM_FeedFwControlSpec>(PM_FEEDFWCONTROLSPEC_CLASS_NUMBER);
  deleteAll<PM_PLE>(PM_PLE_CLASS_NUMBER);
  deleteAll<PM_HPTIMER>(PM_HPTIMER_CLASS_NUMBER);
  deleteAll<PM_ManCTL>(PM_MANCTL_CLASS_NUMBER);
  deleteAll<PM_IsoCTL>(PM_ISOCTL_CLASS_NUMBER);
  deleteAll<PM_ProgCTL>(PM_PROGCTL_CLASS_NUMBER);
  deleteAll<PM_DisabledLE>(PM_DISABLEDLE_CLASS_NUMBER);
  deleteAll<PM_EnabledLE>(PM_ENABLEDLE_CLASS_NUMBER);
}

r_t PM_BRIDGE_ReadMinInitialSetpoint() { return PM_limits() ? PM_limits()->MinInitialPressure : 0.0; }
r_t PM_BRIDGE_ReadMaxInitialSetpoint() { return PM_limits() ? PM_limits()->MaxInitialPressure : 0.0; }
r_t PM_BRIDGE_ReadMinFinalSetpoint() { return PM_limits() ? PM_limits()->MinFinalPressure : 0.0; }
r_t PM_BRIDGE_ReadMaxFinalSetpoint() { return PM_limits() ? PM_limits()->MaxFinalPressure : 0.0; }
// A 0 here is ambiguous: it is both the limit set at start-up and the answer without a record.
i_t PM_BRIDGE_ReadMinInitialTime() { return PM_limits() ? PM_limits()->MinInitialTime : 0; }
i_t PM_BRIDGE_ReadMaxInitialTime() { return PM_limits() ? PM_limits()->MaxInitialTime : 0; }
i_t PM_BRIDGE_ReadMinRampRate() { return PM_limits() ? PM_limits()->MinRampRate : 0; }
i_t PM_BRIDGE_ReadMaxRampRate() { return PM_limits() ? PM_limits()->MaxRampRate : 0; }

i_t PM_BRIDGE_ReadSmallLockBand() { return PM_common() ? PM_common()->SmallLockband : 0; }
i_t PM_BRIDGE_ReadLargeLockBand() { return PM_common() ? PM_common()->LargeLockband : 0; }
bool PM_BRIDGE_ReadUseLargeLockBand() { return PM_common() ? PM_common()->UseLargeLockband : false; }

// The common settings go to every channel board, whether or not a channel is a proxy.
void PM_BRIDGE_WritePressureSmallLockband(i_t p_SmallLockbandPressure) {
  if (PM_COMMONSPEC* common = PM_common()) common->SmallLockband = p_SmallLockbandPressure;
  PM_PROXY_WritePressureSmallLockband(p_SmallLockbandPressure);
}

void PM_BRIDGE_WritePressureLargeLockband(i_t p_LargeLockbandPressure) {
  if (PM_COMMONSPEC* common = PM_common()) common->LargeLockband = p_LargeLockbandPressure;
  PM_PROXY_WritePressureLargeLockband(p_LargeLockbandPressure);
}

void PM_BRIDGE_WriteUseLargeLockband(bool p_Use) {
  if (PM_COMMONSPEC* common = PM_common()) {
    // Loop elements hear only of a real change: writing true over true queues nothing, but is
    // still forwarded.
    if (common->UseLargeLockband != p_Use) {
      Escher_Iterator_s it;
      Escher_IteratorReset(&it, &common->PM_PLE_R11);
      while (auto* ple = static_cast<PM_PLE*>(Escher_IteratorNext(&it))) PM_PLE_send(ple, PM_PLEevent7c);
    }
    // Stored after the sends; the events are only queued, so their handlers run later and find the
    // new value.
    common->UseLargeLockband = p_Use;
  }
  PM_PROXY_WriteUseLargeLockband(p_Use);
}

void PM_BRIDGE_WriteStabilizationTime(i_t p_StabTime) {
  // This time is kept per loop element, so only those existing now receive it.
  PM_forEach<PM_PLE>(PM_PLE_CLASS_NUMBER, [&](PM_PLE* ple) { ple->StabilizationTime = p_StabTime; });
  PM_PROXY_WriteStabilizationTime(p_StabTime);
}

void PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode) {
  if (PM_COMMONSPEC* common = PM_common()) common->StartRunMode = p_Mode;
  PM_PROXY_WriteStartRunMode(p_Mode);
}
