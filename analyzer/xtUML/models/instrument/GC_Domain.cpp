// The instrument domain's class pools, event constants, dispatch table and descriptor, and the
// instrument's subtype link.
#include "GC_Classes.h"
#include "GC_States.h"
#include "InstrumentServices.h"

namespace {

// Holds the instrument domain's fixed storage and hands it to the Escher runtime. Each class gets
// a static pool of set nodes and records, and an extent that ties the pool to the state a new
// record starts in. GC_RegisterDomain fills the class and dispatcher tables and then registers the
// descriptor pointing at them, so it has to run before records are created or events are sent.
// GC_INSTR_create builds the instrument with its first subtype, and GC_INSTR_deleteSubtype
// followed by GC_INSTR_linkSubtype swaps that subtype for another.
template <typename T, unsigned N = 10>
struct Pool {
  // Both arrays take their length from N, so there is one set node for each record and the two
  // cannot drift apart when a pool is resized.
  Escher_SetElement_s nodes[N];
  T records[N];
};
Pool<GC_INSTR> gINSTR;
Pool<GC_FM> gFM;
Pool<GC_INS_INIT> gINIT;
Pool<GC_INS_FLSH> gFLSH;
Pool<GC_INS_OPER> gOPER;
Pool<GC_CHCT> gCHCT;
Pool<GC_HSL> gHSL;
Pool<GC_HI> gHI;
Pool<GC_PCTL> gPCTL;
Pool<GC_INS_RECV> gRECV;
Pool<GC_INS_BRKN> gBRKN;
Pool<GC_HC> gHC;
Pool<GC_RUN_REQ> gRUNREQ;
Pool<GC_BATTERY> gBATTERY;
Pool<GC_DMD> gDMD;
Pool<GC_HITL> gHITL;
Pool<GC_HDTL> gHDTL;
Pool<GC_BFT> gBFT;
Pool<GC_EDSSPEC> gEDSSPEC;
Pool<GC_MAINEDS> gMAINEDS;
Pool<GC_CHANEDS> gCHANEDS;
Pool<GC_AMEDS> gAMEDS;
Pool<GC_COLCLEAN> gCOLCLEAN;
Pool<GC_FC> gFC;
Pool<GC_RUNDELAY> gRUNDELAY;
Pool<GC_TemperatureRampInterface> gRAMP;
Pool<GC_DET> gDET;
Pool<GC_XAI> gXAI;
Pool<GC_NP> gNP;
Pool<GC_COLDESCR> gCOLDESCR;
Pool<GC_EDSLOG> gEDSLOG;
// Two chargers instead of the default ten records. The pools are static arrays, so a larger number
// has to be set here at build time.
Pool<GC_CHARGER, 2> gCHARGER;

// State 1 is the first real state of the classes that rest in a state from creation. The flush
// manager relies on it: its matrix accepts the start event in state 1 and enters state 1 again,
// this time running the action.
constexpr Escher_StateNumber_t kInitialState = 1;

Escher_Extent_t gINSTRExtent = ESCHER_EXTENT(gINSTR.nodes, gINSTR.records, kInitialState);
Escher_Extent_t gFMExtent = ESCHER_EXTENT(gFM.nodes, gFM.records, kInitialState);
Escher_Extent_t gINITExtent = ESCHER_EXTENT(gINIT.nodes, gINIT.records, kInitialState);
Escher_Extent_t gFLSHExtent = ESCHER_EXTENT(gFLSH.nodes, gFLSH.records, kInitialState);
Escher_Extent_t gOPERExtent = ESCHER_EXTENT(gOPER.nodes, gOPER.records, kInitialState);
// State 0 here marks a class without a state machine: from this extent to gCOLCLEAN's, none of the
// classes has an entry in gDispatchers, so these records are plain data.
Escher_Extent_t gCHCTExtent = ESCHER_EXTENT(gCHCT.nodes, gCHCT.records, 0);
Escher_Extent_t gHSLExtent = ESCHER_EXTENT(gHSL.nodes, gHSL.records, 0);
Escher_Extent_t gHIExtent = ESCHER_EXTENT(gHI.nodes, gHI.records, 0);
Escher_Extent_t gPCTLExtent = ESCHER_EXTENT(gPCTL.nodes, gPCTL.records, 0);
Escher_Extent_t gRECVExtent = ESCHER_EXTENT(gRECV.nodes, gRECV.records, 0);
Escher_Extent_t gBRKNExtent = ESCHER_EXTENT(gBRKN.nodes, gBRKN.records, 0);
Escher_Extent_t gHCExtent = ESCHER_EXTENT(gHC.nodes, gHC.records, 0);
Escher_Extent_t gRUNREQExtent = ESCHER_EXTENT(gRUNREQ.nodes, gRUNREQ.records, 0);
Escher_Extent_t gBATTERYExtent = ESCHER_EXTENT(gBATTERY.nodes, gBATTERY.records, 0);
Escher_Extent_t gDMDExtent = ESCHER_EXTENT(gDMD.nodes, gDMD.records, 0);
Escher_Extent_t gHITLExtent = ESCHER_EXTENT(gHITL.nodes, gHITL.records, 0);
Escher_Extent_t gHDTLExtent = ESCHER_EXTENT(gHDTL.nodes, gHDTL.records, 0);
Escher_Extent_t gBFTExtent = ESCHER_EXTENT(gBFT.nodes, gBFT.records, 0);
Escher_Extent_t gEDSSPECExtent = ESCHER_EXTENT(gEDSSPEC.nodes, gEDSSPEC.records, 0);
Escher_Extent_t gMAINEDSExtent = ESCHER_EXTENT(gMAINEDS.nodes, gMAINEDS.records, 0);
Escher_Extent_t gCHANEDSExtent = ESCHER_EXTENT(gCHANEDS.nodes, gCHANEDS.records, 0);
Escher_Extent_t gAMEDSExtent = ESCHER_EXTENT(gAMEDS.nodes, gAMEDS.records, 0);
Escher_Extent_t gCOLCLEANExtent = ESCHER_EXTENT(gCOLCLEAN.nodes, gCOLCLEAN.records, 0);
// Flush cycles and run-delay timers are made by their creation events (from state 0).
Escher_Extent_t gFCExtent = ESCHER_EXTENT(gFC.nodes, gFC.records, 0);
Escher_Extent_t gRUNDELAYExtent = ESCHER_EXTENT(gRUNDELAY.nodes, gRUNDELAY.records, 0);
Escher_Extent_t gRAMPExtent = ESCHER_EXTENT(gRAMP.nodes, gRAMP.records, 0);
Escher_Extent_t gDETExtent = ESCHER_EXTENT(gDET.nodes, gDET.records, kInitialState);
Escher_Extent_t gXAIExtent = ESCHER_EXTENT(gXAI.nodes, gXAI.records, 0);
Escher_Extent_t gNPExtent = ESCHER_EXTENT(gNP.nodes, gNP.records, 0);
Escher_Extent_t gCOLDESCRExtent = ESCHER_EXTENT(gCOLDESCR.nodes, gCOLDESCR.records, 0);
Escher_Extent_t gEDSLOGExtent = ESCHER_EXTENT(gEDSLOG.nodes, gEDSLOG.records, kInitialState);
// The charger starts in its own named state, not in kInitialState, so the enumerator and the
// charger's state table have to agree.
Escher_Extent_t gCHARGERExtent = ESCHER_EXTENT(gCHARGER.nodes, gCHARGER.records, GC_CHARGER_DISABLED);

// Indexed by class number and empty until buildTables runs. A class number that buildTables does
// not fill stays null.
Escher_Extent_t* gClassInfo[GC_MAX_CLASS_NUMBERS] = {};
// Also indexed by class number, so a class with a state machine needs a number below 10. The same
// 10 stands in gDomain and both have to grow together.
Escher_Dispatcher_t gDispatchers[10] = {};

// The descriptor keeps pointers to the two tables, not copies, which is why it can be initialized
// statically while the tables are filled later. Their lengths travel with it: GC_MAX_CLASS_NUMBERS
// extents and 10 dispatchers.
Escher_DomainDescriptor_t gDomain = {"GC", GC_MAX_CLASS_NUMBERS, gClassInfo, 10, gDispatchers,
                                     GC_execute_initialization};

// A new class needs its pool, its extent and a line here; a class that receives events also needs
// a dispatcher line below. Calling this twice does no harm to the tables, as the same pointers are
// written again.
void buildTables() {
  gClassInfo[GC_INSTR_CLASS_NUMBER] = &gINSTRExtent;
  gClassInfo[GC_FM_CLASS_NUMBER] = &gFMExtent;
  gClassInfo[GC_INS_INIT_CLASS_NUMBER] = &gINITExtent;
  gClassInfo[GC_INS_FLSH_CLASS_NUMBER] = &gFLSHExtent;
  gClassInfo[GC_INS_OPER_CLASS_NUMBER] = &gOPERExtent;
  gClassInfo[GC_CHCT_CLASS_NUMBER] = &gCHCTExtent;
  gClassInfo[GC_HSL_CLASS_NUMBER] = &gHSLExtent;
  gClassInfo[GC_HI_CLASS_NUMBER] = &gHIExtent;
  gClassInfo[GC_PCTL_CLASS_NUMBER] = &gPCTLExtent;
  gClassInfo[GC_INS_RECV_CLASS_NUMBER] = &gRECVExtent;
  gClassInfo[GC_INS_BRKN_CLASS_NUMBER] = &gBRKNExtent;
  gClassInfo[GC_HC_CLASS_NUMBER] = &gHCExtent;
  gClassInfo[GC_RUN_REQ_CLASS_NUMBER] = &gRUNREQExtent;
  gClassInfo[GC_BATTERY_CLASS_NUMBER] = &gBATTERYExtent;
  gClassInfo[GC_DMD_CLASS_NUMBER] = &gDMDExtent;
  gClassInfo[GC_HITL_CLASS_NUMBER] = &gHITLExtent;
  gClassInfo[GC_HDTL_CLASS_NUMBER] = &gHDTLExtent;
  gClassInfo[GC_BFT_CLASS_NUMBER] = &gBFTExtent;
  gClassInfo[GC_EDSSPEC_CLASS_NUMBER] = &gEDSSPECExtent;
  gClassInfo[GC_MAINEDS_CLASS_NUMBER] = &gMAINEDSExtent;
  gClassInfo[GC_CHANEDS_CLASS_NUMBER] = &gCHANEDSExtent;
  gClassInfo[GC_AMEDS_CLASS_NUMBER] = &gAMEDSExtent;
  gClassInfo[GC_COLCLEAN_CLASS_NUMBER] = &gCOLCLEANExtent;
  gClassInfo[GC_FC_CLASS_NUMBER] = &gFCExtent;
  gClassInfo[GC_RUNDELAY_CLASS_NUMBER] = &gRUNDELAYExtent;
  gClassInfo[GC_TemperatureRampInterface_CLASS_NUMBER] = &gRAMPExtent;
  gClassInfo[GC_DET_CLASS_NUMBER] = &gDETExtent;
  gClassInfo[GC_XAI_CLASS_NUMBER] = &gXAIExtent;
  gClassInfo[GC_NP_CLASS_NUMBER] = &gNPExtent;
  gClassInfo[GC_COLDESCR_CLASS_NUMBER] = &gCOLDESCRExtent;
  gClassInfo[GC_EDSLOG_CLASS_NUMBER] = &gEDSLOGExtent;
  gClassInfo[GC_CHARGER_CLASS_NUMBER] = &gCHARGERExtent;
  // Just the classes with a state machine get a dispatcher. The assignments go by class number, so
  // their order does not matter.
  gDispatchers[GC_INSTR_CLASS_NUMBER] = GC_INSTR_Dispatch;
  gDispatchers[GC_FM_CLASS_NUMBER] = GC_FM_Dispatch;
  gDispatchers[GC_EDSLOG_CLASS_NUMBER] = GC_EDSLOG_Dispatch;
  gDispatchers[GC_INS_INIT_CLASS_NUMBER] = GC_INS_INIT_Dispatch;
  gDispatchers[GC_INS_FLSH_CLASS_NUMBER] = GC_INS_FLSH_Dispatch;
  gDispatchers[GC_INS_OPER_CLASS_NUMBER] = GC_INS_OPER_Dispatch;
  gDispatchers[GC_FC_CLASS_NUMBER] = GC_FC_Dispatch;
  gDispatchers[GC_RUNDELAY_CLASS_NUMBER] = GC_RUNDELAY_Dispatch;
  gDispatchers[GC_DET_CLASS_NUMBER] = GC_DET_Dispatch;
  gDispatchers[GC_CHARGER_CLASS_NUMBER] = GC_CHARGER_Dispatch;
}

// Being constexpr, it lets the instrument's event constants be built at compile time, so they are
// ready before other static initializers run.
constexpr Escher_xtUMLEventConstant_t instrEvent(Escher_EventNumber_t n) {
  return {GC_DOMAIN_ID, GC_INSTR_CLASS_NUMBER, n, 0};
}

}  // namespace

