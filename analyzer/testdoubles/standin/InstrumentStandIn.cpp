// Stand-in for the instrument domain (domain 4) in AnalyzerCore until the real domain exists: its
// initialisation starts the domains it owns, as the instrument domain will.
#include "EscherDomains.h"
#include "HardwareServices.h"

namespace {

void initializeInstrumentStandIn() { HDW_BRIDGE_InitDomain(); }

const Escher_DomainDescriptor_t kInstrumentStandIn = {"GC stand-in", 0, nullptr, 0, nullptr,
                                                      initializeInstrumentStandIn};

[[maybe_unused]] const bool kRegistered = Escher_RegisterDomain(4, &kInstrumentStandIn);

}  // namespace
