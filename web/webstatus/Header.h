#pragma once
// The page's header block: instrument name and logo, network name, site, serial number, time, solution.
#include <ace/SString.h>

#include "HtmlSection.h"

class Header : public HtmlSection {
 public:
  explicit Header(unsigned long handle);

  void init(ParameterMap& aMap) override;
  void printHtml(const ParameterMap& aMap, int aUnused) override;

  // The instrument serial number, -1 when the map does not hold it.
  int getSerial(const ParameterMap& aMap) const;
  void getSiteInfoTag(ACE_CString& text) const;            // object 2
  void getInstrumentName(ACE_CString& text) const;         // object 3
  void getInstrumentApplication(ACE_CString& text) const;  // object 4
  void getBOOTPName(ACE_CString& text) const;              // object 5

 private:
  void readTag(unsigned long id, ACE_CString& text) const;

  char mHostname[256];
  char mDateTime[256];
  unsigned long mHandle;
};