// The digits in these names are labels, with gaps at 6 and from 8 to 10. What a state machine
// matches is the enumerator passed in, so a constant must not be chosen or computed from its
// digits.
const Escher_xtUMLEventConstant_t GC_INSTRevent1c = instrEvent(GC_INSTR_EV_INIT_COMPLETE);
const Escher_xtUMLEventConstant_t GC_INSTRevent2c = instrEvent(GC_INSTR_EV_FLUSH_COMPLETE);
const Escher_xtUMLEventConstant_t GC_INSTRevent3c = instrEvent(GC_INSTR_EV_READY);
const Escher_xtUMLEventConstant_t GC_INSTRevent4c = instrEvent(GC_INSTR_EV_NOT_READY);
const Escher_xtUMLEventConstant_t GC_INSTRevent5c = instrEvent(GC_INSTR_EV_START_RUN);
const Escher_xtUMLEventConstant_t GC_INSTRevent7c = instrEvent(GC_INSTR_EV_RUN_FAULTED);
const Escher_xtUMLEventConstant_t GC_INSTRevent11c = instrEvent(GC_INSTR_EV_ABORT);
const Escher_xtUMLEventConstant_t GC_INSTRevent12c = instrEvent(GC_INSTR_EV_PRESSURE_ERROR);
const Escher_xtUMLEventConstant_t GC_INSTRevent13c = instrEvent(GC_INSTR_EV_STILL_PRESSURE);
const Escher_xtUMLEventConstant_t GC_INSTRevent14c = instrEvent(GC_INSTR_EV_PRESSURE_CLEARED);
const Escher_xtUMLEventConstant_t GC_INSTRevent15c = instrEvent(GC_INSTR_EV_ROUTED);
const Escher_xtUMLEventConstant_t GC_INSTRevent16c = instrEvent(GC_INSTR_EV_BROKEN);
const Escher_xtUMLEventConstant_t GC_INSTRevent17c = instrEvent(GC_INSTR_EV_START_RUN_NOW);
// The class number in a constant selects the dispatcher, so these events must be sent to a record
// of that same class: an initialization event to a GC_INS_INIT record, a flush event to a
// GC_INS_FLSH record.
const Escher_xtUMLEventConstant_t GC_INS_INITevent1c = {GC_DOMAIN_ID, GC_INS_INIT_CLASS_NUMBER, GC_INS_INIT_EV_START, 0};
const Escher_xtUMLEventConstant_t GC_INS_INITevent2c = {GC_DOMAIN_ID, GC_INS_INIT_CLASS_NUMBER,
                                                        GC_INS_INIT_EV_SERVER_STARTED, 0};
