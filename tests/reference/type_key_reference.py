#!/usr/bin/env python3
"""Computes the type keys of a table of first fields and counts k from their definition,
independently of the C++ code, and writes them as the C++ table tests/type_key_values.inc.
With --check FILE it compares instead and fails when FILE differs from what it would write.

The key is FNV-1a 64 (offset 0xcbf29ce484222325, prime 0x100000001b3) over the field's
length in bytes as 8 bytes little endian, the field's bytes, and k as 4 bytes little
endian."""
import struct
import sys

OFFSET = 0xcbf29ce484222325
PRIME = 0x100000001b3

# The field's bytes and k.
CASES = [
    (b'', 0),
    (b'Appendectomy', 0),
    (b'Appendectomy', 1),
    (b'appendectomy', 0),
    (b' Appendectomy', 0),
    (b'Hernia repair', 0),
    (b'Hernia repair', 70000),
    (b'Knee', 4294967295),
    (b'Caf\xe9', 0),            # Latin-1
    (b'Caf\xc3\xa9', 0),        # UTF-8
    (b'a\x00b', 2),
    (b'x' * 300, 0),            # a length above one byte
]


def fnv1a64(data):
    h = OFFSET
    for byte in data:
        h = ((h ^ byte) * PRIME) % 2**64
    return h


def type_key(field, k):
    return fnv1a64(struct.pack('<Q', len(field)) + field + struct.pack('<I', k))


def literal(field):
    """A C++ string literal of the bytes, built from its parts so that no hex escape
    runs into the next character."""
    if field == b'x' * 300:
        return 'std::string(300, \'x\')'
    parts = []
    for byte in field:
        if 0x20 <= byte < 0x7f and byte not in (0x22, 0x5c):
            parts.append(chr(byte))
        else:
            parts.append(f'\\x{byte:02x}""')
    return f'std::string("{"".join(parts)}", {len(field)})'


def table():
    lines = ['// Written by tests/reference/type_key_reference.py: do not edit.']
    for field, k in CASES:
        lines.append(f'{{{literal(field)}, {k}u, 0x{type_key(field, k):016x}u}},')
    return '\n'.join(lines) + '\n'


def main():
    # The published FNV-1a 64 vectors of "a" and "foobar".
    assert fnv1a64(b'a') == 0xaf63dc4c8601ec8c and fnv1a64(b'foobar') == 0x85944171f73967e8
    text = table()
    if len(sys.argv) == 3 and sys.argv[1] == '--check':
        with open(sys.argv[2], encoding='ascii') as f:
            if f.read() != text:
                sys.exit(f'{sys.argv[2]} differs from what {sys.argv[0]} writes')
        return
    sys.stdout.write(text)


if __name__ == '__main__':
    main()
