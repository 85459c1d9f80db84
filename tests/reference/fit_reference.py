#!/usr/bin/python3
"""The fit's estimates against an independent reference: SciPy's lognorm log-likelihood
(Debian's python3-scipy). For made-up samples of known parameters (Python's own random
stream, fixed seed), samplegen --fit gives shift, mu and sigma; the log-likelihood of
scipy.stats.lognorm(s=sigma, loc=shift, scale=exp(mu)) at them must be at least as high
as on a grid around them (a local maximum in all three parameters), and the Shapiro-Wilk
p-value must agree with scipy.stats.shapiro's.

  fit_reference.py [EMULATOR...] SAMPLEGEN          # the check; exit 1 on a failure
  fit_reference.py --table [EMULATOR...] SAMPLEGEN  # also SciPy's own lognorm.fit, for docs/fit.md
"""
import math
import os
import random
import subprocess
import sys
import tempfile

import numpy as np
from scipy import stats

CASES = [  # name, n, mu, sigma, shift
    ("near", 200, 3.0, 0.5, 20.0),
    ("far", 500, 4.0, 0.3, 100.0),
    ("wide", 1000, 2.5, 0.9, 5.0),
    ("small", 40, 3.5, 0.4, 30.0),
]


def loglik(x, mu, sigma, shift):
    return float(np.sum(stats.lognorm.logpdf(x, s=sigma, loc=shift, scale=math.exp(mu))))


def main():
    args = sys.argv[1:]
    table = False
    if args and args[0] == "--table":
        table, args = True, args[1:]
    rng = random.Random(30)
    samples = {}
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "observed.csv")
        with open(path, "w") as f:
            f.write("type,duration\n")
            for name, n, mu, sigma, shift in CASES:
                samples[name] = [round(shift + math.exp(rng.gauss(mu, sigma)), 3) for _ in range(n)]
                for v in samples[name]:
                    f.write(f"{name},{v!r}\n")
        out = subprocess.run(args + ["--fit", "--method", "local-ml", "-q", path],
                             check=True, capture_output=True, text=True).stdout
    failures = 0
    for line in out.replace("\r", "").splitlines()[10:]:
        name, mu, sigma, shift, n, method, p = line.split("\t")
        mu, sigma, shift = float(mu), float(sigma), float(shift)
        x = np.array(samples[name])
        best = loglik(x, mu, sigma, shift)
        worst_gap = math.inf
        gap = x.min() - shift
        for ds in (-1e-3, -1e-5, 0.0, 1e-5, 1e-3):
            for dm in (-1e-4, 0.0, 1e-4):
                for dsg in (-1e-4, 0.0, 1e-4):
                    if ds == dm == dsg == 0.0:
                        continue
                    other = loglik(x, mu + dm, sigma * (1 + dsg), shift - ds * gap)
                    worst_gap = min(worst_gap, best - other)
        # The grid's points may tie within rounding: 1e-9 of the log-likelihood.
        ok = worst_gap >= -1e-9 * abs(best) and method == "local-ml"
        sw = stats.shapiro(np.log(x - shift)).pvalue
        # SciPy's Shapiro-Wilk works in single precision: agreement to 1e-3.
        ok = ok and p != "NA" and abs(float(p) - sw) < 1e-3
        failures += not ok
        print(f"{name}: shift {shift:.6g} lnL {best:.10g}, grid max below by {worst_gap:.3g}; "
              f"SW p {p} (scipy {sw:.6g}) {'ok' if ok else 'FAIL'}")
        if table:
            s, loc, scale = stats.lognorm.fit(x)
            print(f"  scipy lognorm.fit: shift {loc:.6g} sigma {s:.6g} mu {math.log(scale):.6g} "
                  f"lnL {loglik(x, math.log(scale), s, loc):.10g}; x(1) = {x.min():.6g}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
