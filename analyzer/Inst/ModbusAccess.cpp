// Coils and registers through the conversion table: one request PDU in, its response PDU out.
#include <algorithm>
#include <cstring>
#include <limits>

#include "IpParams.h"
#include "ModbusConvTable.h"
#include "ModbusFraming.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"

namespace {

// Both read limits come to 252 data bytes, 126 x 2 or 63 x 4, so the count fits the reply's single
// length byte. The local arrays of readRegisters are sized by this one.
constexpr unsigned kMaxReadRegisters = 126;
constexpr unsigned kMaxReadDanielRegisters = 63;
// Quantities whose bits or registers still fit the buffers (the protocol's own limits).
constexpr unsigned kMaxReadCoils = 2000;
// 1968 coils take 246 bytes, the same as 123 registers of 2 bytes, so either write request is at
// most 252 bytes with its 6 leading bytes.
constexpr unsigned kMaxWriteCoils = 1968;
constexpr unsigned kMaxWriteRegisters = 123;
constexpr unsigned long kPeakNameChar1 = 1176;

// The handlers fill buf, the caller's response buffer, and set length. The length counts only if
// no Refusal is thrown, so it may be set before the work is finished.
struct Reply {
  std::uint8_t* buf;
  std::size_t length = 0;
};

// A refusal: the whole response is the exception.
struct Refusal {
  // Thrown from any depth below the handlers and caught in ModbusProcessPdu, which sends it as the
  // second response byte.
  std::uint8_t code;
};

unsigned be16(const std::uint8_t* p) { return (static_cast<unsigned>(p[0]) << 8) | p[1]; }

// The real value's integer part, kept inside the integer range (a NaN gives 0).
long long integerPart(double v) {
  // Only a NaN differs from itself. The bounds after it lie just inside the range of long long,
  // because converting a double outside that range is undefined.
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<long long>::max();
  if (v <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(v);
}

// A parameter in both forms, as the parameter server exchanges them; isReal tells which one counts
// for a row.
struct Value {
  long integer = 0;
  double real = 0.0;
};

bool isReal(const xModbusConvTableRec& r) { return GetISRVTypeFromConvType(r.ulConversionType) == eISRVType_DataDouble; }

// The value a row gives on a read; false for a row that cannot be read.
bool readRow(unsigned long handle, const xModbusConvTableRec& r, Value& v) {
  // The conversion type packs everything but the parameter's address: the kind of source, channel,
  // peak number and register type. A fixed value is held in the peak number field itself and needs
  // no parameter server.
  switch (GetISRVTypeFromConvType(r.ulConversionType)) {
    case eISRVType_DataLong:
    case eISRVType_DataDouble:
      return ReadParam(handle, 0, GetISRVChannelFromConvType(r.ulConversionType),
                       GetISRVPeakNumberFromConvType(r.ulConversionType), r.ulISRVAddress, &v.real, &v.integer) == 0;
    case eISRVType_FixedValue:
      v.integer = GetInt16PeakNumberFromConvType(r.ulConversionType);
      v.real = v.integer;
      return true;
    default:
      return false;
  }
}

// The row of the first value by search, every later one by number.
bool rowFor(unsigned relative, unsigned type, unsigned& row, xModbusConvTableRec& r) {
  // Callers start a request with row at 0 and pass the same variable for each value, so relative
  // matters only for the first one. Stepping by number is valid because AddressesAvailableInISRV
  // has found the rows to follow each other without a gap.
  row = row == 0 ? ModbusConvTableFind(TranslateModbusAddress(relative, type)) : row + 1;
  return row != 0 && ModbusConvTableRow(row, r);
}

// High byte first, as Modbus sends registers: 0x1234 becomes 12 34.
void putWords(std::uint8_t* out, const std::uint16_t* words, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
    out[2 * i + 1] = static_cast<std::uint8_t>(words[i] & 0xFF);
  }
}

// The register settings a read applies, taken once per request.
struct ReadSettings {
  // These initializers run when the struct is built, so a setting changed during a request cannot
  // mix two word orders in one reply.
  bool danielMode = IpParamsModbusProtocolModeGet() == 1;
  bool reverse32 = IpParamsModbusLongTypeGet() == 1;
  bool reverseReal = IpParamsModbusRealTypeGet() == 1;
};

// Words of a value in the order they are sent; the count is returned.
std::size_t encode(const xModbusConvTableRec& r, const Value& v, bool danielAddress, const ReadSettings& settings,
                   std::uint16_t words[4]) {
  const bool reverse32 = settings.reverse32;
  const bool reverseReal = settings.reverseReal;
  const bool real = isReal(r);
  // Integer registers take a real value's integer part, so 12.9 is sent as 12.
  const long long whole = real ? integerPart(v.real) : v.integer;
  switch (GetMBTypeFromConvType(r.ulConversionType)) {
    case eMBDataType_Short:
      // Keeps the low 16 bits: -1 gives 0xFFFF and 70000 gives 4464.
      words[0] = static_cast<std::uint16_t>(static_cast<unsigned long long>(whole) & 0xFFFF);
      return 1;
    case eMBDataType_Long: {
      const auto u = static_cast<std::uint32_t>(static_cast<unsigned long long>(whole));
      const std::uint16_t hi = static_cast<std::uint16_t>(u >> 16), lo = static_cast<std::uint16_t>(u & 0xFFFF);
      // The value 0x00012345 goes out as 0001 2345, or as 2345 0001 when reversed.
      words[0] = reverse32 ? lo : hi;
      words[1] = reverse32 ? hi : lo;
      return 2;
    }
    case eMBDataType_Float: {
      const float f = static_cast<float>(real ? v.real : static_cast<double>(v.integer));
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      const std::uint16_t hi = static_cast<std::uint16_t>(u >> 16), lo = static_cast<std::uint16_t>(u & 0xFFFF);
      // The two conditions cancel each other. With the normal setting 1.0, 0x3F800000, goes out as
      // 0000 3F80 at an ordinary address and as 3F80 0000 at a Daniel address; the reversed
      // setting swaps the two.
      const bool highFirst = danielAddress != reverseReal;
      words[0] = highFirst ? hi : lo;
      words[1] = highFirst ? lo : hi;
      return 2;
    }
    case eMBDataType_Double: {
      const double d = real ? v.real : static_cast<double>(v.integer);
      std::uint64_t u;
      std::memcpy(&u, &d, 8);
      const bool highFirst = danielAddress != reverseReal;
      for (int i = 0; i < 4; ++i) {
        // Word 0 is the least significant. Sent low word first, 1.0 becomes 0000 0000 0000 3FF0.
        const int word = highFirst ? 3 - i : i;
        words[i] = static_cast<std::uint16_t>(u >> (16 * word));
      }
      return 4;
    }
    default:
      return 0;
  }
}

// Decodes the register bytes of a write; false for a row without a register type.
bool decode(const xModbusConvTableRec& r, const std::uint8_t* data, bool daniel, Value& v) {
  const bool reverse32 = IpParamsModbusLongTypeGet() == 1;
  const bool reverseReal = IpParamsModbusRealTypeGet() == 1;
  std::uint16_t w[4] = {};
  // Always reads 8 bytes, whatever the register type, so the caller must supply a buffer of that
  // size; writeRegister pads a shorter value with zeros.
  for (int i = 0; i < 4; ++i) w[i] = static_cast<std::uint16_t>(be16(data + 2 * i));
  switch (GetMBTypeFromConvType(r.ulConversionType)) {
    case eMBDataType_Short:
      // Sign-extends, so 0xFFFF is written as -1 and not as 65535.
      v.integer = static_cast<std::int16_t>(w[0]);
      v.real = static_cast<double>(v.integer);
      return true;
    case eMBDataType_Long: {
      // Daniel registers carry the low word first under the normal order.
      const bool highFirst = daniel == reverse32;
      const std::uint32_t u = highFirst ? (static_cast<std::uint32_t>(w[0]) << 16) | w[1]
                                        : (static_cast<std::uint32_t>(w[1]) << 16) | w[0];
      v.integer = static_cast<std::int32_t>(u);
      v.real = static_cast<double>(v.integer);
      return true;
    }
    case eMBDataType_Float: {
      const std::uint32_t u = reverseReal ? (static_cast<std::uint32_t>(w[0]) << 16) | w[1]
                                          : (static_cast<std::uint32_t>(w[1]) << 16) | w[0];
      float f;
      std::memcpy(&f, &u, 4);
      v.real = f;
      // WriteParam is given both forms, and integerPart keeps a NaN or a huge float from an
      // undefined conversion.
      v.integer = static_cast<long>(integerPart(v.real));
      return true;
    }
    case eMBDataType_Double: {
      std::uint64_t u = 0;
      for (int i = 0; i < 4; ++i) {
        const int word = reverseReal ? 3 - i : i;
        u |= static_cast<std::uint64_t>(w[i]) << (16 * word);
      }
      std::memcpy(&v.real, &u, 8);
      v.integer = static_cast<long>(integerPart(v.real));
      return true;
    }
    default:
      return false;
  }
}

// Turns a failed write's status into the exception code. The 1 that writeRegister returns for a
// missing row or an unusable register type falls under the default.
std::uint8_t writeException(unsigned long status) {
  switch (status) {
    case 16: case 18: case 19: case 20: case 21: case 22: case 25: case 26:
      return MB_EXC_ILLEGAL_VALUE;
    default:
      return MB_EXC_DEVICE_FAILURE;
  }
}

// Writes one coil and returns 0 on success. row carries the position from coil to coil as
// described at rowFor.
unsigned long writeStatus(unsigned long handle, unsigned relative, unsigned type, bool on, unsigned& row) {
  xModbusConvTableRec r{};
  if (!rowFor(relative, type, row, r)) return 1;
  const unsigned channel = GetISRVChannelFromConvType(r.ulConversionType);
  if (GetISRVTypeFromConvType(r.ulConversionType) == eISRVType_ExecuteCommand) {
    // Switching a command coil on runs the command; switching it off succeeds without doing
    // anything.
    return on ? ExecuteCommand(handle, channel, r.ulISRVAddress) : 0;
  }
  // Only the form the row uses carries the 1; the other is passed as 0.
  const bool asInteger = GetISRVTypeFromConvType(r.ulConversionType) == eISRVType_DataLong;
  return WriteParam(handle, 0, channel, GetISRVPeakNumberFromConvType(r.ulConversionType), r.ulISRVAddress,
                    asInteger ? 0.0 : (on ? 1.0 : 0.0), asInteger ? (on ? 1 : 0) : 0);
}

// Writes one value from `data` (`available` bytes); the registers it took go to `taken`.
unsigned long writeRegister(unsigned long handle, unsigned relative, const std::uint8_t* data, std::size_t available,
                            bool daniel, unsigned& taken, unsigned& row) {
  xModbusConvTableRec r{};
  if (!rowFor(relative, eHOLDING_REGISTERS, row, r)) return 1;
  taken = ModbusRowRegisters(r.ulConversionType, eHOLDING_REGISTERS, daniel);
  // Must be refused here: the loop in presetMultipleRegisters advances by taken and would never
  // end on 0.
  if (taken == 0) return 1;
  // Refuses a value whose registers are not all in the request. Writing one ordinary 2-byte
  // register to a Float row needs 2 x 2 = 4 bytes and ends here.
  if (taken * (daniel ? 4u : 2u) > available) throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  std::uint8_t bytes[8] = {};
  std::memcpy(bytes, data, std::min<std::size_t>(available, sizeof bytes));
  Value v;
  if (!decode(r, bytes, daniel, v)) return 1;
  const unsigned channel = GetISRVChannelFromConvType(r.ulConversionType);
  if (GetISRVTypeFromConvType(r.ulConversionType) == eISRVType_ExecuteCommand) {
    // A command register runs its command only for the value 1; any other value is accepted
    // without effect.
    return v.integer == 1 || v.real == 1.0 ? ExecuteCommand(handle, channel, r.ulISRVAddress) : 0;
  }
  return WriteParam(handle, 0, channel, GetISRVPeakNumberFromConvType(r.ulConversionType), r.ulISRVAddress, v.real,
                    v.integer);
}

// Adds the configured shift to the address in the request: 100 with a shift of -1 becomes 99. A
// negative sum wraps to a very large number, which TranslateModbusAddress treats as outside the
// table.
unsigned relativeAddress(const std::uint8_t* q) {
  return static_cast<unsigned>(static_cast<int>(be16(q)) + IpParamsModbusShiftRegistersGet());
}

void readStatus(unsigned long handle, const std::uint8_t* q, std::size_t n, Reply& out) {
  // Function code, two address bytes and two count bytes must be there before they are read.
  if (n < 5) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const unsigned type = q[0] == 1 ? eCOILS : eDISCRETE_INPUTS;
  const unsigned start = relativeAddress(q + 1);
  const unsigned count = be16(q + 3);
  if (count > kMaxReadCoils) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  // Also refuses a count of 0, which the byte count below depends on: count - 1 would wrap.
  if (!AddressesAvailableInISRV(start, count, type)) throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  // Rounds up to whole bytes: 10 coils give 9 / 8 + 1 = 2.
  const unsigned bytes = (count - 1) / 8 + 1;
  out.buf[0] = q[0];
  out.buf[1] = static_cast<std::uint8_t>(bytes);
  std::memset(out.buf + 2, 0, bytes);
  unsigned row = 0;
  for (unsigned k = 0; k < count; ++k) {
    xModbusConvTableRec r{};
    if (!rowFor(start + k, type, row, r)) throw Refusal{MB_EXC_DEVICE_FAILURE};
    Value v;
    if (!readRow(handle, r, v)) throw Refusal{MB_EXC_DEVICE_FAILURE};
    const bool on = isReal(r) ? v.real != 0.0 : v.integer != 0;
    // The first coil is the lowest bit of the first byte, so k = 9 sets bit 1 of the second byte.
    // Unused bits stay 0 from the memset.
    if (on) out.buf[2 + k / 8] = static_cast<std::uint8_t>(out.buf[2 + k / 8] | (1u << (k % 8)));
  }
  out.length = bytes + 2;
}

// Splits an address from 20000 to 24999 into channel, peak and parameter without the conversion
// table. 21045 gives o = 1045: channel 2, peak 45 / 20 + 1 = 3, parameter 1176 + 5 = 1181. From
// 30000 up the slot keeps the 0 it was cleared to.
void readFixedRegister(unsigned long handle, unsigned a, std::uint8_t* slot) {
  if (a >= 30000) return;  // 0
  if (a >= 25000) throw Refusal{MB_EXC_DEVICE_FAILURE};
  const unsigned o = a - 20000;
  double real = 0;
  long integer = 0;
  if (ReadParam(handle, 0, o / 1000 + 1, (o % 1000) / 20 + 1, kPeakNameChar1 + (o % 1000) % 20, &real, &integer) != 0) {
    throw Refusal{MB_EXC_DEVICE_FAILURE};
  }
  slot[0] = static_cast<std::uint8_t>((static_cast<unsigned long>(integer) >> 8) & 0xFF);
  slot[1] = static_cast<std::uint8_t>(static_cast<unsigned long>(integer) & 0xFF);
}

void readRegisters(unsigned long handle, const std::uint8_t* q, std::size_t n, Reply& out) {
  if (n < 5) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const unsigned type = q[0] == 3 ? eHOLDING_REGISTERS : eINPUT_REGISTERS;
  const unsigned start = relativeAddress(q + 1);
  const unsigned count = be16(q + 3);
  const ReadSettings settings;
  const bool daniel = DanielRegisterIn(settings.danielMode, start, type);
  // Bytes per register in the reply, decided once from the start address for the whole request.
  const unsigned w = daniel ? 4 : 2;
  // Has to come before the arrays below are filled, since count is what keeps them within bounds.
  if (count > (daniel ? kMaxReadDanielRegisters : kMaxReadRegisters)) throw Refusal{MB_EXC_DEVICE_FAILURE};
  // These input registers do not go through the table. The upper bound keeps out an address that a
  // negative shift has wrapped.
  const bool fixed = type == eINPUT_REGISTERS && start >= 20000 && start < 0x80000000u;
  if (!fixed && !AddressesAvailableInISRV(start, count, type)) throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  out.buf[0] = q[0];
  out.buf[1] = static_cast<std::uint8_t>(count * w);
  std::uint8_t* data = out.buf + 2;
  // Everything not written later reads as 0: the second half of a 32-bit register holding a 16-bit
  // value, and registers a fixed value leaves unused.
  std::memset(data, 0, count * w);
  out.length = count * w + 2;
  if (fixed) {
    for (unsigned i = 0; i < count; ++i) readFixedRegister(handle, start + i, data + i * w);
    return;
  }
  // The rows of the whole request in one hold of the table: each row takes one register or more.
  xModbusConvTableRec rows[kMaxReadRegisters];
  const unsigned available = ModbusConvTableSpan(TranslateModbusAddress(start, type), rows, count);
  // First the rows the registers take, each checked, and the values they read, all in one request to
  // the parameter server (one lock, not one per register); then the registers from those values.
  PsReadItem items[kMaxReadRegisters];
  int itemOf[kMaxReadRegisters];
  unsigned long reads = 0;
  unsigned used = 0;
  // index counts registers and used counts rows, so they drift apart as soon as a value takes more
  // than one register: two Floats in ordinary mode give index 4 and used 2.
  for (unsigned index = 0; index < count; ++used) {
    // The table lock was released after the availability check, so the table may have become
    // shorter before the rows were copied.
    if (used >= available) throw Refusal{MB_EXC_DEVICE_FAILURE};
    const xModbusConvTableRec& r = rows[used];
    const unsigned kind = GetISRVTypeFromConvType(r.ulConversionType);
    if (kind == eISRVType_ExecuteCommand) throw Refusal{MB_EXC_DEVICE_FAILURE};
    const unsigned regs = ModbusRowRegisters(r.ulConversionType, type, daniel);
    if (regs == 0) throw Refusal{MB_EXC_DEVICE_FAILURE};
    // -1 marks a row without a parameter to read, a fixed value; any other number is the place of
    // its result in statuses, reals and integers.
    itemOf[used] = -1;
    if (kind == eISRVType_DataLong || kind == eISRVType_DataDouble) {
      itemOf[used] = static_cast<int>(reads);
      items[reads++] = {0, GetISRVChannelFromConvType(r.ulConversionType),
                        GetISRVPeakNumberFromConvType(r.ulConversionType), r.ulISRVAddress};
    } else if (kind != eISRVType_FixedValue) {
      throw Refusal{MB_EXC_DEVICE_FAILURE};  // a row that cannot be read
    }
    index += regs;
  }
  unsigned long statuses[kMaxReadRegisters];
  double reals[kMaxReadRegisters];
  long integers[kMaxReadRegisters];
  if (reads > 0) ReadParams(handle, items, reads, statuses, reals, integers);
  unsigned index = 0;
  for (unsigned row = 0; row < used; ++row) {
    // The value's own first register, which decides the word order of its floats.
    const unsigned a = start + index;
    const xModbusConvTableRec& r = rows[row];
    const unsigned regs = ModbusRowRegisters(r.ulConversionType, type, daniel);
    Value v;
    if (itemOf[row] >= 0) {
      const std::size_t k = static_cast<std::size_t>(itemOf[row]);
      // Each item has its own status, and one failed value refuses the whole reply.
      if (statuses[k] != 0) throw Refusal{MB_EXC_DEVICE_FAILURE};
      v.real = reals[k];
      v.integer = integers[k];
    } else if (!readRow(handle, r, v)) {
      throw Refusal{MB_EXC_DEVICE_FAILURE};
    }
    std::uint16_t words[4] = {};
    std::size_t nWords = 0;
    if (GetISRVTypeFromConvType(r.ulConversionType) == eISRVType_FixedValue) {
      // A fixed value skips encode and is sent as one 16-bit word, whatever register type its row
      // names.
      words[0] = static_cast<std::uint16_t>(v.integer);
      nWords = 1;
    } else {
      nWords = encode(r, v, DanielRegisterIn(settings.danielMode, a, type), settings, words);
    }
    // A 16-bit value in a 32-bit register fills its first two bytes; the rest stays 0. The words go
    // straight into the reply (through a byte buffer, each one stalled the store that followed).
    const unsigned placeRegs = regs < count - index ? regs : count - index;
    putWords(data + index * w, words, std::min<std::size_t>(placeRegs * w / 2, nWords));
    index += regs;
  }
}

void forceSingleCoil(unsigned long handle, const std::uint8_t* q, std::size_t n, Reply& out) {
  if (n < 5) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const unsigned address = relativeAddress(q + 1);
  if (!AddressesAvailableInISRV(address, 1, eCOILS)) throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  // A successful answer repeats the request. It is copied before the write because a Refusal
  // replaces it anyway.
  std::memcpy(out.buf, q, 5);
  out.length = 5;
  unsigned row = 0;
  // Only the high byte of the value is looked at: FF 00 switches on, 00 00 switches off.
  if (writeStatus(handle, address, eCOILS, q[3] != 0, row) != 0) throw Refusal{MB_EXC_DEVICE_FAILURE};
}

void presetSingleRegister(unsigned long handle, const std::uint8_t* q, std::size_t n, Reply& out) {
  if (n < 5) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const bool wide = IpParamsModbusProtocolModeGet() == 1 && be16(q + 1) > 4999;
  const std::size_t valueBytes = wide ? 4 : 2;
  // The first length check covers a 2-byte value only; a wide one needs 7 bytes in all.
  if (n < 3 + valueBytes) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const unsigned address = relativeAddress(q + 1);
  if (!AddressesAvailableInISRV(address, 1, eHOLDING_REGISTERS)) throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  std::memcpy(out.buf, q, 3 + valueBytes);
  out.length = 3 + valueBytes;
  unsigned row = 0, taken = 0;
  std::uint8_t value[8] = {};
  // Padded with zeros in a buffer of its own, so nothing beyond the value's bytes is taken from
  // the request.
  std::memcpy(value, q + 3, valueBytes);
  const unsigned long st =
      writeRegister(handle, address, value, valueBytes, DanielRegister(address, eHOLDING_REGISTERS), taken, row);
  if (st != 0) throw Refusal{writeException(st)};
}

void forceMultipleCoils(unsigned long handle, const std::uint8_t* q, std::size_t n, Reply& out) {
  if (n < 6) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const unsigned start = relativeAddress(q + 1);
  const unsigned count = be16(q + 3);
  const unsigned byteCount = q[5];
  // The three lengths must agree: 10 coils need a byte count of 2 and a request of exactly 8
  // bytes. Only then is indexing q in the loop within bounds.
  if (count == 0 || count > kMaxWriteCoils || byteCount != (count + 7) / 8 || n != 6 + byteCount) {
    throw Refusal{MB_EXC_ILLEGAL_VALUE};
  }
  if (!AddressesAvailableInISRV(start, count, eCOILS)) throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  // The answer is the function code, address and count, without the data.
  std::memcpy(out.buf, q, 5);
  out.length = 5;
  unsigned row = 0;
  for (unsigned k = 0; k < count; ++k) {
    const bool on = ((q[6 + k / 8] >> (k % 8)) & 1u) != 0;
    // Coils are written one after another; a failure ends the request there, with the earlier
    // coils already written.
    if (writeStatus(handle, start + k, eCOILS, on, row) != 0) throw Refusal{MB_EXC_DEVICE_FAILURE};
  }
}

void presetMultipleRegisters(unsigned long handle, const std::uint8_t* q, std::size_t n, Reply& out) {
  if (n < 6) throw Refusal{MB_EXC_ILLEGAL_VALUE};
  const unsigned start = relativeAddress(q + 1);
  const unsigned count = be16(q + 3);
  const unsigned byteCount = q[5];
  const bool daniel = DanielRegister(start, eHOLDING_REGISTERS);
  const unsigned w = daniel ? 4 : 2;
  // The byte count is one byte, so count * w must be 255 or less; with 4-byte registers that
  // allows at most 63 of them.
  if (count == 0 || count > kMaxWriteRegisters || byteCount != count * w || n != 6 + byteCount) {
    throw Refusal{MB_EXC_ILLEGAL_VALUE};
  }
  // The register width was chosen from the start address alone, so the range may not run across
  // the Daniel boundary.
  if (!IsValidRegisterRange(static_cast<int>(start), static_cast<int>(count), eHOLDING_REGISTERS) ||
      !AddressesAvailableInISRV(start, count, eHOLDING_REGISTERS)) {
    throw Refusal{MB_EXC_ILLEGAL_ADDRESS};
  }
  std::memcpy(out.buf, q, 5);
  out.length = 5;
  unsigned row = 0;
  unsigned index = 0;
  // writeRegister gets only the bytes left for this value and those after it, and refuses one that
  // needs more, so index ends exactly at count.
  while (index < count) {
    unsigned taken = 0;
    const unsigned long st =
        writeRegister(handle, start + index, q + 6 + index * w, (count - index) * w, daniel, taken, row);
    if (st != 0) throw Refusal{writeException(st)};
    index += taken;
  }
}

}  // namespace

