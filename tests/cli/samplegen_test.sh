#!/usr/bin/env bash
# End-to-end cases for samplegen. Usage: samplegen_test.sh SAMPLEGEN CASE
# SAMPLEGEN_EMULATOR runs a samplegen built for another system (wine for Windows); its
# lines then end in that system's line end, compared here without it.
set -euo pipefail
samplegen=$1
program=$1  # the binary itself, also when an emulator runs it
case_name=$2
work=$(mktemp -d)
# The emulator's wrapper lives apart, so that the cases see only what samplegen writes.
wrapper=$(mktemp -d)
trap 'rm -rf "$work" "$wrapper"' EXIT
cd "$work"
if [ -n "${SAMPLEGEN_EMULATOR:-}" ]; then
  cat > "$wrapper/emulated-samplegen" <<EOF
#!/usr/bin/env bash
set -o pipefail
status=0
if [ -t 1 ]; then  # a terminal sees the program's own output
  "$SAMPLEGEN_EMULATOR" "$samplegen" "\$@" 2> "$wrapper/emulated-stderr" || status=\$?
else
  "$SAMPLEGEN_EMULATOR" "$samplegen" "\$@" 2> "$wrapper/emulated-stderr" | tr -d '\\r' || status=\$?
fi
tr -d '\\r' < "$wrapper/emulated-stderr" >&2
exit \$status
EOF
  chmod +x "$wrapper/emulated-samplegen"
  samplegen=$wrapper/emulated-samplegen
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

# An instance: ten header lines, then the given rows.
instance() {
  local file=$1; shift
  { for i in $(seq 1 10); do echo "header $i"; done; printf '%s\n' "$@"; } > "$file"
}

expect_exit() {
  local want=$1; shift
  local got=0
  "$@" > out.txt 2> err.txt || got=$?
  [ "$got" -eq "$want" ] || fail "exit $got, expected $want: $* ($(cat err.txt))"
}

row=$'S1\t3.2\t0.5\t10'

case $case_name in
defaults)
  instance a.txt "$row"
  expect_exit 0 "$samplegen" a.txt
  [ -f Samples/Samples_a.txt ] || fail "no Samples/Samples_a.txt"
  grep -q "^In each row, there are 10 realizations" Samples/Samples_a.txt || fail "count not 10"
  [ "$(tail -n 1 Samples/Samples_a.txt | tr '\t' '\n' | wc -l)" -eq 10 ] || fail "not 10 values"
  ;;
save_modes)
  mkdir d
  instance d/a.txt "$row"; instance d/b.dat "$row"
  expect_exit 0 "$samplegen" -s 0 d/a.txt d/b.dat
  [ -f d/Samples_a.txt ] && [ -f d/Samples_b.dat ] || fail "mode 0"
  expect_exit 0 "$samplegen" -s per-instance d/a.txt d/b.dat
  [ -f d/Samples_a/Samples_a.txt ] && [ -f d/Samples_b/Samples_b.dat ] || fail "mode 1"
  expect_exit 0 "$samplegen" --save-mode=2 d/a.txt d/b.dat
  [ -f d/Samples/Samples_a.txt ] && [ -f d/Samples/Samples_b.dat ] || fail "mode 2"
  # Every mode starts from the same stream: the files are identical.
  cmp -s d/Samples_a.txt d/Samples/Samples_a.txt || fail "modes differ"
  cmp -s d/Samples_b.dat d/Samples_b/Samples_b.dat || fail "modes differ"
  ;;
known_answers)
  instance k.txt "$row" $'S2\t3,2\t0,5\t10'
  expect_exit 0 "$samplegen" -n 3 -m 1000 -q k.txt
  # The stream's first six durations for mu 3.2, sigma 0.5, shift 10 (see
  # tests/reference/known_answers.py for their independent derivation).
  printf '26.2848903725\t26.3833853025\t54.9347794276\r\n' > want1
  [ "$(sed -n 13p Samples/Samples_k.txt)" = "$(cat want1)" ] || fail "row 1: $(sed -n 13p Samples/Samples_k.txt | cat -A)"
  sed -n 14p Samples/Samples_k.txt | grep -q $'^33.1739138495\t27.5225537189\t' || fail "row 2"
  [ "$(wc -l < Samples/Samples_k.txt)" -eq 14 ] || fail "line count"
  [ ! -s err.txt ] || fail "quiet printed: $(cat err.txt)"
  ;;
bad_numbers)
  instance a.txt "$row"
  # The window's text, then the option as written and its value.
  for n in "" abc 1.5 "10 " 2147483648; do
    expect_exit 2 "$samplegen" -n "$n" a.txt
    grep -qxF "samplegen: Indicate an integer number of samples (-n \"$n\")" err.txt || fail "-n '$n': $(cat err.txt)"
  done
  # A negative count is a number, but not one of samples.
  for n in -1 -5 -2147483648; do
    expect_exit 2 "$samplegen" -n "$n" a.txt
    grep -qxF "samplegen: The number of samples may not be negative (-n \"$n\")" err.txt || fail "-n '$n': $(cat err.txt)"
  done
  expect_exit 2 "$samplegen" --samples=-5 a.txt
  grep -qxF 'samplegen: The number of samples may not be negative (--samples "-5")' err.txt || fail "--samples=-5: $(cat err.txt)"
  expect_exit 2 "$samplegen" a.txt -n
  grep -qxF 'samplegen: Indicate an integer number of samples (-n without a value)' err.txt || fail "-n at the end: $(cat err.txt)"
  for m in "" abc "1e400" "1 000"; do
    expect_exit 2 "$samplegen" -m "$m" a.txt
    grep -qxF "samplegen: Cannot read the maximum surgery duration (-m \"$m\")" err.txt || fail "-m '$m': $(cat err.txt)"
  done
  # 0 samples is allowed: the header and an empty line per row.
  expect_exit 0 "$samplegen" -q -n 0 a.txt
  [ "$(sed -n 13p Samples/Samples_a.txt)" = $'\r' ] || fail "-n 0: $(sed -n 13p Samples/Samples_a.txt | cat -A)"
  # A decimal comma reads as the point does: the same files.
  expect_exit 0 "$samplegen" -q -m 1000.5 a.txt
  cp Samples/Samples_a.txt point
  expect_exit 0 "$samplegen" -q -m 1000,5 a.txt
  cmp -s point Samples/Samples_a.txt || fail "-m 1000,5 and -m 1000.5 differ"
  ;;
