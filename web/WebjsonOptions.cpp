// Options are handled left to right as getopt meets them; every error ends the run with 255.
#include "WebjsonOptions.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "WebOptions.h"

namespace {

using webopt::kExitError;
constexpr std::size_t kFileNameSize = 256;

// The number of an option: false (message written) when no digit was converted or it is out of range.
bool number(const char* word, int low, int high, const char* what, int& out, std::ostream& err) {
  char* end = nullptr;
  const long v = std::strtol(word, &end, 10);
  // strtol leaves end at the start of the word when it converts nothing, which tells "abc" apart
  // from a real 0.
  if (end == word) {
    err << "ERROR: can't convert string to number\n";
    return false;
  }
  // The check is made on the long before narrowing. A value too big for long comes back as its
  // largest or smallest value and is refused here too.
  if (v < low || v > high) {
    err << "ERROR: number out of range for " << what << "\n";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool fileName(const char* word, std::string& out, std::ostream& err) {
  if (word == nullptr || *word == '\0') {
    err << "No file specified\n";
    return false;
  }
  // The longest accepted name has 255 characters, which leaves room for a terminator within the
  // size.
  if (std::strlen(word) >= kFileNameSize) {
    err << "File name too long\n";
    return false;
  }
  out = word;
  return true;
}

}  // namespace

void printWebjsonHelp(const char* program, std::ostream& err) {
  err << "Usage: " << program << "\n"
      << "-s server ip       Specify server IP address.\n"
      << "-t                 Output GC status only.\n"
      << "-g                 Output GC config only.\n"
      << "-a                 Output Alarm status.\n"
      << "-P                 Reset all anyapp alarms.\n"
      << "-V NUM             Switch VICI to Stream NUM.\n"
      << "-R {auto/single/calib} [-v NUM] \n"
      << "   auto            Start automation runs.\n"
      << "   single          Start a single run.\n"
      << "   calib           Start a calibration run (level 1).\n"
      << "   -v NUM          Only meaningful for a single/calibraion run.\n"
      << "                   Indicate the stream position shown in report.\n"
      << "-A {now/auto}      Abort the current single run/sequence.\n"
      << "-M NUM             Load the Solution from slot NUM.\n"
      << "-q                 Output current GC sequence table.\n"
      << "-Q file            Read the sequence table from file, and\n"
      << "                   download it to Kestrune.\n"
      << "-c                 Output current GC calibration results.\n"
      << "-C file            Read the calibration level amounts from file,\n"
      << "                   and download it to Kestrune.\n"
      << "\n"
      << "-h                 Show this help\n";
}

// Each action option overwrites run.section, so the last one wins: "-t -q" reads the sequence
// table. The options with a numeric meaning share run.number in the same way.
int parseWebjsonOptions(int argc, char** argv, WebjsonRun& run, std::ostream& err) {
  // getopt keeps its position in a global, so it is reset to let the function parse more than one
  // command line in a process. With opterr set, getopt's own messages go to stderr and not to err.
  optind = 1;
  opterr = 1;
  int c;
  // A colon marks an option that needs a word, so optarg is set in those cases and needs no null
  // check before strcmp. When the word is missing, getopt returns '?', which ends in the default
  // case.
  while ((c = getopt(argc, argv, "s:htgaqcv:A:V:R:M:Q:C:P")) != -1) {
    switch (c) {
      case 's':
        if (!webopt::serverAddress(optarg, run.address, err)) return kExitError;
        break;
      case 't': run.section = eStatusRead; break;
      case 'g': run.section = eConfigRead; break;
      case 'a': run.section = eAlarmRead; break;
      case 'P': run.section = eAlarmReset; break;
      case 'q': run.section = eSequenceRead; break;
      case 'c': run.section = eCalibRead; break;
      case 'V':
        if (!number(optarg, 0, 46, "stream", run.number, err)) return kExitError;
        run.section = eStreamWrite;
        break;
      case 'v':
        // Sets the number but not the section, so "-v 5 -R single" and "-R single -v 5" both give
        // a single run with number 5.
        if (!number(optarg, 0, 46, "stream", run.number, err)) return kExitError;
        break;
      case 'M':
        if (!number(optarg, 0, 10, "slot", run.number, err)) return kExitError;
        run.section = eSolutionLoad;
        break;
      case 'R':
        // run.number is left alone here, so without -v or another option that sets it, the run
        // starts with 0.
        if (std::strcmp(optarg, "auto") == 0) {
          run.section = eAutomationRun;
        } else if (std::strcmp(optarg, "single") == 0) {
          run.section = eSingleRun;
        } else if (std::strcmp(optarg, "calib") == 0) {
          run.section = eCalibrationRun;
        } else {
          err << "Operation '" << optarg << "' unknown\n";
          return kExitError;
        }
        break;
      case 'A':
        // Only the two words of the help: a mistyped word must not stop the running sequence.
        if (std::strcmp(optarg, "now") == 0) {
          run.number = 0;
        } else if (std::strcmp(optarg, "auto") == 0) {
          run.number = 1;
        } else {
          err << "Operation '" << optarg << "' unknown\n";
          return kExitError;
        }
        run.section = eAbortRun;
        break;
      case 'Q':
      case 'C':
        if (!fileName(optarg, run.fileName, err)) return kExitError;
        run.section = c == 'Q' ? eSequenceWrite : eCalibWrite;
        break;
      case 'h':
        printWebjsonHelp(argv[0], err);
        // Help ends the parse at once with a success status; later options are not looked at. It
        // differs from -1, which tells the caller to go on.
        return 0;
      default:
        printWebjsonHelp(argv[0], err);
        return kExitError;
    }
  }
  // Checked last, once getopt has passed all the options. Without -s the default address from
  // WebjsonRun is the one tested.
  return webopt::finishOptions(argc, optind, run.address, err);
}
