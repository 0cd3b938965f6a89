// Runs the results export over cases described in JSON, for the comparison with the independent
// Python writer: results_export_cases CASES.json OUTDIR. Each case is
// {"name", "locale", "calls", "now": [y, m, d, h, min, s], "run": {...}} (the run as
// ResultsExportJson.h reads it); its file is OUTDIR/<name>.txt. Error-list lines go to standard
// output as "<name>: <line>".
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ResultsExport.h"
#include "ResultsExportJson.h"
#include "UserLocale.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

struct PrintingErrorList : dataio::ErrorListPort {
  std::string name;
  void AddToErrorList(const std::string& text, bool) override { std::cout << name << ": " << text << "\n"; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: results_export_cases CASES.json OUTDIR\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document cases;
  cases.Parse<rapidjson::kParseFullPrecisionFlag>(text.str().c_str());
  if (cases.HasParseError() || !cases.IsArray()) {
    std::cerr << "results_export_cases: " << argv[1] << " holds no JSON array\n";
    return 2;
  }
  for (const rapidjson::Value& c : cases.GetArray()) {
    const std::string name = c["name"].GetString();
    frametest::UserLocale locale(c["locale"].GetString());
    std::shared_ptr<IInstrument> root = createObject<IInstrument>();
    rapidjson::StringBuffer run;
    rapidjson::Writer<rapidjson::StringBuffer> writer(run);
    c["run"].Accept(writer);
    std::string error;
    if (!dataiotest::PutRun(*root, run.GetString(), &error)) {
      std::cerr << "results_export_cases: " << name << ": " << error << "\n";
      return 2;
    }
    frametest::FakeDateTimeClock clock;
    const rapidjson::Value& now = c["now"];
    clock.now = {now[0].GetInt(), now[1].GetInt(), now[2].GetInt(), now[3].GetInt(), now[4].GetInt(), now[5].GetInt()};
    PrintingErrorList errors;
    errors.name = name;
    dataio::ResultsExport exporter(*root, errors, clock, dataio::UserNumberStyle);
    const std::string path = std::string(argv[2]) + "/" + name + ".txt";
    for (int i = 0; i < c["calls"].GetInt(); ++i) exporter.ExportResultsToFile(path);
  }
  return 0;
}
