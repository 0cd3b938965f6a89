#pragma once
// printf-style appending to a growing text: a row is never cut, whatever its length.
#include <locale.h>

#include <string>

void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The report is read by programs that expect a decimal point: the numbers are formatted in the C
// locale, whatever locale the process runs in.
class CNumbers {
 public:
  CNumbers() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    previous_ = c != static_cast<locale_t>(nullptr) ? uselocale(c) : static_cast<locale_t>(nullptr);
  }
  ~CNumbers() {
    if (previous_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;
 private:
  locale_t previous_;
};
