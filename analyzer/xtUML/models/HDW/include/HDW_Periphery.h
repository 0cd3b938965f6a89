#pragma once
// The hardware domain's periphery around the mainboard: the extension-bus boards and their numbered
// signals, the stream selector, the paced digital- and analog-output queues, the cached input
// registers, the cabinet-sensor handler and the safety control. All on the model thread with the
// data lock held.
#include <list>

#include "Escher.h"
#include "SYS_Enums.h"

// The hardware start-up's calls into the periphery and into the channel boards' caches.

// Starts the mainboard sensor task.
void HDW_Realized_InitHDWRealized();
// Fetches every setting, then every data-sheet content, of the channel board on the channel.
void HDW_GetSetting_op_GetAllSettingsSynchronously(i_t p_Channel);
void HDW_GetEDScontent_op_GetAllEDScontentSynchronously(i_t p_Channel);

namespace hdw {
// Creates the periphery's instances and scans the extension bus.
void startExtensionBus();
// Starts the cabinet-sensor handler.
void startSensorHandler();
}  // namespace hdw

struct HDW_EXTBRD {
  i_t TotalDetectedAnalogSignals = 0;
  i_t TotalDetectedDigOutputs = 0;  // with the two mainboard relays
  i_t TotalDetectedDigInputs = 0;   // with the three mainboard inputs
  i_t TotalDetectedBoards = 0;
  i_t DebugExtBrdState = 0;
};
struct HDW_EXTCFG {
  i_t BoardNr = 0;
  i_t address = 0;
  SYS_BOARD_TYPE_t boardtype = SYS_BOARD_TYPE_NONE_e;
  i_t statusRead = 0;  // the output word as last read or written
};
struct HDW_DIGOUT {
  i_t DigOutSignalNr = 0;
  i_t address = -1;  // -1: a mainboard relay
  i_t channel = 0;
  SYS_BOARD_TYPE_t boardtype = SYS_BOARD_TYPE_NONE_e;
};
struct HDW_DIGIN {
  i_t DigInSignalNr = 0;
  i_t address = -1;  // -1: a mainboard input
  i_t channel = 0;
  SYS_BOARD_TYPE_t boardtype = SYS_BOARD_TYPE_NONE_e;
};
struct HDW_ANALOG {
  i_t AnalogSignalNr = 0;
  i_t address = 0;  // the channel's own bus address
  i_t channel = 0;
};
struct HDW_DIGTOIOC {
  i_t Channel = 0;  // the output's signal number
  bool DigitalState = false;
  i_t BoardAddress = -1;
};
struct HDW_TOEXTBUS {
  i_t BoardAddress = 0;
  i_t BusData = 0;
};
struct HDW_READDIGIN {
  i_t BoardAddress = 0;
  i_t StatusInputByte = 0;
};

// State machines (instances of the runtime's pools).
struct HDW_STREAM : Escher_InstanceBase_t {
  SYS_STREAMER_TYPE_t StreamerType;
  i_t MaxStreams;
  i_t SelectedStreamNr;
  i_t CurrentStreamNr;
  i_t ErrorStatus;
  bool BusyStatus;
};
struct HDW_DIGHND : Escher_InstanceBase_t {
  Escher_Timer_t* delay_timer;
};
struct HDW_ANHND : Escher_InstanceBase_t {
  Escher_Timer_t* delay_timer;
};
struct HDW_MBSENSHND : Escher_InstanceBase_t {
  Escher_Timer_t* delay_timer;
};

struct HDW_STREAMevent1 {
  Escher_xtUMLEvent_t base;
  i_t p_StreamNr;
};
struct HDW_STREAMevent5 {
  Escher_xtUMLEvent_t base;
  i_t p_Error;
  i_t p_StreamNr;
};
extern const Escher_xtUMLEventConstant_t HDW_STREAMevent1c, HDW_STREAMevent2c, HDW_STREAMevent3c, HDW_STREAMevent4c,
    HDW_STREAMevent5c, HDW_STREAMevent6c;
extern const Escher_xtUMLEventConstant_t HDW_DIGHNDevent1c, HDW_DIGHNDevent2c, HDW_DIGHNDevent3c, HDW_DIGHNDevent4c;
extern const Escher_xtUMLEventConstant_t HDW_ANHNDevent1c, HDW_ANHNDevent2c, HDW_ANHNDevent3c, HDW_ANHNDevent4c;
extern const Escher_xtUMLEventConstant_t HDW_MBSENSHNDevent1c, HDW_MBSENSHNDevent2c;

