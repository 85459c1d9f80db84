"""samplegen.describe: the figures of samplegen --describe, as full doubles."""
import math
import sys

import pytest

import samplegen
from conftest import EXAMPLES, write_instance

COLUMNS = ["name", "mu", "sigma", "shift", "kept_chance", "draws_per_sample", "median", "mean",
           "p5", "p95"]


def cell(value):
    """A figure as the program prints it (6 significant digits, NA, Inf)."""
    if isinstance(value, str):
        return value
    if math.isnan(value):
        return "NA"
    if math.isinf(value):
        return "Inf" if value > 0 else "-Inf"
    return format(value, ".6g")


@pytest.mark.parametrize("rows,maximum", [
    (None, 240),
    (["A\t3.6\t0.35\t20", "bad\tx\t1\t1", "far\t9\t0.1\t0", "none\t1\t1\t500", "flat\t4\t0\t3"],
     480),
])
def test_records_are_the_programs_table(program, tmp_path, rows, maximum):
    if rows is None:
        path = tmp_path / "general_surgery.txt"
        path.write_bytes((EXAMPLES / "general_surgery.txt").read_bytes())
    else:
        path = write_instance(tmp_path, "rows.txt", rows)
    printed = program(["--describe", "-m", maximum, path], tmp_path, check=False)
    table = [line.split("\t") for line in printed.stdout.decode().splitlines()]
    assert table[0] == ["file"] + COLUMNS
    description = samplegen.describe(path, maximum)
    records = list(description)
    assert len(records) == len(table) - 1 == len(description)
    for record, line in zip(records, table[1:]):
        # The parameters print in their shortest exact form, as Python's repr.
        expected = [line[1]] + [repr(float(v)) if i < 3 else v for i, v in enumerate(line[2:])]
        got = [record["name"]] + [repr(record[c]) if c in ("mu", "sigma", "shift") else
                                  cell(record[c]) for c in COLUMNS[1:]]
        assert [g.removesuffix(".0") for g in got] == [e.removesuffix(".0") for e in expected]
    assert description.messages == [m.split(": ", 1)[1] for m in
                                    printed.stderr.decode().splitlines()]


def test_sample_lines_match_the_samples(tmp_path):
    path = write_instance(tmp_path, "rows.txt", ["A\t3.6\t0.35\t20", "far\t9\t0.1\t0",
                                                 "B\t3\t0.3\t1"])
    description = samplegen.describe(path, 480)
    assert [r["sample_line"] for r in description] == [0, None, 1]
    assert samplegen.sample(path, 2, 480).names == [r["name"] for r in description
                                                    if r["sample_line"] is not None]


def test_to_frame_gives_a_dataframe_with_the_columns(tmp_path):
    pandas = pytest.importorskip("pandas")
    frame = samplegen.describe(EXAMPLES / "general_surgery.txt", 240).to_frame()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == COLUMNS + ["sample_line"]
    assert len(frame) == 6 and str(frame["sample_line"].dtype) == "Int64"


def test_without_pandas_the_records_stay(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas now fails
    description = samplegen.describe(EXAMPLES / "general_surgery.txt", 240)
    assert len(description.records) == 6
    with pytest.raises(ImportError, match="pandas"):
        description.to_frame()


def test_missing_file_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        samplegen.describe(tmp_path / "none.txt", 240)
