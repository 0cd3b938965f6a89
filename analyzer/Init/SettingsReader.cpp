// Reading /var/AnalyzerCore.ini: one key line per setting, every other line a comment.
#include "SettingsStore.h"

#include "HostEnv.h"

#include <ace/Log_Msg.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <vector>
#include <unistd.h>

namespace ipparams {

namespace {

// Decimal number as the analyser's 32-bit conversion gives it: leading blanks and a sign allowed,
// no digits reads as 0, and the result keeps the low 32 bits ("-1294967296" is 3000000000).
std::uint32_t number32(const char* text) {
  // strtoll works in 64 bits and the casts then drop the upper half: "4294967297" gives 1 and "-1"
  // gives 4294967295.
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(std::strtoll(text, nullptr, 10)));
}

// The numbers of a list such as "64.64.4.4" (separators ":" and ".") or "1 2 3" (blanks).
// False when fewer than `count` numbers stand there.
bool numberList(const char* text, const char* separators, int count, long long* out) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    if (separators != nullptr) {
      // The end of the text needs its own test, since strchr also finds the terminator of
      // separators.
      if (*p == '\0' || std::strchr(separators, *p) == nullptr) return false;
      ++p;
    }
    char* end = nullptr;
    out[i] = std::strtoll(p, &end, 10);
    // strtoll did not move, so no digits stood here. out may be partly filled by then, which is
    // why the callers read into a local array first.
    if (end == p) return false;
    p = end;
  }
  return true;
}

// Clamps of the reader: values outside the kept range are replaced, never refused.
std::uint32_t atMost(std::uint32_t v, std::uint32_t limit) { return v >= limit ? limit : v; }

std::uint32_t switchMask(const char* text) {
  // "101" sets bits 0 and 2 and gives 5. Characters other than "1" count as off but still take up
  // a bit position.
  std::uint32_t mask = 0;
  for (int i = 0; i < 32 && text[i] != '\0'; ++i) {
    if (text[i] == '1') mask |= (1u << i);
  }
  return mask;
}

// key is matched against the start of a line, and value points just behind it. Keys without a
// colon, such as CSN, leave a number or separator for apply to take apart.
struct KeyRule {
  const char* key;
  std::function<void(Settings&, const char* value)> apply;
};

// "CSN2:1234" arrives as "2:1234" and stores 1234 at index 1. A digit outside 1 to 4 or a missing
// colon leaves the table unchanged.
void serialNumber(std::uint32_t (&target)[4], const char* afterLetters) {
  const char digit = afterLetters[0];
  if (digit < '1' || digit > '4') return;
  const char* colon = std::strchr(afterLetters, ':');
  if (colon == nullptr) return;
  target[digit - '1'] = number32(colon + 1);
}

// "STREAMNAME3:North" arrives as "3:North" and goes to index 2. The scan goes up to three digits
// so that a three-digit number is seen and refused; atoi thus gets two digits at most and cannot
// overflow.
void streamName(Settings& s, const char* afterLetters) {
  int digits = 0;
  while (digits < 3 && afterLetters[digits] >= '0' && afterLetters[digits] <= '9') ++digits;
  if (digits < 1 || digits > 2 || afterLetters[digits] != ':') return;
  const int n = std::atoi(std::string(afterLetters, static_cast<std::size_t>(digits)).c_str());
  if (n < 1 || n > kStreamCount) return;
  copyText(s.streamName[n - 1], kSiteTextLen, afterLetters + digits + 1);
}

// "06:30" gives 6 and 30. Longer text is cut before it is split, so "06:305" still gives 30
// minutes. Without a colon the whole text is the hours and the minutes are 0.
void contractTime(Settings& s, const char* value) {
  const std::string text(value, strnlen(value, 5));  // at most five characters count
  const std::string::size_type colon = text.find(':');
  s.contractHours = number32(text.substr(0, colon).c_str());
  s.contractMinutes = colon == std::string::npos ? 0 : number32(text.substr(colon + 1).c_str());
}

