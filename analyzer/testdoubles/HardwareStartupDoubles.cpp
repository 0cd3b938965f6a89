// The hardware domain's start-up and periodic-data entries; AnalyzerCore links the hardware
// stand-in in their place until the hardware domain exists.
#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::note;

bool HDW_BRIDGE_GetIocErrorOnStartup() { return answer<bool>(__func__, 0); }
void HDW_BRIDGE_InitDomain() { note(__func__); }
void HDW_BRIDGE_ReceivePeriodicData(int p_ADCdata, int p_ADCid, bool p_Bit0, bool p_Bit1, bool p_Bit2, bool p_Bit3,
                                    bool p_Bit4, bool p_Bit5, bool p_Bit6, bool p_BitSelect, int p_Det1data,
                                    int p_Det1range, int p_Det2data, int p_Det2range, int p_Det3data,
                                    int p_Det3range, int p_Det4data, int p_Det4range) {
  note(__func__, p_ADCdata, p_ADCid, p_Bit0, p_Bit1, p_Bit2, p_Bit3, p_Bit4, p_Bit5, p_Bit6, p_BitSelect, p_Det1data,
       p_Det1range, p_Det2data, p_Det2range, p_Det3data, p_Det3range, p_Det4data, p_Det4range);
}
