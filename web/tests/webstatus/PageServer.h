#pragma once
// An analyser's 6120 service in the test process: the real parameter-and-command server and parameter
// server on loopback, with the page's values, objects 1-7 and the two field-case commands answered
// from tables the test sets. Every read of a page value and every command is recorded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RemoteObject.h"

namespace webstatustest {

struct PageValue {
  double real = 0.0;
  long integer = 0;
};

// (channel, parameter number) -> value; channel 0 for the instrument-wide entries.
using ValueTable = std::map<std::pair<unsigned long, unsigned long>, PageValue>;

// The values of the reference page: four channels (2 not installed, 3 disabled), a run in progress.
ValueTable referenceValues();
// The page's 77 addresses.
std::vector<std::pair<unsigned long, unsigned long>> pageAddresses();

// Builds a fresh object; null answers "no object".
using ObjectMaker = std::function<RemoteObject*()>;
// The reference objects 1-7 (object 1 as the given class: "CompTableAnyApp", "CompTablePEKR",
// "CompTableAnyAppGPA_ASTM").
std::map<unsigned long, ObjectMaker> referenceObjects(const std::string& tableClass = "CompTableAnyApp");

// A request a page sent: its service and, for list services, the number of items.
struct Request {
  unsigned long service = 0;
  unsigned long items = 0;
};

// A connected TCP socket to 127.0.0.1:port, or -1.
int connectLoopback(int port);

class PageServer {
 public:
  // Starts the server (INSTInit) on the port range the test's environment names, and a relay in
  // front of it on a second range, which it then names in the environment: programs the test starts
  // reach the server through the relay, which records every request they send.
  PageServer();
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  void setValues(const ValueTable& values);
  void setValue(unsigned long channel, unsigned long number, double real, long integer);
  void setObjects(const std::map<unsigned long, ObjectMaker>& objects);
  void setObject(unsigned long id, ObjectMaker make);

  // (channel, number) of every page value read since the last clear, in order.
  std::vector<std::pair<unsigned long, unsigned long>> reads() const;
  // "command N channel C" of every field-case command run.
  std::vector<std::string> commands() const;
  // The requests relayed since the last clear, in order.
  std::vector<Request> requests() const;
  void clearRecords();
  // The port offset of the relay, which programs use.
  int portOffset() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace webstatustest
