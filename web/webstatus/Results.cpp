/*
 * Prints one results block, either the energy meter report or the sample results, as the kind
 * given at construction decides. init binds the run's parameters; printHtml later formats their
 * values into the object's text buffers and prints from those. The component and energy rows are
 * not in the map: they are fetched as remote objects over the handle while the surrounding table
 * is still open.
 */
#include "Results.h"

#include <cstdio>

#include "CloneFactory.h"
#include "ComponentTable.h"
#include "Report.h"

namespace {

// The names are also the map keys that buildStrings looks up, so a changed spelling must be
// changed there too, or its cell stays blank.
const struct {
  const char* name;
  unsigned long id;
} kEntries[] = {
    {"mInjectionTimeHour", 2226}, {"mInjectionTimeMin", 2227}, {"mInjectionTimeSec", 2228},
    {"mRunID", 2202},             {"mRunType", 2203},          {"mCalLevel", 2204},
    {"mSampleStream", 2205},      {"mAlarms", 2211},           {"ACTIVE_METHOD", 2260},
};

// Turns the map's 0-for-found result into a pointer that is null for an unbound name, so callers
// can look up and test in one step.
const Parameter* find(const ParameterMap& aMap, const char* name) {
  Parameter* p = nullptr;
  return const_cast<ParameterMap&>(aMap).find(ACE_CString(name), p) == 0 ? p : nullptr;
}

// Leaves the table and its second row open. Whichever block follows starts with a cell and must
// close both.
void openFrame() {
  std::printf("<table width=\"100%%\" border=\"0\" cellpadding=\"1\" cellspacing=\"1\" class=\"underlinedblock\">\n");
  std::printf("<tr>\n<td>&nbsp;</td>\n</tr>\n<tr>\n");
}

}  // namespace

Results::Results(unsigned long handle, section_t kind) : mHandle(handle), mSection(kind) {
  // Empty texts make a parameter missing from the map print as a blank cell.
  for (char* t : {mInjectionTime, mRunID, mRunType, mCalLevel, mSampleStream, mAlarms}) t[0] = '\0';
}

void Results::init(ParameterMap& aMap) {
  for (const auto& e : kEntries) bindParameter(aMap, e.name, new Parameter(0, e.id));
}

void Results::getRunType(int type, char* text, std::size_t size) {
  static const char* const kTypes[] = {"Analysis", "Calibration", "Blank", "Verification"};
  // Types 0 to 3 index the table, so 1 gives Calibration; the range check keeps -1 or 4 from
  // reading outside it and gives the unknown text.
  std::snprintf(text, size, "%s", type >= 0 && type <= 3 ? kTypes[type] : "Unknown RunType");
}

void Results::buildStrings(const ParameterMap& m) {
  const Parameter* h = find(m, "mInjectionTimeHour");
  const Parameter* mi = find(m, "mInjectionTimeMin");
  const Parameter* s = find(m, "mInjectionTimeSec");
  // The time is written only when all three parts are bound, so half a time is never shown. Hour
  // 7, minute 5 and second 9 give 07:05:09.
  if (h != nullptr && mi != nullptr && s != nullptr) {
    std::snprintf(mInjectionTime, sizeof mInjectionTime, "%02ld:%02ld:%02ld", h->getIntValue(), mi->getIntValue(),
                  s->getIntValue());
  }
  if (const Parameter* p = find(m, "mRunID")) std::snprintf(mRunID, sizeof mRunID, "%ld", p->getIntValue());
  if (const Parameter* p = find(m, "mRunType")) getRunType(static_cast<int>(p->getIntValue()), mRunType, sizeof mRunType);
  if (const Parameter* p = find(m, "mCalLevel")) std::snprintf(mCalLevel, sizeof mCalLevel, "%ld", p->getIntValue());
  if (const Parameter* p = find(m, "mSampleStream"))
    std::snprintf(mSampleStream, sizeof mSampleStream, "%ld", p->getIntValue());
  if (const Parameter* p = find(m, "mAlarms"))
    std::snprintf(mAlarms, sizeof mAlarms, "%s", p->getIntValue() != 0 ? "Alarms" : "None");
  // Methods 2 and 3 switch on the extra GPM heading; an unbound entry counts as 0 and leaves it
  // off. The flag affects the heading alone, as the row cells come from the fetched table.
  const int method = getIntValue(m, "ACTIVE_METHOD", 0);
  mEMMethodIsGPA_ASTM = method == 2 || method == 3;
}

