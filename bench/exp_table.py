#!/usr/bin/python3
"""Prints the table of 2^(j/32) as double-double pairs that sampling/numerics/double_kernels.h
holds: hi the double nearest 2^(j/32), lo the double nearest the rest, from 300-bit
MPFR arithmetic (Debian's python3-gmpy2)."""
import gmpy2
from gmpy2 import mpfr

gmpy2.get_context().precision = 300
for j in range(32):
    exact = gmpy2.exp2(mpfr(j) / 32)
    hi = float(exact)
    lo = float(exact - mpfr(hi))
    print(f'    {{{hi.hex()}, {lo.hex()}}},')
