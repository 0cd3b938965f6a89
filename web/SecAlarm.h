#pragma once
// webjson's alarm section: the configured application alarms with readable texts (-a), and the reset
// of all of them (-P).
#include <string>

#include "SectionBase.h"

class SecAlarm : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  int readGC() override;
  int writeGC() override;
};

constexpr int ALARM_MAX_ROWS = 38;

std::string getSampleTypeString(int value);
std::string getGroupString(int group);
// The parameter text; groups 1 and 2 read the component name over `handle`.
std::string getParamString(int group, int id, unsigned long handle);
// The name of normalised component `index` in one list read; "Unknown" when the read fails.
std::string getCompNameByNormIdx(int index, unsigned long handle);
