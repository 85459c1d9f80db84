#!/usr/bin/env python3
"""Computes the kept distribution's figures for a table of rows in high-precision
decimal arithmetic, independently of the C++ code, and writes them as the C++ table
tests/kept_distribution_values.inc. With --check FILE it compares instead and fails
when FILE differs from what it would write.

For X = exp(mu + sigma Z), kept when X < b = min(2^31 - 1, max - shift):
  chance    P(Z < t), t = (ln b - mu) / |sigma|
  quantile  shift + exp(mu + |sigma| z) with P(Z < z) = q * chance (Newton on the CDF)
  mean      shift + exp(mu + sigma^2 / 2) P(Z < t - |sigma|) / P(Z < t)
The CDF is the series 1/2 + phi(x) * sum x^(2n+1) / (2n+1)!! at a precision that
covers its cancellation, and Laplace's continued fraction beyond |x| = 30. The mean's closed form is checked against a quadrature.
Each input is taken as the exact value of its double."""
from decimal import Decimal as D, localcontext
import math
import statistics
import sys

CAP = D(2147483647)
MIN_CHANCE = D('1e-6')
INF = D('Infinity')
DIGITS = 60

# label, mu, sigma, shift, max: the literals the C++ table repeats.
ROWS = [
    ('ordinary', '3.2', '0.5', '10', '1000'),
    ('negative sigma', '3.2', '-0.5', '10', '1000'),
    ('tight maximum', '4.5', '0.3', '35', '120'),
    ('very tight maximum', '4', '0.2', '0', '22'),
    ('negative shift', '3.5', '0.6', '-20', '400'),
    ('tiny sigma', '3', '1e-9', '5', '1000'),
    ('tiny sigma cut by the maximum', '2.995732', '1e-7', '5', '25'),
    ('small sigma at the maximum', '3', '1e-4', '0', '20.0855'),
    ('large sigma', '4', '3', '0', '1000'),
    ('huge sigma', '3', '40', '0', '1000'),
    ('cut by the cap', '21', '0.5', '0', '1e300'),
    ('far maximum', '3', '0.5', '0', '1e300'),
    ('sigma 0', '3', '0', '10', '1000'),
    ('cannot: median far above', '6', '0.1', '0', '100'),
    ('cannot: just below the limit', '4', '0.2', '0', '21'),
    ('cannot: maximum below shift', '3', '0.5', '50', '40'),
    ('cannot: sigma 0 above', '7', '0', '0', '1000'),
]


def exact(literal):
    return D(float(literal))


def pi():
    """The recipe of the decimal module's documentation."""
    with localcontext() as ctx:
        ctx.prec += 2
        three = D(3)
        lasts, t, s, n, na, d, da = 0, three, 3, 1, 0, 0, 24
        while s != lasts:
            lasts = s
            n, na = n + na, na + 8
            d, da = d + da, da + 32
            t = (t * n) / d
            s += t
    return +s


def density(x):
    return (-(x * x) / 2).exp() / (2 * pi()).sqrt()


def mills_far(y):
    """P(Z > y) / phi(y) for large y, Laplace's continued fraction
    1 / (y + 1 / (y + 2 / (y + 3 / ...)))."""
    tail = y
    for k in range(400, 0, -1):
        tail = y + k / tail
    return 1 / tail


def cdf(x):
    if abs(x) > 30:
        far = density(x) * mills_far(abs(x))
        return far if x < 0 else 1 - far
    return cdf_series(x)


def cdf_series(x):
    # Terms reach exp(x^2 / 2) times the result: that many more digits.
    with localcontext() as ctx:
        ctx.prec = DIGITS + 10 + int(x * x / D('4.6'))
        term = x
        total = x
        n = 1
        limit = D(10) ** -(ctx.prec + 5)
        while abs(term) > limit * abs(total):
            term = term * x * x / (2 * n + 1)
            total += term
            n += 1
        result = D('0.5') + density(x) * total
    return +result


