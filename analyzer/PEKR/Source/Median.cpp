#include "Median.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Wirth's selection: the reference for every input, NaN and signed zeros included.
double selectByPartition(INT_FLOAT* a, int n, int k) {
  int l = 0;
  int m = n - 1;
  while (l < m) {
    const INT_FLOAT x = a[k];
    int i = l;
    int j = m;
    do {
      while (a[i] < x) ++i;
      while (x < a[j]) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j < k) l = i;
    if (k < i) m = j;
  }
  return a[k];
}

uint64_t bitsOf(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// For doubles with the sign bit clear and no NaN, the bit patterns sort as the values do and equal
// values have equal bits, so the element of rank k is found digit by digit on the patterns: one
// count per 11-bit digit, then only the values sharing the chosen digits go on. The survivors are
// gathered at the front of a.
double selectByDigits(INT_FLOAT* a, int n, int k) {
  uint32_t counts[2048];
  // Many values: four tallies taken in turns, added up after (neighbouring values often share a digit,
  // and one tally would wait on its own last increment). Kept per thread: they are large for a stack.
  thread_local uint32_t tallies[4][2048];
  int live = n;
  // The last digit overlaps the one before it; the survivors share those bits, so no harm.
  for (const int shift : {53, 42, 31, 20, 9, 0}) {
    int i = 0;
    if (live >= 8192) {
      std::memset(tallies, 0, sizeof tallies);
      for (; i + 4 <= live; i += 4) {
        ++tallies[0][(bitsOf(a[i]) >> shift) & 2047u];
        ++tallies[1][(bitsOf(a[i + 1]) >> shift) & 2047u];
        ++tallies[2][(bitsOf(a[i + 2]) >> shift) & 2047u];
        ++tallies[3][(bitsOf(a[i + 3]) >> shift) & 2047u];
      }
      for (int d = 0; d < 2048; ++d) counts[d] = tallies[0][d] + tallies[1][d] + tallies[2][d] + tallies[3][d];
    } else {
      std::memset(counts, 0, sizeof counts);
    }
    for (; i < live; ++i) ++counts[(bitsOf(a[i]) >> shift) & 2047u];
    uint32_t below = 0;
    uint32_t digit = 0;
    while (below + counts[digit] <= static_cast<uint32_t>(k)) below += counts[digit++];
    k -= static_cast<int>(below);
    if (counts[digit] == static_cast<uint32_t>(live)) continue;  // every value has this digit: all stay
    int kept = 0;
    for (int i = 0; i < live; ++i) {  // without a branch: which values survive is unpredictable
      const double v = a[i];
      a[kept] = v;
      kept += ((bitsOf(v) >> shift) & 2047u) == digit ? 1 : 0;
    }
    live = kept;
    if (live == 1) return a[0];
  }
  return a[k];
}

}  // namespace

double ComputeMedian(INT_FLOAT* a, int n) {
  if (a == nullptr || n <= 0) return 0.0;
  const int k = n / 2;
  bool plain = true;
  for (int i = 0; i < n; ++i) plain &= bitsOf(a[i]) <= 0x7ff0000000000000u;  // sign clear, not NaN
  return plain ? selectByDigits(a, n, k) : selectByPartition(a, n, k);
}
