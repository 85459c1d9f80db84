"""samplegen.format_sample and format_samples: the sample files' number format."""
import pathlib
import sys
from fractions import Fraction

import numpy
import pytest

import samplegen

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "reference"))
import known_answers as model  # noqa: E402

VALUES = [26.2848903725, 0.0, 1.0, -4.0, 0.00000000005, 0.00000000015, 123456789.123456789,
          9999.99999999995, 2147483647.5, 35.5325301971 + 1e-12, 1 / 3]


@pytest.mark.parametrize("value", VALUES)
def test_format_sample_is_the_exact_rule(value):
    """18 significant digits, then 10 decimals half away from zero, derived in decimal."""
    assert samplegen.format_sample(value) == model.written(Fraction(value))


@pytest.mark.parametrize("value,text", [
    (-0.0, "0.0000000000"),  # not below zero
    (1e40, " 1.0E+0040"),    # huge and tiny magnitudes: the exponent form
    (1e-300, " 1.0E-0300"),
])
def test_zero_and_exponent_forms(value, text):
    assert samplegen.format_sample(value) == text


@pytest.mark.parametrize("values,text", [
    ([], ""),
    ([1.5], "1.5000000000"),
    ([1.5, -2.25], "1.5000000000\t-2.2500000000"),
    ([[1.0, 2.0], [3.0, 4.0]], "1.0000000000\t2.0000000000\r\n3.0000000000\t4.0000000000\r\n"),
    (numpy.zeros((2, 0)), "\r\n\r\n"),
])
def test_format_samples_writes_lines(values, text):
    assert samplegen.format_samples(values) == text


def test_format_samples_takes_only_lines():
    with pytest.raises(ValueError):
        samplegen.format_samples(numpy.zeros((1, 1, 1)))