namespace hdw {

constexpr i_t kMaxDigitalRequests = 70;
constexpr i_t kMaxAnalogRequests = 30;
constexpr Escher_uSec_t kDigitalPassUs = 20000;
constexpr Escher_uSec_t kAnalogPassUs = 40000;
constexpr Escher_uSec_t kSensorHandlerPassUs = 10000000;
// Stream-selector ErrorStatus values of its own (the serial selector reports its codes as they come).
constexpr i_t kStreamNoSelector = 1;
constexpr i_t kStreamOutOfRange = 2;
// A relay switch found no room for all its output requests in the digital-output queue; nothing of
// it was queued.
constexpr i_t kStreamOutputQueueFull = 70;

// The periphery's passive instances, lists in creation order.
struct Periphery {
  HDW_EXTBRD* extBrd = nullptr;  // points at extBrdRecord once created
  HDW_EXTBRD extBrdRecord;
  std::list<HDW_EXTCFG> boards;
  std::list<HDW_DIGOUT> digOuts;
  std::list<HDW_DIGIN> digIns;
  std::list<HDW_ANALOG> analogs;
  std::list<HDW_DIGTOIOC> digitalRequests;
  std::list<HDW_TOEXTBUS> analogRequests;
  std::list<HDW_READDIGIN> cachedInputs;
  HDW_STREAM* stream = nullptr;
  HDW_DIGHND* digHnd = nullptr;
  HDW_ANHND* anHnd = nullptr;
  HDW_MBSENSHND* sensHnd = nullptr;
};

Periphery& periphery();
// Creates the single instances: extension bus, stream selector (type NONE), both output handlers
// and the cabinet-sensor handler (not yet started). The safety control is the domain's own.
void createPeriphery();
// Deletes every periphery instance and cancels the handlers' timers.
void clearPeriphery();
// Adds the periphery's state machines to the domain as registered so far: call after
// hdw::registerDomain and before the runtime starts.
void registerPeripheryMachines();

HDW_EXTCFG* findBoard(i_t address);
HDW_DIGOUT* findDigOut(i_t signalNr);
HDW_DIGIN* findDigIn(i_t signalNr);
HDW_ANALOG* findAnalog(i_t signalNr);
void storeExtBrdState(i_t marker);

// The word of a board's register through the session cache; -1 when the bus read failed (nothing
// is cached then).
i_t readCachedRegister(i_t address);

}  // namespace hdw

// Extension boards, signal lists and their queries.
void HDW_EXT_BRG_op_GetExtBoardConfig();
i_t HDW_EXT_BRG_op_GetTotalBoards();
i_t HDW_EXT_BRG_op_GetTotalDigOutChan();
i_t HDW_EXT_BRG_op_GetTotalDigInChan();
i_t HDW_EXT_BRG_op_GetTotalAnalogChan();
i_t HDW_EXT_BRG_op_GetBoardAddress(i_t p_BoardNr);
SYS_BOARD_TYPE_t HDW_EXT_BRG_op_GetBoardType(i_t p_BoardNr);
i_t HDW_EXT_BRG_op_GetDigitalAddress(i_t p_DigitalChanNr);
i_t HDW_EXT_BRG_op_GetDigitalChannel(i_t p_DigitalChanNr);
i_t HDW_EXT_BRG_op_GetAnalogAddress(i_t p_AnalogChanNr);
// The analog output's bus address, like GetAnalogAddress.
i_t HDW_EXT_BRG_op_GetAnalogChannel(i_t p_AnalogChanNr);
i_t HDW_EXT_BRG_op_ReadExtBrdState();
// Low byte of the word at the address (0-255); 0 when the read fails or the address is outside.
i_t HDW_EXT_BRG_op_ReadExtensionBus(i_t p_BoardAddress);
// Writes to a known board or analog-output address only.
bool HDW_EXT_BRG_op_WriteExtensionBus(i_t p_BoardAddress, i_t p_intvalue);

// Stream selector.
void HDW_EXT_BRG_op_SelectStream(i_t p_StreamNr);
void HDW_EXT_BRG_op_AcceptCurrentStream(i_t p_Error, i_t p_StreamNr);
i_t HDW_EXT_BRG_op_ReadSelectedStreamNr();
i_t HDW_EXT_BRG_op_ReadActualStreamNr();
i_t HDW_EXT_BRG_op_ReadMaxStreams();
SYS_STREAMER_TYPE_t HDW_EXT_BRG_op_ReadStreamerType();
bool HDW_EXT_BRG_op_WriteMaxStreams(i_t p_StreamNr);
// Refuses (false) any type but NONE, RELAYS and SERIAL.
bool HDW_EXT_BRG_op_WriteStreamerType(SYS_STREAMER_TYPE_t p_StreamerType);
void HDW_EXT_BRG_op_ReadPersistentData();
void HDW_EXT_BRG_op_WritePersistentData();

