"""samplegen.sample and sample_rows: the very doubles of the sample files."""
import copy
import os
import pathlib
import signal
import sys
import threading
import warnings
from fractions import Fraction

import numpy
import pytest

import samplegen
from conftest import EXAMPLES, instance_bytes, sample_lines, write_instance

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "reference"))
import known_answers as model  # noqa: E402

# Every kind of line a table can hold.
MIXED = [
    "Hip\t4.2\t0.3\t20",
    "unreadable\tabc\t0.5\t10",
    "",
    "two\tfields",
    "far\t9\t0.1\t0",               # practically never below the maximums used here
    "Hip\t4.2\t0.3\t20",            # the same first field again
    "comma\t3,9\t0,45\t12,5",
    b"Op\xe9ration\t3.5\t0.4\t5",   # Latin-1, not UTF-8
    "spaced\t 3.1 \t 0.5\t 2 \textra\tfields",
    "flat\t4\t0\t3",
    "negative sigma\t3\t-0.5\t1",
]

# name, file bytes, n, maximum, seed (None: the program's default)
CASES = [
    ("day", (EXAMPLES / "day_surgery.txt").read_bytes(), 5, 480, None),
    ("general", (EXAMPLES / "general_surgery.txt").read_bytes(), 1500, 240, None),  # > a block
    ("orthopaedics", (EXAMPLES / "orthopaedics.txt").read_bytes(), 1, 1000, 7),
    ("mixed", instance_bytes(MIXED), 40, 400, 4294967295),
    ("crlf", instance_bytes(MIXED, end=b"\r\n"), 3, 400, 0),
    ("no samples", instance_bytes(MIXED), 0, 400, None),
    ("cut at 0x1a", instance_bytes(MIXED[:1]) + b"\x1aA\t3\t0.3\t1\n", 4, 400, None),
]


def program_samples(program, folder, names, n, maximum, seed):
    arguments = ["-q", "-s", "here", "-n", n, "-m", maximum] + ([] if seed is None else
                                                              ["--seed", seed])
    program(arguments + list(names), folder, check=False)
    return [sample_lines(pathlib.Path(folder) / f"Samples_{name}") for name in names]


@pytest.mark.parametrize("name,data,n,maximum,seed", CASES, ids=[c[0] for c in CASES])
def test_values_print_as_the_sample_file(program, tmp_path, name, data, n, maximum, seed):
    (tmp_path / "case.txt").write_bytes(data)
    expected = program_samples(program, tmp_path, ["case.txt"], n, maximum, seed)[0]
    kwargs = {} if seed is None else {"seed": seed}
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = samplegen.sample(tmp_path / "case.txt", n, maximum, **kwargs)
    assert got.values.dtype == numpy.float64
    assert got.values.shape == (len(expected), n)
    assert samplegen.format_samples(got.values).encode().split(b"\r\n")[:-1] == expected
    assert numpy.asarray(got) is got.values
    assert len(got.names) == len(got.lines) == len(expected)


def test_names_lines_and_messages_follow_the_file(tmp_path):
    path = write_instance(tmp_path, "mixed.txt", MIXED)
    got = samplegen.sample(path, 2, 400)
    assert got.names == ["Hip", "Hip", "comma", "Op\udce9ration", "spaced", "flat",
                         "negative sigma"]
    assert got.names[3].encode("utf-8", "surrogateescape") == b"Op\xe9ration"
    assert list(got.lines) == [11, 16, 17, 18, 19, 20, 21]
    assert got.messages == ["cannot interpret line: unreadable\tabc\t0.5\t10",
                            "cannot sample line: far\t9\t0.1\t0"]
    assert got.path == str(path)
    assert (got.stream, got.seed, got.maximum) == ("run", 12345, 400.0)


def test_values_are_the_exact_arithmetic_model():
    """The first samples from 12345, derived in exact rational arithmetic."""
    rows = [("a", 3.2, 0.5, 10.0), ("tight", 5.6, 0.3, 20.0), ("flat", 4.0, 0.0, 3.0)]
    got = samplegen.sample_rows(rows, 4, 400)
    model.state = 12345
    for line, (_, *parameters) in zip(got.values, rows):
        exact = [Fraction(p) for p in parameters]  # the doubles, as the engine holds them
        assert [float(model.duration(*exact, 400)) for _ in line] == list(line)


