"""samplegen.convert: the program's files and errors, progress, the GIL and Ctrl+C."""
import os
import pathlib
import shutil
import signal
import threading
import warnings

import pytest

import samplegen
from conftest import EXAMPLES, counted_while, write_instance

NAMES = ["day_surgery.txt", "general_surgery.txt", "orthopaedics.txt", "mixed.txt"]
MIXED = ["Hip\t4.2\t0.3\t20", "bad\tx\t1\t1", "far\t9\t0.1\t0", "Hip\t4,2\t0,3\t20"]
# Each draw kept once in about 290: a long conversion of a small file.
SLOW = ["slow\t5\t1\t0"]
SLOW_MAXIMUM = 10


def copies(folder):
    folder.mkdir()
    for name in NAMES[:3]:
        shutil.copyfile(EXAMPLES / name, folder / name)
    write_instance(folder, "mixed.txt", MIXED)
    return folder


def tree(folder):
    """Every file under folder, by its relative path, with its bytes."""
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*"))
            if p.is_file()}


# save mode as the module takes it, as samplegen -s takes it, n, maximum, other options
CASES = [
    ("shared", "2", 10, 1000, {}),
    ("here", "here", 1200, 300, {"seed": 0}),
    ("per-instance", "1", 3, 240, {"seed": 4294967295, "threads": 1}),
    (0, "0", 0, 480, {}),
]


@pytest.mark.parametrize("mode,option,n,maximum,options", CASES)
def test_writes_the_programs_files(program, tmp_path, mode, option, n, maximum, options):
    by_program, by_module = copies(tmp_path / "program"), copies(tmp_path / "module")
    arguments = ["-q", "-s", option, "-n", n, "-m", maximum]
    if "seed" in options:
        arguments += ["--seed", options["seed"]]
    if "threads" in options:
        arguments += ["-j", options["threads"]]
    program(arguments + NAMES, by_program, check=False)
    result = samplegen.convert([by_module / name for name in NAMES], n, maximum, save_mode=mode,
                               **options)
    assert tree(by_module) == tree(by_program)
    assert result.files_written == 4 and result.files_without_rows == 0
    assert all(pathlib.Path(f).is_file() for f in result.sample_files)


def test_result_names_the_files_and_messages(tmp_path):
    folder = copies(tmp_path / "files")
    result = samplegen.convert([folder / "day_surgery.txt", folder / "mixed.txt"], 5, 480)
    assert result.sample_files == [str(folder / "Samples" / "Samples_day_surgery.txt"),
                                   str(folder / "Samples" / "Samples_mixed.txt")]
    assert result.rows == [4, 2] and result.rows_written == 6
    assert result.messages == [(str(folder / "mixed.txt"), "cannot interpret line: bad\tx\t1\t1"),
                               (str(folder / "mixed.txt"), "cannot sample line: far\t9\t0.1\t0")]
    assert not result.stream_came_round


def test_a_run_stream_goes_on_across_conversions(tmp_path):
    together, apart = copies(tmp_path / "together"), copies(tmp_path / "apart")
    samplegen.convert([together / name for name in NAMES], 7, 480)
    stream = samplegen.RunStream()
    for name in NAMES:
        samplegen.convert(apart / name, 7, 480, stream=stream)
    assert tree(apart) == tree(together)


def test_a_sample_file_given_is_refused_with_a_warning(tmp_path):
    folder = copies(tmp_path / "files")
    samplegen.convert(folder / "day_surgery.txt", 3, 480, save_mode="here")
    with pytest.warns(UserWarning, match="is a sample file, not an instance file"):
        result = samplegen.convert(folder / "Samples_day_surgery.txt", 3, 480)
    assert result.sample_files == [None] and result.files_without_rows == 1


