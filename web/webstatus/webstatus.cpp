// webstatus: the analyser's status page as one HTML document, run by the web server as a CGI program.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "WebstatusPage.h"

int main(int argc, char** argv) {
  // RFC 3875 turns a query without "=" into arguments: as a CGI program none are taken.
  const bool cgi = std::getenv("GATEWAY_INTERFACE") != nullptr;
  webstatus::Run run;
  const int exitStatus = webstatus::parseOptions(argc, argv, cgi, run, std::cerr);
  if (exitStatus >= 0) return exitStatus;
  if (cgi) std::printf("Content-Type: text/html; charset=utf-8\r\n\r\n");
  return webstatus::runPage(run);
}
