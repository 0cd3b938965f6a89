#pragma once
// webjson's command line: the options, their checks and messages, and the help text.
#include <ostream>
#include <string>

enum eSections {
  eStatusRead = 0,
  eConfigRead = 1,
  eAlarmRead = 2,
  eSequenceRead = 3,
  eCalibRead = 4,
  eStreamWrite = 5,
  eSingleRun = 6,
  eAutomationRun = 7,
  eCalibrationRun = 8,
  eAbortRun = 9,
  eSolutionLoad = 10,
  eSequenceWrite = 11,
  eCalibWrite = 12,
  eAlarmReset = 13,
  NR_OF_SECTIONS = 14
};

struct WebjsonRun {
  eSections section = eStatusRead;
  int number = 0;
  std::string fileName;
  unsigned char address[4] = {127, 0, 0, 1};
};

// Sets `run` from the command line. -1 to go on with the run, else the exit status (messages on `err`).
int parseWebjsonOptions(int argc, char** argv, WebjsonRun& run, std::ostream& err);
void printWebjsonHelp(const char* program, std::ostream& err);
