#!/usr/bin/env python3
"""Writes examples/observed_durations.csv: made-up surgery durations (minutes), one line
per operation, drawn from shifted lognormals with a fixed seed. No real hospital's data.

  examples/make_observed_durations.py [OUT]
"""
import math
import os
import random
import sys

# procedure, theatre, n, mu, sigma, shift
TYPES = [
    ("Hip replacement", "Ortho 1", 240, 4.3, 0.35, 45.0),
    ("Knee arthroscopy", "Ortho 2", 150, 3.2, 0.5, 15.0),
    ("Cataract, left eye", "Eye", 400, 2.8, 0.25, 8.0),
    ("Appendectomy", "General", 60, 3.9, 0.45, 20.0),
    ("Carpal tunnel release", "Day", 18, 2.9, 0.4, 10.0),
    ("Colectomy", "General", 35, 5.0, 0.12, 0.0),
]


def main():
    here = os.path.dirname(os.path.realpath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "observed_durations.csv")
    rng = random.Random(20261217)
    lines = []
    for name, theatre, n, mu, sigma, shift in TYPES:
        for _ in range(n):
            lines.append((name, theatre, shift + math.exp(rng.gauss(mu, sigma))))
    rng.shuffle(lines)  # as records come: the types mixed
    with open(out, "w", newline="") as f:
        f.write("procedure,theatre,duration\r\n")
        for name, theatre, minutes in lines:
            quoted = '"' + name + '"' if "," in name else name
            f.write(f"{quoted},{theatre},{minutes:.1f}\r\n")


if __name__ == "__main__":
    main()
