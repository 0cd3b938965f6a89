"""Outside references for the integration benchmark: scipy.signal.find_peaks, peak_widths and a
trapezoid area of every peak between its width bounds, on the raw signal; and the like-for-like one,
which first smooths the signal as the integrator does (a periodic Daubechies wavelet of 20
coefficients, PyWavelets' "db10", the noise from the finest details' median, firm shrinkage with the
integrator's thresholds) and then finds, measures and integrates the peaks of the smoothed signal.

Usage: python3 scipy_integrate_reference.py SIGNAL_FILE PROMINENCE DELTA_TIME [REPEATS]
SIGNAL_FILE holds float64 samples in native byte order. Prints "cpu_ms=<median CPU time per call>
peaks=<count>", then " smoothed_cpu_ms=<...> smoothed_peaks=<count>" when PyWavelets is installed
(Debian's python3-pywt); "unavailable" when scipy is not installed.
"""
import statistics
import sys
import time
import warnings

try:
    import numpy as np
    from scipy.signal import find_peaks, peak_widths
except ImportError:
    print("unavailable")
    sys.exit(0)

trapezoid = getattr(np, "trapezoid", None) or np.trapz

signal = np.fromfile(sys.argv[1], dtype=np.float64)
prominence = float(sys.argv[2])
dt = float(sys.argv[3])
repeats = int(sys.argv[4]) if len(sys.argv) > 4 else 15


def integrate():
    peaks, _ = find_peaks(signal, prominence=prominence)
    _, _, left, right = peak_widths(signal, peaks, rel_height=1.0)
    areas = [trapezoid(signal[int(lo):int(np.ceil(hi)) + 1], dx=dt) for lo, hi in zip(left, right)]
    return peaks, areas


# Firm-shrinkage thresholds (in noise units) by the padded length's power of two, 6 or less to 16 or more.
THRESHOLDS = [(1.678, 8.004), (1.893, 7.98), (2.116, 7.549), (2.331, 7.259), (2.538, 7.069), (2.737, 6.939),
              (2.93, 6.848), (3.116, 6.799), (3.296, 6.76), (3.471, 6.748), (3.64, 6.748)]


def smoothed_integrate(pywt):
    n = len(signal)
    k = max(1, int(np.ceil(np.log2(n))))
    padded = np.zeros(1 << k)
    padded[:n] = signal
    level = max(1, k - 1)  # down to a smooth part of length 2, as the integrator's steps of 4 and more
    with warnings.catch_warnings():  # levels shorter than the filter wrap round, as the integrator's do
        warnings.simplefilter("ignore")
        coeffs = pywt.wavedec(padded, "db10", mode="periodization", level=level)
    sigma = np.median(np.abs(coeffs[-1][: n // 2])) / 0.6745
    if sigma > 1e-5:
        low, high = THRESHOLDS[min(max(k, 6), 16) - 6]
        coeffs = [pywt.threshold_firm(c, low * sigma, high * sigma) for c in coeffs]
    smooth = pywt.waverec(coeffs, "db10", mode="periodization")[:n]
    peaks, _ = find_peaks(smooth, prominence=prominence)
    _, _, left, right = peak_widths(smooth, peaks, rel_height=1.0)
    areas = [trapezoid(smooth[int(lo):int(np.ceil(hi)) + 1], dx=dt) for lo, hi in zip(left, right)]
    return peaks, areas


def median_ms(call):
    times = []
    for _ in range(repeats):
        start = time.process_time()
        call()
        times.append(time.process_time() - start)
    return statistics.median(times) * 1000.0


line = f"cpu_ms={median_ms(integrate):.4f} peaks={len(integrate()[0])}"
try:
    import pywt
except ImportError:
    pywt = None
if pywt is not None:
    found = len(smoothed_integrate(pywt)[0])
    line += f" smoothed_cpu_ms={median_ms(lambda: smoothed_integrate(pywt)):.4f} smoothed_peaks={found}"
print(line)