std::unique_ptr<ComponentTable> Results::getCompTable() const {
  // Any of the three table kinds is accepted, so each prototype is registered before the read.
  CLONEFACTORY::instance()->registerObject(CompTableAnyApp());
  CLONEFACTORY::instance()->registerObject(CompTablePEKR());
  CLONEFACTORY::instance()->registerObject(CompTableAnyAppGPA_ASTM());
  std::unique_ptr<RemoteObject> object = readRemoteObject(mHandle, 1);
  // The type is checked while object still owns the pointer, so an unexpected object is freed on
  // the null return. Ownership moves only after the check; getEnergyReport follows the same order.
  if (dynamic_cast<ComponentTable*>(object.get()) == nullptr) return nullptr;
  return std::unique_ptr<ComponentTable>(static_cast<ComponentTable*>(object.release()));
}

std::unique_ptr<Report> Results::getEnergyReport() const {
  CLONEFACTORY::instance()->registerObject(Report());
  std::unique_ptr<RemoteObject> object = readRemoteObject(mHandle, 7);
  if (dynamic_cast<Report*>(object.get()) == nullptr) return nullptr;
  return std::unique_ptr<Report>(static_cast<Report*>(object.release()));
}

void Results::printComponentRows() const {
  // Flushing sends the headings out before the analyser is asked for the table. If none comes, no
  // rows are printed and the caller still closes its markup.
  std::fflush(stdout);
  if (const std::unique_ptr<ComponentTable> table = getCompTable()) table->printHtml();
}

void Results::printEnergyResultRows() const {
  std::fflush(stdout);
  if (const std::unique_ptr<Report> report = getEnergyReport()) report->printHtml();
}

void Results::printHtml(const ParameterMap& aMap, int) {
  // The buffers must be filled first, because printSampleResults does not see the map.
  buildStrings(aMap);
  openFrame();
  if (mSection == EM_section) {
    std::printf("<td><b>Energy meter</b></td><td>&nbsp;</td>\n</tr>\n");
    printEnergyResultRows();
    std::printf("</table>\n");
    return;
  }
  printSampleResults();
}

void Results::printSampleResults() const {
  std::printf("<td><b>Sample Results</b>\n<table width=\"1100\" border=\"0\">\n<tr>\n");
  std::printf("<td width=\"498\" valign=\"top\">\n<table width=\"100%%\" border=\"0\">\n");
  std::printf("<tr>\n<td width=\"298\">Injection time</td>\n<td width=\"198\" class=\"normalData\">%s</td>\n</tr>\n",
              mInjectionTime);
  // These values need no escaping: buildStrings makes them from numbers and fixed words, never
  // from analyser text.
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"Run ID.", mRunID},
              {"Run type", mRunType},
              {"Calibration level", mCalLevel},
              {"Sample stream", mSampleStream},
              {"Alarms", mAlarms}};
  for (const auto& r : rows)
    std::printf("<tr>\n<td>%s</td>\n<td class=\"normalData\">%s</td>\n</tr>\n", r.label, r.value);
  std::printf("<tr>\n<td>&nbsp;</td>\n<td>&nbsp;</td>\n</tr>\n</table>\n</td>\n");
  std::printf("<td width=\"598\" valign=\"top\">\n<table width=\"100%%\" border=\"0\">\n");
  std::printf("<tr>\n<td width=\"198\">Components</td>\n<td width=\"198\" align=\"right\">ESTD</td>\n"
              "<td width=\"198\" align=\"right\">Norm%%</td>\n<td width=\"198\" align=\"right\">Weight%%</td>\n");
  if (mEMMethodIsGPA_ASTM) std::printf("<td width=\"198\" align=\"right\">GPM [gal/1000ft3]</td>\n");
  std::printf("</tr>\n<div>\n");
  printComponentRows();
  std::printf("</div>\n</table></td>\n</tr>\n");
  // Closes the inner 1100-wide table, then the cell, row and table begun with openFrame.
  std::printf("</table></td>\n</tr>\n</table>\n");
}
