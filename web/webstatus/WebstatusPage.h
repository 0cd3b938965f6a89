#pragma once
// webstatus's command line, document frame and run sequence.
#include <ostream>

namespace webstatus {

enum eSections {
  eAll = 0,
  eGC_Status_Only = 1,
  eResults_Only = 2,
  eEnergyMeter_Only = 3,
  eFC_Upgrade_Only = 4,
  eFC_Force_Charging = 5,
};

struct Run {
  eSections selection = eAll;
  unsigned long connectionClass = 1;  // reader; reader plus only for the two commands
  unsigned int battery = 0;
  unsigned char address[4] = {127, 0, 0, 1};
};

// Sets `run` from the command line: -1 to go on, else the exit status (messages on `err`). As a CGI
// program (`cgi` true) the arguments are not looked at: a query string must not choose an address or
// run a command.
int parseOptions(int argc, char** argv, bool cgi, Run& run, std::ostream& err);
void printUsage(const char* program, std::ostream& err);

const char* pageTitle(eSections selection);
// The document head up to and including "<body>".
void printDocumentHead(eSections selection);

// Connects, runs the command or prints the sections, and ends the document. Exit status.
int runPage(const Run& run);

}  // namespace webstatus
