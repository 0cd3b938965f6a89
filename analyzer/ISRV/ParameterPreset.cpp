/*
 * Reads a JSON preset file into a Preset: parameter values, programs, and object texts or columns.
 * An unreadable file, a parse error, a root that is not an object or a malformed "values" section
 * stops the load with an error text. Malformed programs and objects are passed over instead, and
 * optional members that are absent or of the wrong type take defaults from the two helpers.
 */
#include "ParameterPreset.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pspreset {

namespace {

// HasMember comes first because RapidJSON's operator[] asserts on a missing name.
double number(const rapidjson::Value& v, const char* name, double fallback) {
  return v.HasMember(name) && v[name].IsNumber() ? v[name].GetDouble() : fallback;
}

// IsUint turns down negatives, fractions and numbers beyond 32 bits, which all become 0 like an
// absent member.
unsigned long address(const rapidjson::Value& v, const char* name) {
  return v.HasMember(name) && v[name].IsUint() ? v[name].GetUint() : 0;
}

}  // namespace

// Clears out first, but a failure partway through "values" leaves the entries already read in it,
// so use out only after true.
bool load(const std::string& path, Preset& out, std::string& error) {
  out = Preset{};
  std::ifstream in(path);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str());
  if (doc.HasParseError() || !doc.IsObject()) {
    error = doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "not a JSON object";
    return false;
  }
  if (doc.HasMember("values")) {
    if (!doc["values"].IsArray()) {
      error = "\"values\" is not an array";
      return false;
    }
    for (const rapidjson::Value& v : doc["values"].GetArray()) {
      if (!v.IsObject() || !v.HasMember("parameter") || !v["parameter"].IsUint()) {
        error = "a value without a parameter number";
        return false;
      }
      Value value;
      value.parameter = v["parameter"].GetUint();
      value.method = address(v, "method");
      value.channel = address(v, "channel");
      value.step = address(v, "step");
      value.real = number(v, "real", -1.0);
      // Without "integer", real is truncated: 2.7 gives 2, and with neither member both are -1.
      value.integer = static_cast<long>(number(v, "integer", value.real));
      out.values.push_back(value);
    }
  }
  if (doc.HasMember("programs") && doc["programs"].IsArray()) {
    for (const rapidjson::Value& v : doc["programs"].GetArray()) {
      if (!v.IsObject()) continue;
      out.programs.push_back(
          Program{address(v, "method"), address(v, "channel"), address(v, "program"), address(v, "steps")});
    }
  }
  if (doc.HasMember("objects") && doc["objects"].IsObject()) {
    for (const auto& m : doc["objects"].GetObject()) {
      // A name that does not start with a number becomes id 0.
      const unsigned long id = std::strtoul(m.name.GetString(), nullptr, 10);
      if (m.value.IsString()) {
        out.objectTexts.emplace_back(id, m.value.GetString());
      } else if (id == 6 && m.value.IsArray()) {
        // Set even for an empty array, which tells it from no list; non-string entries become
        // empty texts so later columns keep their positions.
        out.hasColumns = true;
        for (const rapidjson::Value& c : m.value.GetArray()) out.columns.push_back(c.IsString() ? c.GetString() : "");
      }
    }
  }
  return true;
}

}  // namespace pspreset
