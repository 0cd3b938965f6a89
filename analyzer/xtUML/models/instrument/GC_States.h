#pragma once
// Dispatch functions of the instrument domain's state machines (entered in the domain's table).
#include "Escher.h"

void GC_INSTR_Dispatch(Escher_xtUMLEvent_t* event);
void GC_INS_INIT_Dispatch(Escher_xtUMLEvent_t* event);
void GC_INS_FLSH_Dispatch(Escher_xtUMLEvent_t* event);
void GC_INS_OPER_Dispatch(Escher_xtUMLEvent_t* event);
void GC_FM_Dispatch(Escher_xtUMLEvent_t* event);
void GC_FC_Dispatch(Escher_xtUMLEvent_t* event);
void GC_RUNDELAY_Dispatch(Escher_xtUMLEvent_t* event);
void GC_EDSLOG_Dispatch(Escher_xtUMLEvent_t* event);
void GC_DET_Dispatch(Escher_xtUMLEvent_t* event);
void GC_CHARGER_Dispatch(Escher_xtUMLEvent_t* event);
