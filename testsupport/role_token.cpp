// The role token from a shell, for the tests that start the launched programs by hand:
//   role_token issue PROGRAM SERIAL ROLE    prints a fresh token for one start
//   role_token admit PROGRAM ARGUMENT...    prints the command line PROGRAM's parsers would get, as
//                                           a program started by the launcher admits it
#include "RoleToken.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  pcport::RoleToken tokens;
  if (verb == "issue" && argc == 5) {
    std::string error;
    const auto token = tokens.Issue(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), &error);
    if (!token) {
      std::cerr << "role_token: " << error << "\n";
      return 1;
    }
    std::cout << *token << "\n";
    return 0;
  }
  if (verb == "admit" && argc >= 3) {
    std::string command;
    for (int i = 3; i < argc; ++i) command += (command.empty() ? "" : " ") + std::string(argv[i]);
    std::cout << tokens.Admit(command, argv[2], std::cerr) << "\n";
    return 0;
  }
  std::cerr << "usage: role_token issue PROGRAM SERIAL ROLE | role_token admit PROGRAM ARGUMENT...\n";
  return 2;
}
