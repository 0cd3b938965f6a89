// Creating a channel's pressure loop and changing its control mode and control type in place.
#include <ace/Log_Msg.h>

#include "FeedForwardPressureController.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// Builds the linked set of instances that makes up a channel's pressure loop, and swaps parts of
// it when the control mode or control type changes. PM_PCA carries a fuzzy or feed-forward
// controller, PM_PLE carries the mode controller with the set point, and PM_SPEC carries the
// matching control setup. These subtypes hang on a pointer plus a class number, and the helpers
// keep both in step with the link back. Mode and type changes are refused without a loop or during
// a run; otherwise they delete the part that no longer fits before creating its successor. Where a
// board runs the loop, the request is passed on to it with the local form of the type.
constexpr i_t kCreationStabilizationTime = 5;
constexpr i_t kCreationRunTime = 60;  // s
// Lies outside the valve control range of -250 to 250, so the first modulation command always
// differs from it and is sent.
constexpr i_t kNoModulation = -1000;
constexpr i_t kCreationFrequencyReducer = 400;

// Feed-forward setup defaults: one set when the channel is created, one on a change of type.
struct FeedFwDefaults {
  r_t Kp, OutValveN, OutValveCoeffA;
};
constexpr FeedFwDefaults kAtCreation = {0.5, 0.95, 0.25};
constexpr FeedFwDefaults kOnTypeChange = {1.5, 1.384, 0.0062};

bool isFuzzyType(SYS_PRESSURE_CONTROL_TYPE_t type) {
  return type == SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e || type == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e;
}
bool isFeedFwType(SYS_PRESSURE_CONTROL_TYPE_t type) {
  return type == SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e || type == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e;
}
// Local and channel types pair up: each has a fuzzy and a feed-forward form. A switch between the
// two forms of one algorithm therefore needs no new controller.
bool isLocalType(SYS_PRESSURE_CONTROL_TYPE_t type) {
  return type == SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e || type == SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e;
}
bool isChannelType(SYS_PRESSURE_CONTROL_TYPE_t type) {
  return type == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e || type == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e;
}

// Passes a feed-forward setup's values to the controller's tables; their answer.
bool passToController(const PM_FeedFwControlSpec* ff) {
  // Both calls are made before the results are combined. Joining them directly with && would skip
  // the model parameters whenever the control parameters were refused.
  const bool params = PM_Realized_FFSetControlParams(ff->ChannelID, ff->FeedForwardLimit, ff->IntegrationLimit,
                                                     ff->Kd_ff, ff->Ki, ff->Kp, ff->Kp_ff, ff->ProportionalLimit);
  const bool model = PM_Realized_FFSetLinModelParams(ff->ChannelID, ff->InValveCoeffA, ff->InValvePref,
                                                     ff->InValvePSat, ff->OutValveCoeffA, ff->OutValveN,
                                                     ff->OutValvePref);
  return params && model;
}

// A fuzzy or feed-forward controller subtype with its control setup; the controller
// tables' answer for a feed-forward one. Any other type creates nothing.
bool createController(PM_PCA* pca, PM_SPEC* setup, SYS_PRESSURE_CONTROL_TYPE_t type, const FeedFwDefaults& defaults) {
  if (isFuzzyType(type)) {
    auto* sub = PM_create<PM_FUZZYPCA>(PM_FUZZYPCA_CLASS_NUMBER);
    sub->Channel = pca->Channel;
    // The link is set from both sides. Readers cast the subtype pointer according to
    // R10_object_id, so the number must always match the instance.
    sub->PM_PCA_R10 = pca;
    pca->R10_subtype = sub;
    pca->R10_object_id = PM_FUZZYPCA_CLASS_NUMBER;
    auto* fs = PM_create<PM_FuzzyControlSpec>(PM_FUZZYCONTROLSPEC_CLASS_NUMBER);
    fs->ChannelID = setup->ChannelID;
    fs->PM_SPEC_R4 = setup;
    setup->R4_subtype = fs;
    setup->R4_object_id = PM_FUZZYCONTROLSPEC_CLASS_NUMBER;
    return true;
  }
  if (!isFeedFwType(type)) return true;
  auto* sub = PM_create<PM_FFWDPCA>(PM_FFWDPCA_CLASS_NUMBER);
  sub->Channel = pca->Channel;
  sub->PM_PCA_R10 = pca;
  pca->R10_subtype = sub;
  pca->R10_object_id = PM_FFWDPCA_CLASS_NUMBER;
  auto* ff = PM_create<PM_FeedFwControlSpec>(PM_FEEDFWCONTROLSPEC_CLASS_NUMBER);
  // Only these values are set here. The others that passToController sends, such as Ki and Kp_ff,
  // go out as PM_create left them.
  ff->Kp = defaults.Kp;
  ff->ProportionalLimit = 50.0;
  ff->InValvePSat = 180.0;
  ff->InValveCoeffA = 67.0;
  ff->InValvePref = 480.0;
  ff->OutValveN = defaults.OutValveN;
  ff->OutValveCoeffA = defaults.OutValveCoeffA;
  ff->ChannelID = setup->ChannelID;
  ff->PM_SPEC_R4 = setup;
  setup->R4_subtype = ff;
  setup->R4_object_id = PM_FEEDFWCONTROLSPEC_CLASS_NUMBER;
  // Comes last because the values and the channel number are read from the finished setup.
  return passToController(ff);
}

