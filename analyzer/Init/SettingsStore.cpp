/*
 * Keeps the one in-memory settings object and the mutex that guards it, and supplies the helpers
 * that fill, check and tidy such an object. live() hands out a bare reference and takes no lock,
 * so a caller that needs a consistent view holds settingsMutex() meanwhile. The other helpers lock
 * nothing either.
 */
#include "SettingsStore.h"

#include <cstring>

const char* const IPPARAMS_DEFAULT_MODEL_NAME = "Osprey GC";

namespace ipparams {

Settings& live() {
  static Settings settings;
  return settings;
}

std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}

void applyDefaults(Settings& s, std::uint32_t pcbSerial) {
  // Clears texts and service entries too; pcbSerial came by value, so it survives even when read
  // from s.
  s = Settings{};
  s.dsDivisor[0] = 64;
  s.dsDivisor[1] = 64;
  s.dsDivisor[2] = 4;
  s.dsDivisor[3] = 4;
  s.mbBaudrate = 9600;
  s.mbDataBits = 8;
  s.mbSlaveAddress = 255;
  s.ftpcMaxSeqNr = 100;
  s.ftpcPortNr = 21;
  s.mbComPortPri = 1;
  s.comType3 = 3;
  s.comType4 = 3;
  s.networkServices = 7;
  s.pcbSerial = pcbSerial;
  copyText(s.instrumentType, kSiteTextLen, IPPARAMS_DEFAULT_MODEL_NAME);
  s.usbcMaxSeqNr = 100;
}

void makeComPortRolesUnique(Settings& s) {
  std::uint32_t* roles[] = {&s.mbComPortPri, &s.mbComPortSec, &s.lcdComPort, &s.ssComPort,
                            &s.fieldCaseComPort};
  const int n = static_cast<int>(sizeof(roles) / sizeof(roles[0]));
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      // Earlier roles win: ports 1, 2, 1, 3, 2 become 1, 2, 0, 3, 0.
      if (*roles[i] == *roles[j]) {
        *roles[i] = 0;
        break;
      }
    }
  }
}

bool acceptableText(const char* text, std::size_t maxLen) {
  if (text == nullptr) return false;
  std::size_t n = 0;
  for (const char* p = text; *p; ++p, ++n) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f) return false;  // a line feed would start a key line of its own
    if (n >= maxLen) return false;
  }
  return true;
}

// dst needs maxLen + 1 bytes; a null src gives an empty text.
void copyText(char* dst, std::size_t maxLen, const char* src) {
  std::size_t n = 0;
  if (src != nullptr) {
    while (n < maxLen && src[n] != '\0') {
      dst[n] = src[n];
      ++n;
    }
  }
  dst[n] = '\0';
}

const char* effectiveInstrumentType(const Settings& s) {
  return s.instrumentType[0] != '\0' ? s.instrumentType : IPPARAMS_DEFAULT_MODEL_NAME;
}

}  // namespace ipparams
