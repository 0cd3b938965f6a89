// The serial link layer and the USB-serial adapters (hrpc): the link's retransmission count and the
// adapter list the PC reads (identifier characters by slot and position, active flags by slot).
#include "HserLine.h"
#include "Husb.h"
#include "Routes.h"

namespace psroutes {
namespace {

unsigned long readNakCount(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  const unsigned long n = HSER_GetNAKCount();
  *integer = static_cast<long>(n);
  *real = static_cast<double>(n);
  return 0;
}

template <unsigned (*Get)()>
unsigned long readSize(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  *integer = static_cast<long>(Get());
  *real = static_cast<double>(*integer);
  return 0;
}

// Characters past the identifier's end read as 0, which ends the text.
unsigned long readSerialChar(unsigned long, unsigned long channel, unsigned long step, double* real, long* integer) {
  *integer = static_cast<unsigned char>(ReadUSBSerialSerialNr(static_cast<unsigned>(channel), static_cast<unsigned>(step)));
  *real = static_cast<double>(*integer);
  return 0;
}

unsigned long readActive(unsigned long, unsigned long channel, unsigned long, double* real, long* integer) {
  *integer = ReadUSBSerialIsActive(static_cast<unsigned>(channel)) ? 1 : 0;
  *real = static_cast<double>(*integer);
  return 0;
}

}  // namespace

Owner serialLinkOwner() {
  return Owner{"serial link and USB adapters",
               {{56, 56, "HSER_GetNAKCount", nullptr, {readNakCount, nullptr}, false},
                {13000, 13000, "ReadUSBSerialListSize", nullptr, {readSize<ReadUSBSerialListSize>, nullptr}, false},
                {13001, 13001, "ReadUSBSerialMaxListSize", nullptr, {readSize<ReadUSBSerialMaxListSize>, nullptr}, false},
                {13002, 13002, "ReadUSBSerialSerialNr", nullptr, {readSerialChar, nullptr}, false},
                {13003, 13003, "ReadUSBSerialIsActive", nullptr, {readActive, nullptr}, false}},
               {},
               nullptr};
}

}  // namespace psroutes