// The first rule whose key starts the line wins, so a new key that begins with an existing one
// must stand before it.
const std::vector<KeyRule>& keyRules() {
  static const std::vector<KeyRule> rules = {
      {"CSN", [](Settings& s, const char* v) { serialNumber(s.csn, v); }},
      {"ASN", [](Settings& s, const char* v) { serialNumber(s.asn, v); }},
      {"DSDIV",
       [](Settings& s, const char* v) {
         // Read into a local array so that a list with fewer than four numbers leaves the old
         // divisors complete.
         long long n[4];
         if (!numberList(v, ":.", 4, n)) return;
         for (int i = 0; i < 4; ++i) s.dsDivisor[i] = static_cast<std::uint8_t>(n[i]);
       }},
      {"HERON:",
       [](Settings& s, const char* v) {
         long long n[IPPARAMS_HERON_MEMORY_SIZE];
         if (!numberList(v, nullptr, IPPARAMS_HERON_MEMORY_SIZE, n)) return;
         for (int i = 0; i < IPPARAMS_HERON_MEMORY_SIZE; ++i) s.heron[i] = static_cast<std::uint8_t>(n[i]);
       }},
      {"MBSRBR:",
       [](Settings& s, const char* v) {
         const std::uint32_t baud = number32(v);
         s.mbBaudrate = baud == 0 ? 9600 : baud;
       }},
      {"MBDATABITS:",
       [](Settings& s, const char* v) {
         const std::uint8_t bits = static_cast<std::uint8_t>(number32(v));
         s.mbDataBits = (bits >= 4 && bits <= 8) ? bits : 8;
       }},
      {"MBSTOPBITS:",
       [](Settings& s, const char* v) {
         const std::uint8_t code = static_cast<std::uint8_t>(number32(v));
         s.mbStopBits = code > 2 ? 0 : code;
       }},
      {"MBPARITY:",
       [](Settings& s, const char* v) {
         const std::uint8_t code = static_cast<std::uint8_t>(number32(v));
         s.mbParity = code > 4 ? 0 : code;
       }},
      {"MBSLADD:",
       [](Settings& s, const char* v) {
         const std::uint32_t address = number32(v);
         // 0, a missing number and anything above 247 become 255, a value the setter would refuse.
         s.mbSlaveAddress = (address >= 1 && address <= 247) ? address : 255;
       }},
      {"MBTM:", [](Settings& s, const char* v) { s.mbTransmissionMode = std::strcmp(v, "ASCII") == 0 ? 1 : 0; }},
      {"MBRT:", [](Settings& s, const char* v) { s.mbRealType = std::strcmp(v, "REVERSE") == 0 ? 1 : 0; }},
      {"MBLT:", [](Settings& s, const char* v) { s.mbLongType = std::strcmp(v, "REVERSE") == 0 ? 1 : 0; }},
      {"MBSR:",
       [](Settings& s, const char* v) {
         // Taken as signed before the clamp: "-5" ends as -1 and "7" as 1.
         const std::int32_t shift = static_cast<std::int32_t>(number32(v));
         s.mbShiftRegisters = shift > 1 ? 1 : (shift < 0 ? -1 : shift);
       }},
      {"FTPC_SERVER:", [](Settings& s, const char* v) { copyText(s.ftpcServer, kServerLen, v); }},
      {"FTPC_LOGIN:", [](Settings& s, const char* v) { copyText(s.ftpcLogin, kLoginLen, v); }},
      {"FTPC_PASSWORD:", [](Settings& s, const char* v) { copyText(s.ftpcPassword, kLoginLen, v); }},
      {"FTPC_SERVERDIR:", [](Settings& s, const char* v) { copyText(s.ftpcServerDir, kServerDirLen, v); }},
      {"FTPC_CLIENTON:", [](Settings& s, const char* v) { s.ftpcClientOn = switchMask(v); }},
      {"FTPC_MAXSEQNR:", [](Settings& s, const char* v) { s.ftpcMaxSeqNr = atMost(number32(v), 9999); }},
      {"FTPC_PORTNR:", [](Settings& s, const char* v) { s.ftpcPortNr = number32(v); }},
      {"MBCPPRI:", [](Settings& s, const char* v) { s.mbComPortPri = atMost(number32(v), 256); }},
      {"MBCPSEC:", [](Settings& s, const char* v) { s.mbComPortSec = atMost(number32(v), 256); }},
      {"LCDCP:", [](Settings& s, const char* v) { s.lcdComPort = atMost(number32(v), 256); }},
      {"SSCP:", [](Settings& s, const char* v) { s.ssComPort = atMost(number32(v), 256); }},
      {"MBPROT:",
       [](Settings& s, const char* v) {
         const std::uint32_t mode = number32(v);
         s.mbProtocolMode = mode <= 1 ? mode : 0;
       }},
      {"CPCOM3:", [](Settings& s, const char* v) { s.comType3 = atMost(number32(v), 3); }},
      {"CPCOM4:", [](Settings& s, const char* v) { s.comType4 = atMost(number32(v), 3); }},
      {"NETSERVICES:", [](Settings& s, const char* v) { s.networkServices = number32(v); }},
      {"CUSTOMERID:", [](Settings& s, const char* v) { copyText(s.customerId, kSiteTextLen, v); }},
      {"TAGNUMBER:", [](Settings& s, const char* v) { copyText(s.tagNumber, kSiteTextLen, v); }},
      {"CALGAS1ID:", [](Settings& s, const char* v) { copyText(s.calGas1Id, kSiteTextLen, v); }},
      {"CALGAS2ID:", [](Settings& s, const char* v) { copyText(s.calGas2Id, kSiteTextLen, v); }},
      {"CONTRACTTIME:", contractTime},
      {"DENSITYTYPE:", [](Settings& s, const char* v) { s.densityType = number32(v); }},
      {"STREAMNAME", streamName},
      {"PCBSERIAL:", [](Settings& s, const char* v) { s.pcbSerial = number32(v); }},
      {"CALGASHV:", [](Settings& s, const char* v) { s.calGasHV = std::strtod(v, nullptr); }},
      {"CALGASRD:", [](Settings& s, const char* v) { s.calGasRD = std::strtod(v, nullptr); }},
      {"INSTRUMENTTYPE:", [](Settings& s, const char* v) { copyText(s.instrumentType, kSiteTextLen, v); }},
      {"INSTRUMENTAPPL:", [](Settings& s, const char* v) { copyText(s.instrumentAppl, kSiteTextLen, v); }},
      {"USBC_PASSWORD:", [](Settings& s, const char* v) { copyText(s.usbcPassword, kLoginLen, v); }},
      {"USBC_SERVERDIR:", [](Settings& s, const char* v) { copyText(s.usbcServerDir, kServerDirLen, v); }},
      {"USBC_CLIENTON:", [](Settings& s, const char* v) { s.usbcClientOn = switchMask(v); }},
      {"USBC_MAXSEQNR:", [](Settings& s, const char* v) { s.usbcMaxSeqNr = atMost(number32(v), 9999); }},
      {"FCCP:", [](Settings& s, const char* v) { s.fieldCaseComPort = atMost(number32(v), 256); }},
  };
  return rules;
}

}  // namespace

