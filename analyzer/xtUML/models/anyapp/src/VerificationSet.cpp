// The verification set: on a verification run each row in use compares its value with its limits;
// the set fails when any row does. A disabled set fails nothing.
#include "ApplicationInterface.h"

namespace {

bool fails(const ANYAPP_PARVERF& row) {
  const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(row.ParamType, row.CompID, ANYAPP_CatalogueUse::Verification);
  return v.known && (v.value < row.MinValue || v.value > row.MaxValue);
}

void checking(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  ANYAPP_VERF_op_Check(static_cast<ANYAPP_VERF*>(h));
  if (ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt()) {
    Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &ANYAPP_NORMRSLTevent14c));
  }
}

const Escher_StateAction_t kActs[CHECKSET_STATE_COUNT + 1] = {nullptr, nullptr, checking};
const Escher_StateMachine_t kMachine = {CHECKSET_STATE_COUNT, CHECKSET_EVENT_COUNT, ANYAPP_CHECKSET_Matrix, kActs,
                                        nullptr, 0};

}  // namespace

void ANYAPP_VERF_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

void ANYAPP_VERF_op_Check(ANYAPP_VERF* self) {
  bool overall = false;
  ANYAPP_ForEachInstance<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS, [&](ANYAPP_PARVERF* row) {
    row->VerfFailedStatus = self->Enabled && row->ParamNumber <= self->TotalParams && fails(*row);
    overall = overall || row->VerfFailedStatus;
  });
  self->OverallVerfFailureStatus = overall;
}
