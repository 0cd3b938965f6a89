// The gas profile file: every field checked before it sizes or indexes anything.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "SimGas.h"

namespace simgas {

namespace {

// The codes of the component constants tables (data/component-constants).
const std::set<std::string>& componentCodes() {
  static const std::set<std::string> codes = {
      "12C4H6", "13C4H6", "1C4H8", "1C5H10", "22DMC4", "23DMC4", "2MC5", "3MC5",  "Ar",    "C1",    "C2",
      "C2H2",   "C2H4",   "C3",    "C3H4",   "C3H6",   "C6H6",   "C7H8", "CO",    "CO2",   "COS",   "CS2",
      "EcC5",   "EcC6",   "EtBz",  "H2",     "H2O",    "H2S",    "HCN",  "He",    "McC5",  "McC6",  "MeOH",
      "MeSH",   "N2",     "NH3",   "Ne",     "O2",     "SO2",    "c2C4H8", "cC5", "cC6",   "iC4",   "iC4H8",
      "iC5",    "nC10",   "nC11",  "nC12",   "nC13",   "nC14",   "nC15", "nC4",   "nC5",   "nC6",   "nC7",
      "nC8",    "nC9",    "neoC5", "oXyl",   "t2C4H8"};
  return codes;
}

// Writes out only on success, and the whole token must be used up: "5s" stops at the s, and "nan"
// parses in full but fails isfinite.
bool toDouble(const std::string& token, double* out) {
  if (token.empty()) return false;
  // strtod sets errno on a range error but does not clear it on success, so a leftover ERANGE
  // would reject a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  if (end != token.c_str() + token.size() || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool toInteger(const std::string& token, long long* out) {
  if (token.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(token.c_str(), &end, 10);
  if (end != token.c_str() + token.size() || errno == ERANGE) return false;
  *out = v;
  return true;
}

bool toUnsigned(const std::string& token, std::uint64_t* out) {
  // strtoull takes a minus sign and wraps the value modulo 2^64, so "-3" would become a huge seed;
  // signs are refused before it runs.
  if (token.empty() || token[0] == '-' || token[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(token.c_str(), &end, 10);
  if (end != token.c_str() + token.size() || errno == ERANGE) return false;
  *out = v;
  return true;
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  // With '\r' counted as blank, a line ending in CRLF gives the same fields as one ending in LF.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    // Trailing blanks leave i equal to start at the line's end; without this test they would add
    // an empty token and upset the field count.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The result keeps its default ok = false and empty profile, so components parsed before the error
// do not reach the caller.
ParseResult fail(int line, std::string reason) {
  ParseResult r;
  r.line = line;
  r.reason = std::move(reason);
  return r;
}

constexpr int kFirstTop = 64;     // 0.64 s: the peak starts at sample 0
// positionForTop(24.36) gives start 2436 - 64 = 2372, and 2372 + 127 = 2499 is the cycle's last
// sample.
constexpr int kLastTop = 2436;    // 24.36 s: the peak ends at the cycle's last sample

}  // namespace

bool knownComponentCode(const std::string& code) { return componentCodes().count(code) != 0; }

ParseResult parseProfile(const std::string& text) {
  if (text.size() > kMaxProfileBytes) return fail(0, "file larger than " + std::to_string(kMaxProfileBytes) + " bytes");
  Profile profile;
  std::map<int, std::vector<std::size_t>> byChannel;
  int lineNumber = 0;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    ++lineNumber;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> t = tokens(line);
    if (t.empty()) continue;
    // These lines may stand anywhere in the file, and a repeated one overrides the earlier value.
    if (t[0] == "seed" || t[0] == "drift") {
      if (t.size() < 2) return fail(lineNumber, "missing field: " + t[0] + " needs a value");
      if (t.size() > 2) return fail(lineNumber, "too many fields");
      if (t[0] == "seed") {
        if (!toUnsigned(t[1], &profile.seed)) return fail(lineNumber, "seed is not a whole number: " + t[1]);
      } else {
        double drift = 0;
        if (!toDouble(t[1], &drift)) return fail(lineNumber, "drift is not a number: " + t[1]);
        if (drift < 0 || drift > 100) return fail(lineNumber, "drift outside 0-100 %: " + t[1]);
        profile.driftPercent = drift;
      }
      continue;
    }
    if (t.size() < 5) return fail(lineNumber, "missing field: expected CHANNEL CODE TOP_SECONDS MOLE_PERCENT HEIGHT");
    if (t.size() > 5) return fail(lineNumber, "too many fields");
    Component c;
    c.line = lineNumber;
    long long channel = 0;
    if (!toInteger(t[0], &channel)) return fail(lineNumber, "channel is not a whole number: " + t[0]);
    // Checked while still a long long: after the cast to int, 4294967297 could pass as channel 1.
    if (channel < 1 || channel > 4) return fail(lineNumber, "channel outside 1-4: " + t[0]);
    c.channel = static_cast<int>(channel);
    if (!knownComponentCode(t[1])) return fail(lineNumber, "unknown component code: " + t[1]);
    c.code = t[1];
    if (!toDouble(t[2], &c.topSeconds)) return fail(lineNumber, "top is not a number: " + t[2]);
    // The plain 0-100 bounds come first to keep lround within the range of long, which 1e300 would
    // exceed. The limits are then tested on the rounded sample, as positionForTop rounds it: 0.636
    // s becomes sample 64 and passes.
    if (c.topSeconds < 0 || c.topSeconds > 100 ||
        std::lround(c.topSeconds * kSamplesPerSecond) < kFirstTop ||
        std::lround(c.topSeconds * kSamplesPerSecond) > kLastTop)
      return fail(lineNumber, "top outside 0.64-24.36 s: " + t[2]);
    if (!toDouble(t[3], &c.molePercent)) return fail(lineNumber, "mole percent is not a number: " + t[3]);
    if (c.molePercent < 0 || c.molePercent > 100) return fail(lineNumber, "mole percent outside 0-100: " + t[3]);
    long long height = 0;
    if (!toInteger(t[4], &height)) return fail(lineNumber, "height is not a whole number: " + t[4]);
    if (height < 0 || height > kMaxHeight) return fail(lineNumber, "height outside 0-32767: " + t[4]);
    c.height = static_cast<int>(height);
    std::vector<std::size_t>& peaks = byChannel[c.channel];
    if (peaks.size() >= static_cast<std::size_t>(kMaxPeaks))
      return fail(lineNumber, "more than 8 peaks on channel " + std::to_string(c.channel));
    // Tops may come in any order, so the new one is compared with all earlier peaks of its
    // channel. Tops at 5 and 6.27 s are 127 samples apart and refused; 6.28 s gives 128 and
    // passes. nextSample plays one peak at a time, so overlapping peaks could not both be played
    // whole.
    for (std::size_t other : peaks) {
      const Component& o = profile.components[other];
      if (std::abs(std::lround(o.topSeconds * kSamplesPerSecond) - std::lround(c.topSeconds * kSamplesPerSecond)) <
          kPeakSamples)
        return fail(lineNumber, "top closer than 128 samples to the " + o.code + " top of line " +
                                    std::to_string(o.line));
    }
    // Taken before the push, the size is the new component's index. Indices stay valid when the
    // vector reallocates, which pointers would not.
    peaks.push_back(profile.components.size());
    profile.components.push_back(std::move(c));
  }
  if (profile.components.empty()) return fail(lineNumber, "no component lines");
  double total = 0;
  for (const Component& c : profile.components) total += c.molePercent;
  // No percentage is negative here, so this means all are 0. A sum other than 100 is accepted.
  if (total <= 0) return fail(lineNumber, "mole percents sum to 0");
  ParseResult r;
  r.ok = true;
  r.profile = std::move(profile);
  return r;
}

ParseResult readProfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(0, "not found");
  std::string text;
  // One byte over the limit is enough for parseProfile to see that a file is too large, without
  // reading the rest of it.
  text.resize(kMaxProfileBytes + 1);
  in.read(&text[0], static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, so the text is cut to the bytes that
  // arrived.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parseProfile(text);
}

}  // namespace simgas