// Takes one line without its line end. Service keys are tried first and end the search; a line
// that matches no key changes nothing but the line count.
void SettingsParser::handleLine(const std::string& line) {
  ++lineNumber_;
  for (const ServiceKey& k : serviceKeys()) {
    const std::size_t len = std::strlen(k.key);
    if (line.compare(0, len, k.key) != 0) continue;
    const std::string value = line.substr(len);
    ServiceSettings& services = s_.services;
    // When a key stands twice the last line decides, so text kept from an earlier one is cleared
    // first.
    services.unparsed[k.entry].clear();
    // An overlong entry is refused without parsing: its tail is gone, and the part that remains
    // could read as a valid shorter list.
    if (overlong_ || !k.parse(services, value.c_str())) {
      resetServiceEntry(services, k.entry);
      // An empty text would read as "no entry" on the way back: keep one blank instead.
      services.unparsed[k.entry] = value.empty() ? " " : value;
      // The log's lines hold 4 KB: a long entry shows its start.
      constexpr std::size_t kShown = 1000;
      const bool cut = overlong_ || line.size() > kShown;
      ACE_ERROR((LM_ERROR, "%t Settings file line %d [%s%s] not understood: %s\n", lineNumber_,
                 line.substr(0, kShown).c_str(), cut ? "..." : "", k.whenNotUnderstood));
    }
    return;
  }
  for (const KeyRule& rule : keyRules()) {
    const std::size_t len = std::strlen(rule.key);
    if (line.compare(0, len, rule.key) == 0) {
      rule.apply(s_, line.c_str() + len);
      return;
    }
  }
}

