// The extension bus: the start-up scan of the eight slots, the numbered signal lists it builds and
// their queries, raw bus access, and the periphery's instances.
#include <algorithm>

#include "HDW_Classes.h"
#include "HDW_Periphery.h"
#include "IocShell.h"

namespace hdw {

namespace {

// The only instance, reached from outside through periphery(). The lists are std::list, so a
// pointer returned by one of the find functions stays valid while later scans append.
Periphery gPeriphery;

// Identification unit of slot 0; the scan reads units 80 to 87 for slots 0 to 7.
constexpr i_t kFirstUnit = 80;
constexpr i_t kSlots = 8;

// Returns a pointer into the list itself, so callers can change the entry, or null when nothing
// matches. If several entries match, the earliest added wins.
template <typename T, typename Pred>
T* findIn(std::list<T>& list, Pred pred) {
  const auto it = std::find_if(list.begin(), list.end(), pred);
  return it == list.end() ? nullptr : &*it;
}

// The output word of a digital-type board; a failed read counts as all outputs off.
i_t readOutputWord(i_t address) { return IOCSH_BRIDGE_ReadExtensionBus(address, 0) & 0xFFFF; }

// Running numbers of one scan. They are incremented before use, so numbering starts at 1 and the
// final values are also the totals.
struct Counts {
  i_t boards = 0, outputs = 0, inputs = 0, analogs = 0;
};

// Channels restart at 1 on each board while signal numbers run on across boards: after one board
// with 8 outputs, channel 1 of the next board is output signal 9. Slot order therefore decides the
// signal numbers.
void addDigitalBoard(Counts& n, i_t address, SYS_BOARD_TYPE_t type, i_t outputs, i_t inputs) {
  gPeriphery.boards.push_back({++n.boards, address, type, readOutputWord(address)});
  for (i_t c = 1; c <= outputs; ++c) gPeriphery.digOuts.push_back({++n.outputs, address, c, type});
  for (i_t c = 1; c <= inputs; ++c) gPeriphery.digIns.push_back({++n.inputs, address, c, type});
}

}  // namespace

Periphery& periphery() { return gPeriphery; }

HDW_EXTCFG* findBoard(i_t address) {
  return findIn(gPeriphery.boards, [address](const HDW_EXTCFG& b) { return b.address == address; });
}
HDW_DIGOUT* findDigOut(i_t signalNr) {
  return findIn(gPeriphery.digOuts, [signalNr](const HDW_DIGOUT& d) { return d.DigOutSignalNr == signalNr; });
}
HDW_DIGIN* findDigIn(i_t signalNr) {
  return findIn(gPeriphery.digIns, [signalNr](const HDW_DIGIN& d) { return d.DigInSignalNr == signalNr; });
}
HDW_ANALOG* findAnalog(i_t signalNr) {
  return findIn(gPeriphery.analogs, [signalNr](const HDW_ANALOG& a) { return a.AnalogSignalNr == signalNr; });
}

// Leaves a trace of the last bus operation for ReadExtBrdState; the marker is dropped when there
// is no record to hold it.
void storeExtBrdState(i_t marker) {
  if (gPeriphery.extBrd != nullptr) gPeriphery.extBrd->DebugExtBrdState = marker;
}

// Reads an address from the bus once and answers later calls from the stored word, so a change on
// the bus does not show while the entry exists. A good word is masked to 0-65535 and cannot be
// confused with the -1 of a failed read.
i_t readCachedRegister(i_t address) {
  if (HDW_READDIGIN* cached = findIn(gPeriphery.cachedInputs,
                                     [address](const HDW_READDIGIN& r) { return r.BoardAddress == address; })) {
    return cached->StatusInputByte;
  }
  const i_t word = IOCSH_BRIDGE_ReadExtensionBus(address, 0) & 0xFFFF;
  // A failed read is not a reading: caching its 0 would show every input active for the session.
  if (IOCSH_BRIDGE_GetCmdResponse() != 0) return -1;
  gPeriphery.cachedInputs.push_back({address, word});
  return word;
}

}  // namespace hdw

using hdw::periphery;

