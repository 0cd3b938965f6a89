#pragma once
// The archive's packed local date-time (7 bytes on disk: u16 year, month, day, hour, minute, second)
// and its helpers. Arithmetic goes through seconds since 2000-01-01 00:00:00 local time.
#include <cstdint>
#include <functional>

struct xDate {
  std::uint16_t usYear;
  std::uint8_t ucMonth;
  std::uint8_t ucDay;
};

struct xTime {
  std::uint8_t ucHour;
  std::uint8_t ucMinute;
  std::uint8_t ucSecond;
};

struct xDateTime {
  xDate _Date;
  xTime _Time;
};

constexpr std::uint32_t kFrxDateTimeSize = 7;

// Units of AddDateTime.
enum FrxTimeUnit : int { FRX_SECONDS = 0, FRX_MINUTES = 1, FRX_HOURS = 2, FRX_DAYS = 3, FRX_MONTHS = 4, FRX_YEARS = 5 };

// Current local date and time; the platform clock's status (0, or 1 when it cannot be read).
std::uint32_t GetDateTime(xDateTime* dt);
// -1, 0 or 1 by year, month, day, hour, minute, second.
int CompareDateTime(const xDateTime* a, const xDateTime* b);
int CompareTime(const xTime* a, const xTime* b);
// Seconds from a to b.
std::int32_t DiffDateTime(const xDateTime* a, const xDateTime* b);
void CopyDateTime(xDateTime* to, const xDateTime* from);
void CopyDate(xDate* to, const xDate* from);
void CopyTime(xTime* to, const xTime* from);
// Adds units of unitType (FrxTimeUnit); 614401 and dt unchanged for another type.
std::uint32_t AddDateTime(xDateTime* dt, std::int32_t units, int unitType);

namespace frx {

// Little-endian encoding of the 7 bytes.
void encodeDateTime(const xDateTime& dt, std::uint8_t* out);
xDateTime decodeDateTime(const std::uint8_t* in);

// The clock GetDateTime reads; tests put a fixed or stepping clock here. An empty function restores
// the platform clock. The function returns false when the time cannot be read.
using Clock = std::function<bool(xDateTime&)>;
void setClock(Clock clock);

}  // namespace frx
