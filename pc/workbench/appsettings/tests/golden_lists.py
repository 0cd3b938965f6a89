"""The golden-list check shared by the catalogue scripts: runs a dump program and compares its
lines with the golden list, printing a unified diff of the first 40 lines that differ."""
import difflib
import subprocess


def matches(label, argv, want):
    run = subprocess.run(argv, capture_output=True, text=True, timeout=30)
    got = run.stdout.splitlines()
    if run.returncode != 0 or got != want:
        print(f"FAIL {label} (exit {run.returncode}) {run.stderr.strip()}")
        print("\n".join(list(difflib.unified_diff(want, got, "golden", "catalogue", lineterm=""))[:40]))
        return False
    print(f"ok   {label}: {len(got)} entries")
    return True
