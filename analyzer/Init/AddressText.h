#pragma once
// Dotted text of an IPv4 address held in network byte order (the configuration file's and the
// live interfaces' form).
#include <cstdint>
#include <string>

std::string IPtoStr(std::uint32_t networkOrder);
