#pragma once
// The one seam between the instrument domain and the boards' data-sheet memories: each read fills
// the cached record from the board and answers false when the board's memory could not be read
// (a byte that did not answer), so that nothing read from a dead memory is taken as data.
#include "GC_Classes.h"

bool GC_EDS_PORT_ReadMainboard(GC_MAINEDS* p_Record);
bool GC_EDS_PORT_ReadChannelController(i_t p_Channel, bool p_IsCan, GC_CHANEDS* p_Record);
bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool p_IsCan, GC_AMEDS* p_Record);
