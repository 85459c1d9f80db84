#!/usr/bin/env python3
"""Prints the nearest doubles of short decimal texts, as C++ hex literals, for
number_parsing_test.cpp: each text's exact value as a Fraction, rounded to 53 bits,
ties to even, independently of any float parser."""
from fractions import Fraction

from known_answers import round_binary


def nearest_double(x):
    return float(round_binary(x, 53))


def exact(text):
    negative = text.startswith("-")
    digits = text.lstrip("+-")
    whole, _, fraction = digits.partition(".")
    value = Fraction(int(whole or "0") * 10 ** len(fraction) + int(fraction or "0"),
                     10 ** len(fraction))
    return -value if negative else value


TEXTS = ["3.8264", "0.6812", "15.67", "0.1", "-0.3", "2.675", "4.35", "1.15",
         "123456789012345", "999999999999999", "0.000000000000001", "9007199254740.99",
         "0.123456789012345", "8.000000000000001", "45.00", "0.1234567890123456",
         "1234567890123456.5"]
for text in TEXTS:
    print(f'      {{"{text}", true, {nearest_double(exact(text)).hex()}}},')
