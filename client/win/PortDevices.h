#pragma once
// The descriptor record and the per-device operations behind the comm-interface dispatch.
#include <string>

#include "ClientPort.h"

namespace clientport {
namespace detail {

struct Descriptor {
  bool active = false;
  devTypes_t type = eNONE;
  int fd = -1;                          // socket, file or serial port
  unsigned long options = 0;            // socket option bits
  asciiTanslate_t translate = eNoTranslate;
  osxHANDLE queue = nullptr;
  unsigned long timeOut = 0;            // queue or serial read time-out, ms
  std::string fileName;
  unsigned int openFlags = 0;
  unsigned int createFlags = 0;
  commIfSerialParams_t serial{};
};

struct DeviceOps {
  unsigned long (*open)(Descriptor&, commIfDevParams_t&, const char* name);
  unsigned long (*close)(Descriptor&);
  unsigned long (*read)(Descriptor&, unsigned char*, unsigned long, unsigned long*);
  unsigned long (*write)(Descriptor&, const unsigned char*, unsigned long, unsigned long*);
  unsigned long (*ioctl)(Descriptor&, unsigned long, void*);
};

// Null for a type this layer does not know.
const DeviceOps* deviceOps(devTypes_t type);

extern const DeviceOps kConsoleOps;
extern const DeviceOps kSocketOps;
extern const DeviceOps kFileOps;
extern const DeviceOps kQueueOps;
extern const DeviceOps kSerialOps;

}  // namespace detail
}  // namespace clientport
