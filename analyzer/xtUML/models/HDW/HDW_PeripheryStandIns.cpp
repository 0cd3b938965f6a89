// Weak stand-in for the channel boards' data-sheet cache that the start-up calls but that is not
// built yet: the start-up runs without it.
#include "HDW_Bridge.h"
#include "HDW_Periphery.h"

__attribute__((weak)) void HDW_GetEDScontent_op_GetAllEDScontentSynchronously(i_t) {}
