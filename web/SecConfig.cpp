// The configuration section: 23 parameters, then objects 5, 2 and 6.
#include "SecConfig.h"

#include "CloneFactory.h"
#include "ColumnDescriptions.h"
#include "RemoteObject.h"
#include "SiteInfoTag.h"

namespace {

using Alloc = rapidjson::Document::AllocatorType;

// Builds the numbered names used for binding and for lookup, so key("mInstalled", 2) is
// "mInstalled2" in both places.
std::string key(const char* stem, int n) { return stem + std::to_string(n); }

// The text of a site-information object; empty when none of that type comes back (status not examined).
std::string siteInfoText(unsigned long handle, unsigned long id) {
  // Registration comes before the read so that the type is known to the factory by then.
  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  RemoteObject* object = nullptr;
  ReadObject(handle, id, object);
  std::string result;
  // The cast gives null for a null object or another type, and the result then stays empty. The
  // text is copied into the string before the object is deleted below.
  if (const SiteInfoTag* tag = dynamic_cast<const SiteInfoTag*>(object)) result = tag->getTagName().c_str();
  delete object;
  return result;
}

}  // namespace

const char* convertGasType(int number) {
  static const char* const kGases[] = {"Helium", "Hydrogen", "Nitrogen", "Argon"};
  // Both ends are checked before indexing, so the -1 that buildDocument uses as default gives
  // "Unknown".
  return number >= 0 && number <= 3 ? kGases[number] : "Unknown";
}

// Binds 3 instrument entries and 5 for each of 4 channels: 3 + 4 * 5 = 23, the value
// CONFIG_MAP_ENTRIES has to match. The names must equal those looked up in buildDocument, where an
// unknown name silently gives the default.
void SecConfig::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
  bindParameter(*mMap, "mInstSerial", new Parameter(0, 601));
  bindParameter(*mMap, "mStreamConfigured", new Parameter(0, 525));
  bindParameter(*mMap, "mStreamMaxNr", new Parameter(0, 524));
  for (int n = 1; n <= 4; ++n) {
    const unsigned long ch = static_cast<unsigned long>(n);
    // The installed flags sit on channel 0 under consecutive ids, 502 for channel 1 up to 505 for
    // channel 4. The other four parameters keep one id and vary the channel instead.
    bindParameter(*mMap, key("mInstalled", n).c_str(), new Parameter(0, 501 + ch));
    bindParameter(*mMap, key("mColumnHeader", n).c_str(), new Parameter(ch, 200));
    bindParameter(*mMap, key("mAM_SerialNumber", n).c_str(), new Parameter(ch, 826));
    bindParameter(*mMap, key("mAM_PN", n).c_str(), new Parameter(ch, 827));
    bindParameter(*mMap, key("mCarrierGas", n).c_str(), new Parameter(ch, 201));
  }
}

std::string SecConfig::getBOOTPName() const { return siteInfoText(mHandle, 5); }
std::string SecConfig::getSiteInfoTag() const { return siteInfoText(mHandle, 2); }
std::string SecConfig::getInstrumentName() const { return siteInfoText(mHandle, 3); }

void SecConfig::getColumnDescriptions(std::string (&descriptions)[4]) const {
  CLONEFACTORY::instance()->registerObject(ColumnDescriptions());
  RemoteObject* object = nullptr;
  ReadObject(mHandle, 6, object);
  // Clearing first means that no earlier text of the caller survives when the object is absent or
  // of another type.
  for (std::string& d : descriptions) d.clear();
  if (const ColumnDescriptions* c = dynamic_cast<const ColumnDescriptions*>(object)) {
    descriptions[0] = c->getDescriptionColumn1().c_str();
    descriptions[1] = c->getDescriptionColumn2().c_str();
    descriptions[2] = c->getDescriptionColumn3().c_str();
    descriptions[3] = c->getDescriptionColumn4().c_str();
  }
  // The caller of ReadObject frees the object; deleting null does nothing.
  delete object;
}

// Sends no request: it uses the map as it stands and the texts passed in, so readParams has to run
// before it for current values.
void SecConfig::buildDocument(rapidjson::Document& doc, const std::string& hostName, const std::string& siteInfo,
                              const std::string (&descriptions)[4]) const {
  const ParameterMap& map = *mMap;
  doc.SetObject();
  Alloc& a = doc.GetAllocator();
  doc.AddMember("Inst_name", rapidjson::Value(hostName.c_str(), a), a);
  doc.AddMember("Site_info", rapidjson::Value(siteInfo.c_str(), a), a);
  doc.AddMember("Inst_serial", getIntValue(map, "mInstSerial", 0), a);
  doc.AddMember("Stream_configured", getIntValue(map, "mStreamConfigured", 0) != 0, a);
  doc.AddMember("Stream_max", getIntValue(map, "mStreamMaxNr", 0), a);
  for (int n = 1; n <= 4; ++n) {
    rapidjson::Value block(rapidjson::kObjectType);
    block.AddMember("Installed", getIntValue(map, key("mInstalled", n).c_str(), 0) != 0, a);
    block.AddMember("Disabled", getIntValue(map, key("mColumnHeader", n).c_str(), 0) != 0, a);
    block.AddMember("Serial", getIntValue(map, key("mAM_SerialNumber", n).c_str(), 0), a);
    block.AddMember("PN", getIntValue(map, key("mAM_PN", n).c_str(), 0), a);
    block.AddMember("Description", rapidjson::Value(descriptions[n - 1].c_str(), a), a);
    // The gas text is referenced without a copy, which holds because convertGasType returns string
    // literals only.
    block.AddMember("Gas", rapidjson::StringRef(convertGasType(getIntValue(map, key("mCarrierGas", n).c_str(), -1))), a);
    // The member name is a temporary string and must be copied. All four channel blocks are
    // written, whether the channel is installed or not.
    doc.AddMember(rapidjson::Value(key("Channel", n).c_str(), a), block, a);
  }
}

int SecConfig::readGC() {
  const unsigned long status = readParams(*mMap, mHandle);
  // A list item status still gives a document; any other failure returns before the object reads
  // and prints nothing.
  if (status != 0 && status != ISRV_CLIENT_LIST_ITEM) return static_cast<int>(status);
  // The object texts carry no status, so a failed object read shows as an empty string and readGC
  // still returns 0.
  const std::string hostName = getBOOTPName();
  const std::string siteInfo = getSiteInfoTag();
  std::string descriptions[4];
  getColumnDescriptions(descriptions);
  rapidjson::Document doc;
  buildDocument(doc, hostName, siteInfo, descriptions);
  ::printJson(doc);
  return 0;
}