// Unlinks and deletes the controller subtype and control setup of the given kind; true
// when there was one.
bool deleteController(PM_PCA* pca, PM_SPEC* setup, Escher_ClassNumber_t subClass, Escher_ClassNumber_t specClass) {
  // Another kind of controller, or none, is left alone and reported as false, so the caller can
  // try one kind after the other.
  if (pca->R10_object_id != subClass || pca->R10_subtype == nullptr) return false;
  PM_delete(pca->R10_subtype, subClass);
  // Cleared at once, so that nothing follows the pointer to the deleted instance. Readers test the
  // pointer as well as the number.
  pca->R10_subtype = nullptr;
  pca->R10_object_id = 0;
  if (setup->R4_object_id == specClass && setup->R4_subtype != nullptr) {
    PM_delete(setup->R4_subtype, specClass);
    setup->R4_subtype = nullptr;
    setup->R4_object_id = 0;
  }
  return true;
}

// The three mode controllers have the same channel and link members, so one template creates and
// links each of them.
template <typename T>
T* createModeOf(PM_PLE* ple, Escher_ClassNumber_t classNumber) {
  auto* sub = PM_create<T>(classNumber);
  sub->Channel = ple->Channel;
  sub->PM_PLE_R1 = ple;
  ple->R1_subtype = sub;
  ple->R1_object_id = classNumber;
  return sub;
}

// The mode controller of `mode`, with every attribute zero but its channel; null for another mode.
void* createMode(PM_PLE* ple, SYS_PCTL_MODE_t mode) {
  switch (mode) {
    case SYS_PCTL_MODE_MANUAL_e: return createModeOf<PM_ManCTL>(ple, PM_MANCTL_CLASS_NUMBER);
    case SYS_PCTL_MODE_ISOBARIC_e: return createModeOf<PM_IsoCTL>(ple, PM_ISOCTL_CLASS_NUMBER);
    case SYS_PCTL_MODE_PROGRAM_e: return createModeOf<PM_ProgCTL>(ple, PM_PROGCTL_CLASS_NUMBER);
    default: return nullptr;
  }
}

// The mode controller with the defaults a new channel gets.
void createModeWithDefaults(PM_PLE* ple, SYS_PCTL_MODE_t mode, const PM_SPEC* setup, const PM_MLIM* limits) {
  void* sub = createMode(ple, mode);
  // The subtype comes back untyped. It is identified by asking the loop for its manual, isobaric
  // or programmed controller and comparing the pointers; an unknown mode matches none and sets
  // nothing.
  if (PM_ManCTL* man = PM_manOf(ple); man != nullptr && sub == man) {
    man->DummyAttribute = 1;
    // A manual loop counts as ready from the start; the other modes keep the not-ready status that
    // the caller has set.
    ple->ReadyStatus = SYS_RUN_READY_RUN_READY_e;
  } else if (PM_IsoCTL* iso = PM_isoOf(ple); iso != nullptr && sub == iso) {
    iso->PressureSetpoint = setup->DefaultPressure;
  } else if (PM_ProgCTL* prog = PM_progOf(ple); prog != nullptr && sub == prog) {
    prog->InitialPressureSetpoint = setup->DefaultPressure;
    prog->CurrentPressureSetpoint = setup->DefaultPressure;
    prog->InitialTime = limits->MinInitialTime;  // taken as ms
    prog->RampRate = limits->MinRampRate;
    prog->FinalPressureSetpoint = limits->MinFinalPressure;
    prog->RunTime = kCreationRunTime;
    // Called after the pressures, the rate and the times are filled in, since the programmed
    // controller is its only input.
    PM_ProgCTL_op_computeRamp(prog);
  }
}