@pytest.mark.parametrize("prepare,error", [
    (lambda folder: os.remove(folder / "general_surgery.txt"), FileNotFoundError),
    (lambda folder: (folder / "Samples").write_bytes(b"a file where the folder goes"), OSError),
])
def test_errors_are_the_programs_as_os_errors(program, tmp_path, prepare, error):
    by_program, by_module = copies(tmp_path / "program"), copies(tmp_path / "module")
    names = ["day_surgery.txt", "general_surgery.txt", "orthopaedics.txt"]
    for folder in (by_program, by_module):
        prepare(folder)
    said = program(["-q", "-n", 4, "-m", 480] + [by_program / name for name in names],
                   by_program, check=False)
    assert said.returncode == 1
    with pytest.raises(error) as raised:
        samplegen.convert([by_module / name for name in names], 4, 480)
    assert raised.value.errno is not None and raised.value.errno > 0
    # The same text, about the same file.
    first = said.stderr.decode().splitlines()[0].removeprefix("samplegen: ")
    assert raised.value.strerror == first.replace(str(by_program), str(by_module))
    assert tree(by_module) == tree(by_program)  # the files before it keep their sample files


@pytest.mark.parametrize("kwargs,error", [
    (dict(save_mode="elsewhere"), ValueError),
    (dict(save_mode=3), ValueError),
    (dict(save_mode=1.0), TypeError),
    (dict(n=-1), ValueError),
    (dict(maximum=float("nan")), ValueError),
    (dict(stream="runs"), ValueError),
    (dict(seed=2 ** 32), ValueError),
    (dict(threads=0), ValueError),
    (dict(progress=3), TypeError),
])
def test_bad_settings_write_nothing(tmp_path, kwargs, error):
    folder = copies(tmp_path / "files")
    arguments = dict(n=5, maximum=480)
    arguments.update(kwargs)
    with pytest.raises(error):
        samplegen.convert(folder / "day_surgery.txt", **arguments)
    assert not (folder / "Samples").exists()


def test_progress_is_reported_per_file(tmp_path):
    folder = copies(tmp_path / "files")
    seen = []
    result = samplegen.convert([folder / name for name in NAMES[:3]], 10, 480,
                               progress=seen.append)
    # At each file's start and end at least, in order, the counts only growing.
    assert [p.file_index for p in seen] == sorted(p.file_index for p in seen)
    starts = [p for p in seen if p.rows_written == 0]
    assert [p.file_index for p in starts][:1] == [0] and {p.file_count for p in seen} == {3}
    ends = {p.file_index: p for p in seen}
    assert [ends[i].rows_written for i in range(3)] == result.rows
    assert ends[2].samples_written == 10 * result.rows_written
    assert ends[0].file == str(folder / NAMES[0])


def slow_job(folder):
    """A first small file, then a long one whose earlier sample file must survive."""
    first = write_instance(folder, "quick.txt", ["quick\t1\t0.1\t0"])
    slow = write_instance(folder, "slow.txt", SLOW)
    (folder / "Samples").mkdir()
    (folder / "Samples" / "Samples_slow.txt").write_bytes(b"the earlier sample file\r\n")
    return [first, slow]


@pytest.mark.parametrize("threads", [1, 2])
def test_ctrl_c_ends_a_long_conversion_within_a_block(tmp_path, threads):
    files = slow_job(tmp_path)
    started = threading.Event()

    def on_progress(progress):
        if progress.file_index == 1:
            started.set()

    # Ctrl+C from elsewhere, once the long file is under way.
    interrupter = threading.Thread(
        target=lambda: started.wait(60) and os.kill(os.getpid(), signal.SIGINT))
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            samplegen.convert(files, 300000, SLOW_MAXIMUM, threads=threads, progress=on_progress)
    finally:
        started.set()
        interrupter.join()
    assert sorted(os.listdir(tmp_path / "Samples")) == ["Samples_quick.txt", "Samples_slow.txt"]
    assert (tmp_path / "Samples" / "Samples_slow.txt").read_bytes() == b"the earlier sample file\r\n"


def test_an_error_in_progress_ends_the_conversion_as_ctrl_c_does(tmp_path):
    files = slow_job(tmp_path)

    def on_progress(progress):
        if progress.file_index == 1:
            raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        samplegen.convert(files, 300000, SLOW_MAXIMUM, progress=on_progress)
    assert (tmp_path / "Samples" / "Samples_slow.txt").read_bytes() == b"the earlier sample file\r\n"


def test_other_python_threads_run_while_it_works(tmp_path):
    path = write_instance(tmp_path, "slow.txt", SLOW)
    _, during = counted_while(lambda: samplegen.convert(path, 20000, SLOW_MAXIMUM))
    assert during > 100000
