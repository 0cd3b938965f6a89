// Writing /var/AnalyzerCore.ini: a header comment, then every key in a fixed order.
#include "AtomicFile.h"
#include "SettingsStore.h"

#include "HostEnv.h"

#include <ace/Log_Msg.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace ipparams {

namespace {

// Every header line starts with "* " so that none of them begins with a key.
const char* const kHeader[] = {
    "* This file is generated automatically and holds configuration parameters of the analyser.",
    "* Parsing is based on keywords, which must start at the beginning of a line and are in upper case.",
    "* All other lines are comments.",
    "* The keywords are:",
    "* CSN1: .. CSN4:<number> (serial number of channel 1-4)",
    "* ASN1: .. ASN4:<number> (serial number of analytical module 1-4)",
    "* DSDIV:<low ch1>.<low ch2>.<medium ch1>.<medium ch2> (data-stream divisors, default 64.64.4.4)",
    "* HERON:<9 numbers> (user memory of the Heron command set)",
    "* MBSRBR:<baud> (Modbus serial baud rate, default 9600)",
    "* MBDATABITS:<4-8> (Modbus data bits, default 8)",
    "* MBSTOPBITS:<0-2> (Modbus stop-bits code, default 0)",
    "* MBPARITY:<0-4> (Modbus parity code, default 0)",
    "* MBSLADD:<1-247> (Modbus slave address, 255 = not set)",
    "* MBTM:RTU|ASCII (Modbus transmission mode, default RTU)",
    "* MBRT:NORMAL|REVERSE (word order of Modbus reals, default NORMAL)",
    "* MBLT:NORMAL|REVERSE (word order of Modbus longs, default NORMAL)",
    "* MBSR:<-1..1> (Modbus register shift, default 0)",
    "* FTPC_SERVER:<address> (FTP server of the export client)",
    "* FTPC_LOGIN:<name> (FTP login name)",
    "* FTPC_PASSWORD:<text> (FTP password)",
    "* FTPC_SERVERDIR:<folder> (folder on the FTP server)",
    "* FTPC_CLIENTON:<4 x 0|1> (bit 0 client on, bits 1-3 export of file types 1-3)",
    "* FTPC_MAXSEQNR:<0-9999> (highest file sequence number, 0 = time-stamped names, default 100)",
    "* FTPC_PORTNR:<port> (TCP port of the FTP server, default 21)",
    "* MBCPPRI:<port> (COM port of the primary Modbus line, 0 = not used, default 1)",
    "* MBCPSEC:<port> (COM port of the secondary Modbus line, 0 = not used)",
    "* LCDCP:<port> (COM port of the serial display, 0 = none)",
    "* SSCP:<port> (COM port of the stream selector, 0 = none, 6 = USB serial adapter)",
    "* MBPROT:<0-1> (Modbus register convention: 0 Modicon, 1 Daniel)",
    "* CPCOM3:<0-3> (COM3 type: 0 RS232, 1 RS422, 2 RS485 two-wire, 3 RS485 four-wire, default 3)",
    "* CPCOM4:<0-3> (COM4 type, as CPCOM3)",
    "* NETSERVICES:<mask> (network services: 1 web, 2 telnet, 4 FTP, default 7)",
    "* CUSTOMERID:<text> (customer ID)",
    "* TAGNUMBER:<text> (tag number)",
    "* CALGAS1ID:<text> (cylinder ID of calibration gas 1)",
    "* CALGAS2ID:<text> (cylinder ID of calibration gas 2)",
    "* CONTRACTTIME:<hour>:<minute> (contract time)",
    "* DENSITYTYPE:<0-2> (0 specific gravity, 1 relative density, 2 absolute density)",
    "* STREAMNAME1: .. STREAMNAME16:<text> (name of stream 1-16)",
    "* PCBSERIAL:<number> (serial number of the mainboard PCB)",
    "* CALGASHV:<value> (heating value of the calibration-gas certificate)",
    "* CALGASRD:<value> (relative density of the calibration-gas certificate)",
    "* INSTRUMENTTYPE:<text> (instrument type)",
    "* INSTRUMENTAPPL:<text> (name of the loaded application)",
    "* USBC_PASSWORD:<text> (password of the USB storage export)",
    "* USBC_SERVERDIR:<folder> (target folder on the USB stick)",
    "* USBC_CLIENTON:<4 x 0|1> (as FTPC_CLIENTON)",
    "* USBC_MAXSEQNR:<0-9999> (as FTPC_MAXSEQNR, default 100)",
    "* FCCP:<port> (configured COM port of the field case, 0 = none)",
    "* RLPSERVER:<0|1> (resource-location server on UDP 39 for PC discovery, default 0 = off)",
    "* MBTCPWRITERS:<address>,... (Modbus TCP masters that may write, empty = every master)",
    "* MBSERWRITE:<2 x 0|1> (Modbus writes on the primary and secondary serial line, default 11)",
    "* LOCALCONTROLADDR:<address> (6120 peer that controls without credential, default 127.0.0.1)",
    "* An entry that does not parse is logged with its line and its default is used;",
    "* an MBTCPWRITERS entry that does not parse lets no master write.",
    "*",
};

// The format attribute lets the compiler check each argument against its placeholder, so a field
// whose type changes shows up as a warning at its call.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
  // Room for the longest line: a server folder has at most 254 characters, and the largest double
  // in %f form about 317, each plus its key and line feed.
  char line[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, not what it stored, so a longer
  // result is cut to the 511 characters in the buffer; it would then lose its line feed and run
  // into the next key. A negative result, an encoding error, appends nothing.
  if (n > 0) out.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
}

// Unsigned 32-bit values are written as the signed decimal of their bits.
int asSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Writes bit 0 first, so the text reads in the opposite direction to a binary number: mask 1 gives
// "1000" and mask 6 gives "0110". Bits above 3 are dropped.
std::string switchMaskText(std::uint32_t mask) {
  std::string text;
  for (int bit = 0; bit < 4; ++bit) text += (mask & (1u << bit)) ? '1' : '0';
  return text;
}

}  // namespace

