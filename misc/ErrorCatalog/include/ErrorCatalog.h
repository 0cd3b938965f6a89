#pragma once
// The readable text of an instrument error code (class x 10000 + channel x 1000 + number), e.g.
// "Recoverable error 11005 'TCD calibrating' on channel 1  ". Pure and reentrant: no state, no files.
#include <cstddef>

// Longest text of any 32-bit code plus its NUL.
constexpr std::size_t ERROR_CATALOG_TEXT_SIZE = 90;

// Writes the text of `code` into `text`, which must hold ERROR_CATALOG_TEXT_SIZE characters;
// at most that many bytes are written. A null `text` is ignored.
void getErrorCatalog(int code, char* text);

// The same into a buffer of `size` bytes: the text is cut to fit and always ends with a NUL
// (nothing is written when `size` is 0).
void getErrorCatalog(int code, char* text, std::size_t size);
