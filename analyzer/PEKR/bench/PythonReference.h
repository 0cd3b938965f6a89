#pragma once
// Runs an outside reference script of this folder on a signal: the samples go to a temporary file
// of native float64 values, the script gets its path and `args`, and its standard output comes back
// (empty when it could not run).
#include <string>
#include <vector>

std::string runPythonReference(const std::string& script, const std::vector<double>& signal,
                               const std::vector<std::string>& args);
