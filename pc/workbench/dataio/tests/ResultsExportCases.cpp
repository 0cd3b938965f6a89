// Runs the export folder's writers over cases described in JSON, for the comparison with the
// independent Python writer: results_export_cases CASES.json OUTDIR. Each case is
// {"name", "kind", "locale", "calls", "now": [y, m, d, h, min, s], "run": {...}} (the run as
// ResultsExportJson.h reads it). Kind "results" (the default) writes OUTDIR/<name>.txt; "runlog",
// "status" (with "tags", one status line asked for each) and "runfile" write their files into the
// folder OUTDIR/<name>/. The PC user's name and the instrument states' names go first to standard
// output ("pcuser <name>", "state <n> <name>"); error-list lines and messages follow as
// "<name>: <line>".
#include "ExportLogs.h"
#include "FrameTestSupport.h"
#include "ParamStoreBridge.h"
#include "ParamStoreLibrary.h"
#include "QuillsheetRunFile.h"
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
#include <sys/stat.h>

namespace {

struct PrintingErrorList : workbench::dataio::ErrorListPort {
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
  bool userShown = false;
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
    if (!userShown) {
      std::cout << "pcuser " << root->IKeldaData()->GetPCUserName() << "\n";
      for (std::int32_t state = -1; state <= 10; ++state)
        std::cout << "state " << state << " " << root->IGC()->GetInstStateName(state) << "\n";
      userShown = true;
    }
    PrintingErrorList errors;
    errors.name = name;
    const std::string kind = c.HasMember("kind") ? c["kind"].GetString() : "results";
    if (kind == "results") {
      workbench::dataio::ResultsExport exporter(*root, errors, clock, workbench::vocabulary::UserNumberStyle);
      const std::string path = std::string(argv[2]) + "/" + name + ".txt";
      for (int i = 0; i < c["calls"].GetInt(); ++i) exporter.ExportResultsToFile(path);
      continue;
    }
    const std::string folder = std::string(argv[2]) + "/" + name + "/";
    ::mkdir(folder.c_str(), 0755);
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder);
    frametest::RecordingMessages messages;
    workbench::dataio::ExportLogs logs(*root, clock, messages, workbench::vocabulary::UserNumberStyle);
    if (kind == "runlog") {
      for (int i = 0; i < c["calls"].GetInt(); ++i) logs.ExportRunStatusToFile();
    } else if (kind == "status") {
      for (const rapidjson::Value& step : c["tags"].GetArray()) {
        root->DStatus()->InstrumentState(step[1].GetInt());
        logs.ExportInstrumentStatusToFile(step[0].GetString());
      }
    } else if (kind == "runfile") {
      ParamStoreLibrary none("libParamStoreNotHere.so");
      IParamStore store(root->DConfig(), root->DStatus(), {}, none);
      workbench::dataio::QuillsheetRunFile runFile(*root, store, clock, workbench::vocabulary::UserNumberStyle, {"Lumbrel", 1});
      try {
        runFile.ExportRunToQuillsheet();
      } catch (const RuntimeError&) {
        // The records cannot be stored without a store; the file is written before them.
      }
    }
    for (const auto& m : messages.shown) std::cout << name << ": " << m.text << "\n";
  }
  return 0;
}
