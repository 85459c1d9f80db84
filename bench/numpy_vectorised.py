#!/usr/bin/env python3
"""The numpy peer that bench/run quotes: the job as a numpy user writes it, vectorised
over the whole table (one rng.lognormal for every row's samples, the rejects drawn again
together, np.savetxt). numpy_vectorised.py N MAX INSTANCE OUTPUT

The rows are read as the program reads them (ten header lines, tab-separated fields, "."
or "," as decimal separator); rows that cannot be sampled are left out rather than
reported, which only makes this route faster."""
import sys

import numpy as np

CAP = 2147483647.0


def read_rows(lines):
    mu, sigma, shift = [], [], []
    for line in lines[10:]:
        fields = line.split("\t")
        if len(fields) < 4:
            continue
        try:
            values = [float(x.replace(",", ".")) for x in fields[1:4]]
        except ValueError:
            continue
        mu.append(values[0])
        sigma.append(values[1])
        shift.append(values[2])
    return np.array(mu), np.array(sigma), np.array(shift)


def main():
    n, max_duration = int(sys.argv[1]), float(sys.argv[2])
    instance, output = sys.argv[3], sys.argv[4]
    rng = np.random.default_rng(12345)
    with open(instance, newline="") as f:
        lines = f.read().splitlines()
    mu, sigma, shift = read_rows(lines)
    # Rows whose whole mass lies at or above the maximum would never finish.
    possible = shift < max_duration
    mu, sigma, shift = mu[possible], sigma[possible], shift[possible]
    shape = (len(mu), n)
    mus, sigmas, shifts = (np.broadcast_to(a[:, None], shape) for a in (mu, sigma, shift))
    part = rng.lognormal(mus, sigmas)
    values = shifts + part
    redraw = (part >= CAP) | (values >= max_duration)
    for _ in range(10000):
        if not redraw.any():
            break
        part = rng.lognormal(mus[redraw], sigmas[redraw])
        values[redraw] = shifts[redraw] + part
        redraw[redraw] = (part >= CAP) | (values[redraw] >= max_duration)
    with open(output, "w", newline="") as out:
        out.write(f"{instance} (instance filename)\r\n")
        out.write("Every row in the table below corresponds to a surgery type in the instance.\r\n")
        out.write(f"In each row, there are {n} realizations (samples) of that surgery type\r\n")
        for line in (lines + [""] * 8)[:8]:
            out.write(line + "\r\n")
        out.write("#SAMPLES\r\n")
        np.savetxt(out, values, fmt="%.10f", delimiter="\t", newline="\r\n")


if __name__ == "__main__":
    main()
