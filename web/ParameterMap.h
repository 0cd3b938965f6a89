#pragma once
// The parameter map of the web tools: named parameter items read or written in one list request, then
// looked up by name; and the JSON output every webjson document shares.
#include <ace/Hash_Map_Manager_T.h>
#include <ace/Null_Mutex.h>
#include <ace/SString.h>

#include <rapidjson/document.h>

#include "AnalyzerClient.h"

class Parameter {
 public:
  Parameter(unsigned long channel, unsigned long parmID) : mChannel(channel), mParmID(parmID) {}
  Parameter(unsigned long channel, unsigned long parmID, long intValue, double realValue, unsigned long step,
            unsigned long method)
      : mChannel(channel), mMethod(method), mStep(step), mParmID(parmID), mRealvalue(realValue), mIntvalue(intValue) {}

  void fill(ParamList& record) const;
  // -1 (nothing taken) when the record names another channel or parameter; else takes its values, 0.
  int update(const ParamList& record);

  long getIntValue() const { return mIntvalue; }
  double getRealValue() const { return mRealvalue; }
  unsigned long getServiceStatus() const { return mServiceStatus; }
  void setIntValue(long v) { mIntvalue = v; }
  void setRealValue(double v) { mRealvalue = v; }
  void setStep(unsigned long v) { mStep = v; }

 private:
  unsigned long mChannel;
  unsigned long mMethod = 0;
  unsigned long mStep = 0;
  unsigned long mParmID;
  double mRealvalue = 0.0;
  long mIntvalue = 0;
  unsigned long mServiceStatus = 0;
};

typedef ACE_Hash_Map_Manager_Ex<ACE_CString, Parameter*, ACE_Hash<ACE_CString>, ACE_Equal_To<ACE_CString>,
                                ACE_Null_Mutex>
    ParameterMap;

// Binds a new parameter under `name` (the map owns it); false when the name is taken.
bool bindParameter(ParameterMap& aMap, const char* name, Parameter* parameter);
// A section's own map that frees its entries however the section ends.
class PrivateMap {
 public:
  explicit PrivateMap(std::size_t buckets) : map_(buckets) {}
  ~PrivateMap();
  PrivateMap(const PrivateMap&) = delete;
  PrivateMap& operator=(const PrivateMap&) = delete;
  ParameterMap& operator*() { return map_; }
  // Frees the entries; the map stays open for the next row.
  void clear();
  void bind(const char* name, Parameter* p) { bindParameter(map_, name, p); }

 private:
  ParameterMap map_;
};

// One ReadParamList over the whole map; every entry is updated from its record whatever the status.
unsigned long readParams(ParameterMap& aMap, unsigned long aHandle);
// One WriteParamList over the whole map.
unsigned long writeParams(ParameterMap& aMap, unsigned long aHandle);
void clearParamMap(ParameterMap& aMap, bool bclose);
int getIntValue(const ParameterMap& aMap, const char* name, int def_val);
double getRealValue(const ParameterMap& aMap, const char* name, double def_val);

int getIntJsonMember(const rapidjson::Value& object, const char* name, int def_val);
double getRealJsonMember(const rapidjson::Value& object, const char* name, double def_val);
bool getBooleanJsonMember(const rapidjson::Value& object, const char* name, bool def_val);
ACE_CString getStringJsonMember(const rapidjson::Value& object, const char* name, const char* def_val);

// A real value for a document: null when it is not finite (the writer would stop and cut the document).
rapidjson::Value jsonReal(double value);
// The document as webjson prints it: four-space pretty form, valid UTF-8 (texts that are not are
// taken as ISO-8859-1).
std::string formatJson(const rapidjson::Value& document);
// Prints the document and a line end on standard output.
void printJson(const rapidjson::Value& document);
// The result document {"ErrorCode": code, "Msg": text}.
void printErroMsg(unsigned int err_code, const char* msg);
// The result document of a command: the status with "Accepted" when it is 0, else "Refused".
void printCommandResult(unsigned long status);