exit_codes)
  instance a.txt "$row" $'bad\tx\t1\t2'
  expect_exit 0 "$samplegen" a.txt
  grep -qF "a.txt:12: cannot interpret line: bad	x	1	2" err.txt || fail "row message: $(cat err.txt)"
  expect_exit 2 "$samplegen"
  expect_exit 2 "$samplegen" --frobnicate a.txt
  expect_exit 2 "$samplegen" -s 3 a.txt
  cp Samples/Samples_a.txt before
  expect_exit 1 "$samplegen" a.txt missing.txt
  # The system's own text for error 2: "No such file or directory" on POSIX.
  grep -qE 'Cannot open ".*missing.txt": [A-Za-z][^"]* \(error 2\)$' err.txt || fail "$(cat err.txt)"
  # The file before the failing one was converted again, from the same start.
  cmp -s before Samples/Samples_a.txt || fail "a.txt not converted before the error"
  mkdir dir.txt
  expect_exit 1 "$samplegen" dir.txt
  grep -qE "Is a directory|is a folder" err.txt || fail "$(cat err.txt)"
  ;;
repeatable)
  instance a.txt "$row" $'S2\t4\t0.3\t20'; instance b.txt $'T\t2\t1\t0'
  expect_exit 0 "$samplegen" -n 25 -m 480 a.txt b.txt
  cp Samples/Samples_a.txt a1; cp Samples/Samples_b.txt b1
  expect_exit 0 "$samplegen" -n 25 -m 480 a.txt b.txt
  cmp -s a1 Samples/Samples_a.txt && cmp -s b1 Samples/Samples_b.txt || fail "runs differ"
  cmp -s a1 b1 && fail "files equal" || true
  ;;
combined_options)
  instance k.txt "$row"
  expect_exit 0 "$samplegen" -q -n 3 k.txt
  cp Samples/Samples_k.txt separate
  expect_exit 0 "$samplegen" -qn 3 k.txt
  [ ! -s err.txt ] || fail "-qn printed: $(cat err.txt)"
  cmp -s separate Samples/Samples_k.txt || fail "-qn 3 and -q -n 3 differ"
  expect_exit 0 "$samplegen" -qn3 k.txt
  cmp -s separate Samples/Samples_k.txt || fail "-qn3 and -q -n 3 differ"
  # After --, a name that starts with "-" is a file.
  instance ./-k.txt "$row"
  expect_exit 0 "$samplegen" -qn 3 -- -k.txt
  # The same samples; only line 1, the instance file's name, differs.
  [ "$(tail -n +2 separate)" = "$(tail -n +2 Samples/Samples_-k.txt)" ] || fail "-- -k.txt"
  expect_exit 2 "$samplegen" -qx k.txt
  grep -qx 'samplegen: unknown option "-x" (see samplegen --help)' err.txt || fail "$(cat err.txt)"
  ;;
seed)
  instance a.txt "$row" $'S2\t4\t0.3\t20'
  expect_exit 0 "$samplegen" -q a.txt
  cp Samples/Samples_a.txt default
  for seed in 12345 0x3039 0X3039 00012345; do
    expect_exit 0 "$samplegen" -q --seed "$seed" a.txt
    cmp -s default Samples/Samples_a.txt || fail "--seed $seed is not the default start"
  done
  expect_exit 0 "$samplegen" -q --seed 1 a.txt
  cp Samples/Samples_a.txt one
  cmp -s default one && fail "--seed 1 gives the default samples"
  expect_exit 0 "$samplegen" -q --seed=1 a.txt
  cmp -s one Samples/Samples_a.txt || fail "--seed 1 is not repeatable"
  for seed in "" -1 4294967296 0x 12a " 7"; do
    expect_exit 2 "$samplegen" --seed "$seed" a.txt
    grep -qx "samplegen: seed \"$seed\" is not a number from 0 to 4294967295 (decimal, or hexadecimal after 0x)" err.txt ||
      fail "--seed '$seed': $(cat err.txt)"
  done
  expect_exit 0 "$samplegen" -q --seed 4294967295 a.txt
  ;;
threads)
  # One thread or two: the same files, messages and stream across the files.
  instance a.txt "$row" $'bad\tx\t1\t2' $'S2\t4\t0.3\t20'; instance b.txt $'T\t2\t1\t0'
  expect_exit 0 "$samplegen" -q -n 300 -j 1 a.txt b.txt
  cp Samples/Samples_a.txt a1; cp Samples/Samples_b.txt b1; cp err.txt err1
  for j in "-j 2" "--threads=2" "-qj7"; do
    expect_exit 0 "$samplegen" -q -n 300 $j a.txt b.txt
    cmp a1 Samples/Samples_a.txt && cmp b1 Samples/Samples_b.txt || fail "$j writes other samples than -j 1"
    cmp -s err1 err.txt || fail "$j: other messages: $(cat err.txt)"
  done
  for j in 0 -1 2147483648 two ""; do
    expect_exit 2 "$samplegen" -j "$j" a.txt
    grep -qx "samplegen: threads \"$j\" is not a whole number from 1 to 2147483647" err.txt ||
      fail "-j '$j': $(cat err.txt)"
  done
  ;;
