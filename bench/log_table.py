#!/usr/bin/python3
"""Prints the table of LogOfFloat (sampling/draw/log_float_table.h): for each of the 128
intervals of z in [0x1.66p-1, 0x1.66p+0) that share the top 7 bits of
bits(z) - 0x3F330000, an inverse centre c of at most 29 significant bits and -ln(c) as a
double-double (hi the double nearest, lo the double nearest the rest), from 300-bit
MPFR arithmetic (python3-gmpy2). The two intervals beside 1 take c = 1, so that z near 1
keeps its relative accuracy. Also prints the largest |z c - 1|, apart for the two intervals beside 1."""
import gmpy2
from gmpy2 import mpfr
import struct

gmpy2.get_context().precision = 300
OFFSET = 0x3F330000


def float_of_bits(bits):
    return mpfr(struct.unpack("<f", struct.pack("<I", bits))[0])


def round_bits(x, bits):
    """x rounded to nearest with `bits` significant bits."""
    e, m = gmpy2.frexp(x)
    return gmpy2.rint(m * 2**bits) * mpfr(2) ** (e - bits)


largest = mpfr(0)
beside_one = mpfr(0)
for i in range(128):
    low = float_of_bits(OFFSET + (i << 16))
    high = float_of_bits(OFFSET + ((i + 1) << 16))  # excluded
    top = float_of_bits(OFFSET + ((i + 1) << 16) - 1)
    if low <= 1 < high or high == 1:
        c = mpfr(1)
    else:
        c = round_bits(2 / (low + high), 29)
    worst = max(abs(low * c - 1), abs(top * c - 1))
    if c == 1:
        beside_one = max(beside_one, worst)
    else:
        largest = max(largest, worst)
    t = -gmpy2.log(c) + 0  # + 0: no negative zero
    hi = float(t)
    lo = float(t - mpfr(hi))
    print(f"    {{{float(c).hex()}, {hi.hex()}, {lo.hex()}}},")
print(f"// largest |z c - 1|: 2^{float(gmpy2.log2(largest)):.4f} (c != 1),"
      f" 2^{float(gmpy2.log2(beside_one)):.4f} (c = 1)")
