#pragma once
// Between the server's files.
#include "Pdev.h"

namespace pdevinternal {
// The host's connection ends (break, link down, transport gone): its ports close.
void endConnection(xPDEV_t* session);
void stopSerialServer();
}  // namespace pdevinternal
