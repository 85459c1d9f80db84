#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/; run again after changing a seed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(harness, seeds):
    folder = os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    for i, seed in enumerate(seeds):
        with open(os.path.join(folder, "seed%02d" % i), "wb") as f:
            f.write(seed)


# First byte: bit 0 picks "," (1) or "." (0) as the decimal separator.
write("parse_float_fuzz", [b"\x00" + s for s in [
    b"12.5", b"  -3.25e+2  ", b"1,000.5", b".", b"-.e", b"1e", b"1E-5", b"\t1",
    b"1e400", b"1e-400", b"4.9e-324", b"2.4703282292062328e-324", b"1.7976931348623158e308",
    b"1.7976931348623159e308", b"0x10", b"inf", b"nan", b"+1", b"- 1", b"00012.50000",
]] + [b"\x01" + s for s in [b"2,5E3", b"12.5", b",5", b"1,5 "]])

write("parse_integer_fuzz", [
    b"10", b" 10", b"$A", b"10 ", b"1.5", b"", b" ", b"-", b"-2147483648", b"2147483648",
    b"2147483647", b"$FFFFFFFF", b"-$FFFFFFFF", b"0x7fffffff", b"0X", b"-x10", b"$100000000",
    b"$000000001", b"+0",
])

# First byte: delimiter length (0 is a tab), then the delimiter, then the text.
write("split_fields_fuzz", [
    b"\x00a\tb\t", b"\x00", b"\x02;;a;;;b;;", b"\x01,,,", b"\x03abaabababa", b"\x04\t\t\t\t\t\t",
])

# First byte: buffer size - 1.
write("line_reader_fuzz", [
    b"\x05a\r\nb\rc\n\x1ad\n", b"\x00\r\r\n\n", b"\x01\r", b"\x3fline\nline\r\n", b"\x02\n\n\x1a",
    b"\x00abc",
])

# First byte: bit 0 set means a 64-bit integer divided by 10^(byte / 2 % 25).
doubles = [0.0, -0.0, 1.0, -1.0, 26.2848903725, 0.00000000005, -0.00000000004, 2.0 ** 119,
           2.0 ** 119 * (1 - 2 ** -52), 1.6e-35, 1.5e-35, 1e8 + 0.123456789, 9.99999999995,
           123456789012345678.0, 5e-324, 1.7976931348623157e308]
format_seeds = [b"\x00" + struct.pack("<d", d) for d in doubles]
format_seeds += [bytes([1 + 2 * k]) + struct.pack("<q", n) for k, n in
                 [(10, 5), (11, 15), (11, -25), (10, 123456789012345), (1, 99999999999999)]]
write("sample_format_fuzz", format_seeds)

# First byte: samples (-1 to 3), stop point, separator; second byte: maximum, the type
# stream (0x80), three threads (0x40).
examples = os.path.join(HERE, "..", "examples")
instances = []
for name in sorted(n for n in os.listdir(examples) if n.endswith(".txt")):
    with open(os.path.join(examples, name), "rb") as f:
        instances.append(f.read())
header = b"".join(b"line %d\n" % i for i in range(1, 11))
instances += [
    header + b"a\t3,2\t0,5\t10\nb\tabc\t1\t1\n\nshort\t1\t2\nc\t1\t0\t2000\n",
    header.replace(b"\n", b"\r\n") + b"a\t1 \t 0.5\t0\r\n\x1ab\t1\t1\t1\n",
    b"only\rCR\rlines\r",
    header + b"t\t6.9\t0\t0\nt\t0\t1\t995\nt\t0\t2.5\t988\n",
    header + b"t\t0\t1e-30\t0\nt\t4.73\t1\t0\n",  # with maximum 1: vanishing sigma, slow row
]
write("instance_conversion_fuzz", [bytes([4, 0]) + i for i in instances] +
      [bytes([3 + 5, 1]) + instances[-5], bytes([2 + 0x80, 0]) + instances[-5],
       bytes([0, 3]) + instances[-5], bytes([3, 2]) + instances[-1],
       # The type stream, on one thread and on three.
       bytes([4, 0x80]) + instances[-5], bytes([3 + 5, 0xC1]) + instances[-1],
       bytes([2 + 0x80, 0xC0]) + instances[-5]])

# First byte % 9: polar deviate, exp, one draw step (second byte: 1 cap, 2 maximum,
# 4 raw doubles), whole draws, the exponent mu + sigma z in doubles, ln of a float, a block of
# draws, the lanes' steps, the lanes' polar pairs; the last three next take a byte that picks
# the vector target.
draw_seeds = [
    b"\x00" + struct.pack("<ii", 1 << 30, -(1 << 29)), b"\x00" + struct.pack("<ii", -5, 3),
    b"\x01" + struct.pack("<i", 3 << 21), b"\x01" + struct.pack("<i", -599 << 21),
    b"\x02\x00" + struct.pack("<hhhhHbh", 4096, 6554, 4096, 160, 16000, 0, 0),
    b"\x02\x01" + struct.pack("<hhhhHbh", -4096, 0, 4096, 0, 0, 0, 5),
    b"\x02\x02" + struct.pack("<hhhhHbh", 2048, 6554, 2000, 160, 0, 1, 0),
    b"\x02\x02" + struct.pack("<hhhhHbh", 2048, 6554, 2000, 160, 0, -1, 0),
    b"\x02\x04" + struct.pack("<hhhhHbhddd", 100, 0, 8192, 0, 0, 0, 0, 3.0, 10.0, 1000.0),
    b"\x03" + struct.pack("<IhHhH", 12345, 13107, 16384, 640, 32000),
    b"\x03" + struct.pack("<IhHhH", 1, -8000, 30000, 0, 100),
    b"\x04\x20" + struct.pack("<qbqbib", 5 << 58, 2, 3 << 60, 0, 3 << 28, 0),
    b"\x04\x00" + struct.pack("<qbqbib", 1 << 62, 1, -(1 << 62), -64, 1 << 30, 0),
    b"\x05" + struct.pack("<f", 0.75), b"\x05" + struct.pack("<f", 1.0 - 2.0**-24),
    b"\x06\x00" + struct.pack("<IhHhHB", 12345, 13107, 16384, 640, 32000, 39),
    b"\x06\x01" + struct.pack("<IhHhHB", 99, 16000, 20000, 0, 8000, 25),
    b"\x07\x00\x00" + struct.pack("<hhhH", 8397, 4096, 320, 16000) +
    struct.pack("<21h", *range(-10000, 11000, 1000)),
    b"\x07\x02\x01" + struct.pack("<hhhH", 2048, 6554, 2000, 0) + struct.pack("<21h", *[160] * 21) +
    b"\x01",
    b"\x08\x00" + struct.pack("<IB", 12345, 63), b"\x08\x03" + struct.pack("<IB", 0, 5),
]
write("fast_draw_fuzz", draw_seeds)
