"""Shared helpers of the samplegen module's tests: instance files, the program, sample lines.

ctest sets PYTHONPATH to the module's build folder, SAMPLEGEN to the program of the same
build and SAMPLEGEN_EXAMPLES to the examples."""
import os
import pathlib
import subprocess
import threading

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = pathlib.Path(os.environ.get("SAMPLEGEN_EXAMPLES", ROOT / "examples"))
HEADER = b"".join(b"h%d\n" % i for i in range(1, 11))


def instance_bytes(rows, header=HEADER, end=b"\n"):
    """An instance file: ten header lines, then the rows (bytes or str), each ending in end."""
    return header + b"".join((r.encode() if isinstance(r, str) else r) + end for r in rows)


def write_instance(folder, name, rows, **kwargs):
    path = pathlib.Path(folder) / name
    path.write_bytes(instance_bytes(rows, **kwargs))
    return path


def sample_lines(path):
    """The sample lines of a sample file (its lines after line 12), each without CR LF."""
    lines = pathlib.Path(path).read_bytes().split(b"\r\n")
    assert lines[-1] == b""
    return lines[12:-1]


@pytest.fixture(scope="session")
def program():
    """Runs samplegen with arguments in a folder; returns the completed process."""
    executable = os.path.abspath(
        os.environ.get("SAMPLEGEN", ROOT / "build" / "dev" / "cli" / "samplegen"))
    if not os.path.exists(executable):
        pytest.skip("no samplegen to compare with (set SAMPLEGEN)")

    def run(arguments, cwd, check=True):
        return subprocess.run([executable] + [str(a) for a in arguments], cwd=cwd, check=check,
                              capture_output=True, env=dict(os.environ, LC_ALL="C"))

    return run


@pytest.fixture
def examples(tmp_path):
    """A copy of the example instances in a scratch folder."""
    for example in sorted(EXAMPLES.glob("*.txt")):
        (tmp_path / example.name).write_bytes(example.read_bytes())
    return tmp_path


def counted_while(work):
    """Runs work() while another Python thread counts; returns (work's result, the count).
    Holding the GIL, work would leave the counter a switch interval or two."""
    counted = [0]
    done = threading.Event()

    def count():
        while not done.is_set():
            counted[0] += 1

    counter = threading.Thread(target=count)
    counter.start()
    try:
        before = counted[0]
        result = work()
        during = counted[0] - before
    finally:
        done.set()
        counter.join()
    return result, during
