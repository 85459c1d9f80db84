#!/usr/bin/env python3
"""The numpy route that bench/run compares samplegen with: the same job done the way a
Python user would write it. numpy_route.py N MAX INSTANCE OUTPUT"""
import sys

import numpy as np

CAP = 2147483647.0


def main():
    n, max_duration = int(sys.argv[1]), float(sys.argv[2])
    instance, output = sys.argv[3], sys.argv[4]
    rng = np.random.default_rng(12345)
    with open(instance, newline="") as f:
        lines = f.read().splitlines()
    with open(output, "w", newline="") as out:
        out.write(f"{instance} (instance filename)\r\n")
        out.write("Every row in the table below corresponds to a surgery type in the instance.\r\n")
        out.write(f"In each row, there are {n} realizations (samples) of that surgery type\r\n")
        for line in (lines + [""] * 8)[:8]:
            out.write(line + "\r\n")
        out.write("#SAMPLES\r\n")
        for line in lines[10:]:
            fields = line.split("\t")
            if len(fields) < 4:
                continue
            mu, sigma, shift = (float(x.replace(",", ".")) for x in fields[1:4])
            part = rng.lognormal(mu, sigma, n)
            values = shift + part
            redraw = (part >= CAP) | (values >= max_duration)
            while redraw.any():
                part = rng.lognormal(mu, sigma, int(redraw.sum()))
                values[redraw] = shift + part
                redraw[redraw] = (part >= CAP) | (values[redraw] >= max_duration)
            np.savetxt(out, values[None, :], fmt="%.10f", delimiter="\t", newline="\r\n")


if __name__ == "__main__":
    main()
