/*
 * Keeps network.conf in memory as a list of line entries, changes single settings in it and asks
 * the live network for current values. The constructor fills the list from the file, or with
 * factory entries when the file cannot be opened. Setters go through change, which edits the
 * matching entries and rewrites the file under one lock; getters copy a non-empty live value into
 * the list. restartNetwork runs the script and then loads the file again. Numeric addresses are in
 * network byte order, and mutex_ guards the list once the object is built.
 */
#include "NetworkConfiguration.h"

#include "AddressText.h"
#include "AtomicFile.h"
#include "HostEnv.h"
#include "SystemActions.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sys/stat.h>

std::string IPtoStr(std::uint32_t networkOrder) {
  in_addr a{};
  a.s_addr = networkOrder;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

namespace {

// The conversion of a dotted text; the all-ones address for an empty or malformed text.
std::uint32_t toAddress(const std::string& text) {
  in_addr a{};
  return inet_aton(text.c_str(), &a) != 0 ? a.s_addr : INADDR_NONE;
}

// These entries hold no DHCP key, so the setters' DHCP step finds nothing to change in them.
std::vector<KeyValueComment> defaultEntries() {
  return {
      {"IPADDR", NetworkConfiguration::kFactoryAddress, "# default IP address"},
      {"NETMASK", "255.255.255.0", "# default net mask"},
      {"GATEWAYIP", NetworkConfiguration::kFactoryGateway, "# default gateway"},
      {"HOSTNAME", "FACTORY_DEFAULT", "# default hostname"},
  };
}

}  // namespace

NetworkConfiguration* NetworkConfiguration::GetInstance() {
  static NetworkConfiguration instance(hostenv::path("/etc/rc.d/init.d/network.conf"),
                                       hostenv::path("/etc/rc.d/init.d/network"), hostLiveNetwork());
  return &instance;
}

NetworkConfiguration::NetworkConfiguration(std::string path, std::string restartScript, LiveNetwork& live)
    : path_(std::move(path)), restartScript_(std::move(restartScript)), live_(live) {
  if (!read(KeyValueCommentCache)) KeyValueCommentCache = defaultEntries();
}

// Leaves the caller's list untouched when the file cannot be opened. It takes no lock, so a caller
// that passes the shared list must guard it itself.
bool NetworkConfiguration::read(std::vector<KeyValueComment>& into) const {
  std::ifstream in(path_);
  if (!in) {
    ACE_ERROR((LM_ERROR, "%T Unable to open network configuration file for reading [%s]\n", path_.c_str()));
    return false;
  }
  std::vector<KeyValueComment> entries;
  std::string line;
  while (std::getline(in, line)) entries.push_back(parseNetworkConfLine(line));
  into.swap(entries);
  return true;
}

// Expects mutex_ to be held, as change does, and must not lock it again, since std::mutex is not
// recursive. Gives 1 on success and 0 on failure.
int NetworkConfiguration::write() {
  if (KeyValueCommentCache.empty()) {
    ACE_ERROR((LM_ERROR,
               "%T The network configuration file [%s] cannot be written because there is no content in cache\n",
               path_.c_str()));
    return 0;
  }
  // Only an existing file is rewritten; its permissions stay.
  struct stat old {};
  if (::stat(path_.c_str(), &old) != 0) {
    ACE_ERROR((LM_ERROR, "%T Unable to find network configuration file [%s], errno[%d]\n", path_.c_str(), errno));
    return 0;
  }
  std::string content;
  for (const KeyValueComment& entry : KeyValueCommentCache) content += formatNetworkConfLine(entry);
  const std::string tmpPath = path_ + ".locked";
  if (ipparams::writeFileAtomically(path_, tmpPath, content, old.st_mode & 07777) != ipparams::AtomicWriteResult::Ok) {
    ACE_ERROR((LM_ERROR, "%T Unable to write network configuration file [%s --> %s], errno[%d]\n", tmpPath.c_str(),
               path_.c_str(), errno));
    return 0;
  }
  return 1;
}

// An empty live text leaves the list alone and gives INADDR_NONE, not the value from the file. The
// list changes in memory only, yet the next successful write carries it to disk.
std::uint32_t NetworkConfiguration::liveAddress(const char* key, const std::string& text) {
  if (!text.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (KeyValueComment& entry : KeyValueCommentCache) {
      if (entry.Key == key) {
        entry.Value = text;
        break;
      }
    }
  }
  return toAddress(text);
}

std::uint32_t NetworkConfiguration::GetIPAddress() { return liveAddress("IPADDR", live_.ipAddress()); }
std::uint32_t NetworkConfiguration::GetNetMask() { return liveAddress("NETMASK", live_.netMask()); }
std::uint32_t NetworkConfiguration::GetGateway() { return liveAddress("GATEWAYIP", live_.gateway()); }

void NetworkConfiguration::GetHostName(char* buffer) {
  const std::string name = live_.hostName();
  std::lock_guard<std::mutex> lock(mutex_);
  for (KeyValueComment& entry : KeyValueCommentCache) {
    if (entry.Key != "HOSTNAME") continue;
    if (!name.empty()) entry.Value = name;
    // The caller's buffer must hold 100 bytes: at most 99 characters and the terminator.
    const std::size_t n = std::min<std::size_t>(entry.Value.size(), 99);
    std::memcpy(buffer, entry.Value.data(), n);
    buffer[n] = '\0';
    return;
  }
}

// Visits every entry, so a key that stands twice is changed in both places. The new values stay in
// the list even when write fails and 0 is returned.
template <typename Change>
int NetworkConfiguration::change(Change&& apply) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (KeyValueComment& entry : KeyValueCommentCache) apply(entry);
  return write();
}

