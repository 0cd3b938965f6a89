// The local-interface domain's pools, descriptor and lookups.
#include "LUI_Classes.h"

namespace {

// Gives the domain fixed storage for one settings record and LUI_MAX_ROWS items, and hands it to
// the runtime through the extents and the descriptor. LUI_RegisterDomain publishes that
// descriptor. The lookups ask the runtime for the class extent instead of using the pools
// directly, so they see only active instances and return null when there is no extent.
template <typename T, int N>
struct Pool {
  Escher_SetElement_s nodes[N];
  T records[N];
};
Pool<LUI_LCD, 1> gLCD;
Pool<LUI_LCDITEM, LUI_MAX_ROWS> gItems;

Escher_Extent_t gExtents[LUI_MAX_CLASS_NUMBERS] = {
    ESCHER_EXTENT(gLCD.nodes, gLCD.records, 0),
    ESCHER_EXTENT(gItems.nodes, gItems.records, 0),
};
Escher_Extent_t* const gClassInfo[LUI_MAX_CLASS_NUMBERS] = {&gExtents[0], &gExtents[1]};

const Escher_DomainDescriptor_t gDomain = {"LUI",   LUI_MAX_CLASS_NUMBERS, gClassInfo, LUI_STATE_MODELS,
                                           nullptr, LUI_execute_initialization};

}  // namespace

void LUI_RegisterDomain() { Escher_RegisterDomain(LUI_DOMAIN_ID, &gDomain); }

// The domain is set up by the instrument domain's start-up (LUI_BRIDGE_InitDomain).
void LUI_execute_initialization() {}

LUI_LCD* LUI_settings() {
  Escher_Extent_t* extent = Escher_ClassExtent(LUI_DOMAIN_ID, LUI_LCD_CLASS_NUMBER);
  if (extent == nullptr || extent->active.head == nullptr) return nullptr;
  return static_cast<LUI_LCD*>(extent->active.head->object);
}

// Walks the active items and returns the first with this row, or null. Creation order decides
// nothing else here, so rows should be unique.
LUI_LCDITEM* LUI_findItem(i_t row) {
  Escher_Extent_t* extent = Escher_ClassExtent(LUI_DOMAIN_ID, LUI_LCDITEM_CLASS_NUMBER);
  if (extent == nullptr) return nullptr;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    auto* item = static_cast<LUI_LCDITEM*>(node->object);
    if (item->Row == row) return item;
  }
  return nullptr;
}
