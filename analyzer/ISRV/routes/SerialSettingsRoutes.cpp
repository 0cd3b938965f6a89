// The serial lines' settings (settings: IpParams): the protocol chosen for COM1, the Modbus serial
// line (baud rate, data bits, stop bits, parity, slave address, transmission mode, word orders,
// register shift and convention), which COM port serves the Modbus lines and the display, and the
// electrical type of COM3 and COM4. Each setter ignores what it does not accept, so a write answers
// whether the setting took the value. They are used from the next start and saved by command 13.
#include <cstdint>

#include "IpParams.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kPorts = "SerialPorts";
constexpr const char* kModbus = "ModbusSettings";

template <typename T, void (*Set)(T), T (*Get)()>
ParameterRoute setting(std::uint32_t n, const char* key) {
  return ParameterRoute{n, n, key, key, {readPlain<T, Get>, writeSetting<T, Set, Get>}, false};
}

template <int Port>
std::uint32_t portType() {
  return IpParamsComportTypeGet(Port);
}
template <int Port>
void setPortType(std::uint32_t type) {
  IpParamsComportTypeSet(Port, type);
}

using U = std::uint32_t;

}  // namespace

Owner serialSettingsOwner() {
  return Owner{"settings: serial lines and Modbus line",
               {setting<eSerialProtocol_t, IpParamsSerialProtocolChoiceSet, IpParamsSerialProtocolChoiceGet>(943, kPorts),
                setting<U, IpParamsModbusSerialBaudrateSet, IpParamsModbusSerialBaudrateGet>(8000, kModbus),
                // 255 stands for "not set": accepted back only while the address is not set.
                setting<unsigned, IpParamsModbusSlaveAddressSet, IpParamsModbusSlaveAddressGet>(8001, kModbus),
                setting<unsigned, IpParamsModbusTransmissionModeSet, IpParamsModbusTransmissionModeGet>(8002, kModbus),
                setting<unsigned, IpParamsModbusRealTypeSet, IpParamsModbusRealTypeGet>(8003, kModbus),
                setting<U, IpParamsMBComPortPriSet, IpParamsMBComPortPriGet>(8009, kPorts),
                setting<U, IpParamsMBComPortSecSet, IpParamsMBComPortSecGet>(8010, kPorts),
                setting<U, IpParamsModbusProtocolModeSet, IpParamsModbusProtocolModeGet>(8011, kModbus),
                setting<U, IpParamsModbusSerialDataBitsSet, IpParamsModbusSerialDataBitsGet>(8020, kModbus),
                setting<U, IpParamsModbusSerialStopBitsSet, IpParamsModbusSerialStopBitsGet>(8021, kModbus),
                setting<U, IpParamsModbusSerialParitySet, IpParamsModbusSerialParityGet>(8022, kModbus),
                setting<unsigned, IpParamsModbusLongTypeSet, IpParamsModbusLongTypeGet>(8023, kModbus),
                setting<int, IpParamsModbusShiftRegistersSet, IpParamsModbusShiftRegistersGet>(8024, kModbus),
                setting<U, setPortType<3>, portType<3>>(8500, kPorts),
                setting<U, setPortType<4>, portType<4>>(8501, kPorts),
                setting<U, IpParamsLCDComPortSet, IpParamsLCDComPortGet>(11001, kPorts)},
               {},
               nullptr};
}

}  // namespace psroutes
