// The IO-controller link's functions; AnalyzerCore links the real link (Ioc) in their place.
#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::note;

unsigned long iocHoldReset() { return answer<unsigned long>(__func__, 0); }
// The casts hand the fields over as numbers: std::uint8_t is normally a character type, which a
// stream would print as a character.
unsigned long iocDiscreteWrite(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t discreteData) {
  return answer<unsigned long>(__func__, 0, static_cast<int>(blockId), static_cast<int>(chanMask),
                               static_cast<int>(discreteData));
}
unsigned long iocPeriodicRestart() { return answer<unsigned long>(__func__, 0); }
unsigned long iocPeriodicStop() { return answer<unsigned long>(__func__, 0); }
void iocCommReset() { note(__func__); }
// Not even noted, so a test cannot see that it was called.
void iocPaceReceive(unsigned) {}
unsigned long iocReset() { return answer<unsigned long>(__func__, 0); }
