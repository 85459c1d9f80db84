#!/usr/bin/env python3
"""Derives the stream's known answers with exact rational arithmetic, independently of
the C++ code: prints the first states and uniforms from 12345, the first normal
deviates, and the first written durations for mu 3.2, sigma 0.5, shift 10, max 1000.

Every wide step is a binary operation with a 64-bit significand, rounded to nearest
with ties to even: + - * / on Fractions are exact before that rounding, and exp, ln and
sqrt come from 90-digit decimals, each checked to lie far enough from a rounding
midpoint that the decimal's own error cannot change the rounding."""
from decimal import Context, Decimal, getcontext, ROUND_HALF_EVEN, ROUND_HALF_UP
from fractions import Fraction

getcontext().prec = 90
M = 2 ** 32
# A 90-digit decimal is within 10^-89 of the value it stands for, relative.
DECIMAL_ERROR = Fraction(1, 10 ** 89)


def round_binary(x, bits, check_error=None):
    """x (a Fraction, non-zero, in the normal range) rounded to `bits` significant bits,
    ties to even. With check_error, asserts that x is farther than that relative error
    from every rounding midpoint."""
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    m = abs(x)
    e = m.numerator.bit_length() - m.denominator.bit_length()
    while m >= Fraction(2) ** (e + 1):
        e += 1
    while m < Fraction(2) ** e:
        e -= 1
    quantum = Fraction(2) ** (e - bits + 1)
    scaled = m / quantum
    low = scaled.numerator // scaled.denominator
    rest = scaled - low
    if check_error is not None:
        assert abs(rest - Fraction(1, 2)) > scaled * check_error, 'too close to a midpoint'
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and low % 2 == 1):
        low += 1
    return sign * low * quantum


def wide(x):
    return round_binary(x, 64)


def wide_from_decimal(d):
    return round_binary(Fraction(d), 64, DECIMAL_ERROR)


def to_decimal(fr):
    return Decimal(fr.numerator) / Decimal(fr.denominator)


def to_float32(x):
    return round_binary(x, 24)


def to_double(x):
    return round_binary(x, 53)


state = 12345


def uniform():
    global state
    state = (state * 134775813 + 1) % M
    return Fraction(state, M)


def normal():
    while True:
        u = to_float32(2 * uniform() - 1)
        v = 2 * uniform() - 1
        s = to_float32(wide(u * u + v * v))
        if s < 1:
            if s == 0:
                continue  # the deviate is NaN there: every draw with it is redrawn
            ln_s = wide_from_decimal(to_decimal(s).ln())
            q = wide(-2 * ln_s / s)
            root = wide_from_decimal(to_decimal(q).sqrt())
            return to_float32(wide(root * u))


def duration(mu, sigma, shift, maximum):
    while True:
        z = normal()
        a = wide(Fraction(mu) + wide(Fraction(sigma) * z))
        x = wide_from_decimal(to_decimal(a).exp())
        if x < 2147483647:
            d = wide(Fraction(shift) + x)
            if d < maximum:
                return to_double(d)


def written(d):
    """The double d to 18 significant digits, then 10 decimals rounded half away from
    zero (fixed notation only: samples below 2^31 plus a modest shift)."""
    exact = to_decimal(d)
    digits18 = Context(prec=18, rounding=ROUND_HALF_EVEN).plus(exact)
    return '{:f}'.format(digits18.quantize(Decimal('1e-10'), rounding=ROUND_HALF_UP,
                                         context=Context(prec=90)))


if __name__ == '__main__':
    s = 12345
    for _ in range(3):
        s = (s * 134775813 + 1) % M
        print('state', s, 'uniform', Fraction(s, M), float(Fraction(s, M)))
    state = 12345
    print('normals', [float(normal()) for _ in range(3)])
    state = 12345
    print('durations', [written(duration('3.2', '0.5', '10', 1000)) for _ in range(5)])
