// The peripheral-device service and the resource-location server, for the tests of the start-up (a file
// of its own: tests that link the real services never pull it in).
#include "Answer.h"
#include "HostProtocolServices.h"

using doubles::answer;
using doubles::note;

void PdevInitServices() { note(__func__); }
unsigned long StartRlpServer() { return answer<unsigned long>(__func__, 0); }