const Escher_xtUMLEventConstant_t GC_INS_INITevent3c = {GC_DOMAIN_ID, GC_INS_INIT_CLASS_NUMBER,
                                                        GC_INS_INIT_EV_PAUSE_OVER, 0};
const Escher_xtUMLEventConstant_t GC_INS_FLSHevent1c = {GC_DOMAIN_ID, GC_INS_FLSH_CLASS_NUMBER, GC_INS_FLSH_EV_START, 0};
const Escher_xtUMLEventConstant_t GC_INS_FLSHevent2c = {GC_DOMAIN_ID, GC_INS_FLSH_CLASS_NUMBER, GC_INS_FLSH_EV_CANCEL, 0};
const Escher_xtUMLEventConstant_t GC_INS_FLSHevent3c = {GC_DOMAIN_ID, GC_INS_FLSH_CLASS_NUMBER, GC_INS_FLSH_EV_NOTHING,
                                                        0};
const Escher_xtUMLEventConstant_t GC_FMevent1c = {GC_DOMAIN_ID, GC_FM_CLASS_NUMBER, GC_FM_EV_START, 0};
const Escher_xtUMLEventConstant_t GC_FMevent6c = {GC_DOMAIN_ID, GC_FM_CLASS_NUMBER, GC_FM_EV_CANCEL, 0};

