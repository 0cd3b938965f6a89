// The descriptor table and the comm-interface dispatch. Descriptors are claimed and freed under one
// lock: several client threads connect at once.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "PortDevices.h"

namespace clientport {
namespace detail {

// The one place that ties a device type to its operations. Types without a table, eNONE among
// them, give null, which the callers turn into COMMIF_ERR_DEVICE_TYPE.
const DeviceOps* deviceOps(devTypes_t type) {
  switch (type) {
    case eVGA: return &kConsoleOps;
    case eNET: return &kSocketOps;
    case eSERIAL: return &kSerialOps;
    case eFILE: return &kFileOps;
    case eMSG: return &kQueueOps;
    default: return nullptr;
  }
}

}  // namespace detail

namespace {

using detail::Descriptor;
using detail::DeviceOps;

Descriptor gTable[kDescriptors];
std::mutex gTableLock;

// The open descriptor and its operations, or the status that refuses it.
unsigned long lookup(int desc, Descriptor** d, const DeviceOps** ops) {
  // The range test comes first because desc indexes the table. Callers may use d and ops only when
  // the result is 0.
  if (desc < 0 || desc >= kDescriptors) return COMMIF_ERR_DESCRIPTOR_RANGE;
  std::lock_guard<std::mutex> lock(gTableLock);
  if (!gTable[desc].active) return COMMIF_ERR_NOT_OPEN;
  *ops = detail::deviceOps(gTable[desc].type);
  if (*ops == nullptr) return COMMIF_ERR_DEVICE_TYPE;
  *d = &gTable[desc];
  return 0;
}

}  // namespace

int commIfOpen(int* desc, commIfDevParams_t* params, const char* name) {
  if (desc == nullptr || params == nullptr) return COMMIF_ERR_DEVICE_TYPE;
  *desc = -1;
  // Settled before a slot is claimed, so an unknown type uses up no descriptor.
  const DeviceOps* ops = detail::deviceOps(params->devType);
  if (ops == nullptr) return COMMIF_ERR_DEVICE_TYPE;
  int slot = -1;
  {
    std::lock_guard<std::mutex> lock(gTableLock);
    // The lowest free slot wins. Marking it active under the lock keeps a second thread from
    // claiming it while this one is still opening its device.
    for (int i = kFirstDescriptor; i < kDescriptors; ++i) {
      if (!gTable[i].active) {
        gTable[i] = Descriptor{};
        gTable[i].active = true;
        gTable[i].type = params->devType;
        slot = i;
        break;
      }
    }
  }
  if (slot < 0) return COMMIF_ERR_NO_FREE_DESCRIPTOR;
  // Runs without the table lock, so a slow open does not hold up the other descriptors.
  const unsigned long rc = ops->open(gTable[slot], *params, name);
  if (rc != 0) {
    std::lock_guard<std::mutex> lock(gTableLock);
    // Gives the claimed slot back; the caller's descriptor is still the -1 set at the start.
    gTable[slot] = Descriptor{};
    return static_cast<int>(rc);
  }
  *desc = slot;
  return 0;
}

int commIfClose(int desc) {
  if (desc < 0 || desc >= kDescriptors) return COMMIF_ERR_DESCRIPTOR_RANGE;
  Descriptor d;
  {
    std::lock_guard<std::mutex> lock(gTableLock);
    if (!gTable[desc].active) return COMMIF_ERR_NOT_OPEN;
    if (detail::deviceOps(gTable[desc].type) == nullptr) return COMMIF_ERR_DEVICE_TYPE;
    // The record is copied out and the slot cleared under the lock, and the device is closed from
    // the copy. Of two threads closing the same descriptor, one reaches the device and the other
    // gets COMMIF_ERR_NOT_OPEN.
    d = gTable[desc];
    gTable[desc] = Descriptor{};
  }
  return static_cast<int>(detail::deviceOps(d.type)->close(d));
}

unsigned long commIfWrite(int desc, const unsigned char* buf, unsigned long count, unsigned long* written) {
  Descriptor* d = nullptr;
  const DeviceOps* ops = nullptr;
  unsigned long dummy = 0;
  if (written == nullptr) written = &dummy;
  *written = 0;
  if (const unsigned long rc = lookup(desc, &d, &ops)) return rc;
  return ops->write(*d, buf, count, written);
}

unsigned long commIfRead(int desc, unsigned char* buf, unsigned long size, unsigned long* read) {
  Descriptor* d = nullptr;
  const DeviceOps* ops = nullptr;
  unsigned long dummy = 0;
  if (read == nullptr) read = &dummy;
  *read = 0;
  if (const unsigned long rc = lookup(desc, &d, &ops)) return rc;
  return ops->read(*d, buf, size, read);
}

unsigned long commIfIoctl(int desc, unsigned long cmd, void* data) {
  Descriptor* d = nullptr;
  const DeviceOps* ops = nullptr;
  if (const unsigned long rc = lookup(desc, &d, &ops)) return rc;
  return ops->ioctl(*d, cmd, data);
}

unsigned long commIfNetIoctl(int, unsigned long, void*) { return COMMIF_ERR_UNKNOWN_CONTROL; }

// Returns 1 for success and -1 for failure, not a status code; a partial write counts as failure.
// Empty text succeeds without the descriptor being looked at.
int commIffputs(const char* text, int desc) {
  if (text == nullptr) return -1;
  const unsigned long n = static_cast<unsigned long>(std::strlen(text));
  if (n == 0) return 1;
  unsigned long written = 0;
  const unsigned long rc = commIfWrite(desc, reinterpret_cast<const unsigned char*>(text), n, &written);
  return rc == 0 && written == n ? 1 : -1;
}

int commIffputc(int ch, int desc) {
  // Only the low eight bits are sent: 0x141 goes out as 0x41.
  const unsigned char byte = static_cast<unsigned char>(ch);
  unsigned long written = 0;
  return commIfWrite(desc, &byte, 1, &written) == 0 && written == 1 ? 1 : -1;
}

// Text beyond 299 characters is cut, and the result is 1 even when the write fails.
int commIffprintf(int desc, const char* format, ...) {
  char text[300];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  commIffputs(text, desc);
  return 1;
}

}  // namespace clientport

