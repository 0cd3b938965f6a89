#pragma once
// The names of coded settings as the printouts and report windows show them (module
// ComboBoxTypeLib): mostly "<code>. <label>", from fixed tables or built from InstrumentLink's
// objects at the time of the call (normalisation components, installed channels, I/O points,
// firmware). A code outside a table gives the empty text (or "0. None" / "-" where a table says
// so); nothing is kept between calls.
#include <cstdint>
#include <optional>
#include <string>

class IInstrument;

namespace workbench::vocabulary {

// The workbench's one I/O point lookup (module IOposition), for the printouts and the alarm, timed
// relay and digital input windows: the index (0-79) of the nIO-th point of kind nTypeIO (0 stream
// selection relay, 1 alarm relay, 2 timed relay, 3 digital input, 4 analog output, 5 analog input)
// in the instrument's I/O point table, or -1 with both outputs unchanged; on success the point's own
// number and description ("<board>, <channel>").
class IOPointLookup {
 public:
  virtual ~IOPointLookup() = default;
  virtual std::int16_t GetIOName(std::int32_t nTypeIO, std::int32_t nIO, std::int16_t& nFoundIOnum,
                                 std::string& strIO) = 0;
};

// The lookup of the root object's application front.
class InstrumentIOPoints : public IOPointLookup {
 public:
  explicit InstrumentIOPoints(IInstrument& instrument) : instrument_(instrument) {}
  std::int16_t GetIOName(std::int32_t nTypeIO, std::int32_t nIO, std::int16_t& nFoundIOnum,
                         std::string& strIO) override;

 private:
  IInstrument& instrument_;
};

// The Modbus wizard's sorting of parameter ids by the kind of their channel column.
namespace ModbusWizard {
bool IsAnalogInputParam(std::int32_t id);  // 108-113, 2208-2210
bool IsStreamParam(std::int32_t id);       // 2400-2500, 12004-12012
bool IsHistoryParam(std::int32_t id);      // 12015
bool IsDigitalIOParam(std::int32_t id);    // 52-55, 2207
}  // namespace ModbusWizard

class ComboBoxTypeLib {
 public:
  ComboBoxTypeLib(IInstrument& instrument, IOPointLookup& io) : instrument_(instrument), io_(io) {}

  // Fixed tables.
  static std::string GetIntegrationEventName(std::int16_t code);
  // selector 0 selection mode, 1 curve model.
  static std::string GetPeakTableOptionName(std::int32_t selector, std::int16_t code);
  // selector 0 response mode, 1 calibration type, 2 factor type, 3 retention-update run types,
  // 4 number of levels (the number itself).
  static std::string GetCalibrationOptionName(std::int32_t selector, std::int16_t code);
  // Nothing (printed as a blank) outside 0-2.
  static std::optional<std::string> GetBridgeComponentName(std::int16_t code);
  // -2 (a line for all sample types) is "5. All".
  static std::string GetSampleTypeName(std::int16_t code);
  static std::string GetParameterTypeName(std::int16_t code);
  static std::string GetDigitalInputFunctionName(std::int32_t selector, std::int16_t code);
  static std::string GetDensityTypeName(std::int16_t code);
  // selector 3 auto sampler, 6 flush cycles, 7 detector, 8 stream selector port, 9 LCD port,
  // 10/11 Modbus ports.
  static std::string GetConfigurationValueName(std::int32_t selector, std::int32_t code);

  // Built from InstrumentLink's objects.
  // selector 0 component type, 1 component of a record, 2 caloric units, 3 C6+/by-difference
  // component, 4 channel.
  std::string GetEnergyMeterOptionName(std::int32_t selector, std::int32_t code) const;
  std::string GetResultParameterName(std::int16_t parameterType, std::int32_t id) const;
  // An alarm line's columns: 0 sample type, 1 parameter type, 2 alarm relay (position in and out),
  // 3 result parameter within parameterType.
  std::string GetParameterName(std::int32_t selector, std::int16_t code, std::int32_t& position,
                               std::int16_t parameterType) const;
  // A verification line's columns: 0 parameter type, 1 result parameter.
  std::string GetVerificationColumnName(std::int32_t selector, std::int16_t code, std::int16_t parameterType) const;
  // An analog output line's columns: 0 sample type, 1 parameter type, 3 result parameter.
  std::string GetAnalogOutputColumnName(std::int32_t selector, std::int16_t code, std::int16_t parameterType) const;
  // A timed relay line's columns: 0 trigger event, 1 the relay (its own position from 0), 2 action.
  std::string GetTimedRelayColumnName(std::int32_t selector, std::int16_t code) const;
  // kind 1 alarm relay, 2 timed relay, 3 digital input; a negative position names nothing.
  std::string GetIOPointName(std::int16_t number, std::int32_t& position, std::int32_t kind) const;
  // selector 0 sample type, 1 sample type of code + 1, 2 response-factor calculation type.
  std::string GetAutomationOptionName(std::int32_t selector, std::int16_t code) const;
  // A register of the Modbus conversion table (1-based index): selector 0 register type, 1 data
  // type, 2 channel column, 3 parameter, command or fixed value (as the Modbus setup window names it,
  // "" where it names none). Run-time error 91 when selectors 2
  // and 3 name a register the table does not hold.
  std::string GetModbusColumnName(std::int32_t selector, std::int16_t code, std::int32_t registerIndex) const;

 private:
  std::string componentName(std::int32_t code) const;  // "n. <peak name>" or "" outside 1..count

  IInstrument& instrument_;
  IOPointLookup& io_;
};

// The number the Modbus settings show for a serial port role: 0 "0", 1 "1", 3 "2", 4 "3"; nullptr for
// a code that names no port (2 among them).
const char* ModbusPortNumber(std::int32_t code);

}  // namespace workbench::vocabulary
