"""samplegen.read_instance: the header and rows as a conversion reads them."""
import numpy
import pytest

import samplegen
from conftest import write_instance

# rows of the file, then names, mu, sigma, shift, lines and messages read
CASES = [
    ("plain", ["A\t3.2\t0.5\t10", "B\t4\t0\t-5"],
     ["A", "B"], [3.2, 4.0], [0.5, 0.0], [10.0, -5.0], [11, 12], []),
    ("separators and spaces", ["c\t3,9\t 0.45 \t12,5\textra"],
     ["c"], [3.9], [0.45], [12.5], [11], []),
    ("skipped and unreadable", ["", "two\tfields", "bad\t1\tx\t2", "ok\t1\t1\t1"],
     ["ok"], [1.0], [1.0], [1.0], [14], ["cannot interpret line: bad\t1\tx\t2"]),
    ("not UTF-8", [b"Op\xe9ration\t1\t2\t3"],
     ["Op\udce9ration"], [1.0], [2.0], [3.0], [11], []),
    ("unsampleable is still read", ["far\t9\t0.1\t0"],
     ["far"], [9.0], [0.1], [0.0], [11], []),
]


@pytest.mark.parametrize("name,rows,names,mu,sigma,shift,lines,messages", CASES,
                         ids=[c[0] for c in CASES])
def test_rows(tmp_path, name, rows, names, mu, sigma, shift, lines, messages):
    instance = samplegen.read_instance(write_instance(tmp_path, "i.txt", rows))
    assert instance.names == names
    for got, want in ((instance.mu, mu), (instance.sigma, sigma), (instance.shift, shift)):
        assert got.dtype == numpy.float64 and list(got) == want
    assert list(instance.lines) == lines
    assert instance.messages == messages
    assert len(instance) == len(names)
    assert instance.rows == list(zip(names, mu, sigma, shift))


def test_header_is_the_first_ten_lines(tmp_path):
    path = tmp_path / "short.txt"
    path.write_bytes(b"first\r\nsecond\n")
    instance = samplegen.read_instance(path)
    assert instance.header == ["first", "second"] + [""] * 8
    assert instance.path == str(path) and len(instance) == 0


@pytest.mark.parametrize("make,error", [
    (lambda folder: folder / "missing.txt", FileNotFoundError),
    (lambda folder: folder, IsADirectoryError),
])
def test_errors(tmp_path, make, error):
    with pytest.raises(error):
        samplegen.read_instance(make(tmp_path))