// Returns the length of the response. The response buffer must hold the largest read reply, 254
// bytes.
std::size_t ModbusProcessPdu(unsigned long handle, const std::uint8_t* q, std::size_t n, std::uint8_t* response,
                             bool broadcast, const ModbusRequestRights& rights) {
  // There is no function code to answer, so not even an exception is built.
  if (n == 0) return 0;
  Reply out{response};
  try {
    switch (q[0]) {
      case 1: case 2:
        // A broadcast gets no reply, so reading for one has no purpose; writes are handled the
        // same with or without the flag.
        if (broadcast) throw Refusal{MB_EXC_DEVICE_FAILURE};
        readStatus(handle, q, n, out);
        break;
      case 3: case 4:
        if (broadcast) throw Refusal{MB_EXC_DEVICE_FAILURE};
        readRegisters(handle, q, n, out);
        break;
      case 5: case 6: case 15: case 16:
        // Checked before the handler looks at anything else, so a caller without the write right
        // gets the same refusal for any address or value.
        if (!rights.write) throw Refusal{MB_EXC_ILLEGAL_FUNCTION};
        if (q[0] == 5) forceSingleCoil(handle, q, n, out);
        if (q[0] == 6) presetSingleRegister(handle, q, n, out);
        if (q[0] == 15) forceMultipleCoils(handle, q, n, out);
        if (q[0] == 16) presetMultipleRegisters(handle, q, n, out);
        break;
      default:
        throw Refusal{MB_EXC_ILLEGAL_FUNCTION};
    }
  } catch (const Refusal& r) {
    // The high bit of the function code marks an exception: a refused 3 comes back as 0x83. This
    // overwrites whatever the handler had already put there.
    response[0] = static_cast<std::uint8_t>(q[0] | 0x80);
    response[1] = r.code;
    ModbusIncreaseExceptionCount();
    return 2;
  }
  return out.length;
}
