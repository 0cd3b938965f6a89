// Wording of instrument error codes. Every part of the text is built in buffers of the call, so
// the analyser's threads may call it at once.
#include "ErrorCatalog.h"

#include <cstdio>
#include <cstring>

namespace {

// The index is the error number, so an entry must not be inserted or removed in the middle; a
// number without a text needs a nullptr to hold its place.
const char* const kNumberTexts[] = {
    "OK",
    "Init passed",
    "Pressure restored",
    "Start flush cycle",
    "Flush cycle passed",
    "TCD calibrating",
    "Pressure too low",
    "Pressure fault",
    "Low battery 1",
    "Low battery 2",
    "Sample line sensor fault",  // 10
    "Sample line temperature fault",
    "Injector temperature fault",
    "Column temperature fault",
    "TCD Temp.limit was activated",
    "EDS logging error",
    "Low power supply",
    "Injector sensor fault",
    "Column temp. sensor fault",
    "TCD control error",
    "TCD calibration failed",  // 20
    "Hardware reset",
    "Pressure too high",
    "Initialization error",
    "Internal communication error",
    "Instrument EDS incorrect",
    "EDS incorrect",
    "Internal power failure",
    "Flush cycle aborted",
    "Channel unit changed",
    "TCD Gain calibrated",  // 30
    "TCD Offset calibrated",
    "Null String",
    "ADC reading out of range",
    "EDS Analytical Module incorrect",
    "EDS Config checksum incorrect",
    "EDS Logbook checksum incorrect",
    "EDS Protected checksum incorrect",
    "EDS C.C. Config checksum incorrect",
    "EDS C.C. Logbook checksum incorrect",
    "EDS C.C. Protected checksum incorrect",  // 40
    "EDS A.M. Config checksum incorrect",
    "EDS A.M. Logbook checksum incorrect",
    "EDS A.M. Protected checksum incorrect",
    "EDS Config SVER incorrect",
    "EDS Protected SVER incorrect",
    "EDS C.C. Config SVER incorrect",
    "EDS C.C. Protected SVER incorrect",
    "EDS A.M. Config SVER incorrect",
    "EDS A.M. Protected SVER incorrect",
    "Pressure Offset calibration complete",  // 50
    "Pressure Offset calibration Failed",
    "Unable to store pressure offset",
    "Temperature sensor disconnected",
    "Not ready To start run",
    "Stream selection failed",
    "ambient pressure or temperature alarm",
    "Column cleaning",
    "Equilibrating Temperature zones.",
    nullptr,  // 59: no text of its own
    "DMD in warm up process",  // 60
    "DMD start run",
    "DMD stop run",
    "DMD start tuning",
    "DMD temperature error",
    "DMD sensor temperature error",
    "DMD method file error",
    "DMD sensor voltage error",
    "DMD RF error",
    "DMD VC error",
    "DMD sensor pressure error",  // 70
    "DMD tune process error",
    "DMD gas flow error",
    "DMD system voltage error",
    "DMD communication error",
    "DMD sensor error",
    "IOC communication error",
    "EDS MainBoard read error ",
    "EDS Channel Control read error",
    "EDS Analytical Module read error",
    "Temperature Sensor Fault restored",  // 80
    "Transfer line column-detector sensor fault",
    "Transfer line injector-column sensor fault",
    "Transfer line column-detector temperature fault",
    "Transfer line injector-column temperature fault",
    "TCD ADC error",
    "LTM channel in error",
    "Temperature ramp invalid",
    "Time out on CAN bus",
    "Power not ready",
    "CAN illegal status request",  // 90
    "Chan start detected",
    "Not ready during run",
    "CAN delayed status request",
    "CAN message send error",
};
constexpr int kTableSize = static_cast<int>(sizeof kNumberTexts / sizeof kNumberTexts[0]);
// Catches a lost or added line at build time, though not two entries that have changed places.
static_assert(kTableSize == 95, "number texts 0 to 94");

const char kSoftwareError[] = "Internal Software Error, Reset!";

// Class 0 gives an empty text, so its line starts with the blank that follows the class. A class
// above 3 or below 0 falls to the default.
const char* classText(int errorClass) {
  switch (errorClass) {
    case 0: return "";
    case 1: return "Recoverable error";
    case 2: return "Critical error";
    case 3: return "Fatal error";
    default: return "unknown error";
  }
}

// Longest texts: class 13, channel "on channel 4 " 13, number 47 ("unknown error -999 " is 19).
constexpr std::size_t kPartSize = 24;
constexpr std::size_t kNumberSize = 48;
// The whole line is at most 89 characters; room to spare keeps snprintf from ever cutting.
constexpr std::size_t kLineSize = 128;

// Channel 0 means no channel and adds nothing. Channel 2 gives "on channel 2 ", while 7 or -1 is
// shown as "?7 " or "?-1 ".
void channelText(int channel, char (&out)[kPartSize]) {
  if (channel == 0)
    out[0] = '\0';
  else
    std::snprintf(out, sizeof out, "%s%d ", channel >= 1 && channel <= 4 ? "on channel " : "?", channel);
}

// Returns either a constant text or the caller's fallback buffer, so the result must not be used
// after that buffer is gone.
const char* numberText(int number, char (&fallback)[kNumberSize]) {
  if (number >= 994 && number <= 999) return kSoftwareError;
  // These three follow directly on the table's last number, 94; 98 to 993 get the unknown wording.
  if (number >= 95 && number <= 97) return kSoftwareError;
  // The nullptr test sends number 59 on to the fallback, which gives "unknown error 59 ".
  if (number >= 0 && number < kTableSize && kNumberTexts[number] != nullptr) return kNumberTexts[number];
  std::snprintf(fallback, sizeof fallback, "%s%d ", "unknown error ", number);
  return fallback;
}

// The line into `line`; returns its length.
std::size_t format(int code, char (&line)[kLineSize]) {
  // Integer division truncates toward zero, so a negative code gives negative parts.
  const int errorClass = code / 10000;
  const int channel = (code - errorClass * 10000) / 1000;
  // Code 21020 splits into class 2, channel 1 and number 20. Code -21020 gives -2, -1 and -20,
  // which all end in the unknown wordings and never index the table.
  const int number = code - errorClass * 10000 - channel * 1000;
  char channelBuffer[kPartSize];
  char numberBuffer[kNumberSize];
  channelText(channel, channelBuffer);
  // Code 21020 becomes "Critical error 21020 'TCD calibration failed' on channel 1" followed by
  // two blanks, one from the channel text and one from the format. Callers that compare or join
  // the text must expect them.
  const int n = std::snprintf(line, sizeof line, "%s%s%d%s%s%s%s ", classText(errorClass), " ", code, " '",
                              numberText(number, numberBuffer), "' ", channelBuffer);
  // A failed snprintf leaves the content of line unspecified, so it is made an empty text.
  if (n < 0) {
    line[0] = '\0';
    return 0;
  }
  const std::size_t length = static_cast<std::size_t>(n);
  // snprintf returns the length it wanted to write, not what fitted, so it is limited before
  // copyCut uses it as a count of bytes to read.
  return length < sizeof line ? length : sizeof line - 1;
}

void copyCut(const char* line, std::size_t length, char* text, std::size_t size) {
  // A size of 0 must leave here, because size - 1 would wrap to a huge number below.
  if (text == nullptr || size == 0) return;
  // Keeps a byte for the end mark: a 10-byte buffer gets 9 characters and the zero.
  if (length > size - 1) length = size - 1;
  std::memcpy(text, line, length);
  text[length] = '\0';
}

}  // namespace

// The caller's buffer must hold ERROR_CATALOG_TEXT_SIZE bytes, as no size is passed that could be
// checked.
void getErrorCatalog(int code, char* text) {
  getErrorCatalog(code, text, ERROR_CATALOG_TEXT_SIZE);
}

void getErrorCatalog(int code, char* text, std::size_t size) {
  char line[kLineSize];
  copyCut(line, format(code, line), text, size);
}