type_stream)
  # A row's line does not depend on the rows around it, nor on the thread count; the
  # seed takes 64 bits with --stream type, wherever --stream stands.
  instance a.txt "$row" $'S2\t4\t0.3\t20'
  instance b.txt $'New\t3\t0.4\t5' $'S2\t4\t0.3\t20' $'bad\tx\t1\t2' "$row"
  expect_exit 0 "$samplegen" -q --stream type -n 50000 -j 1 a.txt b.txt
  cp Samples/Samples_a.txt a1; cp Samples/Samples_b.txt b1
  [ "$(sed -n 13p a1)" = "$(sed -n 15p b1)" ] || fail "S1's line depends on the other rows"
  [ "$(sed -n 14p a1)" = "$(sed -n 14p b1)" ] || fail "S2's line depends on the other rows"
  expect_exit 0 "$samplegen" -q -n 50000 a.txt
  cmp -s a1 Samples/Samples_a.txt && fail "--stream type writes the run's stream's samples"
  for j in 2 3 4 5 6 7 8; do
    expect_exit 0 "$samplegen" -q --stream=type -n 50000 -j "$j" a.txt b.txt
    cmp -s a1 Samples/Samples_a.txt && cmp -s b1 Samples/Samples_b.txt || fail "-j $j writes other samples than -j 1"
  done
  expect_exit 0 "$samplegen" -q --stream type -n 3 a.txt
  cp Samples/Samples_a.txt seed12345
  for seed in 12345 0x3039 "12345 --stream type"; do
    expect_exit 0 "$samplegen" -q --seed $seed --stream type -n 3 a.txt
    cmp -s seed12345 Samples/Samples_a.txt || fail "--seed $seed is not the type stream's default"
  done
  for seed in 4294967296 18446744073709551615 0xffffffffffffffff; do
    expect_exit 0 "$samplegen" -q --seed "$seed" --stream type -n 3 a.txt
    cmp -s seed12345 Samples/Samples_a.txt && fail "--seed $seed gives the default samples"
  done
  for seed in 18446744073709551616 0x10000000000000000 -1 ""; do
    expect_exit 2 "$samplegen" --stream type --seed "$seed" a.txt
    grep -qx "samplegen: seed \"$seed\" is not a number from 0 to 18446744073709551615 with --stream type (decimal, or hexadecimal after 0x)" err.txt ||
      fail "--seed '$seed': $(cat err.txt)"
  done
  expect_exit 2 "$samplegen" --seed 4294967296 --stream run a.txt
  grep -qx 'samplegen: seed "4294967296" is not a number from 0 to 4294967295 (decimal, or hexadecimal after 0x)' err.txt ||
    fail "--seed 4294967296 with --stream run: $(cat err.txt)"
  for stream in Type types "" 1; do
    expect_exit 2 "$samplegen" --stream "$stream" a.txt
    grep -qx "samplegen: unknown stream \"$stream\" (--stream): use run (the default) or type" err.txt ||
      fail "--stream '$stream': $(cat err.txt)"
  done
  # The summary says which stream and seed made the files.
  expect_exit 0 "$samplegen" -v -s here --stream type --seed 7 a.txt
  grep -qx "Done: 1 of 1 sample file written (2 rows) in the folders of the instance files, from the type stream with seed 7." err.txt ||
    fail "-v: $(cat err.txt)"
  expect_exit 0 "$samplegen" -qv --seed 99 a.txt
  grep -qx "Done: 1 of 1 sample file written (2 rows) in the Samples folders beside the instance files, from the run's stream at 99." err.txt ||
    fail "-qv: $(cat err.txt)"
  ;;
comma_locale)
  # A locale whose decimal separator is ",", made in a folder of this test.
  [ -d /usr/share/i18n/locales ] || fail "localedef needs Debian's locales package (scripts/install-deps.sh)"
  mkdir locale
  localedef -i de_DE -f UTF-8 locale/de_DE.UTF-8 > localedef.txt 2>&1 || [ -d locale/de_DE.UTF-8 ] ||
    fail "localedef: $(cat localedef.txt)"
  comma() { LOCPATH="$PWD/locale" LC_ALL=de_DE.UTF-8 "$@"; }
  [ "$(comma locale decimal_point)" = "," ] || fail "the comma locale is not in effect"
  instance k.txt "$row" $'S2\t3,2\t0,5\t10' $'S3\t4\t0.3\t2,5E1' $'bad\t1.000,5\t1\t1'
  expect_exit 0 "$samplegen" -n 20 -m 1000.5 k.txt
  cp Samples/Samples_k.txt c_locale; cp err.txt c_messages
  [ "$(wc -l < c_locale)" -eq 15 ] || fail "not three rows: $(cat c_messages)"
  for maximum in 1000,5 1000.5; do
    expect_exit 0 comma "$samplegen" -n 20 -m "$maximum" k.txt
    cmp -s c_locale Samples/Samples_k.txt || fail "-m $maximum under the comma locale writes other samples"
    cmp -s c_messages err.txt || fail "other messages: $(cat err.txt)"
  done
  ;;
describe)
  # e^3 = 20.0855369...: a row with sigma 0 keeps that plus its shift, every draw.
  instance a.txt $'flat\t3\t0\t10' "$row" $'bad\tx\t1\t2' $'never\t7\t0,1\t0'
  instance b.txt $'B1\t2\t0\t-1'
  expect_exit 0 "$samplegen" --describe -m 500 a.txt b.txt
  [ "$(ls)" = "$(printf 'a.txt\nb.txt\nerr.txt\nout.txt')" ] || fail "wrote files: $(ls)"
  printf 'file\tname\tmu\tsigma\tshift\tkept_chance\tdraws_per_sample\tmedian\tmean\tp5\tp95\n' > want
  printf 'a.txt\tflat\t3\t0\t10\t1\t1\t30.0855\t30.0855\t30.0855\t30.0855\n' >> want
  # P(Z < (ln 500 - 7) / 0.1) = erfc(7.846 / sqrt 2) / 2 (Python's math.erfc).
  printf 'a.txt\tnever\t7\t0.1\t0\t2.01617e-15\t4.95989e+14\tNA\tNA\tNA\tNA\n' >> want
  printf 'b.txt\tB1\t2\t0\t-1\t1\t1\t6.38906\t6.38906\t6.38906\t6.38906\n' >> want
  [ "$(sed -n '1,2p;4,5p' out.txt)" = "$(cat want)" ] || fail "table: $(cat -A out.txt)"
  sed -n 3p out.txt | grep -q $'^a.txt\tS1\t3.2\t0.5\t10\t1\t1\t' || fail "S1: $(sed -n 3p out.txt)"
  printf 'a.txt:13: cannot interpret line: bad\tx\t1\t2\na.txt:14: cannot sample line: never\t7\t0,1\t0\n' > want
  cmp -s err.txt want || fail "messages: $(cat -A err.txt)"
  # The maximum decides: below the flat row's value it is not sampled.
  expect_exit 0 "$samplegen" --describe -m 30 a.txt
  grep -q $'^a.txt\tflat\t3\t0\t10\t0\tInf\tNA' out.txt || fail "-m 30: $(cat out.txt)"
  grep -q "cannot sample line: flat" err.txt || fail "-m 30: $(cat err.txt)"
  # On a terminal: a heading and an aligned table per file. (Under wine the terminal
  # shows wine's own console, redrawn with escape sequences: checked on the others.)
  case "${SAMPLEGEN_EMULATOR:-}" in
  *wine*) ;;
  *)
    script -qec "'$samplegen' --describe a.txt b.txt 2>/dev/null" /dev/null | tr -d '\r' > tty.txt
    grep -qx "a.txt (maximum 1000 minutes)" tty.txt || fail "heading: $(cat tty.txt)"
    sed -n '2,5p' tty.txt | grep -q "^name  *mu  *sigma" || fail "header: $(cat tty.txt)"
    [ "$(sed -n '2,5p' tty.txt | awk '{ print length($0) }' | sort -u | wc -l)" -eq 1 ] ||
      fail "not aligned: $(cat tty.txt)"
    ;;
  esac
  # A file that cannot be read: the others are still described, exit 1.
  expect_exit 1 "$samplegen" --describe missing.txt b.txt
  grep -q 'Cannot open ".*missing.txt"' err.txt || fail "$(cat err.txt)"
  grep -q $'^b.txt\tB1' out.txt || fail "b.txt not described"
  [ "$("$samplegen" --describe b.txt > /dev/full 2>&1; echo $?)" = 1 ] || fail "/dev/full"
  ;;
