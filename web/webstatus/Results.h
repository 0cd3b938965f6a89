#pragma once
// The results blocks: the last injection beside its component table, or the energy report.
#include "HtmlSection.h"

enum section_t { COMP_section = 1, EM_section = 2 };

// Number of entries a results block binds.
constexpr int RESULTS_PAGE_ENTRIES = 9;

class ComponentTable;
class Report;

class Results : public HtmlSection {
 public:
  Results(unsigned long handle, section_t kind);

  void init(ParameterMap& aMap) override;
  void printHtml(const ParameterMap& aMap, int aUnused) override;

  void buildStrings(const ParameterMap& aMap);
  std::unique_ptr<ComponentTable> getCompTable() const;
  std::unique_ptr<Report> getEnergyReport() const;
  void printComponentRows() const;
  void printEnergyResultRows() const;
  static void getRunType(int type, char* text, std::size_t size);

 private:
  void printSampleResults() const;

  bool mEMMethodIsGPA_ASTM = false;
  char mInjectionTime[128];
  char mRunID[128];
  char mRunType[128];
  char mCalLevel[128];
  char mSampleStream[128];
  char mAlarms[128];
  unsigned long mHandle;
  section_t mSection;
};
