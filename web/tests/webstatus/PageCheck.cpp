/*
 * Judges what a page run produced. HTML goes to xmllint, the clock value in it is masked so that
 * runs at different times compare equal, and a PNG is decoded row by row to count its colours. The
 * three entry points do not call each other. Failures come back as values, a text from lint and ok
 * left false by pngFacts, so the caller decides what fails a test.
 */
#include "PageCheck.h"

#include <chrono>
#include <fstream>
#include <regex>

#include "ChildProcess.h"

namespace webstatustest {

std::string lint(const std::string& html, const std::string& folder) {
  using namespace std::chrono_literals;
  static int counter = 0;
  const std::string path = folder + "/lint" + std::to_string(++counter) + ".html";
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // xmllint opens it.
  std::ofstream(path) << html;
  testsupport::ChildProcess xmllint({"/usr/bin/xmllint", "--html", "--noout", path});
  if (!xmllint.wait(20s)) return "xmllint did not finish";
  const std::string said = xmllint.out() + xmllint.err();
  // Any printed complaint rejects the page, even when xmllint ends with 0.
  if (xmllint.exitCode() != 0 || !said.empty()) return "exit " + std::to_string(xmllint.exitCode()) + ": " + said;
  return "";
}

std::string withoutTime(const std::string& html) {
  static const std::regex time(
      R"(<td width="300">GC Time</td>\n<td width="300" align="left"><div align="left">[0-9]{1,2}-[0-9]{1,2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}</div></td>)");
  return std::regex_replace(
      html, time,
      "<td width=\"300\">GC Time</td>\n<td width=\"300\" align=\"left\"><div align=\"left\">D-M-YYYY hh:mm:ss</div></td>",
      std::regex_constants::format_first_only);
}

}  // namespace webstatustest

#include <zlib.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace webstatustest {

namespace {

unsigned be32(const unsigned char* p) {
  // The casts come before the shifts because a promoted int could not hold a first byte of 0x80 or
  // more shifted by 24.
  return (static_cast<unsigned>(p[0]) << 24) | (static_cast<unsigned>(p[1]) << 16) | (static_cast<unsigned>(p[2]) << 8) | p[3];
}

}  // namespace

PngFacts pngFacts(const std::string& path) {
  PngFacts facts;
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string file = s.str();
  const auto* d = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return facts;
  std::string idat;
  unsigned depth = 0, type = 0, interlace = 0;
  // A chunk is a length, a type, its body and a checksum, so it takes 12 bytes plus the body.
  for (std::size_t pos = 8; pos + 12 <= file.size();) {
    const unsigned length = be32(d + pos);
    if (pos + 12 + length > file.size()) return facts;
    const std::string kind = file.substr(pos + 4, 4);
    const unsigned char* body = d + pos + 8;
    if (kind == "IHDR" && length >= 13) {
      facts.width = be32(body);
      facts.height = be32(body + 4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so the pieces are joined before
      // inflating.
      idat.append(reinterpret_cast<const char*>(body), length);
    }
    pos += 12 + length;
  }
  if (depth != 8 || (type != 2 && type != 6) || interlace != 0 || facts.width == 0 || facts.width > 20000 ||
      facts.height > 20000)
    return facts;
  const std::size_t bpp = type == 2 ? 3 : 4;
  const std::size_t stride = facts.width * bpp;
  // Each row carries a filter byte first: an RGB row 10 pixels wide has stride 30 and takes 31
  // bytes.
  std::vector<unsigned char> raw((stride + 1) * facts.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      rawSize != raw.size())
    return facts;
  std::vector<unsigned char> prev(stride, 0), line(stride);
  std::set<unsigned> colours;
  for (unsigned y = 0; y < facts.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* src = &raw[y * (stride + 1) + 1];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      int pred = 0;
      switch (filter) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Ties go to a, then b: a=10, b=20, c=15 give p=15 and distances 5, 5 and 0, so c is
          // chosen.
          pred = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
        default: break;
      }
      line[i] = static_cast<unsigned char>(src[i] + pred);
    }
    for (std::size_t x = 0; x < stride && colours.size() < 1000; x += bpp)
      colours.insert((static_cast<unsigned>(line[x]) << 16) | (static_cast<unsigned>(line[x + 1]) << 8) | line[x + 2]);
    prev.swap(line);
  }
  facts.colours = colours.size();
  facts.ok = true;
  return facts;
}

}  // namespace webstatustest
