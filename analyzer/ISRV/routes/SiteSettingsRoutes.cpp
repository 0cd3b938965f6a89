// The customer's site data and the instrument's identity (settings: IpParams): customer ID, tag
// number, the calibration-gas cylinders and certificate values, contract time, density type, the
// sixteen stream names, the serial numbers of channels and modules, the network-service mask, and
// the instrument type and loaded application (read only). A text travels one character per item,
// Step = the position from 0; a 0 ends it, so a text of 20 characters takes its closing 0 at 20.
// Setters change memory only; the flash-update command saves the settings file.
#include <cstdint>
#include <string>

#include "IpParams.h"
#include "RouteAdapters.h"
#include "Routes.h"
#include "TextItems.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "SiteSettings";
constexpr std::size_t kSiteText = 20;

// Site texts: the setters cut to 20, so a character past that is refused here instead.
using Getter = char* (*)();
using Setter = void (*)(const char*);

template <Getter Get>
unsigned long readText(unsigned long, unsigned long, unsigned long step, double*, long* integer) {
  *integer = textCharAt(Get(), step);
  return 0;
}

template <Getter Get, Setter Set>
unsigned long writeText(unsigned long, unsigned long, unsigned long, unsigned long step, double, long integer) {
  std::string text(Get());
  if (!putTextChar(text, step, static_cast<char>(static_cast<unsigned char>(integer)), kSiteText)) return PS_FAILURE;
  Set(text.c_str());
  return text == Get() ? 0 : PS_FAILURE;
}

// Calibration gas 1 and 2 and the stream names are addressed by number.
template <int Gas>
char* calGasId() {
  return IpParamsCalGasIDGet(Gas);
}
template <int Gas>
void setCalGasId(const char* text) {
  IpParamsCalGasIDSet(Gas, text);
}

// 959: the stream (1-16) in Channel, checked by the server.
unsigned long readStreamName(unsigned long, unsigned long channel, unsigned long step, double*, long* integer) {
  *integer = textCharAt(IpParamsStreamNameGet(static_cast<int>(channel)), step);
  return 0;
}

unsigned long writeStreamName(unsigned long, unsigned long, unsigned long channel, unsigned long step, double,
                              long integer) {
  const int stream = static_cast<int>(channel);
  std::string text(IpParamsStreamNameGet(stream));
  if (!putTextChar(text, step, static_cast<char>(static_cast<unsigned char>(integer)), kSiteText)) return PS_FAILURE;
  IpParamsStreamNameSet(stream, text.c_str());
  return text == IpParamsStreamNameGet(stream) ? 0 : PS_FAILURE;
}

// Serial numbers of the channels (950) and analytical modules (951), by channel 1-4. The unsigned
// number travels in the 32-bit integer field as its bits.
template <std::uint32_t (*Get)(int)>
unsigned long readSerial(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  *integer = static_cast<std::int32_t>(Get(static_cast<int>(channel)));
  return 0;
}
template <void (*Set)(int, std::uint32_t)>
unsigned long writeSerial(unsigned long, unsigned long, unsigned long channel, unsigned long, double, long integer) {
  Set(static_cast<int>(channel), static_cast<std::uint32_t>(integer));
  return 0;
}

template <Getter Get, Setter Set>
ParameterRoute text(std::uint32_t n) {
  return ParameterRoute{n, n, kKey, kKey, {readText<Get>, writeText<Get, Set>}, false};
}

template <typename T, void (*Set)(T), T (*Get)()>
ParameterRoute setting(std::uint32_t n) {
  return ParameterRoute{n, n, kKey, kKey, {readPlain<T, Get>, writeSetting<T, Set, Get>}, false};
}

}  // namespace

Owner siteSettingsOwner() {
  return Owner{"settings: site data and instrument identity",
               {{533, 533, kKey, nullptr, {readText<InstrumentTypeGet>, nullptr}, false},
                {534, 534, kKey, nullptr, {readText<InstrumentApplicationGet>, nullptr}, false},
                {950, 950, kKey, kKey, {readSerial<IpParamsCSnGet>, writeSerial<IpParamsCSnSet>}, false},
                {951, 951, kKey, kKey, {readSerial<IpParamsASnGet>, writeSerial<IpParamsASnSet>}, false},
                text<IpParamsCustomerIDGet, IpParamsCustomerIDSet>(952),
                text<IpParamsTagNumberGet, IpParamsTagNumberSet>(953),
                text<calGasId<1>, setCalGasId<1>>(954),
                text<calGasId<2>, setCalGasId<2>>(955),
                setting<std::uint32_t, IpParamsContractTimeHoursSet, IpParamsContractTimeHoursGet>(956),
                setting<std::uint32_t, IpParamsContractTimeMinutesSet, IpParamsContractTimeMinutesGet>(957),
                setting<std::uint32_t, IpParamsDensityTypeSet, IpParamsDensityTypeGet>(958),
                {959, 959, kKey, kKey, {readStreamName, writeStreamName}, false},
                setting<std::uint32_t, IpParamsNetworkServicesSet, IpParamsNetworkServicesGet>(960),
                setting<double, IpParamsCalGasHVSet, IpParamsCalGasHVGet>(965),
                setting<double, IpParamsCalGasRDSet, IpParamsCalGasRDGet>(966)},
               {},
               nullptr};
}

}  // namespace psroutes
