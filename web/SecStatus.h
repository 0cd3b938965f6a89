#pragma once
// webjson's status section: the instrument's live state in one list read, printed as one document.
#include <string>

#include "ErrorCatalog.h"
#include "SectionBase.h"

class SecStatus : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  int readGC() override;

  // The document from the map's current values (no request but the application object).
  void buildDocument(rapidjson::Document& doc, const std::string& application, const std::string& gcTime) const;
};

// Number of entries the status map binds.
constexpr int STATUS_MAP_ENTRIES = 67;

int GetMaxRunTime(const ParameterMap& map);
void printRun_Type(int value, char* buffer, const ParameterMap& map);
void printGC_State(int value, char* buffer, const ParameterMap& map);
void printAutoState(int value, char* buffer, const ParameterMap& map);
// The application text read as remote object 4; empty when none.
std::string GetInstrumentApplication(unsigned long handle);
// The analyser's local time as "d-m-yyyy hh:mm:ss".
std::string statusTime();
