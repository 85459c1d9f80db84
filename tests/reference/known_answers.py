#!/usr/bin/env python3
"""Derives the stream's known answers with exact decimal arithmetic, independently of
the C++ code: prints the first states and uniforms from 12345, the first normal
deviates, and the first written durations for mu 3.2, sigma 0.5, shift 10, max 1000.

The 64-bit x87 intermediates are replaced by 60-digit decimals; the script checks that
every rounding to float it makes is far enough from a tie that the x87 intermediate
cannot change the result."""
from decimal import Context, Decimal, getcontext, ROUND_HALF_EVEN, ROUND_HALF_UP
from fractions import Fraction
import struct

getcontext().prec = 60
M = 2 ** 32


def to_float32(x):
    """Nearest float32 of x (a Fraction). Checks that x is farther from a tie than an
    x87 intermediate (relative error below 2^-63) could move it."""
    f = struct.unpack('f', struct.pack('f', float(x)))[0]
    ulp = abs(f) * 2 ** -23 if f else 2 ** -149
    assert abs(Fraction(f) - x) < Fraction(ulp) * (Fraction(1, 2) - Fraction(1, 2 ** 30)), \
        "too close to a tie"
    return Fraction(f)


def to_decimal(fr):
    return Decimal(fr.numerator) / Decimal(fr.denominator)


state = 12345
def uniform():
    global state
    state = (state * 134775813 + 1) % M
    return Fraction(state, M)


def normal():
    while True:
        u = to_float32(2 * uniform() - 1)
        v = 2 * uniform() - 1
        s = to_float32(u * u + v * v)
        if s < 1:
            sd = to_decimal(s)
            z = (Decimal(-2) * sd.ln() / sd).sqrt() * to_decimal(u)
            return to_float32(Fraction(z))


def duration(mu, sigma, shift, maximum):
    while True:
        z = normal()
        x = (Decimal(mu) + Decimal(sigma) * to_decimal(z)).exp()
        if x < 2147483647:
            d = Decimal(shift) + x
            if d < maximum:
                return d


def written(d):
    """The double nearest d, to 18 significant digits, then 10 decimals rounded half
    away from zero (fixed notation only: samples below 2^31 plus a modest shift)."""
    exact = Decimal(float(d))
    digits18 = Context(prec=18, rounding=ROUND_HALF_EVEN).plus(exact)
    return '{:f}'.format(digits18.quantize(Decimal('1e-10'), rounding=ROUND_HALF_UP,
                                         context=Context(prec=60)))


if __name__ == '__main__':
    s = 12345
    for _ in range(3):
        s = (s * 134775813 + 1) % M
        print('state', s, 'uniform', Fraction(s, M), float(Fraction(s, M)))
    state = 12345
    print('normals', [float(normal()) for _ in range(3)])
    state = 12345
    print('durations', [written(duration('3.2', '0.5', '10', 1000)) for _ in range(5)])
