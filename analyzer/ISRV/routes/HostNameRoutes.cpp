// The host name (settings: network), one character per number, 903 the first of 40. A client sends
// the name as one list of characters: the characters of one list are held and the name is set once
// when the list ends, never through the half-written names in between. The name ends at its first 0;
// the network configuration keeps it for the next restart of the network.
#include <map>
#include <mutex>
#include <string>

#include "IpParams.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "HostName";
constexpr std::uint32_t kFirst = 903;
constexpr unsigned kChars = 40;

using Name = std::string;  // kChars characters, 0 after the end

Name current() {
  char buffer[100] = {};
  IpParamsHnGet(buffer);
  Name name(buffer);
  name.resize(kChars, '\0');
  return name;
}

// The configuration refuses a name that is not a valid host name (it answers 0 then, or when the
// file cannot be written).
unsigned long apply(const Name& name) {
  const std::string text = name.substr(0, name.find('\0'));
  return IpParamsHnSet(text.c_str()) != 0 ? 0 : PS_FAILURE;
}

struct Lists {
  std::mutex lock;
  std::map<unsigned long, Name> held;  // connection -> the name its open list builds (empty: none yet)
  std::map<unsigned long, bool> open;
};

Lists& lists() {
  static Lists l;
  return l;
}

template <unsigned Pos>
unsigned long readChar(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = static_cast<unsigned char>(current()[Pos]);
  return 0;
}

template <unsigned Pos>
unsigned long writeChar(unsigned long handle, unsigned long, unsigned long, unsigned long, double, long integer) {
  const char c = static_cast<char>(static_cast<unsigned char>(integer));
  {
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.lock);
    if (l.open.count(handle) != 0) {
      Name& name = l.held[handle];
      if (name.empty()) name = current();
      name[Pos] = c;
      return 0;
    }
  }
  Name name = current();
  name[Pos] = c;
  return apply(name);
}

void beginList(unsigned long handle) {
  Lists& l = lists();
  std::lock_guard<std::mutex> lock(l.lock);
  l.open[handle] = true;
  l.held.erase(handle);
}

unsigned long endList(unsigned long handle) {
  Name name;
  {
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.lock);
    l.open.erase(handle);
    const auto it = l.held.find(handle);
    if (it == l.held.end()) return 0;
    name = it->second;
    l.held.erase(it);
  }
  return apply(name);
}

bool holds(unsigned long number) { return number >= kFirst && number < kFirst + kChars; }

template <unsigned... I>
std::vector<ParameterRoute> routes(std::integer_sequence<unsigned, I...>) {
  return {ParameterRoute{kFirst + I, kFirst + I, kKey, kKey, {readChar<I>, writeChar<I>}, false}...};
}

}  // namespace

Owner hostNameOwner() {
  Owner o{"settings: host name", {}, {}, nullptr, [] { PsRegisterListOwner(PsListOwner{beginList, endList, holds}); }};
  o.parameters = routes(std::make_integer_sequence<unsigned, kChars>{});
  return o;
}

}  // namespace psroutes
