#pragma once
// The key filters of the grids' number columns and text boxes: which typed keys reach the cell.
// Both decimal separators pass, since the value is read in the user's locale.

namespace workbench::grid {

// Digits, ".", "," and Backspace.
inline bool UnsignedKey(char key) { return (key >= '0' && key <= '9') || key == '.' || key == ',' || key == '\b'; }
// The same and "-".
inline bool SignedKey(char key) { return UnsignedKey(key) || key == '-'; }

}  // namespace workbench::grid
