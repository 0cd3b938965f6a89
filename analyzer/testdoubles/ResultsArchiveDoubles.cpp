// The customer archive, recorded.
#include "Answer.h"
#include "ResultsArchiveServices.h"

using doubles::note;

// Weak: a test that links the real archive gets the archive's queue instead.
__attribute__((weak)) std::uint32_t AddNewGenParamChangeRecToBuffer(unsigned long method, unsigned long channel, unsigned long step,
                                              unsigned long parameter, double oldReal, long oldInteger,
                                              double newReal, long newInteger) {
  note(__func__, method, channel, step, parameter, oldReal, oldInteger, newReal, newInteger);
  return 0;
}