sample_files)
  instance a.txt "$row"
  expect_exit 0 "$samplegen" -q -s here a.txt
  cp Samples_a.txt reference
  # A sample file given as an instance is refused, with no file written for it; the
  # others are converted, and the exit status says that one gave no row.
  expect_exit 1 "$samplegen" -q -s here Samples_a.txt a.txt
  grep -qxF "Samples_a.txt: is a sample file, not an instance file" err.txt || fail "$(cat err.txt)"
  [ ! -e Samples_Samples_a.txt ] || fail "Samples_Samples_a.txt written"
  cmp -s reference Samples_a.txt || fail "a.txt not converted after the refused file"
  # A refused file is done with: an error after it counts only the files left after the error.
  expect_exit 1 "$samplegen" -q -s here Samples_a.txt missing.txt a.txt
  grep -qx "samplegen: stopped; 1 file(s) not converted" err.txt || fail "$(cat err.txt)"
  # Line 12 decides too: a first line that merely ends so is an instance's.
  { echo "notes (instance filename)"; for i in $(seq 2 10); do echo "header $i"; done
    echo "$row"; } > lookalike.txt
  expect_exit 0 "$samplegen" -q -s here lookalike.txt
  [ "$(wc -l < Samples_lookalike.txt)" -eq 13 ] || fail "lookalike refused: $(cat err.txt)"
  ;;
no_row)
  { for i in $(seq 1 10); do echo "header $i"; done; echo "S1;3.2;0.5;10"; } > semicolons.txt
  { for i in $(seq 1 10); do echo "header $i"; done; echo "S1 3.2 0.5 10"; } > spaces.txt
  : > empty.txt
  printf '\001\002\003\000\377' > binary.dat
  instance a.txt "$row"
  for f in semicolons.txt spaces.txt empty.txt binary.dat; do
    # Said even with -q; the header-only sample file is still written, as before.
    expect_exit 1 "$samplegen" -q -s here "$f"
    grep -qxF "$f: no surgery type read: are the columns separated by tabs?" err.txt ||
      fail "$f: $(cat err.txt)"
    [ "$(wc -l < "Samples_$f")" -eq 12 ] || fail "$f: sample file"
  done
  # Beside a good file: that one is written and the status still says what went wrong.
  expect_exit 1 "$samplegen" -q -s here a.txt semicolons.txt
  [ "$(wc -l < Samples_a.txt)" -eq 13 ] || fail "a.txt"
  # Rows with no samples are rows all the same; rows that cannot be read are reported
  # and, when nothing else is left, the file is too.
  expect_exit 0 "$samplegen" -q -s here -n 0 a.txt
  [ ! -s err.txt ] || fail "-n 0: $(cat err.txt)"
  # A file of rows none of which can be read or sampled fails: the earlier sample file
  # stays, and the message names the cause.
  instance bad.txt $'bad\tx\t1\t2'
  echo earlier > Samples_bad.txt
  expect_exit 1 "$samplegen" -q -s here bad.txt
  [ "$(cat err.txt)" = "$(printf 'bad.txt:11: cannot interpret line: bad\tx\t1\t2\nbad.txt: every row could not be interpreted: no sample file written')" ] ||
    fail "bad.txt: $(cat err.txt)"
  [ "$(cat Samples_bad.txt)" = earlier ] || fail "bad.txt replaced its earlier sample file"
  # The maximum below every row: said so, with each row's cause.
  instance high.txt "$row" $'S2\t4\t0.3\t20'
  cp Samples_a.txt Samples_high.txt
  expect_exit 1 "$samplegen" -q -s here -m -5 high.txt a.txt
  printf 'high.txt:11: cannot sample line: S1\t3.2\t0.5\t10 (the maximum -5 is not above the shift 10)\n' > want
  printf 'high.txt:12: cannot sample line: S2\t4\t0.3\t20 (the maximum -5 is not above the shift 20)\n' >> want
  printf 'high.txt: no row can be sampled below the maximum of -5: no sample file written\n' >> want
  printf 'a.txt:11: cannot sample line: S1\t3.2\t0.5\t10 (the maximum -5 is not above the shift 10)\n' >> want
  printf 'a.txt: no row can be sampled below the maximum of -5: no sample file written\n' >> want
  diff want err.txt || fail "-m -5: $(cat err.txt)"
  cmp -s Samples_a.txt Samples_high.txt || fail "high.txt replaced its earlier sample file"
  # The chance when it is the cause: P(Z < (ln 500 - 7) / 0.1), as in the describe case.
  instance never.txt $'never\t7\t0.1\t0'
  expect_exit 1 "$samplegen" -q -s here -m 500 never.txt
  grep -qxF "$(printf 'never.txt:11: cannot sample line: never\t7\t0.1\t0 (a draw is kept with chance 2.01617e-15, below 1e-06)')" err.txt ||
    fail "never.txt: $(cat err.txt)"
  # Lines with tabs but never four fields keep today's behaviour, with their own hint.
  instance three.txt $'S1\t3.2\t0.5'
  expect_exit 1 "$samplegen" -q -s here three.txt
  grep -qxF "three.txt: no surgery type read: no line has the four fields name, mu, sigma and shift" err.txt ||
    fail "three.txt: $(cat err.txt)"
  [ "$(wc -l < Samples_three.txt)" -eq 12 ] || fail "three.txt: sample file"
  # The type stream tells the same lines where they stand, with its own reason where the
  # row's numbers do not show it.
  expect_exit 1 "$samplegen" -q -s here -m 500 --stream type bad.txt three.txt never.txt
  printf 'bad.txt:11: cannot interpret line: bad\tx\t1\t2\n' > want
  printf 'bad.txt: every row could not be interpreted: no sample file written\n' >> want
  printf 'three.txt: no surgery type read: no line has the four fields name, mu, sigma and shift\n' >> want
  printf 'never.txt:11: cannot sample line: never\t7\t0.1\t0 (its kept chance is below 1e-06)\n' >> want
  printf 'never.txt: no row can be sampled below the maximum of 500: no sample file written\n' >> want
  diff want err.txt || fail "--stream type: $(cat err.txt)"
  ;;
