#pragma once
// Wavelet smoothing: periodic Daubechies transform, firm shrinkage of the coefficients against a noise
// level estimated from the finest details, inverse transform.
#include "IntegratorRecords.h"

#include <cstdint>
#include <vector>

// The orthonormal Daubechies filter with 4, 12 or 20 coefficients and one transform step on it.
class Wavefilt {
 public:
  explicit Wavefilt(int n);

  // One step of the periodic transform on positions 1..n of a (n a power of two, 2 or more):
  // isign >= 0 forward (smooth half first, details after), isign < 0 inverse.
  // With `from`, a forward step takes its input from from[0..fromSize-1] padded with zeros to n
  // instead of a's positions 1..n, and writes a's positions 1..n as the step on a would.
  void pwt(double* a, unsigned long n, int isign, const double* from = nullptr, unsigned long fromSize = 0);
  // The inverse step from its smooth half lo[0..n/2-1] and detail half hi[0..n/2-1] into out[1..n].
  void inverseInto(const double* lo, const double* hi, unsigned long n, double* out) const;

  uint32_t ncof;
  uint32_t ioff, joff;     // -(ncof/2) in unsigned form, as the index arithmetic wraps
  std::vector<double> cc;  // coefficients c1..cn at positions 1..n
  std::vector<double> cr;  // mirror: position n+1-k holds (-1)^k * ck
  std::vector<double> wksp, pong;  // step outputs; the inverse transform goes back and forth between them
  std::vector<double> evens, odds;  // the input of a forward step split by the parity of its positions
};

// The full multi-level transform of positions 1..C of a (C a power of two, 2 or more): forward for
// isign >= 0 (down to length 4, or the single step of length 2 when C is 2), inverse for isign < 0.
void WaveletTransform(Wavefilt& filter, double* a, unsigned long C, int isign);

// The forward transform of signal[0..size-1] padded with zeros to C, into positions 1..C of a, as
// WaveletTransform on a holding the padded signal gives it.
void WaveletForwardFrom(Wavefilt& filter, const double* signal, unsigned long size, double* a, unsigned long C);

// The inverse transform of positions 1..C of a, left in one of the filter's step buffers: the result's
// positions 1..C at [0..C-1] of the pointer returned, good until the filter is used again. a keeps
// its details.
const double* WaveletInverse(Wavefilt& filter, double* a, unsigned long C);

// Firm shrinkage: 0 up to L1, unchanged beyond L2, linear in between.
double semisoftshrink(double L1, double L2, double x);

// log2 of the padded length: the smallest power of two, at least 2, not below SignalSize.
int WaveletPaddedLog2(int SignalSize);

// Shrinkage thresholds for a padded length of 2^k samples.
void WaveletShrinkThresholds(int k, double& L1, double& L2);

// Smooths SignalSize samples into SignalSmooth and returns the noise standard deviation estimate
// (scaled by ThresFactor when it is above 0) in NoiseStdDev.
void SmoothWithWaveletsProc(const INT_FLOAT* Signal, int SignalSize, INT_FLOAT* SignalSmooth, INT_FLOAT ThresFactor,
                            INT_FLOAT& NoiseStdDev);
