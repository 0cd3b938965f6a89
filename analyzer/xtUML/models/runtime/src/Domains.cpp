/*
 * Keeps a table of domain descriptors indexed by domain number and starts up what they describe.
 * Lookups return null for an unregistered number, and the two start-up passes skip empty slots, so
 * domain numbers may have gaps.
 */
#include "EscherDomains.h"

namespace {
const Escher_DomainDescriptor_t* gDomains[ESCHER_MAX_DOMAINS] = {};
}

// Registering a number again replaces its descriptor. Only the pointer is stored, so the
// descriptor must outlive its use here.
bool Escher_RegisterDomain(Escher_DomainNumber_t domain, const Escher_DomainDescriptor_t* descriptor) {
  if (domain >= ESCHER_MAX_DOMAINS) return false;
  gDomains[domain] = descriptor;
  return true;
}

const Escher_DomainDescriptor_t* Escher_Domain(Escher_DomainNumber_t domain) {
  return domain < ESCHER_MAX_DOMAINS ? gDomains[domain] : nullptr;
}

Escher_Extent_t* Escher_ClassExtent(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber) {
  const Escher_DomainDescriptor_t* d = Escher_Domain(domain);
  if (d == nullptr || d->classInfo == nullptr || classNumber >= d->classCount) return nullptr;
  return d->classInfo[classNumber];
}

// Class numbers without an extent are harmless here, since Escher_ClassFactoryInit returns early
// for them.
void ApplicationLevelInitialization() {
  for (unsigned domain = 0; domain < ESCHER_MAX_DOMAINS; ++domain) {
    const Escher_DomainDescriptor_t* d = gDomains[domain];
    if (d == nullptr) continue;
    for (Escher_ClassNumber_t c = 0; c < d->classCount; ++c) {
      Escher_ClassFactoryInit(static_cast<Escher_DomainNumber_t>(domain), c);
    }
  }
}

void Escher_InitializeDomains() {
  for (const Escher_DomainDescriptor_t* d : gDomains) {
    if (d != nullptr && d->initialize != nullptr) d->initialize();
  }
}
