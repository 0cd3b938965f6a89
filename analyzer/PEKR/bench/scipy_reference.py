"""Outside reference for the detection benchmark: scipy.signal.find_peaks plus peak_widths.

Usage: python3 scipy_reference.py SIGNAL_FILE PROMINENCE
SIGNAL_FILE holds float64 samples in native byte order. Prints "ms=<best time per call> peaks=<count>",
or "unavailable" when scipy is not installed.
"""
import sys
import timeit

try:
    import numpy as np
    from scipy.signal import find_peaks, peak_widths
except ImportError:
    print("unavailable")
    sys.exit(0)

signal = np.fromfile(sys.argv[1], dtype=np.float64)
prominence = float(sys.argv[2])


def detect():
    peaks, _ = find_peaks(signal, prominence=prominence)
    peak_widths(signal, peaks, rel_height=1.0)
    return peaks


count = len(detect())
best = min(timeit.repeat(detect, number=5, repeat=5)) / 5
print(f"ms={best * 1000.0:.4f} peaks={count}")