// Address 0 is the request for DHCP: the DHCP entry becomes "yes" and IPADDR the all-zero address.
// Another address turns DHCP off.
int NetworkConfiguration::SetIPAddress(std::uint32_t address) {
  const std::string text = IPtoStr(address);
  return change([&](KeyValueComment& e) {
    if (e.Key == "DHCP") e.Value = address != 0 ? "no" : "yes";
    if (e.Key == "IPADDR") e.Value = text;
  });
}

int NetworkConfiguration::SetNetMask(std::uint32_t mask) {
  const std::string text = IPtoStr(mask);
  return change([&](KeyValueComment& e) {
    if (e.Key == "DHCP") e.Value = "no";
    if (e.Key == "NETMASK") e.Value = text;
  });
}

int NetworkConfiguration::SetGateway(std::uint32_t gateway) {
  const std::string text = IPtoStr(gateway);
  return change([&](KeyValueComment& e) {
    if (e.Key == "DHCP") e.Value = "no";
    if (e.Key == "GATEWAYIP") e.Value = text;
  });
}

int NetworkConfiguration::SetHostName(const char* name) {
  // A null or empty name falls back to FACTORY_DEFAULT. Blanks are replaced before the check, so
  // "Unit 7" passes as "Unit_7".
  std::string text = name != nullptr ? name : "";
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
  if (text.empty()) text = "FACTORY_DEFAULT";
  // The network script runs as root and reads this value: only a plain host name goes in.
  if (!isValidHostName(text)) {
    ACE_ERROR((LM_ERROR, "%T SetHostName: refused host name that is not a valid host name\n"));
    return 0;
  }
  return change([&](KeyValueComment& e) {
    if (e.Key == "HOSTNAME") e.Value = text;
  });
}

int NetworkConfiguration::restartNetwork() {
  if (systemActions().runCommand({restartScript_, "restart"}) < 0) return 0;
  std::vector<KeyValueComment> fresh;
  // When the file cannot be read again the old list stays, and the result is still 1.
  if (read(fresh)) {
    std::lock_guard<std::mutex> lock(mutex_);
    KeyValueCommentCache.swap(fresh);
  }
  return 1;
}

std::vector<KeyValueComment> NetworkConfiguration::entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return KeyValueCommentCache;
}
