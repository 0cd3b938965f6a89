// emucfg: writes the PC configuration file the emulator loads with -ProConfig.
//   emucfg [--serial N] [--channels MASK] [--name N=TEXT] [--max-col-temp N=DEG] [--ethernet] [--address A.B.C.D]
//          [--io RELAYS,DIGITAL-IN,ANALOG-OUT,ANALOG-IN] [--lcd PORT] [--firmware VERSION] FILE
// Installed channels are the mask's (bit n-1 for channel n); everything else keeps the emulator's defaults.
// --ethernet selects Ethernet as the PC's link to the instrument (the serial port otherwise), so that a PC
// program started on the file with /Emu connects to the emulator at 127.0.0.1; --address gives the analyser's
// address as the PC's configuration holds it (the workbench without /Emu connects there). --io and --lcd
// describe the I/O boards and the local display, so that the PC offers their editors; --firmware records the
// firmware the PC checks features against.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProConfig.h"
#include "ReplaceFile.h"

namespace {

// Turns the command line into a ProConfigContents, builds the file image from it and writes that
// to the named file. Arguments are read in one pass: most options go straight into the contents,
// while the channel mask, names and temperatures are held aside until the pass ends, because they
// depend on each other. A bad argument ends the run through usage() with exit code 2, before
// anything is written; a failed write gives 1.
int usage(const std::string& why) {
  std::fprintf(stderr,
               "emucfg: %s\nusage: emucfg [--serial N] [--channels MASK] [--name N=TEXT] [--max-col-temp N=DEG] [--ethernet]\n"
               "              [--address A.B.C.D] [--io RELAYS,DIGITAL-IN,ANALOG-OUT,ANALOG-IN] [--lcd PORT]\n"
               "              [--firmware VERSION] FILE\n"
               "  N 1-2147483647 (default 1001), MASK 1-15 (default 3: channels 1 and 2), channel N 1-4,\n"
               "  TEXT up to 256 characters, DEG a temperature in degrees C,\n"
               "  --ethernet: the PC connects over Ethernet (default: the serial port),\n"
               "  --address: the analyser's address the PC connects to (default: none),\n"
               "  --io: four counts 0-16 (default none), PORT 1-4 (default no display),\n"
               "  VERSION the firmware as version plus build digits, 4.03312 (default 0: never read)\n",
               why.c_str());
  return 2;
}

// Takes decimal, or hexadecimal after 0x; a sign or a blank is refused, and a leading zero does
// not mean octal, so 010 is 10. The value is stored before the range test, so it may have changed
// even when the result is false.
bool wholeNumber(const std::string& text, long long low, long long high, long long* value) {
  // Twelve characters at most keep strtoll far from overflow, so its result needs no errno check.
  if (text.empty() || text.size() > 12) return false;
  int base = 10;
  std::string digits = text;
  // A bare "0x" is too short for this branch and then fails the decimal check at the x.
  if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0)) {
    base = 16;
    digits = digits.substr(2);
  }
  for (char c : digits) {
    if (base == 10 ? (c < '0' || c > '9') : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  *value = std::strtoll(digits.c_str(), nullptr, base);
  return *value >= low && *value <= high;
}

// "N=VALUE" with N a channel 1-4.
bool channelAndValue(const std::string& arg, int* channel, std::string* value) {
  // Split at the first '=', so the text itself may hold more of them: 2=A=B names channel 2 "A=B".
  const std::size_t eq = arg.find('=');
  long long n = 0;
  if (eq == std::string::npos || !wholeNumber(arg.substr(0, eq), 1, kProConfigChannels, &n)) return false;
  *channel = static_cast<int>(n);
  *value = arg.substr(eq + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ProConfigContents contents;
  long long mask = 3;
  std::string names[kProConfigChannels];
  bool named[kProConfigChannels] = {};
  double maxTemps[kProConfigChannels] = {};
  bool maxTempSet[kProConfigChannels] = {};
  std::string file;
  for (int a = 1; a < argc; ++a) {
    // An option that takes a value steps over it with ++a, so a value that begins with '-' is not
    // mistaken for an option.
    const std::string arg = argv[a];
    const bool hasValue = a + 1 < argc;
    if (arg == "--ethernet") {
      contents.ethernetSelected = true;
    } else if (arg == "--address") {
      if (!hasValue) return usage(arg + " needs a value");
      const std::string value = argv[++a];
      std::size_t from = 0;
      for (int i = 0; i < 4; ++i) {
        // The last part runs to the end of the value. For 1.2.3.4.5 it is "4.5", which the digit
        // check refuses; for 1.2.3 the third search finds no dot and the empty part is refused.
        const std::size_t dot = i < 3 ? value.find('.', from) : value.size();
        long long byte = 0;
        const std::string part = dot == std::string::npos ? std::string() : value.substr(from, dot - from);
        // Digits are checked here as well because wholeNumber would accept a part such as 0x1.
        if (part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            !wholeNumber(part, 0, 255, &byte))
          return usage("not an address A.B.C.D with bytes 0-255: " + value);
        // Written back from the number, which drops leading zeros: 010 is stored as "10".
        contents.ipAddress[i] = std::to_string(byte);
        from = dot + 1;
      }
    } else if (arg == "--io" || arg == "--lcd" || arg == "--firmware") {
      if (!hasValue) return usage(arg + " needs a value");
      const std::string value = argv[++a];
      long long number = 0;
      if (arg == "--io") {
        std::int16_t* counts[] = {&contents.timedRelays, &contents.digitalInputs, &contents.analogOutputs,
                                  &contents.analogInputs};
        std::size_t from = 0;
        for (std::size_t i = 0; i < 4; ++i) {
          const std::size_t comma = value.find(',', from);
          const bool last = i == 3;
          // The first three counts must be followed by a comma and the fourth must not, so both
          // 1,2,3 and 1,2,3,4,5 are refused.
          if (last != (comma == std::string::npos)) return usage("--io takes four counts: " + value);
          const std::string part = value.substr(from, last ? std::string::npos : comma - from);
          if (!wholeNumber(part, 0, 16, &number)) return usage("I/O count outside 0-16: " + value);
          *counts[i] = static_cast<std::int16_t>(number);
          from = comma + 1;
        }
      } else if (arg == "--lcd") {
        if (!wholeNumber(value, 1, 4, &number)) return usage("display port outside 1-4: " + value);
        contents.lcdComport = static_cast<std::int16_t>(number);
      } else {
        char* end = nullptr;
        const double version = std::strtod(value.c_str(), &end);
        // The end pointer must reach the terminator, so trailing characters are refused. NaN would
        // pass both comparisons, hence the isfinite test.
        if (value.empty() || *end != '\0' || !std::isfinite(version) || version <= 0 || version >= 100)
          return usage("not a firmware version: " + value);
        contents.mpuFirmware = version;
      }
    } else if (arg == "--serial" || arg == "--channels" || arg == "--name" || arg == "--max-col-temp") {
      if (!hasValue) return usage(arg + " needs a value");
      const std::string value = argv[++a];
      long long number = 0;
      int channel = 0;
      std::string text;
      if (arg == "--serial") {
        if (!wholeNumber(value, 1, 2147483647LL, &number)) return usage("serial number outside 1-2147483647: " + value);
        contents.serial = static_cast<std::int32_t>(number);
      } else if (arg == "--channels") {
        if (!wholeNumber(value, 1, 15, &mask)) return usage("channel mask outside 1-15: " + value);
      } else if (arg == "--name") {
        if (!channelAndValue(value, &channel, &text)) return usage("channel outside 1-4 or no '=': " + value);
        // The length is counted in bytes, so a multi-byte character uses up more than one of the
        // 256.
        if (text.size() > std::size_t(kProConfigNameSize)) return usage("channel name over 256 characters");
        names[channel - 1] = text;
        // The flag records that a name was given, apart from its text: --name 1= yields an empty
        // name, not the default "Channel 1".
        named[channel - 1] = true;
      } else {
        if (!channelAndValue(value, &channel, &text)) return usage("channel outside 1-4 or no '=': " + value);
        char* end = nullptr;
        const double deg = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(deg) || deg < 0) {
          return usage("not a temperature: " + text);
        }
        maxTemps[channel - 1] = deg;
        maxTempSet[channel - 1] = true;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      return usage("one file only");
    }
  }
  if (file.empty()) return usage("no file");
  for (int n = 1; n <= kProConfigChannels; ++n) {
    ProConfigChannel& ch = contents.channels[n - 1];
    // Bit n-1 stands for channel n: mask 5 installs channels 1 and 3.
    ch.installed = (mask & (1LL << (n - 1))) != 0;
    if (!ch.installed) {
      // Checked after all arguments are read, so --name 3=X may come before or after --channels 4.
      // With the default mask of 3 it is refused.
      if (named[n - 1] || maxTempSet[n - 1]) return usage("channel " + std::to_string(n) + " is not installed");
      continue;
    }
    ch.name = named[n - 1] ? names[n - 1] : "Channel " + std::to_string(n);
    // Without the option, the value that ProConfigContents starts with stays in place.
    if (maxTempSet[n - 1]) ch.maxColumnTemp = maxTemps[n - 1];
    ch.moduleSerial = 20002;
    ch.modulePart = 740107;
    ch.channelPart = 20003;
  }
  const std::vector<std::uint8_t> image = ProConfigImageOf(contents);
  // The size test comes first, so an image of the wrong length never reaches the file.
  const bool written =
      image.size() == kProConfigSize &&
      osxfile::replaceFile(file.c_str(), 0644, [&](int fd) { return osxfile::writeAll(fd, image.data(), image.size()); }) ==
          osxfile::ReplaceResult::Ok;
  if (!written) {
    std::fprintf(stderr, "emucfg: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("Wrote %s: serial %d, channel mask %lld\n", file.c_str(), static_cast<int>(contents.serial), mask);
  return 0;
}