// Builds the whole image in memory and takes no lock, so whoever passes the live settings must
// already hold settingsMutex(). Locking here as well would deadlock IpParamsFlashUpdate, because
// std::mutex is not recursive.
std::string formatSettings(const Settings& s) {
  std::string out;
  for (const char* line : kHeader) {
    out += line;
    out += '\n';
  }
  // Keys count from 1 and the array from 0, so csn[0] becomes CSN1. A serial number of 4294967295
  // is written as -1.
  for (int i = 0; i < 4; ++i) appendf(out, "CSN%d:%d\n", i + 1, asSigned(s.csn[i]));
  for (int i = 0; i < 4; ++i) appendf(out, "ASN%d:%d\n", i + 1, asSigned(s.asn[i]));
  appendf(out, "DSDIV:%d.%d.%d.%d\n", s.dsDivisor[0], s.dsDivisor[1], s.dsDivisor[2], s.dsDivisor[3]);
  // The nine values are spelled out by hand, so a change of IPPARAMS_HERON_MEMORY_SIZE needs the
  // same change in this format and its arguments.
  appendf(out, "HERON:%d %d %d %d %d %d %d %d %d\n", s.heron[0], s.heron[1], s.heron[2], s.heron[3],
          s.heron[4], s.heron[5], s.heron[6], s.heron[7], s.heron[8]);
  appendf(out, "MBSRBR:%d\n", asSigned(s.mbBaudrate));
  appendf(out, "MBDATABITS:%d\n", s.mbDataBits);
  appendf(out, "MBSTOPBITS:%d\n", s.mbStopBits);
  appendf(out, "MBPARITY:%d\n", s.mbParity);
  appendf(out, "MBSLADD:%u\n", s.mbSlaveAddress);
  // Only the value 1 selects the second word; any other value is written as the default word. The
  // two word-order lines below work alike.
  appendf(out, "MBTM:%s\n", s.mbTransmissionMode == 1 ? "ASCII" : "RTU");
  appendf(out, "MBRT:%s\n", s.mbRealType == 1 ? "REVERSE" : "NORMAL");
  appendf(out, "MBLT:%s\n", s.mbLongType == 1 ? "REVERSE" : "NORMAL");
  appendf(out, "MBSR:%d\n", s.mbShiftRegisters);
  // Texts go out raw, with no quotes or escapes, so a line feed inside one would start a new line
  // in the file; acceptableText refuses such characters. An empty text leaves the key with nothing
  // after its colon.
  appendf(out, "FTPC_SERVER:%s\n", s.ftpcServer);
  appendf(out, "FTPC_LOGIN:%s\n", s.ftpcLogin);
  appendf(out, "FTPC_PASSWORD:%s\n", s.ftpcPassword);
  appendf(out, "FTPC_SERVERDIR:%s\n", s.ftpcServerDir);
  // The temporary string lives until the end of the full statement, so its c_str() stays valid
  // throughout the call.
  appendf(out, "FTPC_CLIENTON:%s\n", switchMaskText(s.ftpcClientOn).c_str());
  appendf(out, "FTPC_MAXSEQNR:%d\n", asSigned(s.ftpcMaxSeqNr));
  appendf(out, "FTPC_PORTNR:%d\n", asSigned(s.ftpcPortNr));
  appendf(out, "MBCPPRI:%d\n", asSigned(s.mbComPortPri));
  appendf(out, "MBCPSEC:%d\n", asSigned(s.mbComPortSec));
  appendf(out, "LCDCP:%d\n", asSigned(s.lcdComPort));
  appendf(out, "SSCP:%d\n", asSigned(s.ssComPort));
  appendf(out, "MBPROT:%d\n", asSigned(s.mbProtocolMode));
  appendf(out, "CPCOM3:%d\n", asSigned(s.comType3));
  appendf(out, "CPCOM4:%d\n", asSigned(s.comType4));
  // Unlike the client switches, this mask is written as one decimal number: web, telnet and FTP
  // together give 1 + 2 + 4 = 7.
  appendf(out, "NETSERVICES:%d\n", asSigned(s.networkServices));
  appendf(out, "CUSTOMERID:%s\n", s.customerId);
  appendf(out, "TAGNUMBER:%s\n", s.tagNumber);
  appendf(out, "CALGAS1ID:%s\n", s.calGas1Id);
  appendf(out, "CALGAS2ID:%s\n", s.calGas2Id);
  // Neither part is padded: five past six is written as 6:5.
  appendf(out, "CONTRACTTIME:%d:%d\n", asSigned(s.contractHours), asSigned(s.contractMinutes));
  appendf(out, "DENSITYTYPE:%d\n", asSigned(s.densityType));
  for (int i = 0; i < kStreamCount; ++i) appendf(out, "STREAMNAME%d:%s\n", i + 1, s.streamName[i]);
  appendf(out, "PCBSERIAL:%d\n", asSigned(s.pcbSerial));
  // %f keeps six decimals, so 38.12345678 is saved as 38.123457 and the finer digits are gone
  // after a restart.
  appendf(out, "CALGASHV:%f\n", s.calGasHV);
  appendf(out, "CALGASRD:%f\n", s.calGasRD);
  // An empty type is saved as the default model name, while the field in memory stays empty.
  appendf(out, "INSTRUMENTTYPE:%s\n", effectiveInstrumentType(s));
  appendf(out, "INSTRUMENTAPPL:%s\n", s.instrumentAppl);
  appendf(out, "USBC_PASSWORD:%s\n", s.usbcPassword);
  appendf(out, "USBC_SERVERDIR:%s\n", s.usbcServerDir);
  appendf(out, "USBC_CLIENTON:%s\n", switchMaskText(s.usbcClientOn).c_str());
  appendf(out, "USBC_MAXSEQNR:%d\n", asSigned(s.usbcMaxSeqNr));
  appendf(out, "FCCP:%d\n", asSigned(s.fieldCaseComPort));
  // Takes the whole service structure, not just the values, because it also carries the original
  // text of entries that did not parse.
  appendServiceSettings(out, s.services);
  return out;
}

}  // namespace ipparams

