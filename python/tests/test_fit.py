"""samplegen.fit and fit_file: the fits and the report's figures of samplegen --fit."""
import csv
import errno
import math
import os
import signal
import threading

import numpy
import pytest

import samplegen
from conftest import EXAMPLES, counted_while

OBSERVED = (EXAMPLES / "observed_durations.csv").resolve()
METHODS = ["auto", "local-ml", "moments", "two-parameter"]
# The report's columns, as the records' attributes.
FIGURES = ["min", "median", "mean", "sd", "skewness"]
EXACT = ["mu", "sigma", "shift"]
INTERVALS = ["shift_low95", "shift_high95", "median_low95", "median_high95", "shapiro_wilk_p"]


def report_lines(program, folder, files, arguments):
    """The report of samplegen --fit as a list of {column: cell}, and its stderr lines."""
    report = folder / "report.tsv"
    done = program(["--fit", "-q", "--report", report, "-o", folder / "fitted.txt"] + arguments +
                   files, folder, check=False)
    lines = [line.split("\t") for line in report.read_text(encoding="utf-8").splitlines()]
    return [dict(zip(lines[0], line)) for line in lines[1:]], done.stderr.decode().splitlines()


def figure_cell(value):
    """A figure as the report prints it: 6 significant digits, NA where not defined."""
    return "NA" if value is None else format(value, ".6g")


def assert_record_is_line(record, line):
    assert record.name == line["type"]
    assert record.n == int(line["n"])
    assert [figure_cell(getattr(record, c)) for c in FIGURES] == [line[c] for c in FIGURES]
    assert record.method == line["method"]
    assert record.fitted == (line["method"] != "none")
    # The estimates print in their shortest exact form: the very double reads back.
    for column in EXACT:
        value = getattr(record, column)
        assert (value is None and line[column] == "NA") or value == float(line[column])
    # None: an open end of the shift's interval, or no interval (two-parameter, not fitted).
    has_interval = record.fitted and record.method != "two-parameter"
    for column in INTERVALS:
        value = getattr(record, column)
        if value is None:
            assert line[column] == ("open" if has_interval and column.startswith("shift_")
                                    else "NA"), column
        else:
            assert format(value, ".6g") == line[column], column
    assert record.note == ("" if line["note"] == "-" else line["note"])


@pytest.mark.parametrize("method", METHODS)
def test_records_are_the_reports_lines(program, tmp_path, method):
    lines, _ = report_lines(program, tmp_path, [OBSERVED],
                            ["--type", "procedure", "--method", method])
    fits = samplegen.fit_file(OBSERVED, type="procedure", method=method)
    assert len(fits) == len(lines) == 6
    for record, line in zip(fits, lines):
        assert_record_is_line(record, line)
    assert fits.method == method and fits.messages == []
    assert (fits.lines_used, fits.lines_skipped) == (903, 0)
    assert (fits.type_columns, fits.duration_column) == ("procedure", "duration")


@pytest.mark.parametrize("method", METHODS)
def test_fit_of_the_columns_is_fit_file(method):
    with open(OBSERVED, newline="", encoding="utf-8") as table:
        rows = list(csv.DictReader(table))
    durations = numpy.array([float(r["duration"]) for r in rows])
    from_file = samplegen.fit_file(str(OBSERVED), method=method)
    given = [[r["procedure"] for r in rows], [r["procedure"].encode() for r in rows]]
    for types in given:
        fits = samplegen.fit(durations, types, method=method)
        assert [vars_of(f) for f in fits] == [vars_of(f) for f in from_file]
    # The caller's array is not reordered.
    assert list(durations) == [float(r["duration"]) for r in rows]


def vars_of(record):
    names = ["name", "n", "method", "note", "fitted"] + FIGURES + EXACT + INTERVALS
    return {n: getattr(record, n) for n in names}


@pytest.mark.parametrize("rows,arguments", [
    (["t\tminutes", "A\t10", "A\t12", "A\t15", "A\t40", "B\t5", "B\t6"], []),
    (["room,procedure,minutes", "1,A,10", "1,A,12", "2,A,x", "2,A,15", "1,A,40", "short"],
     ["--type", "room,procedure"]),
    (["a;b;c", "A;1;10,5", "A;1;11,5", "A;2;9,25", "A;3;30,0"], ["--duration", "b"]),
])
def test_small_tables_and_bad_lines_as_the_program(program, tmp_path, rows, arguments):
    path = tmp_path / "observed.csv"
    path.write_text("\n".join(rows) + "\n", encoding="utf-8")
    lines, stderr = report_lines(program, tmp_path, [path.name], arguments)
    columns = {"type": None, "duration": None}
    for option, value in zip(arguments[::2], arguments[1::2]):
        columns[option[2:]] = value.split(",")
    if columns["duration"]:
        columns["duration"] = columns["duration"][0]
    with_names = samplegen.fit_file(path, **columns)
    in_folder = samplegen.fit_file([path], **columns)
    assert len(with_names) == len(lines)
    for record, line in zip(with_names, lines):
        assert_record_is_line(record, line)
    # The messages name the file as given.
    assert [m.replace(str(path), path.name) for m in in_folder.messages] == [
        line for line in stderr if not line.startswith("samplegen: ")]