// The tables are filled first, so that the runtime never sees a registered domain with null
// extents or dispatchers for the classes listed above.
void GC_RegisterDomain() {
  buildTables();
  Escher_RegisterDomain(GC_DOMAIN_ID, &gDomain);
}

namespace {
// The subtype carries the instrument's ID as well as a pointer back to it. The untyped record must
// really be a Subtype, since the static_cast checks nothing.
template <typename Subtype>
void linkBack(void* record, GC_INSTR* instr) {
  auto* subtype = static_cast<Subtype*>(record);
  subtype->ID = instr->ID;
  subtype->INSTR_R504 = instr;
}
}  // namespace

// Creates the subtype record and links both directions. An earlier subtype is not deleted here but
// simply overwritten, so GC_INSTR_deleteSubtype has to come first when the instrument already has
// one.
void GC_INSTR_linkSubtype(GC_INSTR* instr, Escher_ClassNumber_t classNumber) {
  void* subtype = Escher_CreateInstance(GC_DOMAIN_ID, classNumber);
  switch (classNumber) {
    case GC_INS_INIT_CLASS_NUMBER: linkBack<GC_INS_INIT>(subtype, instr); break;
    case GC_INS_FLSH_CLASS_NUMBER: linkBack<GC_INS_FLSH>(subtype, instr); break;
    case GC_INS_OPER_CLASS_NUMBER: linkBack<GC_INS_OPER>(subtype, instr); break;
    case GC_INS_RECV_CLASS_NUMBER: linkBack<GC_INS_RECV>(subtype, instr); break;
    // The default branch stands for GC_INS_BRKN_CLASS_NUMBER. Callers may pass only the five
    // subtype class numbers, because the record is cast to whatever type the branch names.
    default: linkBack<GC_INS_BRKN>(subtype, instr); break;
  }
  // The pointer is untyped, so the class number stored with it is the only way to tell which
  // subtype it points at. The two must always change together.
  instr->R504_subtype = subtype;
  instr->R504_object_id = classNumber;
}

