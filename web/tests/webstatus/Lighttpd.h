#pragma once
// Debian's lighttpd on a free loopback port with the status page's configuration (web/lighttpd),
// running webstatus as its CGI program against the 6120 service at the given port offset.
#include <memory>
#include <string>

#include "ChildProcess.h"

namespace webstatustest {

class Lighttpd {
 public:
  // Writes the configuration and its log into `folder`; started() tells whether it accepts.
  Lighttpd(const std::string& folder, int serviceOffset);
  ~Lighttpd();
  Lighttpd(const Lighttpd&) = delete;
  Lighttpd& operator=(const Lighttpd&) = delete;

  bool started() const { return started_; }
  // What it said when it did not start.
  std::string diagnostics() const;
  int port() const { return port_; }
  std::string url(const std::string& path = "/cgi-bin/webstatus") const;

 private:
  std::string folder_;
  int port_ = 0;
  bool started_ = false;
  std::unique_ptr<testsupport::ChildProcess> process_;
};

// One HTTP/1.0 GET over a plain socket, whole response (status line to last byte); "" on failure.
std::string httpGet(int port, const std::string& path);

}  // namespace webstatustest
