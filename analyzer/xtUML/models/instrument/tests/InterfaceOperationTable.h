#pragma once
// The instrument interface's operations as the code defines them.
#include <string>
#include <vector>

struct InterfaceOperation {
  std::string name;
  const void* address;
};
const std::vector<InterfaceOperation>& interfaceOperationTable();