bool runInProgress(const PM_PLE* ple) { return ple->RunInProgress; }

}  // namespace

void PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, i_t p_Channel,
                                     SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode) {
  // A second loop for one channel would run two controllers on one set of valves.
  if (PM_findPLE(p_Channel) != nullptr || PM_findPCA(p_Channel) != nullptr) {
    ACE_ERROR((LM_ERROR, "%t PM_BRIDGE_CreatePressureChannel: channel %d has its pressure loop already, refused\n",
               p_Channel));
    // Leaves before the board is addressed as well, so a refused duplicate changes nothing on
    // either side.
    return;
  }
  PM_SPEC* setup = PM_findSPEC(p_Channel);
  PM_MLIM* limits = PM_limits();
  PM_COMMONSPEC* common = PM_common();
  // If one of the three is missing, no instance is created here, but the request to the board
  // below still goes out.
  if (setup != nullptr && limits != nullptr && common != nullptr) {
    setup->ControlType = p_ControlType;
    setup->CCB_Type = p_CCB_Type;

    auto* pca = PM_create<PM_PCA>(PM_PCA_CLASS_NUMBER);
    pca->Channel = p_Channel;
    pca->ControlType = p_ControlType;
    // No valve state is known yet. As the commands are skipped only when the recorded state
    // already matches, the first open or close is sent to each valve.
    pca->StateEGCInValve = pca->StateEGCOutValve = pca->StateEGCVentValve = SYS_VALVE_STATE_NOT_INITIALIZED_e;
    pca->StatusEGCInValveModulate = pca->StatusEGCOutValveModulate = kNoModulation;
    pca->StatusReactionTime = 1;
    pca->FrequencyReducer = kCreationFrequencyReducer;
    pca->PM_SPEC_R9 = setup;
    // Needs the channel number set above, because the controller subtype copies it from the PCA.
    createController(pca, setup, p_ControlType, kAtCreation);

    auto* ple = PM_create<PM_PLE>(PM_PLE_CLASS_NUMBER);
    ple->Channel = p_Channel;
    ple->Mode = p_Mode;
    ple->ReadyStatus = SYS_RUN_READY_NOT_READY_e;
    ple->StabilizationTime = kCreationStabilizationTime;
    ple->PM_PCA_R8 = pca;
    pca->PM_PLE_R8 = ple;
    // Set on both sides: the loop finds the common setup, and the common setup lists its loops.
    // The control step does nothing for a loop without this link.
    ple->PM_COMMONSPEC_R11 = common;
    Escher_SetInsertElement(&common->PM_PLE_R11, ple);
    auto* timer = PM_create<PM_HPTIMER>(PM_HPTIMER_CLASS_NUMBER);
    timer->Channel = p_Channel;
    timer->PM_PLE_R7 = ple;
    ple->PM_HPTIMER_R7 = timer;

    // Has to follow the not-ready assignment above, which would otherwise overwrite the ready
    // status of a manual loop.
    createModeWithDefaults(ple, p_Mode, setup, limits);

    // A new loop starts disabled.
    auto* disabled = PM_create<PM_DisabledLE>(PM_DISABLEDLE_CLASS_NUMBER);
    disabled->Channel = p_Channel;
    disabled->PM_PLE_R6 = ple;
    ple->R6_subtype = disabled;
    ple->R6_object_id = PM_DISABLEDLE_CLASS_NUMBER;
  }
  // The board runs its own loop with the local type, whatever happened above.
  if (p_ControlType == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e) {
    // The board gets the local form of the type: channel fuzzy here means local fuzzy there. For a
    // type that is local already, no request is sent.
    PM_PROXY_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, p_Channel, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e,
                                   p_Mode);
  } else if (p_ControlType == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e) {
    PM_PROXY_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, p_Channel,
                                   SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e, p_Mode);
  }
}

void PM_BRIDGE_SetChannelPressureType(i_t p_channel, SYS_CHANNEL_PRESSURE_TYPE_t p_type) {
  PM_PCA* pca = PM_findPCA(p_channel);
  // The setup is reached through the channel's PCA, so a channel without a pressure loop ignores
  // the call.
  if (pca != nullptr && pca->PM_SPEC_R9 != nullptr) pca->PM_SPEC_R9->CCB_Type = p_type;
}

