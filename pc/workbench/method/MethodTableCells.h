#pragma once
// How the method tables read and show their numeric cells: "." and "," are both the decimal
// separator (never a group separator), singles shown with up to 7 significant digits and doubles
// with up to 15, in the user's number format; and the key classes of their text boxes.
#include "GenericNumber.h"
#include "PeakTable.h"

#include <cstdint>
#include <string>

namespace workbench::method {

// The cell's number for the Generic converters: the whole text as a number when it is one (either
// separator), else its leading number; 0 for text that is no number or not finite.
WorkbenchGeneric::CellValue NumericCell(const std::string& text);
// A converter's double result as a single; beyond the single range 0.
float ToSingleField(double value);

// A peak's amount of calibration level 1 to 7; any other level is the field-calibration level (Rw).
double LevelAmount(const CMethPeakTableRecord& r, std::int32_t level);
void SetLevelAmount(CMethPeakTableRecord& r, std::int32_t level, double v);

// The signed number keys (grid::SignedKey) and an upper-case "E".
bool ExponentKey(char key);

}  // namespace workbench::method