// Identifies the slots in ascending order, lists each known board with its signals, then adds the
// mainboard signals and publishes the totals. Digital-type boards sit at address 32 + slot, analog
// boards at 64 + slot.
void HDW_EXT_BRG_op_GetExtBoardConfig() {
  hdw::Periphery& p = periphery();
  // A second scan adds its boards and signals behind the first; numbering starts again at 1.
  hdw::Counts n;
  for (i_t slot = 0; slot < hdw::kSlots; ++slot) {
    // Only the low four bits of the identification select the board type.
    const i_t type = IOCSH_BRIDGE_IDRead(hdw::kFirstUnit + slot) & 0x0F;
    switch (type) {
      case SYS_BOARD_TYPE_BASIC_e:
      case SYS_BOARD_TYPE_DIGITAL_e:
        hdw::addDigitalBoard(n, slot + 32, static_cast<SYS_BOARD_TYPE_t>(type), 8, 8);
        break;
      case SYS_BOARD_TYPE_ANALOG_e:
        p.boards.push_back({++n.boards, slot + 64, SYS_BOARD_TYPE_ANALOG_e, 0});
        // Each analog channel has its own address, 8 apart: slot 2, channel 3 gives 2 + 64 + 16 =
        // 82. Channel 1 has the same address as the board.
        for (i_t c = 1; c <= 8; ++c) p.analogs.push_back({++n.analogs, slot + 64 + 8 * (c - 1), c});
        break;
      case SYS_BOARD_TYPE_FERRIMONT_e:
        // The board is listed first, which reads its current output word; the write below then
        // makes that word out of date, so the stored one is set to 0 as well.
        hdw::addDigitalBoard(n, slot + 32, SYS_BOARD_TYPE_FERRIMONT_e, 14, 0);
        IOCSH_BRIDGE_WriteExtensionBus(slot + 32, 0);  // all outputs off
        p.boards.back().statusRead = 0;  // the queue builds its next word from this one
        break;
      case SYS_BOARD_TYPE_EXTBOX_e:
        hdw::addDigitalBoard(n, slot + 32, SYS_BOARD_TYPE_EXTBOX_e, 8, 0);
        break;
      default:
        break;  // empty slot, an unknown type or a failed identification read
    }
  }
  // Signals without an extension board carry address -1. They are added after all slots and so
  // take the highest numbers: with one 8/8 board the outputs are 9 and 10 and the inputs 9 to 11.
  p.digOuts.push_back({++n.outputs, -1, 1, SYS_BOARD_TYPE_NONE_e});
  p.digOuts.push_back({++n.outputs, -1, 2, SYS_BOARD_TYPE_NONE_e});
  for (i_t c = 1; c <= 3; ++c) p.digIns.push_back({++n.inputs, -1, c, SYS_BOARD_TYPE_NONE_e});
  // The totals are those of this scan, not the lengths of the lists, which may also hold entries
  // of an earlier scan.
  if (p.extBrd != nullptr) {
    p.extBrd->TotalDetectedAnalogSignals = n.analogs;
    p.extBrd->TotalDetectedDigOutputs = n.outputs;
    p.extBrd->TotalDetectedDigInputs = n.inputs;
    p.extBrd->TotalDetectedBoards = n.boards;
  }
}

namespace {
// Reads one total through a member pointer. A missing record gives -1, which keeps it apart from a
// scan that found nothing (0).
template <typename F>
i_t total(F field) {
  const HDW_EXTBRD* e = periphery().extBrd;
  return e != nullptr ? e->*field : -1;
}
// Looks a board up by its scan number, whereas hdw::findBoard goes by bus address.
HDW_EXTCFG* boardNr(i_t nr) {
  auto& boards = periphery().boards;
  const auto it = std::find_if(boards.begin(), boards.end(), [nr](const HDW_EXTCFG& b) { return b.BoardNr == nr; });
  return it == boards.end() ? nullptr : &*it;
}
}  // namespace

i_t HDW_EXT_BRG_op_GetTotalBoards() { return total(&HDW_EXTBRD::TotalDetectedBoards); }
i_t HDW_EXT_BRG_op_GetTotalDigOutChan() { return total(&HDW_EXTBRD::TotalDetectedDigOutputs); }
i_t HDW_EXT_BRG_op_GetTotalDigInChan() { return total(&HDW_EXTBRD::TotalDetectedDigInputs); }
i_t HDW_EXT_BRG_op_GetTotalAnalogChan() { return total(&HDW_EXTBRD::TotalDetectedAnalogSignals); }

i_t HDW_EXT_BRG_op_GetBoardAddress(i_t p_BoardNr) {
  const HDW_EXTCFG* b = boardNr(p_BoardNr);
  return b != nullptr ? b->address : -1;
}
SYS_BOARD_TYPE_t HDW_EXT_BRG_op_GetBoardType(i_t p_BoardNr) {
  const HDW_EXTCFG* b = boardNr(p_BoardNr);
  return b != nullptr ? b->boardtype : SYS_BOARD_TYPE_NONE_e;
}
// -1 has two meanings here: the number is unknown, or the signal is one of the two outputs that
// belong to no extension board.
i_t HDW_EXT_BRG_op_GetDigitalAddress(i_t p_DigitalChanNr) {
  const HDW_DIGOUT* d = hdw::findDigOut(p_DigitalChanNr);
  return d != nullptr ? d->address : -1;
}
i_t HDW_EXT_BRG_op_GetDigitalChannel(i_t p_DigitalChanNr) {
  // Stored before the lookup, so the marker changes even when the number is unknown.
  hdw::storeExtBrdState(231);
  const HDW_DIGOUT* d = hdw::findDigOut(p_DigitalChanNr);
  return d != nullptr ? d->channel : -1;
}
i_t HDW_EXT_BRG_op_GetAnalogAddress(i_t p_AnalogChanNr) {
  const HDW_ANALOG* a = hdw::findAnalog(p_AnalogChanNr);
  return a != nullptr ? a->address : -1;
}
i_t HDW_EXT_BRG_op_GetAnalogChannel(i_t p_AnalogChanNr) { return HDW_EXT_BRG_op_GetAnalogAddress(p_AnalogChanNr); }
i_t HDW_EXT_BRG_op_ReadExtBrdState() {
  const HDW_EXTBRD* e = periphery().extBrd;
  return e != nullptr ? e->DebugExtBrdState : 0;
}