def test_files_go_on_from_one_stream_as_the_program_does(program, examples):
    names = ["day_surgery.txt", "general_surgery.txt", "orthopaedics.txt"]
    expected = program_samples(program, examples, names, 30, 300, 99)
    got = samplegen.sample([examples / name for name in names], 30, 300, seed=99)
    assert isinstance(got, list) and [s.path for s in got] == [str(examples / n) for n in names]
    for samples, lines in zip(got, expected):
        assert samplegen.format_samples(samples.values).encode().split(b"\r\n")[:-1] == lines


def test_a_run_stream_goes_on_across_calls(examples):
    names = [examples / "day_surgery.txt", examples / "general_surgery.txt"]
    together = samplegen.sample(names, 12, 480)
    stream = samplegen.RunStream()
    first = samplegen.sample(names[0], 12, 480, stream=stream)
    state = stream.state
    assert state != 12345
    second = samplegen.sample(names[1], 12, 480, stream=stream)
    assert numpy.array_equal(first.values, together[0].values)
    assert numpy.array_equal(second.values, together[1].values)
    # RunStream(state) goes on from the same place; a copy is independent.
    again = samplegen.sample(names[1], 12, 480, stream=samplegen.RunStream(state))
    assert numpy.array_equal(again.values, second.values)
    assert copy.copy(stream) == stream and copy.copy(stream) is not stream


def test_a_call_that_raises_leaves_the_run_stream(tmp_path, examples):
    stream = samplegen.RunStream(5)
    with pytest.raises(FileNotFoundError):
        samplegen.sample([examples / "day_surgery.txt", tmp_path / "missing.txt"], 10, 480,
                         stream=stream)
    assert stream.state == 5


def test_rows_of_an_instance_give_what_its_file_gives(tmp_path):
    path = write_instance(tmp_path, "mixed.txt", MIXED)
    from_file = samplegen.sample(path, 25, 400, seed=3)
    from_rows = samplegen.sample_rows(samplegen.read_instance(path), 25, 400, seed=3)
    assert numpy.array_equal(from_rows.values, from_file.values)
    assert (from_rows.names, list(from_rows.lines), from_rows.messages) == (
        from_file.names, list(from_file.lines), from_file.messages)


def test_rows_given_in_python_give_what_a_file_of_them_gives(tmp_path):
    rows = [("Hip", 4.2, 0.3, 20.0), (b"Op\xe9ration", 3.5, 0.4, 5.0),
            ("Op\udce9ration", 3.5, 0.4, 5.0), ("far", 9.0, 0.1, 0.0), ("Knee", 3.9, 0.45, 12)]
    path = write_instance(tmp_path, "rows.txt",
                          [b"Hip\t4.2\t0.3\t20", b"Op\xe9ration\t3.5\t0.4\t5",
                           b"Op\xe9ration\t3.5\t0.4\t5", b"far\t9\t0.1\t0", b"Knee\t3.9\t0.45\t12"])
    from_file = samplegen.sample(path, 9, 400)
    from_rows = samplegen.sample_rows(rows, 9, 400)
    assert numpy.array_equal(from_rows.values, from_file.values)
    assert from_rows.names == from_file.names
    assert list(from_rows.lines) == [0, 1, 2, 4]
    assert from_rows.messages == ["cannot sample line: far\t9\t0.1\t0"]  # shortest texts
    assert from_rows.path is None


@pytest.mark.parametrize("rows,error", [
    ([("a", 1.0, 0.5)], TypeError),
    (["abcd"], TypeError),
    ([(1, 1.0, 0.5, 2.0)], TypeError),
    ([("a", "x", 0.5, 2.0)], TypeError),
    ([("a", float("nan"), 0.5, 2.0)], ValueError),
    ([("a\tb", 1.0, 0.5, 2.0)], ValueError),
    ("rows", TypeError),
])
def test_bad_rows(rows, error):
    with pytest.raises(error):
        samplegen.sample_rows(rows, 3, 100)