using namespace ipparams;

// Takes a text snapshot under the settings lock, then does the file work without it, so a slow
// disk does not hold up the setters. The caller must not hold settingsMutex(), since it is taken
// again here.
unsigned long IpParamsFlashUpdate() {
  std::puts("IpParamsFlashUpdate()");
  std::fflush(stdout);

  // One save at a time, each writing the settings as they stand when it starts.
  static std::mutex saveMutex;
  // Held until the function returns, because every save uses the same temporary file name and two
  // at once would overwrite each other's content.
  std::lock_guard<std::mutex> saving(saveMutex);
  std::string content;
  {
    // The inner block ends this lock before any file work starts. A setter that runs after it
    // changes memory only, and its value reaches the file with the next save.
    std::lock_guard<std::mutex> lock(settingsMutex());
    content = formatSettings(live());
  }

  const std::string path = hostenv::path("/var/AnalyzerCore.ini");
  // The temporary file sits beside its target because rename works only within one file system.
  const std::string tmpPath = hostenv::path("/var/AnalyzerCore.tmp");
  // The file holds the FTP and USB passwords: owner only.
  switch (writeFileAtomically(path, tmpPath, content, 0600)) {
    case AtomicWriteResult::Ok:
      return 0;
    case AtomicWriteResult::CreateFailed:
      // ACE replaces %t with the calling thread's id and takes no argument for it, so the path
      // belongs to the first %s. errno is still that of the failed call; other work placed before
      // this line could overwrite it.
      ACE_ERROR((LM_ERROR, "%t IpParamsFlashUpdate: Unable to create [%s], errno[%d]\n", tmpPath.c_str(), errno));
      return IPPARAMS_FILE_OPEN_FAILED;
    case AtomicWriteResult::WriteFailed:
      ACE_ERROR((LM_ERROR, "%t IpParamsFlashUpdate: Unable to write [%s], errno[%d]\n", tmpPath.c_str(), errno));
      // Write and rename failures return the same code, so only the log line tells them apart.
      return IPPARAMS_FILE_OP_FAILED;
    case AtomicWriteResult::RenameFailed:
      ACE_ERROR((LM_ERROR, "%t IpParamsFlashUpdate: Unable to rename [%s] to [%s], errno[%d]\n", tmpPath.c_str(),
                 path.c_str(), errno));
      return IPPARAMS_FILE_OP_FAILED;
  }
  // Reached only if the result is none of the four cases above; it then counts as a failed save.
  return IPPARAMS_FILE_OP_FAILED;
}
