// The 20-byte labels of the alarm table entries, by the entry's parameter type and component.
#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstring>

#include "ApplicationServices.h"
#include "FrxConfigData.h"
#include "FrxDataLock.h"
#include "FrxReturnCodes.h"

namespace {

// Texts of the types whose components are listed; index 0 is unused.
const char* const kSampleResults[] = {nullptr, "SumESTD", "SumEstimates", "BridgeCompFactor"};
const char* const kVerification[] = {nullptr, "VerfFail", "StreamFail", "UnknownPksDetect", "CalibAlarm"};
// The position in each list is the component number, so an entry inserted in the middle would
// shift the labels of all that follow.
const char* const kIsoGost[] = {nullptr, "Compress.", "MolarMass", "MolMassRatio", "WobbeSup",
                                "Hs",    "Hi",        "AbsDens",   "RelDens"};
const char* const kAstmGpa[] = {nullptr, "Compress.", "MolarMass", "MolMassRatio", "Wobbe",   "Hvact", "Hvdry",
                                "Hvwet", "S.G.",      "Denslbft3", "SpecVol",      "HvactMJm3", "Zair"};
// The line feeds are part of the stored labels.
const char* const kGcStatus[] = {nullptr, "InstError\n", "Pcab\n", "Pamb\n"};

// Clears the whole field and copies at most one byte less than its size, so the label always ends
// in a zero and carries no remains of a longer one.
void setText(char* label, const char* text) {
  std::memset(label, 0, kAlarmLabelSize);
  std::memcpy(label, text, strnlen(text, kAlarmLabelSize - 1));
}

// Formatted, then cut to the field like every other text.
void setNumbered(char* label, const char* format, long n) {
  // Larger than the label, so the number is formatted in full before setText cuts it.
  // "SampAnalogInput#" already takes 16 of the 19 usable characters.
  char text[40];
  std::snprintf(text, sizeof text, format, n);
  setText(label, text);
}

template <std::size_t N>
void setListed(const char* const (&texts)[N], int c, char* label) {
  // N counts the unused index 0, so a list of five entries accepts 1 to 4. Any other number leaves
  // the label as the caller passed it.
  if (c >= 1 && static_cast<std::size_t>(c) < N) setText(label, texts[c]);
}

}  // namespace

// Fetches the peak name character by character, counted from 1, and stops at the first value that
// is no single byte. A name filling the whole field has no terminating zero, so readers must go by
// the field size. The caller holds the data lock.
void getAlarmApplicationComponentLabel(int c, char* label) {
  std::memset(label, 0, kAlarmLabelSize);
  for (int i = 0; i < static_cast<int>(kAlarmLabelSize); ++i) {
    const int ch = ANYAPP_BRIDGE_ReadNormPeakName(i + 1, c);
    if (ch <= 0 || ch > 0xff) break;
    label[i] = static_cast<char>(ch);
  }
}

// Group numbers restart at 1 in each range: 7 gives "TotESTDgroup#4" and 17 gives
// "TotNormgroup#4". Numbers 1 to 3 come from the list.
void getAlarmSampleResultsLabel(int c, char* label) {
  if (c >= 4 && c <= 13)
    setNumbered(label, "TotESTDgroup#%ld", c - 3);
  else if (c >= 14 && c <= 23)
    setNumbered(label, "TotNormgroup#%ld", c - 13);
  else if (c == 24)
    setText(label, "TotPksDetected");
  else
    setListed(kSampleResults, c, label);
}

void getAlarmVerificationLabel(int c, char* label) { setListed(kVerification, c, label); }
void getAlarmAnalogInputLabel(int c, char* label) { setNumbered(label, "SampAnalogInput#%ld", c); }
void getAlarmISOGOSTLabel(int c, char* label) { setListed(kIsoGost, c, label); }
void getAlarmASTMGPALabel(int c, char* label) { setListed(kAstmGpa, c, label); }
void getAlarmGCStatusLabel(int c, char* label) { setListed(kGcStatus, c, label); }
void getAlarmDigitalInputLabel(int c, char* label) { setNumbered(label, "DigIn#%ld", c); }
void getAlarmAnyAlarmLabel(int, char* label) { setText(label, "AnyAlarm"); }
void getAlarmStartRunErrorLabel(int, char* label) { setText(label, "StartRunFail"); }

// Reads the entry's type and component and builds the text in one hold of the data lock, so the
// parts of a label cannot come from different table states. A label that comes out empty still
// returns 0.
std::uint32_t getAlarmLabel(int index, char* label) {
  if (label == nullptr) return FRX_ERR_ARGUMENT;
  int type = 0;
  // Remembered here so that the warning is written after the data lock is given back.
  bool known = true;
  const bool locked = frx::withDataLock([&] {
    type = ANYAPP_BRIDGE_ReadAlarmParamType(index);
    const int c = ANYAPP_BRIDGE_ReadAlarmCompID(index);
    // An entry without a component or type is an unused one: its label is empty and no warning
    // follows.
    if (c == -1 || type < 1) {
      std::memset(label, 0, kAlarmLabelSize);
      return;
    }
    switch (type) {
      case 1:
      case 2: getAlarmApplicationComponentLabel(c, label); break;
      case 3: getAlarmSampleResultsLabel(c, label); break;
      case 4: getAlarmVerificationLabel(c, label); break;
      case 5: getAlarmAnalogInputLabel(c, label); break;
      case 6: getAlarmISOGOSTLabel(c, label); break;
      case 7: getAlarmASTMGPALabel(c, label); break;
      case 8: getAlarmGCStatusLabel(c, label); break;
      case 9: getAlarmDigitalInputLabel(c, label); break;
      case 10: getAlarmAnyAlarmLabel(c, label); break;
      case 12: getAlarmStartRunErrorLabel(c, label); break;
      // Type 11 ends up here too and is reported as unknown.
      default:
        known = false;
        std::memset(label, 0, kAlarmLabelSize);
    }
  });
  // Without the lock the lambda did not run and the label still holds the caller's bytes.
  if (!locked) std::memset(label, 0, kAlarmLabelSize);
  if (!known) ACE_ERROR((LM_WARNING, "getAlarmLabel: Unknown lParamtype[%d]\n", type));
  return 0;
}

// The caller provides room for 38 labels; entry 3 starts two label sizes into the table. Each
// label takes the data lock separately, so the table as a whole is not one snapshot.
void BuildComponentList(std::uint8_t* alarmTable) {
  for (int n = 1; n <= 38; ++n) getAlarmLabel(n, reinterpret_cast<char*>(alarmTable + (n - 1) * kAlarmLabelSize));
}
