/*
 * Gives the page's sections their shared steps: fetching a remote object into an owning pointer
 * and turning text, null included, into escaped UTF-8.
 */
#include "HtmlSection.h"

#include "AnalyzerClient.h"
#include "HtmlText.h"
#include "TextEncoding.h"

std::unique_ptr<RemoteObject> readRemoteObject(unsigned long handle, unsigned long id) {
  RemoteObject* object = nullptr;
  ReadObject(handle, id, object);
  return std::unique_ptr<RemoteObject>(object);
}

std::string pageText(const char* text) {
  return misc::htmlEscape(misc::toUtf8(text != nullptr ? text : "").c_str());
}
