// Parameter map operations and the JSON output of webjson.
#include "ParameterMap.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "TextEncoding.h"

// The record carries no name, so only its position in the list ties it to its map entry.
void Parameter::fill(ParamList& r) const {
  r.Channel = static_cast<std::uint32_t>(mChannel);
  r.Method = static_cast<std::uint32_t>(mMethod);
  r.Step = static_cast<std::uint32_t>(mStep);
  r.ParmID = static_cast<std::uint32_t>(mParmID);
  r.realvalue = mRealvalue;
  r.intvalue = static_cast<std::int32_t>(mIntvalue);
  r.ServiceStatus = static_cast<std::uint32_t>(mServiceStatus);
}

int Parameter::update(const ParamList& r) {
  // Channel and ParmID must match before anything is stored; on a mismatch the old values stay.
  // Method and Step are not compared.
  if (r.Channel != mChannel || r.ParmID != mParmID) return -1;
  mRealvalue = r.realvalue;
  mIntvalue = r.intvalue;
  mServiceStatus = r.ServiceStatus;
  return 0;
}

// Takes ownership of the parameter. If the bind fails, or the name is already bound, the new
// object is deleted and the old entry stays, so the caller must not use the pointer after false.
bool bindParameter(ParameterMap& aMap, const char* name, Parameter* parameter) {
  if (aMap.bind(ACE_CString(name), parameter) != 0) {
    delete parameter;
    return false;
  }
  return true;
}

namespace {

// Builds the list in the map's iteration order, which readParams relies on to match results to
// entries.
std::vector<ParamList> records(ParameterMap& aMap) {
  std::vector<ParamList> list;
  list.reserve(aMap.current_size());
  for (ParameterMap::iterator it = aMap.begin(); it != aMap.end(); ++it) {
    ParamList r{};
    (*it).int_id_->fill(r);
    list.push_back(r);
  }
  return list;
}

const Parameter* find(const ParameterMap& aMap, const char* name) {
  Parameter* p = nullptr;
  // The cast lets the map's find be called through a const reference; the lookup changes no entry.
  return const_cast<ParameterMap&>(aMap).find(ACE_CString(name), p) == 0 ? p : nullptr;
}

}  // namespace

// The call fills the list in place, then a second walk in the same order hands record i to entry
// i. The map must not change between the two walks.
unsigned long readParams(ParameterMap& aMap, unsigned long aHandle) {
  std::vector<ParamList> list = records(aMap);
  const unsigned long status = ReadParamList(aHandle, list.data(), static_cast<unsigned long>(list.size()));
  std::size_t i = 0;
  for (ParameterMap::iterator it = aMap.begin(); it != aMap.end() && i < list.size(); ++it, ++i)
    (*it).int_id_->update(list[i]);
  return status;
}

// Sends every entry, changed or not; the parameters themselves are left as they were.
unsigned long writeParams(ParameterMap& aMap, unsigned long aHandle) {
  std::vector<ParamList> list = records(aMap);
  return WriteParamList(aHandle, list.data(), static_cast<unsigned long>(list.size()));
}

void clearParamMap(ParameterMap& aMap, bool bclose) {
  // The map holds bare pointers, so the objects must be deleted before unbind_all drops the only
  // way to reach them.
  for (ParameterMap::iterator it = aMap.begin(); it != aMap.end(); ++it) delete (*it).int_id_;
  aMap.unbind_all();
  if (bclose) aMap.close();
}

PrivateMap::~PrivateMap() { clearParamMap(map_, true); }

// Leaves the map open, so new parameters can be bound afterwards.
void PrivateMap::clear() { clearParamMap(map_, false); }

// The default covers a missing name only; an entry that is found returns whatever it holds.
int getIntValue(const ParameterMap& aMap, const char* name, int def_val) {
  const Parameter* p = find(aMap, name);
  return p != nullptr ? static_cast<int>(p->getIntValue()) : def_val;
}

double getRealValue(const ParameterMap& aMap, const char* name, double def_val) {
  const Parameter* p = find(aMap, name);
  return p != nullptr ? p->getRealValue() : def_val;
}

int getIntJsonMember(const rapidjson::Value& o, const char* name, int def_val) {
  if (!o.IsObject() || !o.HasMember(name)) return def_val;
  const rapidjson::Value& v = o[name];
  // Accepts only whole numbers that fit an int: 5 gives 5, but 5.0 and "5" give the default.
  return v.IsInt() ? v.GetInt() : def_val;
}

double getRealJsonMember(const rapidjson::Value& o, const char* name, double def_val) {
  if (!o.IsObject() || !o.HasMember(name)) return def_val;
  const rapidjson::Value& v = o[name];
  // Integers count too, so 5 gives 5.0.
  return v.IsNumber() ? v.GetDouble() : def_val;
}

bool getBooleanJsonMember(const rapidjson::Value& o, const char* name, bool def_val) {
  if (!o.IsObject() || !o.HasMember(name)) return def_val;
  const rapidjson::Value& v = o[name];
  return v.IsBool() ? v.GetBool() : def_val;
}

ACE_CString getStringJsonMember(const rapidjson::Value& o, const char* name, const char* def_val) {
  if (o.IsObject() && o.HasMember(name) && o[name].IsString())
    return ACE_CString(o[name].GetString(), o[name].GetStringLength());
  return ACE_CString(def_val != nullptr ? def_val : "");
}

// JSON has no form for NaN or infinity and the writer stops at them, so such a value stays null.
rapidjson::Value jsonReal(double value) {
  rapidjson::Value v;
  if (std::isfinite(value)) v.SetDouble(value);
  return v;
}

std::string formatJson(const rapidjson::Value& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 4);
  document.Accept(writer);
  // Structure is ASCII; only analyser texts can bring bytes that are not UTF-8.
  return misc::toUtf8(std::string(buffer.GetString(), buffer.GetSize()));
}

void printJson(const rapidjson::Value& document) {
  const std::string text = formatJson(document);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // Pushes the text out at once instead of leaving it in the stdio buffer.
  std::fflush(stdout);
}

void printErroMsg(unsigned int err_code, const char* msg) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("ErrorCode", rapidjson::Value(err_code), a);
  // The allocator makes the document copy the text, and a null message becomes an empty one.
  doc.AddMember("Msg", rapidjson::Value(msg != nullptr ? msg : "", a), a);
  printJson(doc);
}

// Only 0 counts as accepted: status 5 prints ErrorCode 5 with "Refused".
void printCommandResult(unsigned long status) {
  printErroMsg(static_cast<unsigned int>(status), status == 0 ? "Accepted" : "Refused");
}