@pytest.mark.parametrize("kwargs,error", [
    (dict(n=-1), ValueError),
    (dict(n=2 ** 31), ValueError),
    (dict(n=2.5), TypeError),
    (dict(n=True), TypeError),
    (dict(maximum=float("inf")), ValueError),
    (dict(maximum=float("nan")), ValueError),
    (dict(maximum="480"), TypeError),
    (dict(stream="other"), ValueError),
    (dict(stream=3), TypeError),
    (dict(seed=-1), ValueError),
    (dict(seed=2 ** 32), ValueError),
    (dict(replication=1), ValueError),
    (dict(stream=samplegen.RunStream(), seed=1), ValueError),
    (dict(threads=0), ValueError),
])
def test_bad_settings(examples, kwargs, error):
    arguments = dict(n=5, maximum=480)
    arguments.update(kwargs)
    with pytest.raises(error):
        samplegen.sample(examples / "day_surgery.txt", **arguments)


@pytest.mark.parametrize("make,error,number", [
    (lambda folder: folder / "missing.txt", FileNotFoundError, 2),
    (lambda folder: folder, IsADirectoryError, 21),
])
def test_file_errors_are_os_errors(tmp_path, make, error, number):
    with pytest.raises(error) as raised:
        samplegen.sample(make(tmp_path), 5, 480)
    assert raised.value.errno == number
    assert str(make(tmp_path)) in str(raised.value)


def test_a_sample_file_is_refused(program, examples):
    program(["-q", "-s", "here", "-n", 3, "-m", 480, "day_surgery.txt"], examples)
    with pytest.raises(ValueError, match="is a sample file, not an instance file"):
        samplegen.sample(examples / "Samples_day_surgery.txt", 3, 480)


def test_a_file_without_rows_warns(tmp_path):
    path = write_instance(tmp_path, "commas.txt", ["a,1,2,3"])
    with pytest.warns(UserWarning, match="no surgery type read"):
        got = samplegen.sample(path, 3, 480)
    assert got.values.shape == (0, 3)
    assert got.messages == ["no surgery type read: are the columns separated by tabs?"]


@pytest.mark.parametrize("path", [
    lambda folder: str(folder / "day_surgery.txt"),
    lambda folder: os.fsencode(folder / "day_surgery.txt"),
    lambda folder: folder / "day_surgery.txt",
])
def test_paths_of_every_kind(examples, path):
    assert samplegen.sample(path(examples), 2, 480).values.shape == (4, 2)


def test_a_non_utf8_file_name(program, examples):
    name = b"caf\xe9.txt"
    (examples / os.fsdecode(name)).write_bytes((examples / "day_surgery.txt").read_bytes())
    expected = program_samples(program, examples, [os.fsdecode(name)], 3, 480, None)[0]
    got = samplegen.sample(os.path.join(os.fsencode(examples), name), 3, 480)
    assert samplegen.format_samples(got.values).encode().split(b"\r\n")[:-1] == expected
    assert os.fsencode(got.path).endswith(name)


def test_memory_stays_flat_over_a_long_loop(examples):
    def resident():
        with open("/proc/self/statm") as f:
            return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

    stream = samplegen.RunStream()
    path = examples / "general_surgery.txt"
    for _ in range(20):
        samplegen.sample(path, 20000, 240, stream=stream)
    start = resident()
    for _ in range(400):  # 400 x 6 x 20000 values, about 370 MiB if none were freed
        numpy.asarray(samplegen.sample(path, 20000, 240, stream=stream)).sum()
    assert resident() - start < 32 * 2 ** 20


def test_repr_shows_the_file_digits(examples):
    samples = samplegen.sample(examples / "day_surgery.txt", 3, 480)
    text = repr(samples)
    assert "4 lines x 3 samples" in text
    assert samplegen.format_sample(samples.values[3, 2]) in text


@pytest.mark.skipif(samplegen.TYPE_STREAM_AVAILABLE, reason="this build has the type stream")
def test_the_type_stream_is_reported_missing(examples):
    with pytest.raises(NotImplementedError, match="type stream"):
        samplegen.sample(examples / "day_surgery.txt", 3, 480, stream="type")


def test_ctrl_c_ends_a_long_sample_and_leaves_the_stream():
    stream = samplegen.RunStream(77)
    # About 290 draws for every value kept: seconds of drawing, ended after a tenth.
    timer = threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            samplegen.sample_rows([("slow", 5.0, 1.0, 0.0)], 5_000_000, 10, stream=stream)
    finally:
        timer.cancel()
    # A sample that had ended would have moved the stream on before the interrupt.
    assert stream.state == 77