// Digital and analog outputs.
bool HDW_EXT_BRG_op_SetDigitalChannel(i_t p_NrRelay, bool p_RelayClosed);
void HDW_EXT_BRG_op_OutDigitalIO(i_t p_DigitalChanNr, bool p_DigitalState);
i_t HDW_EXT_BRG_op_ReadDigitalChannel(i_t p_Channel);
// Refuses NaN and infinities; limits the rest to 0-100 %.
bool HDW_EXT_BRG_op_SetAnalogChannel(i_t p_AnalogChanNr, r_t p_Signal);
r_t HDW_EXT_BRG_op_ReadAnalogChannel(i_t p_AnalogChanNr);

// Digital inputs.
i_t HDW_EXT_BRG_op_ReadDigitalInput(i_t p_Channel);
i_t HDW_EXT_BRG_op_ReadDigNegInput(i_t p_Channel);
i_t HDW_EXT_BRG_op_ReadDigPosInput(i_t p_Channel);
void HDW_EXT_BRG_op_SetNewSessionReadExtBus();

// The domain interface of the operations above.
void HDW_BRIDGE_GetExtBoardConfig();
i_t HDW_BRIDGE_GetTotalBoards();
i_t HDW_BRIDGE_GetTotalDigOutChan();
i_t HDW_BRIDGE_GetTotalDigInChan();
i_t HDW_BRIDGE_GetTotalAnalogChan();
i_t HDW_BRIDGE_GetBoardAddress(i_t p_BoardNr);
SYS_BOARD_TYPE_t HDW_BRIDGE_GetBoardType(i_t p_BoardNr);
i_t HDW_BRIDGE_GetDigitalAddress(i_t p_DigitalChanNr);
i_t HDW_BRIDGE_GetDigitalChannel(i_t p_DigitalChanNr);
i_t HDW_BRIDGE_GetAnalogAddress(i_t p_AnalogChanNr);
i_t HDW_BRIDGE_GetAnalogChannel(i_t p_AnalogChanNr);
i_t HDW_BRIDGE_ReadExtBrdState();
i_t HDW_BRIDGE_ReadExtensionBus(i_t p_BoardAddress);
bool HDW_BRIDGE_WriteExtensionBus(i_t p_BoardAddress, i_t p_intvalue);
void HDW_BRIDGE_SelectStream(i_t p_StreamNr);
void HDW_BRIDGE_AcceptCurrentStream(i_t p_Error, i_t p_StreamNr);
i_t HDW_BRIDGE_ReadSelectedStreamNr();
i_t HDW_BRIDGE_ReadActualStreamNr();
i_t HDW_BRIDGE_ReadMaxStreams();
SYS_STREAMER_TYPE_t HDW_BRIDGE_ReadStreamerType();
bool HDW_BRIDGE_WriteMaxStreams(i_t p_StreamNr);
bool HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_t p_StreamerType);
void HDW_BRIDGE_ReadPersistentData();
void HDW_BRIDGE_WritePersistentData();
bool HDW_BRIDGE_SetDigitalChannel(i_t p_NrRelay, bool p_RelayClosed);
void HDW_BRIDGE_OutDigitalIO(i_t p_DigitalChanNr, bool p_DigitalState);
i_t HDW_BRIDGE_ReadDigitalChannel(i_t p_Channel);
bool HDW_BRIDGE_SetAnalogChannel(i_t p_AnalogChanNr, r_t p_Signal);
r_t HDW_BRIDGE_ReadAnalogChannel(i_t p_AnalogChanNr);
i_t HDW_BRIDGE_ReadDigitalInput(i_t p_Channel);
i_t HDW_BRIDGE_ReadDigNegInput(i_t p_Channel);
i_t HDW_BRIDGE_ReadDigPosInput(i_t p_Channel);
void HDW_BRIDGE_SetNewSessionReadExtBus();

// Cabinet sensors: starts the handler (its first pass at once, then every 10 s).
void HDW_MBSENSHND_Start();
// The domain's safety control's alarm state (contactor held off).
bool HDW_SAFECTRL_ReadAlarmStatus();
