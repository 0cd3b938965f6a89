#pragma once
// The analyser as a Modbus slave: TCP 502 on the reactor and RTU or ASCII on serial lines. Each request
// PDU is served through the session's own reader-plus connection to the parameter server and the
// conversion table (ModbusConvTable.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "osxTask.h"

struct xINST;

// Exception codes.
constexpr std::uint8_t MB_EXC_ILLEGAL_FUNCTION = 1;
constexpr std::uint8_t MB_EXC_ILLEGAL_ADDRESS = 2;
constexpr std::uint8_t MB_EXC_ILLEGAL_VALUE = 3;
constexpr std::uint8_t MB_EXC_DEVICE_FAILURE = 4;

// What a request may do besides reading (the write rights of the masters).
struct ModbusRequestRights {
  bool write = true;
};

// Serves one request PDU on parameter-server connection `handle`: fills `response` (room for
// MODBUS_PDU_BUFFER bytes) and returns its length. Exceptions are counted.
std::size_t ModbusProcessPdu(unsigned long handle, const std::uint8_t* query, std::size_t length,
                             std::uint8_t* response, bool broadcast, const ModbusRequestRights& rights);

// Connects the session when it holds no connection yet, serves the PDU into `response` and returns
// 0 with its length, or the parameter server's status when the connection is refused.
std::uint32_t InstModbusRequestProcess(xINST* session, const std::uint8_t* query, std::size_t length,
                                       std::uint8_t* response, std::size_t* responseLength, bool broadcast,
                                       const ModbusRequestRights& rights);

// Registers TCP 502 and starts the serial servers of the protocol in force: under Modbus the Modbus
// serial lines (and remote-procedure frames on a free port 1), under the link protocol the
// parameter-and-command server on the primary connection. `ready` is the instrument's initialised flag.
void InstModbusStart(const std::atomic<bool>* ready);
// Ends the listener and the serial lines (shutdown and tests); open TCP connections end as their peers go.
void InstModbusStop();
// Registers the parameters and commands the Modbus server serves (8004-8008, 8012; 8001-8004).
void InstModbusServiceInit();

namespace InstModbusServer {
void NewConnection(osxHANDLE aHandle, void*& aUserData);
long DataAvail(osxHANDLE aHandle, void*& aUserData);
void ClosedConnection(osxHANDLE aHandle, void*& aUserData);
}  // namespace InstModbusServer

// One Modbus serial line. Port numbers count from 1; 0, or the line that cannot be opened, is logged
// and counts as started (0).
unsigned long InstModbusSerialStart(unsigned port, bool rtsControl, const std::atomic<bool>* ready);
std::uint32_t InstModbusSerialBreakConnection();

std::uint32_t ModbusMessageCountGet();
std::uint32_t ModbusMessageAllCountGet();
std::uint32_t ModbusExceptionCountGet();
std::uint32_t ModbusErrorCheckCountGet();
void ModbusResetAllCounters();
void ModbusIncreaseMessageCount();
void ModbusIncreaseMessageAllCount();
void ModbusIncreaseExceptionCount();
void ModbusIncreaseErrorCheckCount();

int ModbusConnectedClients();
// Response delay of a TCP request with this many masters connected, in ms.
int getModbusResponseDelay(int connectedClients);
// Fixes the TCP response delay (ms) instead of the rule; negative restores the rule (tests, benchmarks).
void ModbusResponseDelayOverride(int ms);
// Inactivity time-out of a TCP master in seconds (120 unless changed; tests shorten it).
void ModbusInactivitySet(int seconds);

// Write rights (not in the protocol): the masters allowed to write over TCP (IPv4, first octet most
// significant; empty: any master) and whether the masters on the primary and the secondary serial
// line may write (default true). InstModbusStart takes them from the settings file and logs them.
// `tcpNobody` lets no TCP master write (a writers entry that was not understood), whatever the list.
void ModbusWriteAccessSet(const std::vector<std::uint32_t>& tcpWriters, bool serialWrites);
void ModbusWriteAccessSet(const std::vector<std::uint32_t>& tcpWriters, bool primaryWrites, bool secondaryWrites,
                          bool tcpNobody = false);
void ModbusWriteAccessFromSettings();
// What command 8004 runs after saving the conversion table: the program's write of the persistent data.
void InstModbusPersistentDataWriterSet(void (*writer)());
bool ModbusTcpWriteAllowed(std::uint32_t ipAddress);
bool ModbusSerialWriteAllowed(bool primaryLine);
