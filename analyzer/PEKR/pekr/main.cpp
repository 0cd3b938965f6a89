// pekr PARAMETER_FILE SIGNAL_FILE: integrates a signal from the text formats and prints the result report.
// Standard output carries only the report; what the parameter reader echoes goes to standard error.
// A file that cannot be integrated ends the run with one line on standard error and status 1.
#include "InputChecks.h"
#include "Integrator.h"
#include "ResultReport.h"
#include "TextInput.h"

#include <iostream>
#include <memory>
#include <new>
#include <sstream>

namespace {

struct ParametersDeleter {
  void operator()(INT_PARAMETERS* p) const { Free_Parameters(p); }
};
struct ResultsDeleter {
  void operator()(INT_RESULTS* r) const { Free_Results(r); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pekr PARAMETER_FILE SIGNAL_FILE\n";
    return 2;
  }
  try {
    std::ostringstream echo;
    std::unique_ptr<INT_PARAMETERS, ParametersDeleter> params(CreateParametersFromFile(argv[1], echo));
    if (!params) {
      std::cerr << "pekr: cannot open parameter file " << pekr::escaped(argv[1]) << "\n";
      return 1;
    }
    const pekr::ParameterEcho shown = pekr::cleanParameterEcho(echo.str());
    if (!shown.anySetting) {
      // Empty, a folder, or nothing but unknown words: integrating with defaults would hide the mistake.
      std::cerr << "pekr: parameter file " << pekr::escaped(argv[1]) << " holds no settings\n";
      return 1;
    }
    TSignalReader reader;
    if (reader.ReadFile(argv[2]) != 0) {
      std::cerr << "pekr: cannot open signal file " << pekr::escaped(argv[2]) << "\n";
      return 1;
    }
    const std::string fault = pekr::signalFault(argv[2], reader);
    if (!fault.empty()) {
      std::cerr << fault << "\n";
      return 1;
    }
    std::cerr << shown.text;
    std::unique_ptr<INT_RESULTS, ResultsDeleter> results(Integrate(reader.Signal.data(), reader._size, params.get()));
    FormatResults(*results, std::cout);
    return std::cout.good() ? 0 : 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "pekr: out of memory\n";
    return 1;
  }
}