namespace clientport {

// Reads a line byte by byte and echoes each byte to the peer. The line feed ends the line, is not
// stored and is answered with a carriage return; a carriage return that arrives before it is
// stored like any other byte.
unsigned long commifNetfgets(char* text, unsigned long size, int desc) {
  if (text == nullptr || size == 0) return COMMIF_ERR_NOT_IMPLEMENTED;
  text[0] = '\0';
  {
    Descriptor* d = nullptr;
    const DeviceOps* ops = nullptr;
    // The descriptor is checked once up front: one that is closed or not a socket is refused
    // before anything is read.
    if (lookup(desc, &d, &ops) != 0 || ops != &detail::kSocketOps) return COMMIF_ERR_NOT_IMPLEMENTED;
  }
  unsigned long stored = 0;
  for (;;) {
    unsigned char byte = 0;
    unsigned long got = 0;
    const unsigned long rc = commIfRead(desc, &byte, 1, &got);
    // A peer that closes in mid-line gives status 0 with the partial text, so the status alone
    // does not tell a finished line from a cut-off one.
    if (rc != 0 || got == 0) {
      text[stored] = '\0';
      return rc;
    }
    if (byte == '\n') {
      text[stored] = '\0';
      const unsigned char cr = '\r';
      unsigned long sent = 0;
      return commIfWrite(desc, &cr, 1, &sent);
    }
    // The echo comes before the store, so bytes that no longer fit are echoed too. With size 4,
    // "abcdef" and a line feed store "abc" and echo all six letters.
    unsigned long sent = 0;
    if (const unsigned long st = commIfWrite(desc, &byte, 1, &sent)) {
      text[stored] = '\0';
      return st;
    }
    // A line longer than the buffer is cut; the rest is still read and echoed up to its end.
    if (stored + 1 < size) text[stored++] = static_cast<char>(byte);
  }
}

}  // namespace clientport