def quantile(p):
    x = D(statistics.NormalDist().inv_cdf(float(p)))
    for _ in range(100):
        step = (cdf(x) - p) / density(x)
        x -= step
        if abs(step) < D('1e-45'):
            return x
    raise AssertionError('Newton did not converge')


def quadrature_mean(mu, sigma, t):
    """ln E[exp(mu + sigma Z); Z < t] by Simpson's rule in doubles."""
    mu, sigma, t = float(mu), float(sigma), float(t)
    # The integrand is a normal curve around z = sigma, cut at t; below a cut under
    # its peak it falls off at the rate sigma - t.
    high = min(t, sigma + 40.0)
    low = high - 80.0 / max(1.0, sigma - t)
    n = 20000
    h = (high - low) / n
    log_peak = mu + sigma * min(t, sigma) - min(t, sigma) ** 2 / 2
    total = 0.0
    for i in range(n + 1):
        z = low + i * h
        weight = 1 if i in (0, n) else (4 if i % 2 else 2)
        total += weight * math.exp(mu + sigma * z - z * z / 2 - log_peak)
    log_integral = math.log(total * h / 3) + log_peak - 0.5 * math.log(2 * math.pi)
    return log_integral


def figures(mu, sigma, shift, maximum):
    """sampleable, chance, draws, median, mean, p5, p95"""
    s = abs(sigma)
    with localcontext() as ctx:
        ctx.prec = 800  # exact for these doubles
        room = maximum - shift
        assert D(float(maximum) - float(shift)) == room, 'max - shift must be exact in double'
    b = min(CAP, room)
    if s == 0:
        kept = b > 0 and mu.exp() < b
        value = shift + mu.exp()
        if not kept:
            return False, D(0), INF, None, None, None, None
        return True, D(1), D(1), value, value, value, value
    if b <= 0:
        return False, D(0), INF, None, None, None, None
    t = (b.ln() - mu) / s
    chance = cdf(t)
    if chance < MIN_CHANCE:
        return False, chance, 1 / chance, None, None, None, None

    def q(level):
        return shift + (mu + s * quantile(D(level) * chance)).exp()

    mean_x = (mu + s * s / 2).exp() * cdf(t - s) / chance
    check = quadrature_mean(mu, s, t)
    assert abs(float((mean_x * chance).ln()) - check) < 1e-8, f'closed-form mean {mean_x} vs {check}'
    return True, chance, 1 / chance, q('0.5'), shift + mean_x, q('0.05'), q('0.95')


def text(value):
    if value is None:
        return 'NAN'
    if value == INF:
        return 'INFINITY'
    return '0.0' if value == 0 else f'{value:.20e}'


def table():
    # The two forms of the CDF agree where they meet.
    with localcontext() as ctx:
        ctx.prec = DIGITS
        x = D(-30)
        assert abs(density(x) * mills_far(-x) / cdf_series(x) - 1) < D('1e-50')
    lines = ['// Written by tests/reference/distribution_reference.py; do not edit.',
             '// label, mu, sigma, shift, max, sampleable, chance, draws per sample,',
             '// median, mean, p5, p95 (NAN: no figure, the row is not sampled)']
    with localcontext() as ctx:
        ctx.prec = DIGITS
        for label, *literals in ROWS:
            mu, sigma, shift, maximum = (exact(v) for v in literals)
            sampleable, *values = figures(mu, sigma, shift, maximum)
            texts = [text(v) for v in values]
            lines.append('{"%s", %s, %s, %s, %s, %s, %s},' % (
                label, *literals, 'true' if sampleable else 'false', ', '.join(texts)))
    return '\n'.join(lines) + '\n'


def main():
    text = table()
    if len(sys.argv) == 3 and sys.argv[1] == '--check':
        with open(sys.argv[2]) as f:
            if f.read() != text:
                print(f'{sys.argv[2]} differs from what this script computes now')
                return 1
        print('reference values current')
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