namespace {

// Tells feed which lines not to split at kLineMax, and finish which line to take without a
// newline.
bool isServiceLine(const std::string& line) {
  for (const ServiceKey& k : serviceKeys()) {
    if (line.compare(0, std::strlen(k.key), k.key) == 0) return true;
  }
  return false;
}

}  // namespace

// Data may come in pieces of any size: line_ and overlong_ carry an unfinished line to the next
// call. Carriage returns are dropped wherever they stand, so both line-end styles read alike.
void SettingsParser::feed(const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const char c = data[i];
    if (c == '\r') continue;
    if (c == '\n') {
      handleLine(line_);
      line_.clear();
      overlong_ = false;
    } else if (line_.size() == kLineMax && !isServiceLine(line_)) {
      // An over-long line: what came so far is a line, this character is lost, the rest starts anew.
      handleLine(line_);
      line_.clear();
    } else if (line_.size() == kServiceLineMax) {
      overlong_ = true;  // the rest of the line is dropped; the entry is not understood
    } else {
      line_.push_back(c);
    }
  }
}

void SettingsParser::finish() {
  // Text without a final newline counts for service entries alone; another setting cut off at the
  // end of the file is dropped.
  if (isServiceLine(line_)) handleLine(line_);
  line_.clear();
  overlong_ = false;
}

}  // namespace ipparams

using namespace ipparams;

// Gives 0 when the file was read or does not exist yet, and a status code otherwise. The lock is
// held throughout, so accessors that take it wait and see either the old settings or the complete
// new ones.
unsigned long IpParamsInit() {
  const std::string path = hostenv::path("/var/AnalyzerCore.ini");
  std::lock_guard<std::mutex> lock(settingsMutex());
  Settings& settings = live();
  // Saved first, because each call of applyDefaults below is given it; a PCBSERIAL line in the
  // file can still replace it.
  const std::uint32_t pcbSerial = settings.pcbSerial;

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // No file yet: the table's defaults, as for a file that lacks every key; the next save creates it.
    const int openErrno = errno;
    applyDefaults(settings, pcbSerial);
    // Uses the saved errno, since calls made after open may change the original.
    if (openErrno == ENOENT) return 0;
    ACE_ERROR((LM_ERROR, "%t IpParamsInit: Unable to open [%s], errno[%d]\n", path.c_str(), openErrno));
    return IPPARAMS_FILE_OPEN_FAILED;
  }

  // The file is parsed into a separate object, so a read that fails midway never leaves the live
  // settings half changed.
  Settings work;
  applyDefaults(work, pcbSerial);
  SettingsParser parser(work);
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      const unsigned long status = IPPARAMS_FILE_OP_FAILED;
      ACE_ERROR((LM_ERROR, "%t Error ipParamsParse iStatus=%d  (0x%x) \n", static_cast<int>(status),
                 static_cast<unsigned>(status)));
      applyDefaults(settings, pcbSerial);
      return status;
    }
    parser.feed(buffer, static_cast<std::size_t>(n));
  }
  parser.finish();
  ::close(fd);
  // Runs after the last line, because the port keys may stand in any order, and before the copy,
  // so that the live settings get just the adjusted ports.
  makeComPortRolesUnique(work);
  settings = work;
  return 0;
}
