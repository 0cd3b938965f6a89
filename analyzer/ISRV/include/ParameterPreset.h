#pragma once
// The preset file of the parameter server's store: values and object texts that AnalyzerCore starts
// with when ANALYZER_PS_FIXTURE names one (the host-service tests use it while no model owns these
// numbers yet):
// {"values":[{"parameter":100,"method":0,"channel":0,"step":0,"real":1.5,"integer":2}],
//  "objects":{"2":"site","5":"host","6":["c1","c2","c3","c4"]},
//  "programs":[{"method":0,"channel":1,"program":1,"steps":3}]}
// (a program's used steps while no owner counts them; kept as given, even above the maximum)
#include <string>
#include <vector>

namespace pspreset {

struct Value {
  unsigned long method = 0, channel = 0, step = 0, parameter = 0;
  double real = -1.0;
  long integer = -1;
};

struct Program {
  unsigned long method = 0, channel = 0, program = 0, steps = 0;
};

struct Preset {
  std::vector<Value> values;
  std::vector<std::pair<unsigned long, std::string>> objectTexts;  // object number, text
  bool hasColumns = false;
  std::vector<std::string> columns;  // object 6
  std::vector<Program> programs;
};

// False with a reason on a file that cannot be read or is not of the shape above.
bool load(const std::string& path, Preset& out, std::string& error);

}  // namespace pspreset
