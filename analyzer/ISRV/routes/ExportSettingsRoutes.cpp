// The run-end export's settings (settings: IpParams): the FTP and USB switch masks by bit, the FTP
// server, login, password, folder and port, the USB password and folder, and each export's highest
// file sequence number. A text travels one character per item:
// step 0 with 0 clears it, step n carries its n-th character, 0 ends it. The settings refuse texts
// that are too long or hold control codes; a character past the text's end would be lost and is
// refused too. Passwords are never given back (the server reads secret rows as an empty text) and
// never logged. The settings file is saved by the flash-update command, as for every setting.
#include <string>

#include "IpParams.h"
#include "RouteAdapters.h"
#include "Routes.h"
#include "TextItems.h"

namespace psroutes {
namespace {

constexpr const char* kFtp = "FtpSettings";
constexpr const char* kUsb = "UsbSettings";

using Getter = char* (*)();
using Setter = void (*)(const char*);

template <Getter Get>
unsigned long readChar(unsigned long, unsigned long, unsigned long step, double* real, long* integer) {
  *integer = step >= 1 ? textCharAt(Get(), step - 1) : 0;
  *real = static_cast<double>(*integer);
  return 0;
}

template <Getter Get, Setter Set>
unsigned long writeChar(unsigned long, unsigned long, unsigned long, unsigned long step, double, long integer) {
  const char c = static_cast<char>(static_cast<unsigned char>(integer));
  std::string text(Get());
  if (step == 0) {
    if (c != '\0') return PS_FAILURE;
    text.clear();
  } else if (!putTextChar(text, step - 1, c)) {
    return PS_FAILURE;
  }
  Set(text.c_str());
  return text == Get() ? 0 : PS_FAILURE;
}

// 9003 and 9103: bit `step` of the switch mask (0 export on, 1-3 file types 1-3).
using NumberGetter = std::uint32_t (*)();
using NumberSetter = void (*)(std::uint32_t);

template <NumberGetter Get>
unsigned long readMaskBit(unsigned long, unsigned long, unsigned long step, double* real, long* integer) {
  *integer = (Get() >> step) & 1u;
  *real = static_cast<double>(*integer);
  return 0;
}
template <NumberGetter Get, NumberSetter Set>
unsigned long writeMaskBit(unsigned long, unsigned long, unsigned long, unsigned long step, double, long integer) {
  const std::uint32_t bit = 1u << step;
  const std::uint32_t mask = Get();
  Set(integer != 0 ? (mask | bit) : (mask & ~bit));
  return 0;
}

template <NumberGetter Get, NumberSetter Set>
ParameterRoute mask(std::uint32_t n, const char* key) {
  return ParameterRoute{n, n, key, key, {readMaskBit<Get>, writeMaskBit<Get, Set>}, false};
}

// The highest file sequence number (0: time-stamped names) and the FTP server's TCP port.
template <NumberGetter Get, NumberSetter Set>
ParameterRoute number(std::uint32_t n, const char* key) {
  return ParameterRoute{n, n, key, key, {readPlain<std::uint32_t, Get>, writeSetting<std::uint32_t, Set, Get>}, false};
}

template <Getter Get, Setter Set>
ParameterRoute text(std::uint32_t n, const char* key) {
  return ParameterRoute{n, n, key, key, {readChar<Get>, writeChar<Get, Set>}, false};
}

}  // namespace

Owner exportSettingsOwner() {
  return Owner{"settings: run-end export",
               {mask<IpParamsFTPCClientOnGet, IpParamsFTPCClientOnSet>(9003, kFtp),
                text<IpParamsFTPCServerGet, IpParamsFTPCServerSet>(9004, kFtp),
                text<IpParamsFTPCLoginGet, IpParamsFTPCLoginSet>(9005, kFtp),
                text<IpParamsFTPCPasswordGet, IpParamsFTPCPasswordSet>(9006, kFtp),
                text<IpParamsFTPCServerDirGet, IpParamsFTPCServerDirSet>(9007, kFtp),
                number<IpParamsFTPCMaxSeqNrGet, IpParamsFTPCMaxSeqNrSet>(9008, kFtp),
                number<IpParamsFTPCTCPortNrGet, IpParamsFTPCTCPPortNrSet>(9009, kFtp),
                mask<IpParamsUSBCClientOnGet, IpParamsUSBCClientOnSet>(9103, kUsb),
                text<IpParamsUSBCPasswordGet, IpParamsUSBCPasswordSet>(9104, kUsb),
                text<IpParamsUSBCServerDirGet, IpParamsUSBCServerDirSet>(9105, kUsb),
                number<IpParamsUSBCMaxSeqNrGet, IpParamsUSBCMaxSeqNrSet>(9106, kUsb)},
               {},
               nullptr};
}

}  // namespace psroutes
