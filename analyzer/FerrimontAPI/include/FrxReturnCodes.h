#pragma once
// Return codes of the customer archive. Platform codes are passed on unchanged beside these.
#include <cstdint>

enum FrxReturnCode : std::uint32_t {
  FRX_OK = 0,
  FRX_ERR_NO_DESCRIPTOR = 614401,      // no file descriptor; unknown unit; history record missing
  FRX_ERR_NOT_OPEN = 614402,           // file not open; temporary file not opened; header record length 0
  FRX_ERR_RECORD_NUMBER = 614403,      // record number 0 or above the ring size
  FRX_ERR_SHORT_READ = 614404,         // fewer bytes read than one record
  FRX_ERR_SHORT_WRITE = 614405,        // fewer bytes written than one record or the header
  FRX_ERR_STREAM = 614406,             // stream number out of range
  FRX_ERR_CAL_STREAM = 614407,         // calibration stream outside 1..2
  FRX_ERR_ARGUMENT = 614409,           // argument missing, or static data not set up
  FRX_ERR_PERIOD = 614411,             // period outside 0..2
  FRX_ERR_VALUE_TYPE = 614412,         // value type outside 0..2
  FRX_ERR_ANALYSIS_BUFFER_FULL = 614413,
  FRX_ERR_ITEM = 614414,               // unknown item number
  FRX_ERR_PARAMETER_BUFFER_FULL = 614415,
  FRX_ERR_COPY_KIND = 614416,          // unknown kind of chromatogram copy
  FRX_ERR_COMPONENT = 614417,          // component number outside 1..19
  FRX_ERR_HEADER = 614420,             // header missing, file shorter than its header, checksum wrong
  FRX_ERR_HEADER_FORMAT = 614421,      // header version or record length differs
};
