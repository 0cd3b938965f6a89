#pragma once
// webjson's table sections: the sequence table and the calibration table, printed and downloaded.
#include <rapidjson/document.h>

#include "SectionBase.h"

class SecSequenceTbl : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  int readGC() override;
  int writeGC() override;
  int parseFile(char* path) override;
  // The file's bytes as `parseFile` would take them.
  void parseText(const char* data, std::size_t size);

 private:
  rapidjson::Document dom4write;
};

class SecCalibTbl : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  int readGC() override;
  int writeGC() override;
  int parseFile(char* path) override;
  void parseText(const char* data, std::size_t size);

 private:
  rapidjson::Document dom4write;
  unsigned long peakcount[4] = {0, 0, 0, 0};
};

// "Analysis" 0, "Calibration" 1, "Blank" 2, "Verification" 3, compared exactly; anything else 0.
int getRunTypeFromString(const char* text);

constexpr int SEQUENCE_MAX_LINES = 20;
constexpr unsigned long CALIB_MAX_PEAKS = 100;
constexpr int CALIB_MAX_FILE_ROWS = 400;
