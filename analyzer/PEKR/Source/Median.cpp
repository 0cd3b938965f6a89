#include "Median.h"

#include <utility>

double ComputeMedian(INT_FLOAT* a, int n) {
  if (a == nullptr || n <= 0) return 0.0;
  const int k = n / 2;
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
