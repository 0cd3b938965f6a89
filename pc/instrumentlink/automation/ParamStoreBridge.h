#pragma once
// The module ParamStore and its front IParamStore: InstrumentLink publishes an instrument's serial
// numbers, status values, stream position and analog inputs at fixed addresses of the shared
// parameter store, in the slot that the configuration names (CConfig.InstNrParamStore), and passes
// single stores and reads through for other programs. The results of the single stores inside the
// module operations are not examined: a refused store is not made and the next is tried. A library
// that cannot be loaded stops an operation at its first store with the library's run-time error.
#include "ComObject.h"
#include "ConfigRecords.h"
#include "MemberTable.h"
#include "ParamStoreLibrary.h"
#include "StatusRecords.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ParamStore {

constexpr std::int32_t kMaxInstruments = 4;
// A name goes to the library with at most this many characters (the library keeps 24); stream
// names are filled with blanks to this length.
constexpr std::size_t kNameChars = 30;

// The fixed addresses; "+ c" a channel 1-4, "+ n" an analog input 1-6.
constexpr std::int32_t kInstrumentSerial = 1200;
constexpr std::int32_t kControllerSerial = 1200;  // + c
constexpr std::int32_t kModuleSerial = 1204;      // + c
constexpr std::int32_t kModulePartNr = 1208;      // + c
constexpr std::int32_t kInstrumentState = 1218;
constexpr std::int32_t kGeneralErrorState = 1219;
constexpr std::int32_t kCommError = 1220;
constexpr std::int32_t kSampleLineTemp = 1221;
constexpr std::int32_t kAmbientPressure = 1222;
constexpr std::int32_t kAmbientTemp = 1223;
constexpr std::int32_t kPowerSupply = 1224;
constexpr std::int32_t kStreamPosition = 1226;
constexpr std::int32_t kStreamPositionAtStart = 1227;
constexpr std::int32_t kReadyIn = 1230;
constexpr std::int32_t kAnalogIn = 1230;         // + n
constexpr std::int32_t kAnalogInAtStart = 1236;  // + n
constexpr std::int32_t kColumnTemp = 1243;       // + c
constexpr std::int32_t kInjectorTemp = 1247;     // + c
constexpr std::int32_t kColumnPressure = 1251;   // + c
constexpr std::int32_t kValvePosition = 402;

// The module operations, on the configuration's slot.
void StoreSerialNumbers(ParamStoreLibrary& library, const CConfig& config);
void UpdateExternalStatus(ParamStoreLibrary& library, const CConfig& config, const CStatus& status);
void StoreAnalogInputAndVICIpos(ParamStoreLibrary& library, const CConfig& config, const CStatus& status,
                                bool bStartOfRun);
void StoreCurrentValvePos(ParamStoreLibrary& library, const CConfig& config, std::int16_t nValvePos,
                          const std::string& strStream);

// The callers' side: after a connection, at the start of a run and after a status update that
// succeeded, each storing only while CConfig.StoreStatusIntoParamStore is on.
void AfterConnect(ParamStoreLibrary& library, const CConfig& config);
void AtRunStart(ParamStoreLibrary& library, const CConfig& config, const CStatus& status);
void AfterStatusUpdate(ParamStoreLibrary& library, const CConfig& config, const CStatus& status);

}  // namespace ParamStore

class IParamStore : public ComObject {
 public:
  // Raises a message with a message-box style (16 critical) through the root object's event.
  using MessageRaiser = std::function<void(const std::string& text, std::int32_t style)>;

  // `config` and `status` are the root object's shared configuration and status (DConfig, DStatus).
  IParamStore(ComRef<CConfig> config, ComRef<CStatus> status, MessageRaiser raiseMessage = {},
              ParamStoreLibrary& library = ParamStoreLibrary::shared());
  const MemberTable& memberTable() const override;

  std::int32_t MaxInstruments() const { return ParamStore::kMaxInstruments; }
  std::int16_t GetDLLVersion();
  std::int16_t StoreParam(std::int32_t& nInst, std::int32_t& nAddress, std::string& tStr, double& dVal);
  std::int16_t GetParamVal(std::int32_t& nInst, std::int32_t& nAddress, double& dValue, std::int32_t& nTrigger);
  std::int16_t GetTrigger(std::int32_t& nInst, std::int32_t& nAddress, std::int32_t& nTrigger);
  std::int16_t GetTriggerByte(std::int32_t& nInst, std::int32_t& nAddress);
  // tStr gets the stored name, blanks trimmed at both ends; "" when nothing was copied.
  std::int16_t GetVBParamName(std::int32_t& nInst, std::int32_t& nAddress, std::string& tStr);
  // True when the library loads and its version function answers with a version.
  bool GetParamStoreInstalled();
  void StoreSerialNumbers();
  void UpdateExternalStatus();
  void StoreAnalogInputAndVICIpos(bool& bStartOfRun);
  void StoreCurrentValvePos(std::int16_t& nValvePos, std::string& strStream);
  // Appends "hh:mm:ss_<strMethod>" to the event log; a failure is raised as a critical message
  // "MyEvent: Runtime error nr ...", never to the caller.
  void MyEvent(std::string& strMethod);

 private:
  const CConfig& config() const;
  const CStatus& status() const;

  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
  MessageRaiser raiseMessage_;
  ParamStoreLibrary& library_;
};
