// Stand-in for the energy-metering cycle until it is built: the energy-metering result answers the
// normalisation result's event 1 at once with event 13, without computing anything.
#include "AnyAppDomain.h"

const Escher_xtUMLEventConstant_t ANYAPP_EMRSLTevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_EMRSLT_CLASS, 1, 0};

namespace {

void answerAtOnce(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
  if (ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt()) {
    Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &ANYAPP_NORMRSLTevent13c));
  }
}

const std::uint16_t kMatrix[] = {ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_EVENT_IGNORED, 1};
const Escher_StateAction_t kActs[] = {nullptr, answerAtOnce};
const Escher_StateMachine_t kMachine = {1, 2, kMatrix, kActs, nullptr, 0};

}  // namespace

void ANYAPP_EMRSLT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }
