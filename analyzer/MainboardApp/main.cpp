#include "AnalyzerCore.h"

int main(int argc, char** argv) { analyzercore(argc, argv); }