@pytest.mark.parametrize("durations,note,fitted", [
    ([10.0, 12.0], "fewer than 3 observations: not fitted", False),
    ([-1.0, 2.0, 3.0, 4.0], "a duration <= 0", False),
    ([7.0, 7.0, 7.0, 7.0], "all observations equal", True),
])
def test_without_types_one_unnamed_type(durations, note, fitted):
    [record] = samplegen.fit(durations)
    assert record.name is None and record.n == len(durations)
    assert record.fitted == fitted and note in record.note
    assert (record.median_low95, record.median_high95) == (min(durations), max(durations))
    if fitted:
        assert (record.method, record.sigma, record.shift) == ("two-parameter", 0.0, 0.0)
        assert record.shapiro_wilk_p is None  # not defined for equal values
    else:
        assert record.method == "none"
        assert [record.mu, record.sigma, record.shift, record.shapiro_wilk_p] == [None] * 4
    assert record.shift_low95 is None and record.shift_high95 is None
    assert "TypeFit" in repr(record)


def test_no_durations_no_types():
    assert samplegen.fit([]) == [] and samplegen.fit([], []) == []


@pytest.mark.parametrize("call,error,text", [
    (lambda: samplegen.fit([1.0, 2.0, 3.0], method="ml"), ValueError, "unknown method"),
    (lambda: samplegen.fit([1.0, 2.0, 3.0], method=1), TypeError, "method"),
    (lambda: samplegen.fit([1.0, math.nan, 3.0]), ValueError, r"durations\[1\]"),
    (lambda: samplegen.fit([1.0, math.inf]), ValueError, "not finite"),
    (lambda: samplegen.fit([[1.0, 2.0]]), ValueError, "one dimension"),
    (lambda: samplegen.fit([1.0, 2.0], ["A"]), ValueError, "1 names for 2"),
    (lambda: samplegen.fit([1.0, 2.0], ["A", "B", "C"]), ValueError, "3 names for 2"),
    (lambda: samplegen.fit([1.0, 2.0], "AB"), TypeError, "not one name"),
    (lambda: samplegen.fit([1.0, 2.0], ["A", 3]), TypeError, "str or bytes"),
    (lambda: samplegen.fit_file(OBSERVED, method="fast"), ValueError, "unknown method"),
    (lambda: samplegen.fit_file(OBSERVED, type="surgeon"), ValueError, 'no column "surgeon"'),
    (lambda: samplegen.fit_file(OBSERVED, duration="length"), ValueError, 'no column "length"'),
    (lambda: samplegen.fit_file(OBSERVED, type=""), ValueError, "empty column"),
    (lambda: samplegen.fit_file([]), ValueError, "no table"),
])
def test_bad_arguments(call, error, text):
    with pytest.raises(error, match=text):
        call()


def test_unreadable_file_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        samplegen.fit_file([OBSERVED, tmp_path / "none.csv"])
    assert raised.value.errno == errno.ENOENT and "none.csv" in str(raised.value)


def test_file_without_usable_line_is_a_message(tmp_path):
    empty = tmp_path / "empty.csv"
    empty.write_bytes(b"")
    fits = samplegen.fit_file([str(empty), str(OBSERVED)], type="procedure")
    assert len(fits) == 6
    assert fits.messages == [f"{empty}:1: empty file, no header line", f"{empty}: no usable line"]


def test_other_python_threads_run_while_it_fits():
    durations = 20 + numpy.random.default_rng(7).lognormal(3.0, 0.5, 30000)
    [record], during = counted_while(lambda: samplegen.fit(durations, method="local-ml"))
    assert record.fitted and record.n == 30000
    assert during > 100000


def test_ctrl_c_ends_a_long_fit_between_two_types():
    types = numpy.arange(1000000) % 100000  # 100000 types of 10 observations
    durations = 20 + numpy.random.default_rng(7).lognormal(3.0, 0.5, types.size)
    names = [str(t) for t in types]
    # Ctrl+C from elsewhere, long before the last type.
    interrupter = threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT))
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            samplegen.fit(durations, names, method="local-ml")
    finally:
        interrupter.join()
