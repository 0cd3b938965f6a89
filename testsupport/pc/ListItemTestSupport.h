#pragma once
// The list items a fake client library recorded, read back as they travelled: Channel, Method, Step,
// ParmID (u32 at 0, 4, 8, 12), realvalue (double at 16), intvalue (i32 at 24), ServiceStatus (u32 at
// 28), 32 bytes a record.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace fakeclient {

struct ListItem {
  std::uint32_t channel = 0, method = 0, step = 0, parm = 0;
  double real = 0;
  std::int32_t integer = 0;
  std::uint32_t status = 0;
  bool operator==(const ListItem& o) const {
    return std::tie(channel, method, step, parm, real, integer, status) ==
           std::tie(o.channel, o.method, o.step, o.parm, o.real, o.integer, o.status);
  }
};
inline std::ostream& operator<<(std::ostream& os, const ListItem& i) {
  return os << "{ch " << i.channel << " m " << i.method << " step " << i.step << " id " << i.parm << " real " << i.real
            << " int " << i.integer << " st " << i.status << "}";
}

inline std::vector<ListItem> itemsOf(const std::string& bytes) {
  std::vector<ListItem> out;
  for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
    ListItem i;
    std::memcpy(&i.channel, bytes.data() + at, 4);
    std::memcpy(&i.method, bytes.data() + at + 4, 4);
    std::memcpy(&i.step, bytes.data() + at + 8, 4);
    std::memcpy(&i.parm, bytes.data() + at + 12, 4);
    std::memcpy(&i.real, bytes.data() + at + 16, 8);
    std::memcpy(&i.integer, bytes.data() + at + 24, 4);
    std::memcpy(&i.status, bytes.data() + at + 28, 4);
    out.push_back(i);
  }
  return out;
}

}  // namespace fakeclient
