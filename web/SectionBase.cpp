/*
 * Stores up to three sub-section pointers in order and refuses a fourth; it deletes none of them.
 */
#include "SectionBase.h"

SectionBase::~SectionBase() {
  mMap = nullptr;
  mHandle = 0;
  mcount = 0;
}

bool SectionBase::addSubSection(SectionBase* section) {
  if (mcount >= 3) return false;
  mSections[mcount++] = section;
  return true;
}

void SectionBase::clearSubSection() {
  for (SectionBase*& s : mSections) s = nullptr;
  mcount = 0;
}
