// emucfg: writes the PC configuration file the emulator loads with -ProConfig.
//   emucfg FILE SERIAL CHANNEL[:NAME] ...
// Installed channels are the ones named; everything else keeps the emulator's defaults.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProConfig.h"
#include "ReplaceFile.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "emucfg: %s\nusage: emucfg FILE SERIAL CHANNEL[:NAME] ...\n"
                       "  SERIAL 1-2147483647, CHANNEL 1-4, NAME up to 256 characters\n", why);
  return 2;
}

bool wholeNumber(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 12) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return *value >= low && *value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage("a file, a serial number and at least one channel are needed");
  ProConfigContents contents;
  long long serial = 0;
  if (!wholeNumber(argv[2], 1, 2147483647LL, &serial)) return usage("serial number outside 1-2147483647");
  contents.serial = static_cast<std::int32_t>(serial);
  for (int a = 3; a < argc; ++a) {
    const std::string arg = argv[a];
    const std::size_t colon = arg.find(':');
    long long channel = 0;
    if (!wholeNumber(arg.substr(0, colon), 1, kProConfigChannels, &channel)) return usage("channel outside 1-4");
    ProConfigChannel& ch = contents.channels[channel - 1];
    if (ch.installed) return usage("a channel is named twice");
    ch.installed = true;
    ch.name = colon == std::string::npos ? "Channel " + std::to_string(channel) : arg.substr(colon + 1);
    if (ch.name.size() > std::size_t(kProConfigNameSize)) return usage("channel name over 256 characters");
    ch.moduleSerial = 20002;
    ch.modulePart = 740107;
    ch.channelPart = 20003;
  }
  const std::vector<std::uint8_t> image = ProConfigImageOf(contents);
  const bool written =
      image.size() == kProConfigSize &&
      osxfile::replaceFile(argv[1], 0644, [&](int fd) { return osxfile::writeAll(fd, image.data(), image.size()); }) ==
          osxfile::ReplaceResult::Ok;
  if (!written) {
    std::fprintf(stderr, "emucfg: cannot write %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::printf("Wrote %s: serial %lld, channel mask %d\n", argv[1], serial,
              (contents.channels[0].installed ? 1 : 0) | (contents.channels[1].installed ? 2 : 0) |
                  (contents.channels[2].installed ? 4 : 0) | (contents.channels[3].installed ? 8 : 0));
  return 0;
}
