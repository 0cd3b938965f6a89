// Small helpers of the transport: byte halves, the double byte swap, connecting by number.
#include <cstdio>
#include <cstring>

#include "HrpcWire.h"
#include "hrpc.h"
#include "osxNet.h"

unsigned HRPC_HiByte(unsigned value) { return (value >> 8) & 0xFFu; }
unsigned HRPC_LoByte(unsigned value) { return value & 0xFFu; }

// The result holds big-endian bytes inside a double, so it is fit for copying out, not for
// arithmetic.
double htond(double value) {
  unsigned char bytes[8];
  hrpcwire::putBEDouble(bytes, value);
  double out;
  std::memcpy(&out, bytes, sizeof out);
  return out;
}

// Swapping the bytes twice restores them, so one conversion serves both directions.
double ntohd(double value) { return htond(value); }

// The lowest byte of the address is printed first, which means the address is expected with its
// first octet there.
osxHANDLE ConnectByNumber(unsigned long address, unsigned short port) {
  char text[40];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu:%d", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                (address >> 24) & 0xFF, static_cast<int>(port));
  osxHANDLE handle = nullptr;
  if (osxOpenSocket(handle, text) != 0) return OSX_INVALID_SOCKET_HANDLE;
  return handle;
}
