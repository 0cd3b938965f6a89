// A library carrying the version stamp 1.4.0.2.
#include "ClientPort.h"

CLIENTPORT_VERSION_STAMP(1, 4, 0, 2);
