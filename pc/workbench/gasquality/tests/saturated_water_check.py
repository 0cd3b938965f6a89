"""The saturated-water constants of the reference lists against the IAPWS-97 steam tables: the mole
per cent of water in gas saturated at 101.325 kPa, 100 * p_sat(T) / 101.325 kPa, to 2 decimals."""
import argparse
import subprocess
import sys

from iapws.iapws97 import _PSat_T


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    args = parser.parse_args()
    rows = subprocess.run([args.dump], check=True, capture_output=True, text=True).stdout.split("\n")
    rows = [r.split() for r in rows if r.strip()]
    if len(rows) != 7:
        sys.exit(f"expected 7 reference entries, got {len(rows)}")
    bad = 0
    for method, kelvin, water in rows:
        want = round(100 * _PSat_T(float(kelvin)) * 1000 / 101.325, 2)
        if abs(float(water) - want) > 1e-9:
            print(f"method {method} at {kelvin} K: {water}, steam tables {want}")
            bad += 1
    print(f"{len(rows) - bad} passed, {bad} failed")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
