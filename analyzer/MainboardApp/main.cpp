#include "AnalyzerCore.h"
#include "AnyAppDomain.h"
#include "PM_Classes.h"

int main(int argc, char** argv) {
  // The model domains built so far; each runs its initialisation from the model's start-up.
  PM_RegisterDomain();
  ANYAPP_RegisterDomain();
  analyzercore(argc, argv);
}
