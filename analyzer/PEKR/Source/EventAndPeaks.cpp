/*
 * Works out which candidate peaks an event governs. GetAssociatedPeaks is the entry point: an
 * instant event takes the peaks around its time, while a switched-on event first asks the virtual
 * FindClosingTime for its end and then gathers the peaks in between into FPeaks. The derived
 * on/off classes override that search alone. It starts just after FidxEvent and stops at the first
 * match, so it relies on a time-sorted event list.
 */
#include "EventAndPeaks.h"

namespace {

// Negative, so GetAssociatedPeaks can recognise it by its sign alone.
constexpr INT_FLOAT kNotClosed = -1e38;
// An association left open governs the peaks up to the end of the run.
constexpr INT_FLOAT kOpenEndTime = 100000.0;

bool isSkimmingCode(int32_t code) { return code >= IEV_TANGENT_SKIM_NEXT_PEAKS && code <= IEV_EXPONENTIAL_SKIM_FRONT; }

}  // namespace

bool EventSwitchesOn(const TIntegrationEvent* event) {
  auto* onOff = dynamic_cast<const TIntegrationEvent_OnOff*>(event);
  return onOff != nullptr && onOff->m_on;
}

void TEventAndPeaks::GetAssociatedPeaks(const TIntegrationEventList&, const OwningList<TCandidatePeak>&) {}

void TEventNowAndPeaks::GetAssociatedPeaks(const TIntegrationEventList&,
                                           const OwningList<TCandidatePeak>& candidPeaks) {
  CollectOnePeak(candidPeaks);
}

void TEventNowAndPeaks::CollectOnePeak(const OwningList<TCandidatePeak>& candidPeaks) {
  // Left unrounded and compared strictly on both sides, so an event exactly on a limit shared by
  // two peaks selects neither.
  const INT_FLOAT x = FStartTime / FDeltaTime;
  for (TCandidatePeak* peak : candidPeaks) {
    if (peak->StartIndex < x && x < peak->EndIndex) FPeaks.push_back(peak);
  }
}

TEventOnOffAndPeaks::TEventOnOffAndPeaks(int32_t idxEvent, TIntegrationEvent* event, INT_FLOAT deltatime)
    : TEventAndPeaks(event, deltatime, event->Time()), FidxEvent(idxEvent) {
  switch (event->Code()) {
    case IEV_HORIZONTAL_BASELINE:
    case IEV_BACKWARD_HORIZONTAL_BASELINE:
    case IEV_FORCE_BASELINE:
    case IEV_FORCE_BASELINE_BY_PEAK:
    case IEV_HORIZONTAL_BASELINE_BY_PEAK:
    case IEV_BACKWARD_HORIZONTAL_BASELINE_BY_PEAK:
    case IEV_ADD_PEAKS:
      // For these kinds a later event of the same kind ends the association even when it switches
      // on, so a new baseline takes over from the previous one.
      FAnyOtherWillClose = true;
      break;
    default:
      FAnyOtherWillClose = false;
      break;
  }
}

void TEventOnOffAndPeaks::GetAssociatedPeaks(const TIntegrationEventList& EventList,
                                             const OwningList<TCandidatePeak>& candidPeaks) {
  INT_FLOAT t = FindClosingTime(EventList);
  if (t < 0) t = kOpenEndTime;
  FEndTime = t;
  CollectPeaks(FStartTime, FEndTime, candidPeaks);
}

// A plain event and its by-peak variant can close each other, but a forward horizontal baseline
// does not close a backward one.
bool TEventOnOffAndPeaks::CompatibleEvents(int32_t Code1, int32_t Code2) {
  auto in = [](int32_t c, int32_t a, int32_t b) { return c == a || c == b; };
  return (in(Code1, IEV_HORIZONTAL_BASELINE, IEV_HORIZONTAL_BASELINE_BY_PEAK) &&
          in(Code2, IEV_HORIZONTAL_BASELINE, IEV_HORIZONTAL_BASELINE_BY_PEAK)) ||
         (in(Code1, IEV_BACKWARD_HORIZONTAL_BASELINE, IEV_BACKWARD_HORIZONTAL_BASELINE_BY_PEAK) &&
          in(Code2, IEV_BACKWARD_HORIZONTAL_BASELINE, IEV_BACKWARD_HORIZONTAL_BASELINE_BY_PEAK));
}