// Does nothing when no subtype is linked, so a second call in a row is harmless.
void GC_INSTR_deleteSubtype(GC_INSTR* instr) {
  if (instr->R504_subtype == nullptr) return;
  if (instr->R504_object_id == GC_INS_INIT_CLASS_NUMBER) {
    // A pending pause must not fire into a later occupant of the record.
    TIM_timer_cancel(static_cast<GC_INS_INIT*>(instr->R504_subtype)->pause_timer);
  }
  // The stored class number tells GC_delete which class the record belongs to, so it is cleared
  // only after the deletion.
  GC_delete(instr->R504_subtype, instr->R504_object_id);
  instr->R504_subtype = nullptr;
  instr->R504_object_id = 0;
}

// Makes the instrument record with its start-up defaults and its initializing subtype, and returns
// it to the caller.
GC_INSTR* GC_INSTR_create() {
  auto* instr = GC_create<GC_INSTR>(GC_INSTR_CLASS_NUMBER);
  // Set before the subtype is linked, because linkBack copies this ID into the subtype.
  instr->ID = 1;
  instr->MPUSoftwareVersion = 0.1;
  instr->StabilizationTime = 5;
  instr->EquilibrationTime = 40;
  instr->PressurizingTime = 120;
  instr->PostPumpDelayTime = 40;
  instr->FlushCycleActive = true;
  // With 1, the flush manager's counter reaches 1 after the first cycle, 1 < 1 is false, and the
  // flush ends there.
  instr->NumberFlushCycles = 1;
  instr->InstrumentStatus = SYS_INSTRUMENT_STATUS_INITIALIZING_e;
  instr->ExternalReadyIn = true;
  instr->StartRunMode = SYS_START_RUN_MODE_NORMAL_START_e;
  instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_INITIALIZING_e;
  // Has to match the subtype linked below: the instrument is initializing, and so its R504 subtype
  // is GC_INS_INIT.
  instr->ActiveState = GC_INSTR_INITIALIZING;
  instr->BFMinimalSamplingPeriod = 15;
  instr->PowerOK = true;
  instr->ExternalSoftwareReady = true;
  // Comes last, when the ID that it copies is in place.
  GC_INSTR_linkSubtype(instr, GC_INS_INIT_CLASS_NUMBER);
  return instr;
}