latin1)
  # The original program's files are in the Windows code page: "H\xFCftgelenk".
  { printf 'Gelenke \374ber alles\n'; for i in $(seq 2 10); do echo "header $i"; done
    printf 'H\374ftgelenk\t3.2\t0\t10\nKn\351e\tx\t1\t2\n'; } > l.txt
  expect_exit 0 "$samplegen" --describe l.txt
  grep -qF "$(printf 'l.txt\tH\303\274ftgelenk\t3.2\t0\t10\t')" out.txt || fail "$(cat -A out.txt)"
  grep -qxF "$(printf 'l.txt:12: cannot interpret line: Kn\303\251e\tx\t1\t2')" err.txt || fail "$(cat -A err.txt)"
  # Text that is UTF-8 already stays as it is.
  instance u.txt $'H\xc3\xbcfte\t3.2\t0\t10'
  expect_exit 0 "$samplegen" --describe u.txt
  grep -qF "$(printf 'u.txt\tH\303\274fte\t')" out.txt || fail "$(cat -A out.txt)"
  # The sample file keeps the instance's bytes.
  expect_exit 0 "$samplegen" -q l.txt
  [ "$(sed -n 4p Samples/Samples_l.txt)" = "$(printf 'Gelenke \374ber alles\r')" ] ||
    fail "header bytes: $(sed -n 4p Samples/Samples_l.txt | od -c)"
  ;;
stale_temporary)
  instance a.txt "$row"
  mkdir Samples
  stale=Samples/.Samples_a.txt.4242.0.0.tmp
  echo "part of an old run" > "$stale"
  echo "other" > Samples/.Samples_ab.txt.1.0.0.tmp
  expect_exit 0 "$samplegen" -q a.txt
  # With the system's own separator: "\" on Windows.
  sed 's|\\|/|g' err.txt > shown.txt
  grep -qxF "a.txt: temporary file left by an interrupted run (not deleted): $stale" shown.txt ||
    fail "$(cat err.txt)"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "another file named: $(cat err.txt)"
  [ -e "$stale" ] || fail "deleted"
  ;;
