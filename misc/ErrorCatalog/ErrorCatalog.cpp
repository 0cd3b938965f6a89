// Wording of instrument error codes. Every part of the text is built in buffers of the call, so
// the analyser's threads may call it at once.
#include "ErrorCatalog.h"
#include "MessageNames.h"

#include <cstdio>
#include <cstring>

namespace {

const char kSoftwareError[] = "Internal Software Error, Reset!";

// Longest texts: class 13, channel "on channel 4 " 13, number 47 ("unknown error -999 " is 19).
constexpr std::size_t kPartSize = 24;
constexpr std::size_t kNumberSize = 48;
// The whole line is at most 89 characters; room to spare keeps snprintf from ever cutting.
constexpr std::size_t kLineSize = 128;

void channelText(int channel, char (&out)[kPartSize]) {
  if (channel == 0)
    out[0] = '\0';
  else
    std::snprintf(out, sizeof out, "%s%d ", channel >= 1 && channel <= 4 ? "on channel " : "?", channel);
}

const char* numberText(int number, char (&fallback)[kNumberSize]) {
  if (number >= 994 && number <= 999) return kSoftwareError;
  if (number >= 95 && number <= 97) return kSoftwareError;
  if (const char* name = errorcatalog::analyserMessageName(number)) return name;
  std::snprintf(fallback, sizeof fallback, "%s%d ", "unknown error ", number);
  return fallback;
}

// The line into `line`; returns its length.
std::size_t format(int code, char (&line)[kLineSize]) {
  // Integer division truncates toward zero, so a negative code gives negative parts.
  const int errorClass = code / 10000;
  const int channel = (code - errorClass * 10000) / 1000;
  const int number = code - errorClass * 10000 - channel * 1000;
  char channelBuffer[kPartSize];
  char numberBuffer[kNumberSize];
  channelText(channel, channelBuffer);
  const int n = std::snprintf(line, sizeof line, "%s%s%d%s%s%s%s ", errorcatalog::severityName(errorClass), " ",
                              code, " '", numberText(number, numberBuffer), "' ", channelBuffer);
  if (n < 0) {
    line[0] = '\0';
    return 0;
  }
  const std::size_t length = static_cast<std::size_t>(n);
  return length < sizeof line ? length : sizeof line - 1;
}

void copyCut(const char* line, std::size_t length, char* text, std::size_t size) {
  if (text == nullptr || size == 0) return;
  if (length > size - 1) length = size - 1;
  std::memcpy(text, line, length);
  text[length] = '\0';
}

}  // namespace

void getErrorCatalog(int code, char* text) {
  getErrorCatalog(code, text, ERROR_CATALOG_TEXT_SIZE);
}

void getErrorCatalog(int code, char* text, std::size_t size) {
  char line[kLineSize];
  copyCut(line, format(code, line), text, size);
}
