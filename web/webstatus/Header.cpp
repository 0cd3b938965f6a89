/*
 * Prints the table at the top of the page from two sources. The serial number comes from the
 * parameter map, so init has to bind its entry before printHtml can show a value other than -1.
 * The texts are fetched from the analyser over the stored handle each time printHtml runs, while
 * the time is fixed at construction.
 */
#include "Header.h"

#include <cstdio>

#include "CloneFactory.h"
#include "SecStatus.h"
#include "SiteInfoTag.h"
#include "osxTime.h"

Header::Header(unsigned long handle) : mHandle(handle) {
  // Ending the buffer before the call, on failure and at its last byte keeps it a terminated
  // string whatever the call leaves there.
  mHostname[0] = '\0';
  if (osxGetHostname(mHostname, sizeof mHostname) != 0) mHostname[0] = '\0';
  mHostname[sizeof mHostname - 1] = '\0';
  std::snprintf(mDateTime, sizeof mDateTime, "%s", statusTime().c_str());
}

void Header::init(ParameterMap& aMap) {
  bindParameter(aMap, "PARM_IEDS_INSTRUMENT_SERIAL_NUMBER", new Parameter(0, 601));
}

int Header::getSerial(const ParameterMap& aMap) const {
  return getIntValue(aMap, "PARM_IEDS_INSTRUMENT_SERIAL_NUMBER", -1);
}

// The prototype is registered before the read, as readRemoteObject expects. If no object or one of
// another type arrives, text keeps its old value, so the empty strings that printHtml passes in
// become blank cells.
void Header::readTag(unsigned long id, ACE_CString& text) const {
  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  const std::unique_ptr<RemoteObject> object = readRemoteObject(mHandle, id);
  if (const auto* tag = dynamic_cast<const SiteInfoTag*>(object.get())) text = tag->getTagName();
}

void Header::getSiteInfoTag(ACE_CString& text) const { readTag(2, text); }
void Header::getInstrumentName(ACE_CString& text) const { readTag(3, text); }
void Header::getInstrumentApplication(ACE_CString& text) const { readTag(4, text); }
void Header::getBOOTPName(ACE_CString& text) const { readTag(5, text); }

void Header::printHtml(const ParameterMap& aMap, int) {
  ACE_CString name, application, bootpName, site;
  getInstrumentName(name);
  getInstrumentApplication(application);
  getBOOTPName(bootpName);
  getSiteInfoTag(site);
  const std::string n = pageText(name.c_str());
  std::printf("<table width=\"100%%\" border=\"0\" cellpadding=\"1\" cellspacing=\"1\" class=\"underlinedblock\">\n");
  std::printf("<tr>\n<td width=\"300\" align=\"left\"><b>%s</b></td>\n<td>&nbsp;</td>\n", n.c_str());
  std::printf("<td rowspan=\"4\" align=\"right\"><img src=\"/images/kestrune.png\" title=\"%s\" "
              "alt=\"Quorvane Technologies\" align=\"top\"></td>\n</tr>\n",
              n.c_str());
  // The value goes out exactly as given, so analyser text must pass through pageText first. The
  // logo spans the name row and the next three; the last two rows lie below it and fill that space
  // with a colspan of 2.
  const auto row = [](const char* label, const std::string& value, const char* rest) {
    std::printf("<tr>\n<td width=\"300\">%s</td>\n<td width=\"300\" align=\"left\"><div align=\"left\">%s</div></td>\n%s\n"
                "</tr>\n",
                label, value.c_str(), rest);
  };
  row("Instrument name", pageText(bootpName.c_str()), "<td>&nbsp;</td>");
  row("Site info", pageText(site.c_str()), "<td>&nbsp;</td>");
  row("Instrument serial number", std::to_string(getSerial(aMap)), "<td>&nbsp;</td>");
  row("GC Time", pageText(mDateTime), "<td colspan=\"2\">&nbsp;</td>");
  row("Solution", pageText(application.c_str()), "<td colspan=\"2\">&nbsp;</td>");
  std::printf("</table>\n");
}
