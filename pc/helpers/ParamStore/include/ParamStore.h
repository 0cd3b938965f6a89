#pragma once
// libParamStore: named numeric values in memory that every process of the user shares, each with a
// trigger bit per reader (0 to 7) that tells the reader the value is new. Plain C exports, loadable
// by file name.
#include <cstdint>
#include <string>

extern "C" {

// 0 stored; -1 table outside 0-3; -2 index outside 0-1999. Names longer than 24 are cut to 24.
int32_t StoreParam(int32_t table, int32_t index, const char* name, double value);
// 0 when the reader's bit was set (a new value), 1 when not; -1; -2; -3 for a reader outside 0-7 and
// 128-135 (128 + n reads through bit n without clearing it).
int32_t GetParamVal(int32_t table, int32_t index, double* value, int32_t reader);
// As GetParamVal for the first record of the table with that name; -1; -4 no such name; -3.
int32_t FindParamVal(int32_t table, const char* name, double* value, int32_t reader);
int32_t GetParamName(int32_t table, int32_t index, std::string& name);
// Copies the name with its end mark (at most 25 bytes).
int32_t GetVBParamName(int32_t table, int32_t index, char* name);
// 1 when the reader's bit (0-7) is set, 0 when not; -1; -2; -3.
int32_t GetTrigger(int32_t table, int32_t index, int32_t reader);
int32_t GetTriggerByte(int32_t table, int32_t index);
// Lines "prefix\tname\tvalue[\ttrigger]\n" for first <= index < last; mode <= 0 starts the file
// anew, else appends; mode 2 adds the trigger byte. 0; -1; -2 bad range; -5 file not opened.
int32_t ExportParamRange(int32_t table, int32_t first, int32_t last, const char* path, const char* prefix,
                         int32_t mode);
int32_t GetDLLVersion();

}  // extern "C"

// Every export gives this when the shared memory could not be mapped.
constexpr int32_t kParamStoreUnavailable = -6;
