#pragma once
// The local-interface domain (model domain 2): the LCD panel's settings and its display rows.
// No class has a state machine; the records live in the runtime's instance pools like every domain's.
#include "Escher.h"
#include "SYS_Enums.h"

enum : Escher_ClassNumber_t {
  LUI_LCD_CLASS_NUMBER = 0,
  LUI_LCDITEM_CLASS_NUMBER = 1,
  LUI_MAX_CLASS_NUMBERS = 2,
  LUI_STATE_MODELS = 0,
};

constexpr i_t LUI_MAX_ROWS = 30;
constexpr i_t LUI_MAX_LINE = 4;  // display lines 1-4; 0 keeps a row off the panel
constexpr i_t LUI_VALUE_INTEGER = 0;
constexpr i_t LUI_VALUE_REAL = 1;
constexpr i_t LUI_MIN_LEVEL = 0;  // contrast and back light, in percent
constexpr i_t LUI_MAX_LEVEL = 100;

// The panel's settings: one instance.
struct LUI_LCD : Escher_InstanceBase_t {
  i_t Contrast;
  i_t BackLight;
  i_t RefreshTime;  // seconds
  i_t TotalRecords;
};

// One display row (1-30).
struct LUI_LCDITEM : Escher_InstanceBase_t {
  i_t Row;
  i_t ParamID;
  i_t ChannelNr;
  i_t PeakNr;
  i_t Line;
  i_t ValueType;
};

void LUI_RegisterDomain();
void LUI_execute_initialization();
LUI_LCD* LUI_settings();
LUI_LCDITEM* LUI_findItem(i_t row);
