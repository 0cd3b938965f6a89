// pekr PARAMETER_FILE SIGNAL_FILE: integrates a signal from the text formats and prints the result report.
// Standard output carries only the report; what the parameter reader echoes goes to standard error.
#include "Integrator.h"
#include "ResultReport.h"
#include "TextInput.h"

#include <iostream>
#include <memory>
#include <new>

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
    std::unique_ptr<INT_PARAMETERS, ParametersDeleter> params(CreateParametersFromFile(argv[1], std::cerr));
    if (!params) {
      std::cerr << "pekr: cannot open parameter file " << argv[1] << "\n";
      return 1;
    }
    TSignalReader reader;
    if (reader.ReadFile(argv[2]) != 0) {
      std::cerr << "pekr: cannot open signal file " << argv[2] << "\n";
      return 1;
    }
    if (reader._size == 0) {
      // No count or no number where the first sample should be: not a signal file, nothing to integrate.
      std::cerr << "pekr: signal file " << argv[2] << " holds no samples\n";
      return 1;
    }
    std::unique_ptr<INT_RESULTS, ResultsDeleter> results(Integrate(reader.Signal.data(), reader._size, params.get()));
    FormatResults(*results, std::cout);
    return std::cout.good() ? 0 : 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "pekr: out of memory\n";
    return 1;
  }
}
