// AnalyzerCore's entry.
#include "AnalyzerCore.h"

void analyzercore_registerDomains();

int main(int argc, char** argv) {
  analyzercore_registerDomains();
  analyzercore(argc, argv);
}
