// Digital inputs by signal number: board registers through the session cache, the mainboard's three
// inputs from the periodic data's flags.
#include "HDW_Classes.h"
#include "HDW_Periphery.h"

namespace {

bool boardWithInputs(SYS_BOARD_TYPE_t type) {
  return type == SYS_BOARD_TYPE_BASIC_e || type == SYS_BOARD_TYPE_DIGITAL_e;
}

// The mainboard input's level as ReadDigitalInput gives it (1 active).
i_t mainboardLevel(const HDW_DD& dd, i_t channel) {
  switch (channel) {
    case 1: return dd.OptoInputActive ? 1 : 0;
    case 2: return dd.ExternalDigitalIn1Active ? 0 : 1;
    case 3: return dd.ExternalDigitalIn2Active ? 0 : 1;
    default: return 0;
  }
}

// Compares the flag with its copy from the previous edge reading and takes the new copy. A negative
// edge is a level change from 0 to 1, a positive one from 1 to 0, on all three inputs.
i_t mainboardEdge(HDW_DD& dd, i_t channel, bool negative) {
  bool* flag = nullptr;
  bool* old = nullptr;
  switch (channel) {
    case 1: flag = &dd.OptoInputActive; old = &dd.OptoInputActiveOld; break;
    case 2: flag = &dd.ExternalDigitalIn1Active; old = &dd.ExternalDigitalIn1ActiveOld; break;
    case 3: flag = &dd.ExternalDigitalIn2Active; old = &dd.ExternalDigitalIn2ActiveOld; break;
    default: return 0;
  }
  // In level terms channel 1 is the flag itself, channels 2 and 3 its inverse.
  const bool levelNow = channel == 1 ? *flag : !*flag;
  const bool levelOld = channel == 1 ? *old : !*old;
  *old = *flag;
  return (negative ? (!levelOld && levelNow) : (levelOld && !levelNow)) ? 1 : 0;
}

i_t readEdge(i_t signal, bool negative, i_t marker) {
  hdw::storeExtBrdState(marker);
  const HDW_DIGIN* d = hdw::findDigIn(signal);
  if (d == nullptr) return -1;
  if (d->address < 0) {
    HDW_DD* dd = hdw::records().dd.get();
    return dd != nullptr ? mainboardEdge(*dd, d->channel, negative) : 0;
  }
  if (!boardWithInputs(d->boardtype)) return 0;
  const i_t word = hdw::readCachedRegister(d->address + (negative ? 16 : 8));
  if (word < 0) return 0;  // no reading: no edge
  return (word & 0xFF & (1 << (d->channel - 1))) != 0 ? 1 : 0;
}

}  // namespace

i_t HDW_EXT_BRG_op_ReadDigitalInput(i_t p_Channel) {
  hdw::storeExtBrdState(207);
  const HDW_DIGIN* d = hdw::findDigIn(p_Channel);
  if (d == nullptr) return -1;
  if (d->address < 0) {
    const HDW_DD* dd = hdw::records().dd.get();
    return dd != nullptr ? mainboardLevel(*dd, d->channel) : 0;
  }
  if (!boardWithInputs(d->boardtype)) return 0;
  const i_t word = hdw::readCachedRegister(d->address + 24);
  // A failed read would read as every input active (cleared bits): report the input unknown.
  if (word < 0) return -1;
  return (word & 0xFF & (1 << (d->channel - 1))) == 0 ? 1 : 0;
}

i_t HDW_EXT_BRG_op_ReadDigNegInput(i_t p_Channel) { return readEdge(p_Channel, true, 206); }
i_t HDW_EXT_BRG_op_ReadDigPosInput(i_t p_Channel) { return readEdge(p_Channel, false, 205); }

void HDW_EXT_BRG_op_SetNewSessionReadExtBus() {
  hdw::storeExtBrdState(202);
  hdw::periphery().cachedInputs.clear();
}

i_t HDW_BRIDGE_ReadDigitalInput(i_t p_Channel) { return HDW_EXT_BRG_op_ReadDigitalInput(p_Channel); }
i_t HDW_BRIDGE_ReadDigNegInput(i_t p_Channel) { return HDW_EXT_BRG_op_ReadDigNegInput(p_Channel); }
i_t HDW_BRIDGE_ReadDigPosInput(i_t p_Channel) { return HDW_EXT_BRG_op_ReadDigPosInput(p_Channel); }
void HDW_BRIDGE_SetNewSessionReadExtBus() { HDW_EXT_BRG_op_SetNewSessionReadExtBus(); }
