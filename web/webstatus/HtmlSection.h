#pragma once
// One block of the status page: binds the parameters it needs, then prints itself from the map.
#include <memory>
#include <string>

#include "ParameterMap.h"
#include "RemoteObject.h"

class HtmlSection {
 public:
  HtmlSection() = default;
  virtual ~HtmlSection() = default;
  HtmlSection(const HtmlSection&) = delete;
  HtmlSection& operator=(const HtmlSection&) = delete;

  virtual void printHtml(const ParameterMap& aMap, int aUnused) = 0;
  virtual void init(ParameterMap& aMap) = 0;
};

// Reads remote object `id` (the caller registered the prototypes it expects); null when none came.
std::unique_ptr<RemoteObject> readRemoteObject(unsigned long handle, unsigned long id);

// An analyser text as it goes into the page: UTF-8, escaped.
std::string pageText(const char* text);
