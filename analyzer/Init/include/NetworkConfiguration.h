#pragma once
// The instrument's network settings in /etc/rc.d/init.d/network.conf (under ANALYZER_ROOT), which
// the system's network script applies. The file is cached line by line; getters answer from the
// live interface, setters rewrite the whole file (temporary file, fsync, rename).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One line of network.conf. A comment line, an empty line or a line that is no setting keeps
// `Key` empty and the whole line (without its line feed) in `Comment`.
struct KeyValueComment {
  std::string Key;
  std::string Value;
  std::string Comment;
};

// Parses one line (without its line feed) of network.conf.
KeyValueComment parseNetworkConfLine(const std::string& line);
// The line as it is written back, with its line feed.
std::string formatNetworkConfLine(const KeyValueComment& entry);

// True for a host name that the network script can take: dot-separated labels of letters, digits,
// hyphens and underscores (blanks become underscores), 1-63 characters each, no hyphen at either
// end of a label, at most 99 characters in all.
bool isValidHostName(const std::string& name);

// Where the live values come from: the interface of the default route (else the first IPv4
// interface that is up and not loopback), /proc/net/route and the kernel's node name.
class LiveNetwork {
 public:
  virtual ~LiveNetwork() = default;
  // Dotted texts; "" when there is no such value.
  virtual std::string ipAddress() = 0;
  virtual std::string netMask() = 0;
  virtual std::string gateway() = 0;
  virtual std::string hostName() = 0;
};
LiveNetwork& hostLiveNetwork();

// From the text of /proc/net/route: the first route that is up and goes through a gateway
// (no host route), its interface and gateway. False when there is none.
bool gatewayFromRouteTable(const std::string& routeTable, std::string& iface, std::string& gatewayDotted);
// The interface of the default route. False when there is none.
bool defaultRouteInterface(const std::string& routeTable, std::string& iface);
// IPv4 address and mask of a named interface. False when it has none.
bool interfaceIPv4(const std::string& iface, std::string& address, std::string& mask);

class NetworkConfiguration {
 public:
  // The process's one instance, for /etc/rc.d/init.d/network.conf and the live host.
  static NetworkConfiguration* GetInstance();

  // An instance for `path` (tests; GetInstance uses the fixed path). Reads the file, or starts
  // with the four default entries when it cannot.
  NetworkConfiguration(std::string path, std::string restartScript, LiveNetwork& live);
  NetworkConfiguration(const NetworkConfiguration&) = delete;
  NetworkConfiguration& operator=(const NetworkConfiguration&) = delete;

  // Live values, stored into the first cache entry of their key. 255.255.255.255 when unknown.
  std::uint32_t GetIPAddress();
  std::uint32_t GetNetMask();
  std::uint32_t GetGateway();
  // Live host name into the HOSTNAME entry and `buffer` (at least 100 characters); without a
  // HOSTNAME entry the buffer is left untouched.
  void GetHostName(char* buffer);

  // Setters change the cache and rewrite the file; 1 when written, 0 otherwise.
  int SetIPAddress(std::uint32_t address);  // 0 switches DHCP on
  int SetNetMask(std::uint32_t mask);
  int SetGateway(std::uint32_t gateway);
  int SetHostName(const char* name);        // refused (0) unless a valid host name

  // Runs the network script with "restart" through the host-actions seam and reads the file again.
  // 0 when the script could not be started, else 1.
  int restartNetwork();

  std::vector<KeyValueComment> entries() const;

  static constexpr const char* kFactoryAddress = "192.168.0.2";
  static constexpr const char* kFactoryGateway = "192.168.0.1";

 private:
  bool read(std::vector<KeyValueComment>& into) const;
  int write();
  std::uint32_t liveAddress(const char* key, const std::string& text);
  template <typename Change>
  int change(Change&& apply);

  const std::string path_;
  const std::string restartScript_;
  LiveNetwork& live_;
  mutable std::mutex mutex_;
  std::vector<KeyValueComment> KeyValueCommentCache;
};
