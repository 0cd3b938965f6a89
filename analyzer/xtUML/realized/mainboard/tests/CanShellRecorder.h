/*
 * Lets tests read and clear the list of recorded CAN shell calls.
 */
#pragma once
#include <string>
#include <vector>

std::vector<std::string> canCalls();
void clearCanCalls();
