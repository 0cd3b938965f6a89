#pragma once
// The emulated IO controller: the ioc* functions of IocApi.h answered by the simulation domain
// (domain 8) instead of a serial link. No device is opened and no thread runs; every function
// returns 0. A program links this library in place of the real link library.
#include <cstdint>

#include "IocApi.h"

// Channels the emulated controller reports installed: bit n-1 for channel n (default 15, all four).
extern std::uint32_t SimChannelMask;
