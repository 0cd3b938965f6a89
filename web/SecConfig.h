#pragma once
// webjson's configuration section: the instrument's fixed configuration in one list read and the
// host name, site information and column description objects.
#include <string>

#include "SectionBase.h"

class SecConfig : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  int readGC() override;

  // The document from the map's current values and the object texts (descriptions of channels 1-4).
  void buildDocument(rapidjson::Document& doc, const std::string& hostName, const std::string& siteInfo,
                     const std::string (&descriptions)[4]) const;

  std::string getBOOTPName() const;
  std::string getSiteInfoTag() const;
  std::string getInstrumentName() const;
  // The four column descriptions from one read of the object (empty texts when it cannot be read).
  void getColumnDescriptions(std::string (&descriptions)[4]) const;
};

// "Helium", "Hydrogen", "Nitrogen", "Argon" for 0-3, else "Unknown".
const char* convertGasType(int number);
// Number of entries the configuration map binds.
constexpr int CONFIG_MAP_ENTRIES = 23;
