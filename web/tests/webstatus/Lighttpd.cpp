/*
 * Runs a private lighttpd for tests and fetches pages from it over loopback. The constructor fills
 * the configuration template, starts the server on a free port and polls until it accepts a
 * connection; the destructor stops it. The folder passed in holds both the generated configuration
 * and the logs, so it must exist beforehand and outlive the server.
 */
#include "Lighttpd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "PageServer.h"
#include "PortRange.h"

namespace webstatustest {

namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fill(std::string text, const std::string& name, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains the name cannot loop
  // forever.
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

}  // namespace

Lighttpd::Lighttpd(const std::string& folder, int serviceOffset) : folder_(folder) {
  port_ = testsupport::freeTcpPort();
  std::string config = readFile(testsupport::sourcePath("web/lighttpd/lighttpd.conf.in"));
  config = fill(config, "@PORT@", std::to_string(port_));
  config = fill(config, "@DOCROOT@", testsupport::sourcePath("web/lighttpd/htdocs"));
  config = fill(config, "@WEBSTATUS@", testsupport::builtProgram("webstatus"));
  config = fill(config, "@LOGDIR@", folder);
  config = fill(config, "@PORT_OFFSET@", std::to_string(serviceOffset));
  std::ofstream(folder + "/lighttpd.conf") << config;
  // -D keeps lighttpd in the foreground, so running() and the later SIGTERM apply to the server
  // itself.
  process_ = std::make_unique<testsupport::ChildProcess>(
      std::vector<std::string>{"/usr/sbin/lighttpd", "-D", "-f", folder + "/lighttpd.conf"});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // Ends early if lighttpd exits, for instance on a bad configuration; started_ is set only once a
  // connection succeeds.
  while (std::chrono::steady_clock::now() < deadline && process_->running()) {
    const int fd = connectLoopback(port_);
    if (fd >= 0) {
      close(fd);
      started_ = true;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
}

Lighttpd::~Lighttpd() {
  if (process_ && process_->running()) {
    process_->signal(SIGTERM);
    process_->wait(10s);
  }
}

std::string Lighttpd::diagnostics() const {
  // A log not yet created reads as empty text.
  return process_->out() + process_->err() + readFile(folder_ + "/lighttpd-error.log");
}

std::string Lighttpd::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

// Returns status line, headers and body together, or an empty string when connecting or sending
// fails.
std::string httpGet(int port, const std::string& path) {
  const int fd = connectLoopback(port);
  if (fd < 0) return "";
  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return "";
  }
  std::string response;
  char buffer[16384];
  // HTTP/1.0 without keep-alive makes the server close after its reply, which ends this loop.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) response.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return response;
}

}  // namespace webstatustest