SYS_PCTL_MODE_t PM_BRIDGE_ReadControlMode(int p_Channel) {
  const PM_PLE* ple = PM_findPLE(p_Channel);
  // A channel without a loop reports isobaric, so this answer does not prove that a loop exists.
  return ple != nullptr ? ple->Mode : SYS_PCTL_MODE_ISOBARIC_e;
}

SYS_PRESSURE_CONTROL_TYPE_t PM_BRIDGE_ReadPressureControlType(i_t p_Channel) {
  return PM_SPEC_op_getControlType(PM_findSPEC(p_Channel));
}

bool PM_BRIDGE_ChangeControlMode(i_t p_Channel, SYS_PCTL_MODE_t p_Mode) {
  PM_PLE* ple = PM_findPLE(p_Channel);
  // During a run the mode controller supplies the set point, so it may not be replaced then.
  if (ple == nullptr || runInProgress(ple)) return false;
  bool changed = false;
  const struct {
    SYS_PCTL_MODE_t mode;
    Escher_ClassNumber_t classNumber;
  } kinds[] = {{SYS_PCTL_MODE_MANUAL_e, PM_MANCTL_CLASS_NUMBER},
               {SYS_PCTL_MODE_PROGRAM_e, PM_PROGCTL_CLASS_NUMBER},
               {SYS_PCTL_MODE_ISOBARIC_e, PM_ISOCTL_CLASS_NUMBER}};
  for (const auto& kind : kinds) {
    // Deletes the present controller only if it belongs to another mode. Asking for the mode
    // already set deletes nothing, so its set points survive.
    if (p_Mode != kind.mode && ple->R1_object_id == kind.classNumber && ple->R1_subtype != nullptr) {
      PM_delete(ple->R1_subtype, kind.classNumber);
      ple->R1_subtype = nullptr;
      ple->R1_object_id = 0;
      changed = true;
    }
  }
  if (changed) {
    // Uses plain createMode, not the creation defaults, so the new controller's set points are
    // zero until they are written.
    createMode(ple, p_Mode);
    ple->Mode = p_Mode;
  }
  // The board is told even when nothing changed here, and its answer becomes the result.
  if (!PM_isProxyChannel(p_Channel)) return true;
  return PM_PROXY_ChangeControlMode(p_Channel, p_Mode);
}

bool PM_BRIDGE_ChangeControlType(i_t p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type) {
  PM_PCA* pca = PM_findPCA(p_Channel);
  PM_PLE* ple = PM_findPLE(p_Channel);
  PM_SPEC* setup = pca != nullptr ? pca->PM_SPEC_R9 : nullptr;
  if (pca == nullptr || ple == nullptr || setup == nullptr || runInProgress(ple)) return false;
  bool changed = false;
  // A controller is removed only when the new type needs a different algorithm. From local fuzzy
  // to channel fuzzy both deletions are skipped, and the controller keeps its setup.
  if (!isFuzzyType(p_Type)) {
    changed |= deleteController(pca, setup, PM_FUZZYPCA_CLASS_NUMBER, PM_FUZZYCONTROLSPEC_CLASS_NUMBER);
  }
  if (!isFeedFwType(p_Type)) {
    changed |= deleteController(pca, setup, PM_FFWDPCA_CLASS_NUMBER, PM_FEEDFWCONTROLSPEC_CLASS_NUMBER);
  }
  bool result = true;
  // Runs after the deletion, because creating overwrites the subtype pointers and the old
  // instances could no longer be reached.
  if (changed) result = createController(pca, setup, p_Type, kOnTypeChange);
  // Must come before the new type is stored, since it compares the old type with the new one.
  // Control here is switched off when it moves to the channel.
  if (isLocalType(setup->ControlType) && isChannelType(p_Type)) PM_RUN_EnableControl(p_Channel, false);
  setup->ControlType = p_Type;
  // When the controller tables refuse a feed-forward setup, the call ends here with false and the
  // board is not asked.
  if (!result || !PM_SPEC_op_isProxy(setup)) return result;
  if (p_Type == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e) {
    return PM_PROXY_ChangeControlType(p_Channel, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e);
  }
  if (p_Type == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e) {
    return PM_PROXY_ChangeControlType(p_Channel, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e);
  }
  return result;
}
