#pragma once
// The channel selector's entries and the channel its text names.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench {

struct ChannelFacts {
  bool installed = false;
  std::string name;  // as configured, UTF-8; NULs and surrounding blanks do not count
  bool disabled = false;
};

// One entry per installed channel 1-4: "n: " and the name cut to 18 characters, or "n: Channel n".
std::vector<std::string> ChannelEntries(const std::array<ChannelFacts, 4>& channels);

// The leading number of the selector's text when it lies from 1 to 4; otherwise (an empty text
// too) 1.
std::int32_t SelectedChannel(const std::string& text);

}  // namespace workbench