interrupted)
  case "${SAMPLEGEN_EMULATOR:-}" in
  *wine*) echo "ok $case_name (signals are POSIX; under wine: windows_tests)"; exit 0 ;;
  esac
  set -m  # background jobs get SIGINT as a terminal would send it, not ignored
  instance one.txt "$row"
  instance small.txt "$row" $'S2\t4\t0.3\t20'
  { for i in $(seq 1 10); do echo "header $i"; done
    for i in $(seq 1 3000); do printf 'R%s\t3.2\t0.5\t10\n' "$i"; done; } > many.txt
  mkdir reference
  (cd reference && cp ../small.txt . && "$samplegen" -q -s here -n 100000 small.txt)
  # Waits until samplegen (pid $1) writes its sample file: its descriptor of the
  # unnamed file shows "(deleted)", a named temporary ends in ".tmp".
  writing() {
    for _ in $(seq 1 600); do
      ls -l "/proc/$1/fd" 2>/dev/null | grep -qE " -> $PWD/(#[0-9]+ \(deleted\)|\.Samples_.*\.tmp)$" &&
        return 0
      sleep 0.1
    done
    return 1
  }
  # Ends samplegen (pid $1) if it has not ended a minute after the signal.
  watchdog() { (sleep 60; kill -KILL "$1") > /dev/null 2>&1 & echo $!; }
  # signal, expected status, samples per row, files given; the last file is the one
  # interrupted: inside its one long row, or among its many short rows.
  # A spec starting with "fresh" has no earlier sample files.
  for spec in "INT 130 100000000 one.txt" "TERM 143 100000000 one.txt" \
              "KILL 137 100000000 one.txt" "INT 130 100000 many.txt" \
              "TERM 143 100000 small.txt many.txt" "INT 130 100000 small.txt many.txt" \
              "fresh INT 130 100000000 one.txt"; do
    fresh=false
    if [[ $spec == "fresh "* ]]; then fresh=true; spec=${spec#fresh }; fi
    read -r signal status samples files <<< "$spec"
    rm -f Samples_*
    $fresh || for f in $files; do echo "earlier $f" > "Samples_$f"; done
    last=${files##* }
    # The program (or its emulator) itself, so that the signal reaches it.
    (exec ${SAMPLEGEN_EMULATOR:-} "$program" -q -s here -n "$samples" $files 2> err.txt) &
    pid=$!
    if [ "$files" != "$last" ]; then
      # Between files: once the first has its new sample file.
      for _ in $(seq 1 600); do
        [ "$(head -c 7 Samples_small.txt)" != "earlier" ] && break
        sleep 0.1
      done
    fi
    writing "$pid" || fail "$spec: samplegen never wrote"
    kill "-$signal" "$pid"
    guard=$(watchdog "$pid")
    got=0; wait "$pid" || got=$?
    kill "$guard" 2>/dev/null || true
    if [ "$files" != "$last" ]; then
      cmp -s reference/Samples_small.txt Samples_small.txt || fail "$spec: small.txt not kept whole"
    fi
    [ "$got" -eq "$status" ] || fail "$spec: exit $got, want $status: $(cat err.txt)"
    if $fresh; then
      [ ! -e "Samples_$last" ] || fail "$spec: $last got a sample file"
    else
      [ "$(cat "Samples_$last")" = "earlier $last" ] || fail "$spec: $last's earlier sample file changed"
    fi
    leftovers=$(ls -A | grep '\.tmp$' || true)
    [ -z "$leftovers" ] || fail "$spec: left $leftovers"
    if [ "$signal" != KILL ]; then
      kept=" (an earlier one is kept)"
      ! $fresh || kept=""
      grep -qxF "samplegen: SIG$signal ended the run in $last, which got no sample file$kept; $(( $(wc -w <<< "$files") - 1 )) of $(wc -w <<< "$files") file(s) converted before it" err.txt ||
        fail "$spec: $(cat err.txt)"
    fi
  done
  ;;
replications)
  # The stream's state after n uniforms from s, in exact integers: a^n s + c (a^n - 1) / (a - 1)
  # modulo 2^32, the division done before the modulus.
  after() {
    python3 -c "
a, c, m, s, n = 134775813, 1, 2**32, $1, $2
print((pow(a, n, m) * s + c * ((pow(a, n, m * (a - 1)) - 1) // (a - 1))) % m)"
  }
  instance a.txt "$row" $'S2\t4\t0.3\t20'
  # seed, replications: replication r is the run from the state r * floor(2^32 / R) on.
  for spec in "5 2" "12345 3" "4294967295 7"; do
    read -r seed count <<< "$spec"
    rm -rf Samples
    expect_exit 0 "$samplegen" -q -n 20 --seed "$seed" --replications "$count" a.txt
    for r in $(seq 0 $((count - 1))); do
      start=$(after "$seed" $((r * (2**32 / count))))
      mkdir -p "ref$r"; cp a.txt "ref$r/"
      (cd "ref$r" && "$samplegen" -q -n 20 --seed "$start" a.txt)
      cmp -s "ref$r/Samples/Samples_a.txt" "Samples/Samples_a_r$r.txt" ||
        fail "$spec: replication $r does not start at $start"
      rm -rf "ref$r"
    done
    [ "$(ls Samples | wc -l)" -eq "$count" ] || fail "$spec: $(ls Samples)"
  done
  # Seed 32 reaches seed 64 after 238,560 uniforms: the help says so and means it.
  [ "$(after 32 238560)" = 64 ] || fail "seed 32 does not reach 64"
  # A run that expects more uniforms than a replication has is refused, nothing written.
  rm -rf Samples
  expect_exit 2 "$samplegen" -n 30000 --replications 65536 a.txt
  grep -q "^samplegen: one replication expects to draw .* uniforms, more than the 65536 of the stream that each of 65536 replications has" err.txt ||
    fail "refusal: $(cat err.txt)"
  [ ! -e Samples ] || fail "written before the refusal"
  # One that reaches the next replication's start anyway ends with an error, its file not
  # committed: 25 samples of a chance 0.001 expect 63,600 uniforms of 65,536.
  instance low.txt $'S1\t3\t1\t0'
  mkdir Samples; echo earlier > Samples/Samples_low_r0.txt
  expect_exit 1 "$samplegen" -q -n 25 -m 0.914 --seed 1 --replications 65536 low.txt
  grep -qx "samplegen: replication 0 drew [0-9]* uniforms in low.txt, past the start of the next one (65536 on): its output is not written; use fewer replications or --stream type" err.txt ||
    fail "overlap: $(cat err.txt)"
  [ "$(cat Samples/Samples_low_r0.txt)" = earlier ] || fail "the overlapping file was committed"
  [ "$(ls Samples)" = Samples_low_r0.txt ] || fail "left: $(ls Samples)"
  for n in 0 65537 -1 x ""; do
    expect_exit 2 "$samplegen" --replications "$n" a.txt
    grep -qx "samplegen: replications \"$n\" is not a whole number from 1 to 65536" err.txt || fail "--replications '$n': $(cat err.txt)"
  done
  ;;
output_names)
  mkdir sub1 sub2
  instance a.txt "$row"; instance b.dat "$row"; instance sub1/a.txt "$row"; instance sub2/a.txt "$row"
  sleep 0.01; : > marker  # the outputs are newer
  # options, files, the outputs expected (or "exit 2" and the start of the error)
  while IFS='|' read -r options files outputs; do
    rm -rf out Samples Samples_* sub1/Samples sub2/Samples
    if [[ $outputs == "exit 2 "* ]]; then
      expect_exit 2 "$samplegen" -q $options $files
      # With the system's own separator: "\" on Windows.
      tr '\\' / < err.txt | grep -qF "samplegen: ${outputs#exit 2 }" || fail "$options: $(cat err.txt)"
      [ ! -e out ] && [ ! -e Samples ] || fail "$options: written before the refusal"
      continue
    fi
    expect_exit 0 "$samplegen" -q -n 2 $options $files
    for output in $outputs; do
      [ -f "$output" ] || fail "$options: no $output ($(find . -newer marker -type f))"
    done
    [ "$(find . -newer marker -type f | grep -cv -e out.txt -e err.txt)" -eq "$(wc -w <<< "$outputs")" ] ||
      fail "$options: other files: $(find . -newer marker -type f)"
  done <<'TABLE'
-o out|a.txt|out/Samples/Samples_a.txt
-o out -s here|a.txt b.dat|out/Samples_a.txt out/Samples_b.dat
-o out -s per-instance|a.txt|out/Samples_a/Samples_a.txt
-o out/new/deep --name {stem}|a.txt|out/new/deep/Samples/a
--name {stem}-{seed}.dat --seed 7|a.txt b.dat|Samples/a-7.dat Samples/b-7.dat
--name {name}.{replication} --replications 2|a.txt|Samples/a.txt.0 Samples/a.txt.1
--replications 2|a.txt b.dat|Samples/Samples_a_r0.txt Samples/Samples_a_r1.txt Samples/Samples_b_r0.dat Samples/Samples_b_r1.dat
-s here|sub1/a.txt sub2/a.txt|sub1/Samples_a.txt sub2/Samples_a.txt
--name x.txt|a.txt b.dat|exit 2 a.txt and b.dat would both write Samples/x.txt
-o out|sub1/a.txt sub2/a.txt|exit 2 sub1/a.txt and sub2/a.txt would both write out/Samples/Samples_a.txt
--replications 2 --name {name}|a.txt|exit 2 replications 0 and 1 would both write Samples/a.txt
-s here --name {name}|a.txt|exit 2 the output a.txt would replace the instance file a.txt; nothing written
--name sub/{name}|a.txt|exit 2 name pattern "sub/{name}" has a folder separator
--name {size}|a.txt|exit 2 name pattern "{size}" has the unknown placeholder {size}
--name {name|a.txt|exit 2 name pattern "{name" has a "{" without its "}"
--name {ext}|a.txt|exit 2 name pattern "{ext}" has the unknown placeholder {ext}
TABLE
  # The same file twice is converted twice, as before, with one warning.
  expect_exit 0 "$samplegen" -q -s here a.txt ./a.txt
  grep -qx "samplegen: warning: a.txt and ./a.txt are the same file: it is converted once for each, drawing on from the stream, and its sample file is the one of the last" err.txt ||
    fail "same file: $(cat err.txt)"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "same file: $(cat err.txt)"
  ;;
dry_run)
  instance a.txt "$row" $'slow\t3\t1\t0' $'bad\tx\t1\t2'
  expect_exit 0 "$samplegen" --dry-run -n 4 -m 0.914 -s here a.txt
  [ "$(ls)" = "$(printf 'a.txt\nerr.txt\nout.txt')" ] || fail "wrote files: $(ls)"
  grep -qx "Samples_a.txt: 1 row, 4 samples, at most [0-9]* bytes" out.txt || fail "$(cat out.txt)"
  grep -qx "  a.txt:12 slow: 998.965 draws per sample, 3995.86 in all" out.txt || fail "$(cat out.txt)"
  # Above 1000 draws per sample, a warning names the file, the line and the time.
  expect_exit 0 "$samplegen" --dry-run -n 4 -m 0.9 -s here a.txt
  grep -qx "a.txt:12: warning: row slow takes 1[0-9.]* draws per sample, [0-9.]* in all: about 0 s" err.txt ||
    fail "warning: $(cat err.txt)"
  # The bytes are at most what the run writes.
  bound=$(sed -n 's/^Samples_a.txt: .* at most \([0-9]*\) bytes$/\1/p' out.txt)
  grep -qx "In all: 1 file, 1 row, 4 samples, at most $bound bytes" out.txt || fail "$(cat out.txt)"
  expect_exit 0 "$samplegen" -q -n 4 -m 0.9 -s here a.txt
  [ "$(wc -c < Samples_a.txt)" -le "$bound" ] || fail "$(wc -c < Samples_a.txt) bytes above $bound"
  # More than the free space is an error before anything is written, dry or not.
  # (Under wine the folder shows as a Windows path: checked on the others.)
  if [ -w /dev/shm ] && [[ ${SAMPLEGEN_EMULATOR:-} != *wine* ]] &&
     [ "$(df --output=avail -B1 /dev/shm | tail -1)" -lt 100000000000000 ]; then
    for dry in --dry-run ""; do
      rm -rf big
      expect_exit 1 "$samplegen" $dry -n 2000000000 -o /dev/shm/samplegen-space-$$ a.txt
      grep -q "^samplegen: the output needs up to [0-9]* bytes in /dev/shm, whose file system has [0-9]* bytes free; nothing written$" err.txt ||
        fail "free space: $(cat err.txt)"
      [ ! -e /dev/shm/samplegen-space-$$ ] || fail "free space: written"
    done
  fi
  ;;
csv)
  instance a.txt "$row" $'Hip, "left"\t4\t0.3\t20' $'bad\tx\t1\t2' $'  pad \t3\t0.2\t5'
  expect_exit 0 "$samplegen" -q -n 3 -s here a.txt
  mv Samples_a.txt samples.txt
  expect_exit 0 "$samplegen" -q -n 3 -s here --format csv a.txt
  [ ! -e Samples_a.txt ] || fail "the sample file was written too"
  { printf 'instance,type,line,sample,minutes\r\n'
    for k in 1 2 3; do printf 'a.txt,S1,11,%s,%s\r\n' $k "$(sed -n 13p samples.txt | tr -d '\r' | cut -f$k)"; done
    for k in 1 2 3; do printf 'a.txt,"Hip, ""left""",12,%s,%s\r\n' $k "$(sed -n 14p samples.txt | tr -d '\r' | cut -f$k)"; done
    for k in 1 2 3; do printf 'a.txt,"  pad ",14,%s,%s\r\n' $k "$(sed -n 15p samples.txt | tr -d '\r' | cut -f$k)"; done
  } > want.csv
  cmp want.csv Samples_a.csv || fail "csv: $(cat -A Samples_a.csv)"
  expect_exit 2 "$samplegen" --format xml a.txt
  grep -qx 'samplegen: unknown format "xml": use samples or csv' err.txt || fail "$(cat err.txt)"
  # Read as they are by pandas and R, where installed (scripts/install-deps.sh).
  if /usr/bin/python3 -c "import pandas" 2> /dev/null; then
    /usr/bin/python3 -c "
import pandas
d = pandas.read_csv('Samples_a.csv')
assert list(d.columns) == ['instance', 'type', 'line', 'sample', 'minutes'], d.columns
assert list(d['type'].unique()) == ['S1', 'Hip, \"left\"', '  pad '], d['type'].unique()
assert d['line'].tolist() == [11] * 3 + [12] * 3 + [14] * 3
assert d['minutes'].dtype == 'float64' and len(d) == 9
" || fail "pandas"
  else
    echo "skipped: pandas (python3-pandas) not installed"
  fi
  if command -v Rscript > /dev/null; then
    Rscript -e "
d <- read.csv('Samples_a.csv')
stopifnot(identical(names(d), c('instance', 'type', 'line', 'sample', 'minutes')))
stopifnot(identical(unique(d\$type), c('S1', 'Hip, \"left\"', '  pad ')))
stopifnot(is.numeric(d\$minutes), nrow(d) == 9, d\$line[4] == 12)
" || fail "R read.csv"
  else
    echo "skipped: R (r-base-core) not installed"
  fi
  ;;
messages)
  instance a.txt "$row" "" $'three\t1\t2' $'bad\tx\t1\t2'
  expect_exit 0 "$samplegen" -q -s here a.txt
  [ "$(cat err.txt)" = "$(printf 'a.txt:14: cannot interpret line: bad\tx\t1\t2')" ] || fail "$(cat -A err.txt)"
  # -v lists the lines with fewer than four fields too, and shows progress lines off a terminal.
  expect_exit 0 "$samplegen" -v -s here a.txt
  grep -qxF "a.txt:12: skipped (fewer than four fields): " err.txt || fail "$(cat -A err.txt)"
  grep -qxF "$(printf 'a.txt:13: skipped (fewer than four fields): three\t1\t2')" err.txt || fail "$(cat -A err.txt)"
  grep -qx "\[1/1\] a.txt: 0 of 10 samples (0%)" err.txt || fail "no progress line: $(cat -A err.txt)"
  grep -qxF "a.txt -> Samples_a.txt (1 row)" err.txt || fail "$(cat -A err.txt)"
  # On a terminal: one line, redrawn, with the samples, the rate and the time left. (An
  # emulator's wrapper takes stderr into a file: checked natively.)
  if [ -z "${SAMPLEGEN_EMULATOR:-}" ]; then
    instance b.txt "$row"
    script -qec "'$samplegen' -n 2000000 -s here b.txt" /dev/null > tty.txt
    tr '\r' '\n' < tty.txt | grep -q "^\(.\[K\)\?\[1/1\] b.txt: [0-9]* of 2000000 samples ([0-9]*%)" ||
      fail "no redrawn progress: $(cat -A tty.txt)"
    tr '\r' '\n' < tty.txt | grep -qx "$(printf '\033')\[Kb.txt -> Samples_b.txt (1 row)" ||
      fail "progress not erased: $(cat -A tty.txt)"
  fi
  # Not on a terminal and without -v: no progress.
  expect_exit 0 "$samplegen" -s here a.txt
  ! grep -q "samples" err.txt || fail "progress off a terminal: $(cat err.txt)"
  ;;
small_faults)
  instance a.txt "$row"
  # The program itself, not the emulator's wrapper, whose own filter would meet the full device.
  for option in --help --version; do
    [ "$(${SAMPLEGEN_EMULATOR:-} "$program" $option > /dev/full 2> err.txt; echo $?)" = 1 ] ||
      fail "$option into /dev/full: $(cat err.txt)"
    grep -q "^samplegen: cannot write the " err.txt || fail "$option: $(cat err.txt)"
  done
  # --describe refuses what it does not use.
  for option in "-n 5" "-s here" "--seed 3" "-j 1" "-q" "-o d" "--name x" "--replications 2" "--dry-run" "--format csv" "-v"; do
    expect_exit 2 "$samplegen" --describe $option a.txt
    grep -qx "samplegen: --describe does not use ${option%% *} (see samplegen --help)" err.txt || fail "--describe $option: $(cat err.txt)"
  done
  expect_exit 0 "$samplegen" --describe -m 500 a.txt
  # A sample file is refused by --describe as by a conversion.
  expect_exit 0 "$samplegen" -q -s here a.txt
  expect_exit 1 "$samplegen" --describe Samples_a.txt
  grep -qx 'samplegen: Cannot describe "Samples_a.txt": is a sample file, not an instance file' err.txt || fail "$(cat err.txt)"
  ;;
