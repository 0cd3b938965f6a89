"""Outside reference for the integration benchmark: scipy.signal.find_peaks, peak_widths and a
trapezoid area of every peak between its width bounds.

Usage: python3 scipy_integrate_reference.py SIGNAL_FILE PROMINENCE DELTA_TIME [REPEATS]
SIGNAL_FILE holds float64 samples in native byte order. Prints "cpu_ms=<median CPU time per call>
peaks=<count>", or "unavailable" when scipy is not installed.
"""
import statistics
import sys
import time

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


count = len(integrate()[0])
times = []
for _ in range(repeats):
    start = time.process_time()
    integrate()
    times.append(time.process_time() - start)
print(f"cpu_ms={statistics.median(times) * 1000.0:.4f} peaks={count}")
