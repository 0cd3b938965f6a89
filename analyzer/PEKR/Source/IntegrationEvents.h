/*
 * Represents a timed integration event as one of four shapes: an on/off state, an instant, one
 * number, or a start and end time. The base class holds what the shapes share, and each shape adds
 * its own payload, if it has one, and a copy operation. The factory keeps a table of prototypes by
 * code and hands out new events, which a manager stores in the engine. To describe the kinds to a
 * caller, a visitor meets each prototype in its concrete shape and fills a plain record.
 */
#pragma once
// Timed integration events: the event classes, the closed table of kinds and the factory that clones them.
#include "IntegratorRecords.h"
#include "Recycling.h"

#include <cstdint>
#include <map>

enum TIntegrationEventCategory : int32_t {
  IEC_PARAMDETECT = 0,
  IEC_MINVALUES = 1,
  IEC_FORCEDPEAKS = 2,
  IEC_NEGPEAK = 3,
  IEC_BASELINE = 4,
  IEC_SKIMMING = 5,
};

// Codes of the event kinds (the engine also knows 102 and 103, which no table row creates).
enum TIntegrationEventCode : int32_t {
  IEV_SET_PEAK_WIDTH = 0,
  IEV_DOUBLE_PEAK_WIDTH = 1,
  IEV_HALVE_PEAK_WIDTH = 2,
  IEV_SET_THRESHOLD = 5,
  IEV_ADD_TO_THRESHOLD = 6,
  IEV_SET_SKIM_RATIO = 7,
  IEV_SET_SOLVENT_THRESHOLD = 8,
  IEV_SET_SHOULDER_THRESHOLD = 9,
  IEV_TURN_INTEGRATION = 10,
  IEV_ESTIMATE_THRESHOLD = 101,
  IEV_INVERT_NEGATIVE_PEAKS = 102,
  IEV_CLAMP_NEGATIVE_PEAKS = 103,
  IEV_DETECT_NEGATIVE_PEAKS = 104,
  IEV_START_PEAK_NOW = 201,
  IEV_STOP_PEAK_NOW = 202,
  IEV_SPLIT_PEAK_NOW = 203,
  IEV_SLICE_INTEGRATION = 204,
  IEV_HORIZONTAL_BASELINE = 301,
  IEV_BACKWARD_HORIZONTAL_BASELINE = 302,
  IEV_FORCE_BASELINE = 303,
  IEV_FORCE_BASELINE_BY_PEAK = 304,
  IEV_HORIZONTAL_BASELINE_BY_PEAK = 306,
  IEV_BACKWARD_HORIZONTAL_BASELINE_BY_PEAK = 307,
  IEV_TANGENT_SKIM_NEXT_PEAKS = 320,
  IEV_TANGENT_SKIM_REAR = 321,
  IEV_TANGENT_SKIM_FRONT = 322,
  IEV_EXPONENTIAL_SKIM_NEXT_PEAKS = 323,
  IEV_EXPONENTIAL_SKIM_REAR = 324,
  IEV_EXPONENTIAL_SKIM_FRONT = 325,
  IEV_BASELINE_VALLEY_TO_VALLEY = 350,
  IEV_BASELINE_NOW = 351,
  IEV_BASELINE_NEXT_VALLEY = 352,
  IEV_SET_MINIMAL_AREA = 401,
  IEV_SET_MINIMAL_HEIGHT = 402,
  IEV_SET_MINIMAL_AREA_PC = 403,
  IEV_SET_MINIMAL_HEIGHT_PC = 404,
  IEV_ADD_PEAKS = 501,
  IEV_COMPUTE_NOISE = 1000,
};

class TIntegrationEvent_Visitor;

class TIntegrationEvent : public recycling::Recycled {
 public:
  // Integration_Event_List allocates the name buffers of each INT_EVENT_INFO with these two sizes,
  // so the members and the caller's buffers stay equal in length.
  static constexpr int kNameSize = 256;
  static constexpr int kShortNameSize = 16;

  TIntegrationEvent(const char* name, const char* shortName, INT_TIME time, int32_t code, int32_t priority,
                    TIntegrationEventCategory category);
  // CloneSelf depends on this copy: the implicit copy constructor of each shape calls it and then
  // copies the shape's own field.
  TIntegrationEvent(const TIntegrationEvent& other);
  TIntegrationEvent& operator=(const TIntegrationEvent& other);
  virtual ~TIntegrationEvent() = default;

  // One signature serves all shapes, so a caller can pass an INT_EVENT's fields without knowing
  // the kind: there the number is the value or the end time, and the flag is the on/off state.
  virtual void initialize(INT_TIME time, INT_FLOAT fvalue, bool bvalue) = 0;
  // The result has the same concrete type and comes from new, so the receiver has to release it or
  // hand it on.
  virtual TIntegrationEvent* CloneSelf() const = 0;
  virtual int32_t ValueType() const = 0;
  virtual void Accept(TIntegrationEvent_Visitor& visitor) = 0;

  int32_t Priority() const { return m_priority; }
  void Priority(int32_t p) { m_priority = p; }
  const char* Name() const { return m_name; }
  void Name(const char* name);
  const char* ShortName() const { return m_short_name; }
  void ShortName(const char* shortName);
  INT_TIME Time() const { return m_time; }
  void Time(INT_TIME t) { m_time = t; }
  int32_t Code() const { return m_code; }
  void Code(int32_t c) { m_code = c; }
  TIntegrationEventCategory Category() const { return m_category; }
  void Category(TIntegrationEventCategory c) { m_category = c; }

  // Compares times alone, so two events at 1.5 minutes are neither less nor greater: priority and
  // code do not break the tie.
  bool operator<(const TIntegrationEvent& other) const { return m_time < other.m_time; }
  bool operator>(const TIntegrationEvent& other) const { return m_time > other.m_time; }