completion)
  completion=$(dirname "$(realpath "$0")")/../../packaging/samplegen.bash-completion
  mkdir dir1; instance a.txt "$row"
  # the words typed (the last one being completed; '' when none is begun), the completions
  while IFS='|' read -r words expected; do
    eval "set -- $words"
    got=$(bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _samplegen
                   [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$@")
    [ "$got" = "$expected" ] || fail "completing '$words': '$got', expected '$expected'"
  done <<'TABLE'
samplegen --rep|--replications 
samplegen -s ''|0 1 2 here per-instance shared 
samplegen --format ''|csv samples 
samplegen -o ''|dir1 
samplegen -n ''|
samplegen --seed ''|
samplegen -q a.t|a.txt 
samplegen --save-mode=p|per-instance 
samplegen --dry|--dry-run 
TABLE
  # The completion knows every long option of the help, and no other.
  "$samplegen" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u > help_options
  sed -n '/local options="/,/"$/p' "$completion" | grep -oE -- '--[a-z][a-z-]+' | sort -u > completed
  diff help_options completed || fail "the completion's options differ from --help's"
  ;;
vector_targets)
  # Rows drawn in blocks of lanes: a long tail, rejects near the maximum, a decimal comma.
  instance v.txt "$row" $'S2\t2\t3\t0' $'S3\t3\t0.5\t100' $'S4\t5,5\t0,25\t0'
  expect_exit 2 env SAMPLEGEN_VECTOR_TARGET=no-such "$samplegen" -q v.txt
  grep -q '^samplegen: SAMPLEGEN_VECTOR_TARGET names no vector target of this machine: "no-such" (it has: [A-Z0-9_ ]*)$' err.txt || fail "$(cat err.txt)"
  [ ! -e Samples ] || fail "a refused target wrote files"
  targets=$(sed -n 's/.*(it has: \(.*\))$/\1/p' err.txt)
  # The best one spelt in lower case: names are read in any case.
  lowered=$(echo "${targets%% *}" | tr "A-Z" "a-z")
  for opts in "-n 1000 -m 120 -j 4" "-n 7 -m 1e300 --stream type"; do
    # shellcheck disable=SC2086
    expect_exit 0 "$samplegen" -q $opts v.txt
    mv Samples/Samples_v.txt best
    for target in "$lowered" ${targets#* }; do
      # shellcheck disable=SC2086
      expect_exit 0 env SAMPLEGEN_VECTOR_TARGET="$target" "$samplegen" -q $opts v.txt
      cmp -s best Samples/Samples_v.txt || fail "$target writes other bytes for $opts"
    done
  done
  ;;
*) fail "unknown case $case_name" ;;
esac
echo "ok $case_name"
