"""The type stream through the module: the program's digits and the stream's properties.
Skipped where the build has no type stream."""
import numpy
import pytest

import samplegen
from conftest import EXAMPLES, instance_bytes, sample_lines, write_instance
from test_sample import MIXED

pytestmark = pytest.mark.skipif(not samplegen.TYPE_STREAM_AVAILABLE,
                                reason="this build has no type stream")

# name, file bytes, n, maximum, seed
CASES = [
    ("general", (EXAMPLES / "general_surgery.txt").read_bytes(), 1500, 240, 12345),
    ("mixed", instance_bytes(MIXED), 40, 400, 2 ** 64 - 1),
    ("no samples", instance_bytes(MIXED), 0, 400, 0),
]


@pytest.mark.parametrize("name,data,n,maximum,seed", CASES, ids=[c[0] for c in CASES])
def test_values_print_as_the_sample_file(program, tmp_path, name, data, n, maximum, seed):
    (tmp_path / "case.txt").write_bytes(data)
    program(["-q", "-s", "here", "--stream", "type", "--seed", seed, "-n", n, "-m", maximum,
             "case.txt"], tmp_path, check=False)
    expected = sample_lines(tmp_path / "Samples_case.txt")
    got = samplegen.sample(tmp_path / "case.txt", n, maximum, stream="type", seed=seed)
    assert got.values.shape == (len(expected), n)
    assert samplegen.format_samples(got.values).encode().split(b"\r\n")[:-1] == expected
    from_rows = samplegen.sample_rows(samplegen.read_instance(tmp_path / "case.txt"), n, maximum,
                                      stream="type", seed=seed)
    assert numpy.array_equal(from_rows.values, got.values)


def test_convert_writes_the_programs_file(program, tmp_path):
    for folder in ("program", "module"):
        (tmp_path / folder).mkdir()
        write_instance(tmp_path / folder, "mixed.txt", MIXED)
    program(["-q", "--stream", "type", "--seed", 9, "-n", 30, "-m", 400, "mixed.txt"],
            tmp_path / "program")
    samplegen.convert(tmp_path / "module" / "mixed.txt", 30, 400, stream="type", seed=9)
    assert ((tmp_path / "module" / "Samples" / "Samples_mixed.txt").read_bytes() ==
            (tmp_path / "program" / "Samples" / "Samples_mixed.txt").read_bytes())


def by_name(samples):
    """Each sample line's values by (name, occurrence)."""
    lines, seen = {}, {}
    for name, values in zip(samples.names, samples.values):
        k = seen[name] = seen.get(name, -1) + 1
        lines[(name, k)] = values
    return lines


def test_a_row_keeps_its_samples_whatever_the_other_rows():
    rows = [("A", 3.5, 0.4, 5.0), ("B", 4.0, 0.3, 10.0), ("A", 3.5, 0.4, 5.0)]
    alone = by_name(samplegen.sample_rows(rows[:1], 50, 400, stream="type"))
    others = [("C", 2.0, 0.1, 1.0), ("B", 4.5, 0.6, 0.0)] + rows
    around = by_name(samplegen.sample_rows(others, 50, 400, stream="type"))
    assert numpy.array_equal(around[("A", 0)], alone[("A", 0)])
    assert not numpy.array_equal(around[("A", 0)], around[("A", 1)])  # the second A has k = 1


def test_more_samples_keep_the_first_ones_and_threads_change_nothing():
    rows = [("A", 3.5, 0.4, 5.0), (b"Op\xe9ration", 4.0, 0.3, 10.0)]
    few = samplegen.sample_rows(rows, 10, 400, stream="type", threads=1)
    many = samplegen.sample_rows(rows, 70000, 400, stream="type", threads=4)
    assert numpy.array_equal(many.values[:, :10], few.values)
    single = samplegen.sample_rows(rows, 70000, 400, stream="type", threads=1)
    assert numpy.array_equal(many.values, single.values)
    # A str name is its UTF-8 bytes, surrogates and all.
    as_str = samplegen.sample_rows([("Op\udce9ration", 4.0, 0.3, 10.0)], 10, 400, stream="type")
    assert numpy.array_equal(as_str.values[0], few.values[1])


def test_seeds_and_replications_give_other_samples():
    rows = [("A", 3.5, 0.4, 5.0)]
    base = samplegen.sample_rows(rows, 20, 400, stream="type").values
    for kwargs in (dict(seed=1), dict(replication=1)):
        other = samplegen.sample_rows(rows, 20, 400, stream="type", **kwargs).values
        assert not numpy.array_equal(other, base)
