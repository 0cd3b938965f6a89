#include "Answer.h"
#include "HostProtocolServices.h"

using doubles::note;

void InstModBus() { note(__func__); }