// Goes to the bus on each call, unlike readCachedRegister, and returns only the low 8 bits. An
// address outside one byte and a failed read both give 0, the same as a real reading of 0.
i_t HDW_EXT_BRG_op_ReadExtensionBus(i_t p_BoardAddress) {
  hdw::storeExtBrdState(220);
  // The bus address is one byte: a wider number would reach another device.
  if (p_BoardAddress < 0 || p_BoardAddress > 255) return 0;
  const i_t word = IOCSH_BRIDGE_ReadExtensionBus(p_BoardAddress, 0);
  return IOCSH_BRIDGE_GetCmdResponse() == 0 ? word & 0xFF : 0;
}

// Writes only to an address found in the board or analog list; false means nothing was sent. True
// says that the address was known, as the response of the bus is not looked at.
bool HDW_EXT_BRG_op_WriteExtensionBus(i_t p_BoardAddress, i_t p_intvalue) {
  hdw::storeExtBrdState(203);
  HDW_EXTCFG* board = hdw::findBoard(p_BoardAddress);
  // Analog channels 2 to 8 have addresses that no board entry carries, so the signal list has to
  // be searched too.
  const bool analog = std::any_of(periphery().analogs.begin(), periphery().analogs.end(),
                                  [p_BoardAddress](const HDW_ANALOG& a) { return a.address == p_BoardAddress; });
  if (board == nullptr && !analog) return false;
  IOCSH_BRIDGE_WriteExtensionBus(p_BoardAddress, p_intvalue);
  // Keeps the stored output word in step with the bus, because later output words are built from
  // it.
  if (board != nullptr) board->statusRead = p_intvalue;
  return true;
}

// The HDW_BRIDGE names forward unchanged to the HDW_EXT_BRG operations, so behaviour is changed
// there and not here.
void HDW_BRIDGE_GetExtBoardConfig() { HDW_EXT_BRG_op_GetExtBoardConfig(); }
i_t HDW_BRIDGE_GetTotalBoards() { return HDW_EXT_BRG_op_GetTotalBoards(); }
i_t HDW_BRIDGE_GetTotalDigOutChan() { return HDW_EXT_BRG_op_GetTotalDigOutChan(); }
i_t HDW_BRIDGE_GetTotalDigInChan() { return HDW_EXT_BRG_op_GetTotalDigInChan(); }
i_t HDW_BRIDGE_GetTotalAnalogChan() { return HDW_EXT_BRG_op_GetTotalAnalogChan(); }
i_t HDW_BRIDGE_GetBoardAddress(i_t p_BoardNr) { return HDW_EXT_BRG_op_GetBoardAddress(p_BoardNr); }
SYS_BOARD_TYPE_t HDW_BRIDGE_GetBoardType(i_t p_BoardNr) { return HDW_EXT_BRG_op_GetBoardType(p_BoardNr); }
i_t HDW_BRIDGE_GetDigitalAddress(i_t p_DigitalChanNr) { return HDW_EXT_BRG_op_GetDigitalAddress(p_DigitalChanNr); }
i_t HDW_BRIDGE_GetDigitalChannel(i_t p_DigitalChanNr) { return HDW_EXT_BRG_op_GetDigitalChannel(p_DigitalChanNr); }
i_t HDW_BRIDGE_GetAnalogAddress(i_t p_AnalogChanNr) { return HDW_EXT_BRG_op_GetAnalogAddress(p_AnalogChanNr); }
i_t HDW_BRIDGE_GetAnalogChannel(i_t p_AnalogChanNr) { return HDW_EXT_BRG_op_GetAnalogChannel(p_AnalogChanNr); }
i_t HDW_BRIDGE_ReadExtBrdState() { return HDW_EXT_BRG_op_ReadExtBrdState(); }
i_t HDW_BRIDGE_ReadExtensionBus(i_t p_BoardAddress) { return HDW_EXT_BRG_op_ReadExtensionBus(p_BoardAddress); }
bool HDW_BRIDGE_WriteExtensionBus(i_t p_BoardAddress, i_t p_intvalue) {
  return HDW_EXT_BRG_op_WriteExtensionBus(p_BoardAddress, p_intvalue);
}