 protected:
  int32_t m_priority;
  char m_name[kNameSize];
  char m_short_name[kShortNameSize];
  INT_TIME m_time;
  int32_t m_code;
  TIntegrationEventCategory m_category;
};

// True when evt1 lies before evt2.
bool SortEventsByTime(const TIntegrationEvent* evt1, const TIntegrationEvent* evt2);

class TIntegrationEvent_OnOff : public TIntegrationEvent {
 public:
  TIntegrationEvent_OnOff(const char* name, const char* shortName, INT_TIME time, bool on, int32_t code,
                          int32_t priority, TIntegrationEventCategory category);
  void initialize(INT_TIME time, INT_FLOAT fvalue, bool bvalue) override;
  TIntegrationEvent* CloneSelf() const override { return new TIntegrationEvent_OnOff(*this); }
  int32_t ValueType() const override { return 0; }
  void Accept(TIntegrationEvent_Visitor& visitor) override;
  bool m_on;
};

// The time in the base class is the whole payload, so the number and flag given to initialize have
// no member here to go to.
class TIntegrationEvent_Now : public TIntegrationEvent {
 public:
  TIntegrationEvent_Now(const char* name, const char* shortName, INT_TIME time, int32_t code, int32_t priority,
                        TIntegrationEventCategory category);
  void initialize(INT_TIME time, INT_FLOAT fvalue, bool bvalue) override;
  TIntegrationEvent* CloneSelf() const override { return new TIntegrationEvent_Now(*this); }
  int32_t ValueType() const override { return 1; }
  void Accept(TIntegrationEvent_Visitor& visitor) override;
};

class TIntegrationEvent_VALUE1 : public TIntegrationEvent {
 public:
  TIntegrationEvent_VALUE1(const char* name, const char* shortName, INT_TIME time, INT_FLOAT value, int32_t code,
                           int32_t priority, TIntegrationEventCategory category);
  void initialize(INT_TIME time, INT_FLOAT fvalue, bool bvalue) override;
  TIntegrationEvent* CloneSelf() const override { return new TIntegrationEvent_VALUE1(*this); }
  int32_t ValueType() const override { return 2; }
  void Accept(TIntegrationEvent_Visitor& visitor) override;
  INT_FLOAT m_userValue;
};

class TIntegrationEvent_Duration : public TIntegrationEvent {
 public:
  TIntegrationEvent_Duration(const char* name, const char* shortName, INT_TIME time, INT_TIME endTime, int32_t code,
                             int32_t priority, TIntegrationEventCategory category);
  void initialize(INT_TIME time, INT_FLOAT fvalue, bool bvalue) override;
  TIntegrationEvent* CloneSelf() const override { return new TIntegrationEvent_Duration(*this); }
  int32_t ValueType() const override { return 3; }
  void Accept(TIntegrationEvent_Visitor& visitor) override;
  // An end point, not a length: an event from 2.0 to 3.5 minutes holds 3.5 here, not 1.5.
  INT_TIME m_endTime;
};

// Has one pure method per shape, so adding a method for a fifth shape stops any visitor that lacks
// it from being instantiated.
class TIntegrationEvent_Visitor {
 public:
  virtual ~TIntegrationEvent_Visitor() = default;
  virtual void Visit_Value1(TIntegrationEvent_VALUE1& evt) = 0;
  virtual void Visit_Now(TIntegrationEvent_Now& evt) = 0;
  virtual void Visit_OnOff(TIntegrationEvent_OnOff& evt) = 0;
  virtual void Visit_Duration(TIntegrationEvent_Duration& evt) = 0;
};

// Fills one row of the list of kinds from a prototype.
class TIntegrationEvent_Converter : public TIntegrationEvent_Visitor {
 public:
  explicit TIntegrationEvent_Converter(INT_EVENT_INFO* row) : IntgEvtStruct(row) {}
  void Visit_Value1(TIntegrationEvent_VALUE1& evt) override;
  void Visit_Now(TIntegrationEvent_Now& evt) override;
  void Visit_OnOff(TIntegrationEvent_OnOff& evt) override;
  void Visit_Duration(TIntegrationEvent_Duration& evt) override;
  INT_EVENT_INFO* IntgEvtStruct;

 private:
  void fillCommon(TIntegrationEvent& evt);
};

// Ordered by code, which gives the ascending order DumpIntoEventList promises. The codes have wide
// gaps, and a map needs entries only for registered kinds. It does not delete the events it points
// to.
typedef std::map<int32_t, TIntegrationEvent*> TIntegrationEvent_map;

class TIntegrationEventsFactory {
 public:
  TIntegrationEventsFactory();
  TIntegrationEventsFactory(const TIntegrationEventsFactory&) = delete;
  TIntegrationEventsFactory& operator=(const TIntegrationEventsFactory&) = delete;

  // Integration_Event_List sizes its array by this count, so it has to equal the number of rows
  // the dump writes.
  int NumberOfEvents() const { return static_cast<int>(FExistingEvents.size()); }
  // A new event owned by the caller, or null for a code the table does not hold.
  TIntegrationEvent* CreateEvent(int32_t code) const;
  TIntegrationEvent* CreateEvent(int32_t code, INT_TIME time, INT_FLOAT fvalue, bool bvalue) const;
  // Fills NumberOfEvents() rows (name buffers allocated by the caller) in ascending code order.
  void DumpIntoEventList(INT_EVENT_INFO* rows) const;

 private:
  // The map is const but the events it points to are not, so the type alone does not stop a
  // prototype from being changed. The table must outlive each factory that refers to it.
  const TIntegrationEvent_map& FExistingEvents;  // shared by every factory, never changed
};
