/*
 * Gives sections default actions that do nothing, so each overrides just what it supports, but
 * must supply init. Sub-section slots fill from index 0, and mcount is both the number in use and
 * the next free index.
 */
#pragma once
// The base of every webjson section: the map and connection it works on.
#include "ParameterMap.h"

class SectionBase {
 public:
  SectionBase() = default;
  virtual ~SectionBase();
  SectionBase(const SectionBase&) = delete;
  SectionBase& operator=(const SectionBase&) = delete;

  virtual void init(ParameterMap* aMap, unsigned long aHandle) = 0;
  virtual int readGC() { return 0; }
  virtual int writeGC() { return 0; }
  virtual int parseFile(char*) { return 0; }
  virtual void setArgument(int) {}
  virtual void printJson() {}

  bool addSubSection(SectionBase* section);
  void clearSubSection();
  unsigned int subSectionCount() const { return mcount; }

 protected:
  ParameterMap* mMap = nullptr;
  unsigned long mHandle = 0;
  SectionBase* mSections[3] = {nullptr, nullptr, nullptr};
  unsigned int mcount = 0;
};