INT_FLOAT TEventOnOffAndPeaks::FindClosingTime(const TIntegrationEventList& EventList) {
  const int32_t code = pFEvent->Code();
  for (std::size_t k = static_cast<std::size_t>(FidxEvent) + 1; k < EventList.size(); ++k) {
    const TIntegrationEvent* later = EventList[k];
    const bool sameKind = later->Code() == code || CompatibleEvents(code, later->Code());
    if (sameKind && (FAnyOtherWillClose || !EventSwitchesOn(later))) return later->Time();
  }
  return kNotClosed;
}

void TEventOnOffAndPeaks::CollectPeaks(INT_FLOAT time1, INT_FLOAT time2,
                                       const OwningList<TCandidatePeak>& candidPeaks) {
  const INT_FLOAT index1 = time1 / FDeltaTime;
  const INT_FLOAT index2 = time2 / FDeltaTime;
  for (TCandidatePeak* peak : candidPeaks) {
    // Either limit may cut through a peak as long as the apex lies inside. With a spacing of 0.01
    // and times 1 to 2 the indexes are 100 and 200: a peak 90 to 130 with apex 110 is taken, and
    // so is one 180 to 220 with apex 195.
    if ((peak->ApexIndex >= index1 || peak->StartIndex >= index1) &&
        (peak->EndIndex <= index2 || peak->ApexIndex <= index2)) {
      FPeaks.push_back(peak);
    }
    // Tested after the push so that a peak straddling the end is still considered; stopping here
    // relies on the candidates being in signal order.
    if (peak->EndIndex > index2) break;
  }
}

TEventAndPeaks_CommonLine::TEventAndPeaks_CommonLine(int32_t idxEvent, TIntegrationEvent* event,
                                                     INT_FLOAT deltatime)
    : TEventOnOffAndPeaks(idxEvent, event, deltatime),
      FStartIsByPeak(event->Code() == IEV_FORCE_BASELINE_BY_PEAK) {}

INT_FLOAT TEventAndPeaks_CommonLine::FindClosingTime(const TIntegrationEventList& EventList) {
  const int32_t code = pFEvent->Code();
  auto isCommon = [](int32_t c) { return c == IEV_FORCE_BASELINE || c == IEV_FORCE_BASELINE_BY_PEAK; };
  for (std::size_t k = static_cast<std::size_t>(FidxEvent) + 1; k < EventList.size(); ++k) {
    const TIntegrationEvent* later = EventList[k];
    const bool sameKind = later->Code() == code || (isCommon(code) && isCommon(later->Code()));
    if (!sameKind || !(FAnyOtherWillClose || !EventSwitchesOn(later))) continue;
    const INT_FLOAT t = later->Time();
    // Remembered for ProcessCommonBaseLine; it stays false when nothing closes the event, and the
    // line then ends by time.
    if (t > 0) FEndIsByPeak = later->Code() == IEV_FORCE_BASELINE_BY_PEAK;
    return t;
  }
  return kNotClosed;
}

INT_FLOAT TEventAndPeaks_Skimming::FindClosingTime(const TIntegrationEventList& EventList) {
  const int32_t code = pFEvent->Code();
  for (std::size_t k = static_cast<std::size_t>(FidxEvent) + 1; k < EventList.size(); ++k) {
    const TIntegrationEvent* later = EventList[k];
    const bool on = EventSwitchesOn(later);
    bool closes;
    if (code == IEV_BASELINE_VALLEY_TO_VALLEY) {
      closes = later->Code() == code && !on;
    } else {
      // Another skim event switched on replaces this one, whatever its kind, but switching off a
      // different skim kind does not end it.
      closes = (later->Code() == code && !on) || (isSkimmingCode(later->Code()) && on);
    }
    if (closes) return later->Time();
  }
  return kNotClosed;
}

bool SortAssocsByPriority(const TEventAndPeaks* Item1, const TEventAndPeaks* Item2) {
  const int32_t p1 = Item1->pFEvent->Priority(), p2 = Item2->pFEvent->Priority();
  // Priority 1 goes before priority 0; the time decides only between equals.
  if (p1 != p2) return p1 > p2;
  return SortEventsByTime(Item1->pFEvent, Item2->pFEvent);
}
