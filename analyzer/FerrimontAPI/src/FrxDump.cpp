/*
 * Turns the bytes of one archive file, already in memory, into text lines of a name and its value.
 * dumpFile finds the layout from the bare file name, checks size and header, then walks the
 * records in slot order and hands each to recordFields, which picks the field printer for that
 * kind. Files without a fixed record length take the chromatogram path instead. The text gathers
 * in a local stream and reaches the caller's only when the whole dump succeeds; otherwise just the
 * reason is set. The field printers do no bounds checks of their own and rely on the record length
 * from the file table.
 */
#include "FrxDump.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "FrxFile.h"
#include "FrxFileTable.h"

namespace frx {
namespace {

// The files store numbers low byte first. This and the readers below do not check the position, so
// the size must be checked before they are called.
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::int32_t i32(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }

// The mask limits the text to four hex digits, so it fits the buffer with its end mark.
std::string hex16(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04x", v & 0xFFFFu);
  return s;
}

// Prints the stored numbers without judging them; a slot that holds only zeros shows as 0000-00-00
// 00:00:00.
std::string dateText(const std::uint8_t* p) {
  const xDateTime dt = decodeDateTime(p);
  char s[48];
  std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u", dt._Date.usYear, dt._Date.ucMonth, dt._Date.ucDay,
                dt._Time.ucHour, dt._Time.ucMinute, dt._Time.ucSecond);
  return s;
}

// Returns false so that a check can set the reason and leave in one statement.
bool fail(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

// The file must be exactly as long as its header says: the header plus four bytes for each sample
// of the four channels. Nothing is printed before that holds.
bool dumpChromatogram(const std::vector<std::uint8_t>& b, std::ostream& out, std::string& reason) {
  if (b.size() < kChromHeaderLength)
    return fail(reason, "shorter than a chromatogram header (" + std::to_string(b.size()) + " bytes)");
  if (u32(b, 0) != kChromFileType) return fail(reason, "not a chromatogram file (type " + std::to_string(u32(b, 0)) + ")");
  std::uint64_t samples = 0;
  for (int c = 0; c < 4; ++c) {
    const std::int32_t n = i32(b, 272 + 4 * c);
    // Must come before the cast below, which would turn -1 into a huge unsigned count.
    if (n < 0) return fail(reason, "negative sample count of channel " + std::to_string(c + 1));
    samples += static_cast<std::uint64_t>(n);
  }
  // Summed in 64 bits, since four large 32-bit counts times four would wrap and could match a
  // wrong size.
  const std::uint64_t expected = kChromHeaderLength + 4 * samples;
  if (expected != b.size())
    return fail(reason, "size " + std::to_string(b.size()) + " bytes, the header asks for " + std::to_string(expected));
  out << "chrom.version " << i32(b, 4) << "\n";
  std::string date;
  // The date field has eight bytes and need not end in a zero. Unprintable bytes become '?', so
  // that a damaged field cannot break the line structure.
  for (std::size_t i = 8; i < 16 && b[i] != 0; ++i) date += (b[i] >= 0x20 && b[i] < 0x7F) ? static_cast<char>(b[i]) : '?';
  out << "chrom.date " << date << "\n";
  for (int c = 0; c < 4; ++c) out << "chrom.points" << c + 1 << " " << i32(b, 272 + 4 * c) << "\n";
  for (int c = 0; c < 4; ++c) out << "chrom.rate" << c + 1 << " " << i32(b, 288 + 4 * c) << "\n";
  // Start of the run data. The integers at r + 9 and r + 13 are not aligned, which does no harm
  // because they are put together byte by byte.
  const std::size_t r = 304;
  out << "chrom.injection " << unsigned(b[r + 3]) << "." << unsigned(b[r + 4]) << "." << unsigned(b[r + 5]) << " "
      << unsigned(b[r]) << ":" << unsigned(b[r + 1]) << ":" << unsigned(b[r + 2]) << "\n";
  out << "chrom.run_type " << unsigned(b[r + 6]) << "\n";
  out << "chrom.calib_level " << unsigned(b[r + 7]) << "\n";
  out << "chrom.stream " << unsigned(b[r + 8]) << "\n";
  out << "chrom.error " << i32(b, r + 9) << "\n";
  out << "chrom.cabinet_temperature " << i32(b, r + 13) << "\n";
  return true;
}

// Stops at the first zero or after n bytes, so a name that fills its field needs no end mark.
std::string text(const std::uint8_t* p, std::size_t n) {
  std::string t;
  for (std::size_t i = 0; i < n && p[i] != 0; ++i) t += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
  return t;
}

// NaN is written by hand because printf may add a sign to it, depending on the platform. Other
// values keep six significant digits: 12345678 becomes 1.23457e+07.
std::string real(double v) {
  if (std::isnan(v)) return "nan";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

float f32At(const std::uint8_t* p) {
  // The top byte is widened to unsigned before its shift; as an int, a byte of 0x80 or more would
  // be shifted into the sign bit.
  const std::uint32_t u = static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

std::int32_t i32At(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
                                   static_cast<std::uint32_t>(p[3]) << 24);
}

// crcOffset counts the bytes the CRC covers from the start of the block, and the CRC follows
// directly. With 92, bytes 0 to 91 are covered and the CRC sits in 92 and 93, hence the length of
// 94.
const char* crcText(const std::uint8_t* block, std::size_t crcOffset) {
  return frx::recordCrcMatches(block, static_cast<std::uint32_t>(crcOffset + 2)) ? "ok" : "bad";
}

// CONFDATA.DAT: identity, settings, names and labels, and the CRC of every block.
void configurationFields(const std::uint8_t* r, const std::string& name, std::ostream& out) {
  out << name << "site_name " << text(r, 20) << "\n";
  out << name << "customer_id " << text(r + 20, 20) << "\n";
  out << name << "serial_number " << i32At(r + 40) << "\n";
  out << name << "tag_number " << text(r + 44, 20) << "\n";
  double version;
  std::uint64_t bits = 0;
  // Goes from the highest byte down, so byte 0 ends up lowest and the double comes out right
  // whatever the byte order of the host.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | r[64 + i];
  std::memcpy(&version, &bits, 8);
  out << name << "software_version " << real(version) << "\n";
  out << name << "contract " << unsigned(r[72]) << ":" << unsigned(r[73]) << ":" << unsigned(r[74]) << "\n";
  out << name << "components " << unsigned(r[75]) << "\n";
  out << name << "calculation_method " << unsigned(r[76]) << "\n";
  out << name << "base_conditions " << real(f32At(r + 77)) << " " << real(f32At(r + 81)) << " " << real(f32At(r + 85))
      << "\n";
  out << name << "units " << unsigned(r[89]) << " density " << unsigned(r[90]) << " streams " << unsigned(r[91]) << "\n";
  out << name << "crc.site " << crcText(r, 92) << "\n";
  // The blocks follow without gaps: 8 bytes and a CRC here, then two channels of 17 bytes and a
  // CRC, so 94 + 10 + 2 * 19 = 142, where the streams begin. A changed block size moves every
  // offset after it.
  const std::uint8_t* as = r + 94;
  out << name << "sample_line " << real(f32At(as)) << " " << i32At(as + 4) << " " << crcText(as, 8) << "\n";
  for (int ch = 0; ch < 2; ++ch) {
    const std::uint8_t* c = as + 10 + 19 * ch;
    out << name << "channel" << ch + 1 << " " << real(f32At(c)) << " " << real(f32At(c + 4)) << " " << i32At(c + 8)
        << " " << i32At(c + 12) << " " << unsigned(c[16]) << " " << crcText(c, 17) << "\n";
  }
  for (int n = 0; n < 16; ++n) {
    // Each stream takes 24 bytes, its own CRC included; 16 of them end at 142 + 384 = 526, the
    // start of the components.
    const std::uint8_t* st = r + 142 + 24 * n;
    out << name << "stream" << n + 1 << " " << unsigned(st[0]) << " " << text(st + 1, 20) << " " << unsigned(st[21])
        << " " << crcText(st, 22) << "\n";
  }
  // A first byte of 0 leaves the entry out, but the number printed is that of the slot, so gaps
  // stay visible. The CRC below covers all 19 entries, 19 * 21 = 399 bytes, including those left
  // out.
  for (int i = 0; i < 19; ++i)
    if (r[526 + 21 * i] != 0) out << name << "component" << i + 1 << " " << text(r + 527 + 21 * i, 20) << "\n";
  out << name << "crc.components " << crcText(r + 526, 399) << "\n";
  const std::uint8_t* g = r + 927;
  out << name << "calibration " << unsigned(g[0]) << " " << unsigned(g[1]) << " " << unsigned(g[2]) << "\n";
  for (int gas = 0; gas < 2; ++gas) {
    // One gas takes 25 bytes plus 19 components of 37, together 728. Two gases and the 3 bytes in
    // front make the 1459 that the calibration CRC covers.
    const std::uint8_t* s = g + 3 + 728 * gas;
    out << name << "gas" << gas + 1 << " " << unsigned(s[0]) << " " << unsigned(s[1]) << " " << text(s + 2, 20) << " "
        << unsigned(s[22]) << ":" << unsigned(s[23]) << "\n";
    for (int i = 0; i < 19; ++i) {
      const std::uint8_t* c = s + 25 + 37 * i;
      if (c[0] == 0) continue;
      out << name << "gas" << gas + 1 << ".component" << i + 1 << " " << unsigned(c[0]);
      for (int k = 0; k < 9; ++k) out << " " << real(f32At(c + 1 + 4 * k));
      out << "\n";
    }
  }
  out << name << "crc.calibration " << crcText(g, 1459) << "\n";
  const std::uint8_t* al = r + 2388;
  // Two bytes and 64 labels of 20 make the 1282 bytes under the CRC; with the CRC itself the next
  // block starts at 2388 + 1284 = 3672.
  for (int bit = 0; bit < 64; ++bit) out << name << "label" << bit << " " << text(al + 2 + 20 * bit, 20) << "\n";
  out << name << "crc.alarming " << crcText(al, 1282) << "\n";
  out << name << "calibration_method " << unsigned(r[3672 + 6]) << " " << crcText(r + 3672, 86) << "\n";
}

// Prints count consecutive 4-byte floats, with a space between them but none in front.
std::string reals(const std::uint8_t* p, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += (k ? " " : "") + real(f32At(p + 4 * k));
  return out;
}

// Takes 12 bytes: four 16-bit words in hex, two signed bytes and an unsigned 16-bit number.
// Analysis and alarm records share this layout at different offsets.
void alarmFields(const std::uint8_t* a, const std::string& name, std::ostream& out) {
  out << name << "alarms";
  for (int i = 0; i < 4; ++i) out << " " << hex16(static_cast<unsigned>(a[2 * i] | a[2 * i + 1] << 8));
  out << "\n";
  out << name << "instrument " << int(static_cast<std::int8_t>(a[8])) << " " << int(static_cast<std::int8_t>(a[9]))
      << " " << (a[10] | a[11] << 8) << "\n";
}

// The offsets follow from the sizes: 50 floats from 12 end at 212, two more at 220, the alarm part
// at 232, and 19 components of three floats at 460.
void analysisFields(const std::uint8_t* r, const std::string& name, std::ostream& out) {
  out << name << "analysis_nr " << (static_cast<std::uint32_t>(r[7] | r[8] << 8 | r[9] << 16) | static_cast<std::uint32_t>(r[10]) << 24) << "\n";
  out << name << "stream " << unsigned(r[11]) << "\n";
  out << name << "properties " << reals(r + 12, 50) << "\n";
  out << name << "sums " << reals(r + 212, 2) << "\n";
  alarmFields(r + 220, name, out);
  for (int i = 0; i < 19; ++i) out << name << "component" << i + 1 << " " << reals(r + 232 + 12 * i, 3) << "\n";
  out << name << "iso2016 " << reals(r + 460, 4) << "\n";
}

// Three sets of 71 floats, 284 bytes each, start at 7, 291 and 575 and end at 859. The offsets
// count from the date of the average, so the function serves whole records as well as the averages
// inside LASTHDM.
void averageFields(const std::uint8_t* r, const std::string& name, std::ostream& out) {
  out << name << "min " << reals(r + 7, 71) << "\n";
  out << name << "max " << reals(r + 291, 71) << "\n";
  out << name << "average " << reals(r + 575, 71) << "\n";
  out << name << "analyses " << (static_cast<std::uint32_t>(r[859] | r[860] << 8 | r[861] << 16) | static_cast<std::uint32_t>(r[862]) << 24)
      << " " << (static_cast<std::uint32_t>(r[863] | r[864] << 8 | r[865] << 16) | static_cast<std::uint32_t>(r[866]) << 24) << "\n";
  out << name << "iso2016 " << reals(r + 867, 12) << "\n";
}

// The fields of the record kinds that have their own layout.
void recordFields(const std::string& base, const std::uint8_t* rec, const std::string& name, std::ostream& out) {
  // A base name that matches no branch adds nothing; the date, CRC or raw bytes from dumpFile then
  // remain the only lines.
  if (base == "ALARMLST") {
    out << name << "stream " << text(rec + 7, 4) << "\n";
    alarmFields(rec + 12, name, out);
  } else if (base == "ANALYSIS") {
    analysisFields(rec, name, out);
  } else if (base == "HOURST" || base == "DAYST" || base == "MONTHST") {
    averageFields(rec, name, out);
  } else if (base == "LASTHDM") {
    out << name << "stream " << unsigned(rec[7]) << "\n";
    const char* periods[3] = {"hour", "day", "month"};
    for (int p = 0; p < 3; ++p) {
      // Each average inside the record has its own date and CRC: 915 bytes of data and 2 of CRC
      // give the step of 917.
      const std::uint8_t* a = rec + 8 + 917 * p;
      out << name << periods[p] << ".start " << dateText(a) << "\n";
      out << name << periods[p] << ".crc " << crcText(a, 915) << "\n";
      averageFields(a, name + periods[p] + ".", out);
    }
  } else if (base == "CALIBR") {
    out << name << "analysis_nr " << (static_cast<std::uint32_t>(rec[7] | rec[8] << 8 | rec[9] << 16) | static_cast<std::uint32_t>(rec[10]) << 24) << "\n";
    out << name << "cal_stream " << unsigned(rec[11]) << "\n";
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08x", static_cast<unsigned>(rec[12] | rec[13] << 8 | rec[14] << 16) | static_cast<unsigned>(rec[15]) << 24);
    out << name << "cal_alarms " << bits << "\n";
    // A component takes 28 bytes, seven floats, beginning right after the alarm bits.
    for (int i = 0; i < 19; ++i) out << name << "component" << i + 1 << " " << reals(rec + 16 + 28 * i, 7) << "\n";
  } else if (base == "PARAMCHN") {
    out << name << "stream " << text(rec + 7, 4) << "\n";
    out << name << "label " << text(rec + 11, 25) << "\n";
    out << name << "old " << text(rec + 36, 20) << "\n";
    out << name << "new " << text(rec + 56, 20) << "\n";
  } else if (base == "ALARMCHR") {
    out << name << "copy " << text(rec + 7, 12) << "\n";
  } else if (base == "CONFDATA") {
    configurationFields(rec, name, out);
  } else if (base == "DISTASKS") {
    out << name << "disable_power_on " << unsigned(rec[0]) << "\n";
    out << name << "disable_parameter_changes " << unsigned(rec[1]) << "\n";
  }
}

}  // namespace

bool dumpFile(const std::string& bareName, const std::vector<std::uint8_t>& b, std::ostream& realOut,
              std::string& reason) {
  const FileKind* kind = findFileKind(bareName);
  if (kind == nullptr) return fail(reason, "not an archive file name");
  std::ostringstream out;
  out << "file " << bareName << "\n";
  out << "size " << b.size() << "\n";
  // Record length 0 marks a chromatogram. It has to branch off here, as the record count further
  // down divides by the length.
  if (kind->recordLength == 0) {
    if (!dumpChromatogram(b, out, reason)) return false;
    realOut << out.str();
    return true;
  }
  std::size_t header = 0;
  if (kind->header == HeaderKind::Checked) {
    header = kFrxHeaderLength;
    if (b.empty()) return fail(reason, "empty file, header missing");
    if (b.size() < header) return fail(reason, "shorter than its header (" + std::to_string(b.size()) + " bytes)");
    std::uint16_t sum = 0;
    ChecksumCalc(b.data(), kFrxHeaderLength - 2, &sum);
    const std::uint16_t stored = u16(b, kFrxHeaderLength - 2);
    // Checked before version and length, so that those two are reported only from a header whose
    // sum holds.
    if (sum != stored) return fail(reason, "header checksum " + hex16(stored) + " does not match " + hex16(sum));
    const std::uint16_t version = u16(b, 2), length = u16(b, 4);
    // A header of nothing but zeros passes the checksum, because its sum is 0 as well; the record
    // length of 0 gives it away.
    if (length == 0) return fail(reason, "header names record length 0");
    if (version != kFrxHeaderVersion)
      return fail(reason, "header version " + std::to_string(version) + ", expected " + std::to_string(kFrxHeaderVersion));
    if (length != kind->recordLength)
      return fail(reason, "header record length " + std::to_string(length) + ", expected " +
                              std::to_string(kind->recordLength));
    out << "header.version " << version << "\n";
    out << "header.record_length " << length << "\n";
    out << "header.checksum " << hex16(stored) << "\n";
  } else if (kind->header == HeaderKind::Blank) {
    // A blank header is skipped without a look at its content. An empty file passes with no
    // records, but a part of a header does not.
    header = kFrxHeaderLength;
    if (!b.empty() && b.size() < header)
      return fail(reason, "shorter than its header (" + std::to_string(b.size()) + " bytes)");
  }
  const std::size_t len = kind->recordLength;
  // An empty file has no header to subtract, so the body is set to 0 instead of wrapping round.
  const std::size_t body = b.size() > header ? b.size() - header : 0;
  const std::size_t whole = body / len;
  // Fewer records than the ring holds is normal while it fills; more means that the file does not
  // fit this layout.
  if (whole > kind->nrOfRecords)
    return fail(reason, std::to_string(whole) + " records, more than the ring's " + std::to_string(kind->nrOfRecords));
  out << "records " << whole << "\n";
  // Records come in slot order, not by date: once the ring has wrapped, the oldest need not be the
  // first.
  for (std::size_t n = 1; n <= whole; ++n) {
    const std::uint8_t* rec = b.data() + header + (n - 1) * len;
    const std::string name = "record." + std::to_string(n) + ".";
    if (kind->dated) out << name << "date " << dateText(rec) << "\n";
    // A wrong CRC is shown as "bad" and the fields are still printed, so one damaged record does
    // not end the dump.
    if (kind->crc) {
      const unsigned stored = rec[len - 2] | rec[len - 1] << 8;
      out << name << "crc " << hex16(stored) << (recordCrcMatches(rec, static_cast<std::uint32_t>(len)) ? " ok" : " bad")
          << "\n";
    }
    // With neither a date nor a CRC to show, the first 64 bytes are given in hex, and dots mark a
    // longer record.
    if (!kind->dated && !kind->crc) {
      std::string hex;
      char two[3];
      for (std::size_t i = 0; i < len && i < 64; ++i) {
        std::snprintf(two, sizeof two, "%02x", rec[i]);
        hex += two;
      }
      out << name << "bytes " << hex << (len > 64 ? "..." : "") << "\n";
    }
    recordFields(kind->base, rec, name, out);
  }
  // Bytes left after the last whole record are reported, not refused: a body of 250 bytes with
  // records of 100 gives "records 2" and "record.3.cut 50".
  if (body % len != 0) out << "record." << whole + 1 << ".cut " << body % len << "\n";
  realOut << out.str();
  return true;
}

}  // namespace frx
