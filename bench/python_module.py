#!/usr/bin/env python3
"""The Python side of bench/run: in one process, samplegen.sample of the benchmark job
against the same draws done with numpy (numpy_route.py's draws, without its text), each
timed RUNS times. Prints one line per route: median, min and max ns per sample (wall).

  python_module.py MODULE_DIR N MAX INSTANCE RUNS"""
import statistics
import sys
import time

import numpy as np

CAP = 2147483647.0


def numpy_draws(rows, n, maximum, rng):
    """Every row's n durations below the maximum, redrawn as numpy_route.py does."""
    out = np.empty((len(rows), n))
    for i, (mu, sigma, shift) in enumerate(rows):
        part = rng.lognormal(mu, sigma, n)
        values = shift + part
        redraw = (part >= CAP) | (values >= maximum)
        while redraw.any():
            part = rng.lognormal(mu, sigma, int(redraw.sum()))
            values[redraw] = shift + part
            redraw[redraw] = (part >= CAP) | (values[redraw] >= maximum)
        out[i] = values
    return out


def main():
    sys.path.insert(0, sys.argv[1])
    import samplegen
    n, maximum, instance, runs = int(sys.argv[2]), float(sys.argv[3]), sys.argv[4], int(sys.argv[5])
    table = samplegen.read_instance(instance)
    rows = list(zip(table.mu, table.sigma, table.shift))
    routes = {"samplegen.sample (run)": lambda: samplegen.sample(instance, n, maximum).values}
    if samplegen.TYPE_STREAM_AVAILABLE:
        routes["samplegen.sample (type)"] = lambda: samplegen.sample(instance, n, maximum,
                                                                     stream="type").values
    routes["numpy in process"] = lambda: numpy_draws(rows, n, maximum,
                                                     np.random.default_rng(12345))
    times = {name: [] for name in routes}
    for _ in range(runs):
        for name, route in routes.items():  # interleaved, as bench/run's jobs
            start = time.perf_counter()
            values = route()
            times[name].append(time.perf_counter() - start)
            del values
    samples = len(rows) * n
    for name, seconds in times.items():
        ns = [s * 1e9 / samples for s in seconds]
        print(f"{name:<24} {statistics.median(ns):8.1f} {min(ns):8.1f} {max(ns):8.1f}")


if __name__ == "__main__":
    main()
