/*
 * Implements the timed events, their conversion to plain rows and the factory that creates them by
 * code. A table of prototypes is built on first use; CreateEvent clones the one with the wanted
 * code and then, if given a time and values, calls initialize, where each class picks the
 * arguments it needs. For listing, DumpIntoEventList sends a converter to every prototype through
 * Accept, and the matching Visit method fills one row. Callers change clones, so the shared
 * prototypes keep their defaults.
 */
#include "IntegrationEvents.h"

#include <cstring>

namespace {

// Copies a name into a fixed buffer; an over-long name is cut, never overruns.
void copyName(char* dst, std::size_t size, const char* src) {
  // One byte is kept for the terminator, and at most size - 1 characters of the source are read.
  // With a size of 4, "SMA%" is stored as "SMA", and a null name gives an empty string.
  const std::size_t n = src == nullptr ? 0 : strnlen(src, size - 1);
  if (n > 0) std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

TIntegrationEvent::TIntegrationEvent(const char* name, const char* shortName, INT_TIME time, int32_t code,
                                     int32_t priority, TIntegrationEventCategory category)
    : m_priority(priority), m_time(time), m_code(code), m_category(category) {
  copyName(m_name, sizeof m_name, name);
  copyName(m_short_name, sizeof m_short_name, shortName);
}

// Delegates to the assignment, so a field added to the class has to be copied in only one place.
TIntegrationEvent::TIntegrationEvent(const TIntegrationEvent& other) { *this = other; }

TIntegrationEvent& TIntegrationEvent::operator=(const TIntegrationEvent& other) {
  // Without this check memcpy would get the same buffer as source and target, which it does not
  // allow.
  if (this == &other) return *this;
  m_priority = other.m_priority;
  std::memcpy(m_name, other.m_name, sizeof m_name);
  std::memcpy(m_short_name, other.m_short_name, sizeof m_short_name);
  m_time = other.m_time;
  m_code = other.m_code;
  m_category = other.m_category;
  return *this;
}

void TIntegrationEvent::Name(const char* name) { copyName(m_name, sizeof m_name, name); }
void TIntegrationEvent::ShortName(const char* shortName) {
  copyName(m_short_name, sizeof m_short_name, shortName);
}

// Strict, as sorting needs: events at the same time compare false both ways, and only a stable
// sort keeps their order.
bool SortEventsByTime(const TIntegrationEvent* evt1, const TIntegrationEvent* evt2) {
  return evt1->Time() < evt2->Time();
}

TIntegrationEvent_OnOff::TIntegrationEvent_OnOff(const char* name, const char* shortName, INT_TIME time, bool on,
                                                 int32_t code, int32_t priority,
                                                 TIntegrationEventCategory category)
    : TIntegrationEvent(name, shortName, time, code, priority, category), m_on(on) {}

// Takes the state and ignores the number, so a caller may pass any value for it.
void TIntegrationEvent_OnOff::initialize(INT_TIME time, INT_FLOAT, bool bvalue) {
  m_time = time;
  m_on = bvalue;
}

void TIntegrationEvent_OnOff::Accept(TIntegrationEvent_Visitor& visitor) { visitor.Visit_OnOff(*this); }

TIntegrationEvent_Now::TIntegrationEvent_Now(const char* name, const char* shortName, INT_TIME time, int32_t code,
                                             int32_t priority, TIntegrationEventCategory category)
    : TIntegrationEvent(name, shortName, time, code, priority, category) {}

void TIntegrationEvent_Now::initialize(INT_TIME time, INT_FLOAT, bool) { m_time = time; }

void TIntegrationEvent_Now::Accept(TIntegrationEvent_Visitor& visitor) { visitor.Visit_Now(*this); }

TIntegrationEvent_VALUE1::TIntegrationEvent_VALUE1(const char* name, const char* shortName, INT_TIME time,
                                                   INT_FLOAT value, int32_t code, int32_t priority,
                                                   TIntegrationEventCategory category)
    : TIntegrationEvent(name, shortName, time, code, priority, category), m_userValue(value) {}

void TIntegrationEvent_VALUE1::initialize(INT_TIME time, INT_FLOAT fvalue, bool) {
  m_time = time;
  m_userValue = fvalue;
}

void TIntegrationEvent_VALUE1::Accept(TIntegrationEvent_Visitor& visitor) { visitor.Visit_Value1(*this); }

TIntegrationEvent_Duration::TIntegrationEvent_Duration(const char* name, const char* shortName, INT_TIME time,
                                                       INT_TIME endTime, int32_t code, int32_t priority,
                                                       TIntegrationEventCategory category)
    : TIntegrationEvent(name, shortName, time, code, priority, category), m_endTime(endTime) {}

// The number is an absolute end time, not a length: time 2 with value 5 ends at 5, not at 7.
void TIntegrationEvent_Duration::initialize(INT_TIME time, INT_FLOAT fvalue, bool) {
  m_time = time;
  m_endTime = fvalue;
}

void TIntegrationEvent_Duration::Accept(TIntegrationEvent_Visitor& visitor) { visitor.Visit_Duration(*this); }

// The limits passed are the event's buffer sizes, so the row's name fields must be at least that
// large.
void TIntegrationEvent_Converter::fillCommon(TIntegrationEvent& evt) {
  copyName(IntgEvtStruct->name, TIntegrationEvent::kNameSize, evt.Name());
  copyName(IntgEvtStruct->shortname, TIntegrationEvent::kShortNameSize, evt.ShortName());
  IntgEvtStruct->id = evt.Code();
  IntgEvtStruct->category = evt.Category();
  IntgEvtStruct->valuetype = evt.ValueType();
}

void TIntegrationEvent_Converter::Visit_Value1(TIntegrationEvent_VALUE1& evt) {
  fillCommon(evt);
  IntgEvtStruct->defaultvalue = evt.m_userValue;
}

// Neither default field is written, so the row keeps there whatever the caller put in it.
void TIntegrationEvent_Converter::Visit_Now(TIntegrationEvent_Now& evt) { fillCommon(evt); }

void TIntegrationEvent_Converter::Visit_OnOff(TIntegrationEvent_OnOff& evt) {
  fillCommon(evt);
  IntgEvtStruct->defaultBoolValue = evt.m_on;
}

// The end time is not passed on to the row.
void TIntegrationEvent_Converter::Visit_Duration(TIntegrationEvent_Duration& evt) { fillCommon(evt); }

namespace {

// The prototypes of the closed table, built once for the process: a factory per integration only reads them.
// The table is never destroyed, so its prototypes stay reachable up to the very end of the process.
const TIntegrationEvent_map& prototypes() {
  // The lambda runs on the first call only, and the language makes threads that arrive meanwhile
  // wait until the table is ready.
  static const TIntegrationEvent_map& table = *[] {
    TIntegrationEvent_map built;
    // Keyed by the prototype's own code; a repeated code would replace the earlier entry, so each
    // code may appear in one row only.
    auto add = [&built](TIntegrationEvent* prototype) { built[prototype->Code()] = prototype; };
    // Tangent and exponential skimming kinds have priority 0 so they are applied before the others.
    struct Row {
      int32_t code;
      const char* name;
      const char* shortName;
      char cls;  // V one value, N now, O on/off
      TIntegrationEventCategory category;
      INT_FLOAT defaultValue;  // value (V) or state (O: 1 on, 0 off)
      int32_t priority;
    };
    // The default column is read by class: Set Skim Ratio starts with the value 4.0, Turn
    // Integration with 0 starts off, and for N rows it is not used. A new event kind needs a row
    // here before CreateEvent can return it.
    static const Row kTable[] = {
        {0, "Set Peak Width", "SPW", 'V', IEC_PARAMDETECT, 0.2, 1},
        {1, "Double Peak Width", "DPW", 'N', IEC_PARAMDETECT, 0, 1},
        {2, "Halve Peak Width", "HPW", 'N', IEC_PARAMDETECT, 0, 1},
        {5, "Set Threshold", "STH", 'V', IEC_PARAMDETECT, 10.0, 1},
        {6, "Add to Threshold", "ATH", 'V', IEC_PARAMDETECT, 10.0, 1},
        {7, "Set Skim Ratio", "SKR", 'V', IEC_SKIMMING, 4.0, 1},
        {8, "Set Solvent Threshold", "SST", 'V', IEC_PARAMDETECT, 1000.0, 1},
        {9, "Set Shoulder Threshold", "SSTH", 'V', IEC_PARAMDETECT, 10.0, 1},
        {10, "Turn Integration", "TI", 'O', IEC_FORCEDPEAKS, 0, 1},
        {101, "Estimate Threshold", "ETH", 'N', IEC_PARAMDETECT, 0, 1},
        {104, "Detect Negative Peaks", "DNP", 'O', IEC_NEGPEAK, 1, 1},
        {201, "Start Peak Now", "SPN", 'N', IEC_FORCEDPEAKS, 0, 1},
        {202, "Stop Peak Now", "EPN", 'N', IEC_FORCEDPEAKS, 0, 1},
        {203, "Split Peak Now", "TPN", 'N', IEC_FORCEDPEAKS, 0, 1},
        {204, "Slice Integration", "SLI", 'O', IEC_PARAMDETECT, 1, 1},
        {301, "Horizontal Baseline", "HB", 'O', IEC_BASELINE, 1, 1},
        {302, "Backward Horizontal Baseline", "BHB", 'O', IEC_BASELINE, 1, 1},
        {303, "Force Baseline", "FB", 'O', IEC_BASELINE, 1, 1},
        {304, "Force Baseline by peak", "FBP", 'O', IEC_BASELINE, 1, 1},
        {306, "Horizontal Baseline by peak", "HBP", 'O', IEC_BASELINE, 1, 1},
        {307, "Backward Horizontal Baseline by peak", "BHBP", 'O', IEC_BASELINE, 1, 1},
        {320, "Tangent Skim Next Peaks", "TSNP", 'O', IEC_SKIMMING, 1, 0},
        {321, "Tangent Skim Rear", "TSR", 'O', IEC_SKIMMING, 1, 0},
        {322, "Tangent Skim Front", "TSF", 'O', IEC_SKIMMING, 1, 0},
        {323, "Exponential Skim Next Peaks", "ESNP", 'O', IEC_SKIMMING, 1, 0},
        {324, "Exponential Skim Rear", "ESR", 'O', IEC_SKIMMING, 1, 0},
        {325, "Exponential Skim Front", "ESF", 'O', IEC_SKIMMING, 1, 0},
        {350, "Baseline Valley-to-Valley", "VTV", 'O', IEC_BASELINE, 1, 1},
        {351, "Baseline Now", "BN", 'N', IEC_BASELINE, 0, 1},
        {352, "Baseline Next Valley", "BNV", 'N', IEC_BASELINE, 0, 1},
        {401, "Set Minimal Area", "SMA", 'V', IEC_MINVALUES, 100.0, 1},
        {402, "Set Minimal Height", "SMH", 'V', IEC_MINVALUES, 100.0, 1},
        {403, "Set Minimal Area %", "SMA%", 'V', IEC_MINVALUES, 0.1, 1},
        {404, "Set Minimal Height %", "SMH%", 'V', IEC_MINVALUES, 0.1, 1},
        {501, "Add Peaks", "ADP", 'O', IEC_FORCEDPEAKS, 1, 1},
        {1000, "Compute Noise", "CPN", 'O', IEC_PARAMDETECT, 1, 1},
    };
    // Every prototype gets time 0.0, which initialize overwrites in the clone.
    for (const Row& r : kTable) {
      switch (r.cls) {
        case 'V':
          add(new TIntegrationEvent_VALUE1(r.name, r.shortName, 0.0, r.defaultValue, r.code, r.priority, r.category));
          break;
        case 'N':
          add(new TIntegrationEvent_Now(r.name, r.shortName, 0.0, r.code, r.priority, r.category));
          break;
        // Any letter other than V and N ends up here, so a mistyped class yields an on/off event.
        default:
          add(new TIntegrationEvent_OnOff(r.name, r.shortName, 0.0, r.defaultValue != 0, r.code, r.priority,
                                          r.category));
          break;
      }
    }
    return new TIntegrationEvent_map(std::move(built));
  }();
  return table;
}

}  // namespace

TIntegrationEventsFactory::TIntegrationEventsFactory() : FExistingEvents(prototypes()) {}

// An unknown code gives null. The result is a clone, so setting it up leaves the shared prototype
// untouched.
TIntegrationEvent* TIntegrationEventsFactory::CreateEvent(int32_t code) const {
  auto it = FExistingEvents.find(code);
  return it == FExistingEvents.end() ? nullptr : it->second->CloneSelf();
}

// Callers pass both values and the class decides: code 401 with 50.0 and true keeps 50.0, while
// code 301 keeps true. The value is not compared with any limits here, and null comes back for an
// unknown code.
TIntegrationEvent* TIntegrationEventsFactory::CreateEvent(int32_t code, INT_TIME time, INT_FLOAT fvalue,
                                                          bool bvalue) const {
  TIntegrationEvent* evt = CreateEvent(code);
  if (evt != nullptr) evt->initialize(time, fvalue, bvalue);
  return evt;
}

// The caller must supply as many rows as the table has entries; they are filled one after another
// in the map's order.
void TIntegrationEventsFactory::DumpIntoEventList(INT_EVENT_INFO* rows) const {
  INT_EVENT_INFO* row = rows;
  for (const auto& entry : FExistingEvents) {
    TIntegrationEvent_Converter converter(row++);
    entry.second->Accept(converter);
  }
}
