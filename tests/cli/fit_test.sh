#!/usr/bin/env bash
# End-to-end cases for samplegen --fit. Usage: fit_test.sh SAMPLEGEN CASE
# SAMPLEGEN_EMULATOR runs a samplegen built for another system; its lines then end in
# that system's line end, compared here without it.
set -euo pipefail
samplegen=$1
case_name=$2
here=$(dirname "$(realpath "$0")")
examples=$here/../../examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
run() {
  if [ -n "${SAMPLEGEN_EMULATOR:-}" ]; then
    "$SAMPLEGEN_EMULATOR" "$@"
  else
    "$@"
  fi
}

fail() { echo "FAIL: $*" >&2; exit 1; }

expect_exit() {
  local want=$1; shift
  local got=0
  run "$@" > out.txt 2> err.raw || got=$?
  tr -d '\r' < err.raw > err.txt
  [ "$got" -eq "$want" ] || fail "exit $got, expected $want: $* ($(cat err.txt))"
}

# n durations of a type: 20 + e^(3 + 0.5 z) at the normal quantiles z, a skewed
# sample whose fit takes the shift (awk's exp only makes the test's data).
durations() { # name n
  awk -v name="$1" -v n="$2" 'BEGIN {
    for (i = 1; i <= n; i++) {
      p = (i - 0.5) / n; t = sqrt(-2 * log(p < 0.5 ? p : 1 - p));
      z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
      if (p < 0.5) z = -z;
      printf "%s,%.3f\n", name, 20 + exp(3 + 0.5 * z)
    } }'
}

case $case_name in
bad_input)
  # Each bad line is named FILE:LINE and skipped; the count comes at the end.
  { echo "type,duration"; durations A 40; echo "B"; echo "C,abc"; echo "D,"; } > t.csv
  expect_exit 0 "$samplegen" --fit -q -o fitted.txt t.csv
  printf '%s\n' "t.csv:42: too few fields (1, 2 needed)" \
    't.csv:43: the duration "abc" is not a number' 't.csv:44: the duration "" is not a number' \
    "samplegen: 3 line(s) skipped, 40 used" > want
  diff want err.txt || fail "messages"
  [ "$(sed -n 11p fitted.txt | cut -f1,5,6)" = $'A\t40\tlocal-ml' ] || fail "row: $(cat fitted.txt)"
  # Files with no usable line: exit 1, the others still fitted.
  : > empty.csv
  printf '\x7fELF\x02\x01\x00\x00\n\x00\x01' > binary.csv
  printf 'type,duration\nX,oops\n' > nothing.csv
  expect_exit 1 "$samplegen" --fit -q -o fitted.txt empty.csv binary.csv nothing.csv t.csv
  grep -qx "empty.csv:1: empty file, no header line" err.txt || fail "empty: $(cat err.txt)"
  grep -qx "binary.csv:1: binary data, not a table with a header line" err.txt || fail "binary"
  grep -qx "samplegen: nothing.csv: no usable line" err.txt || fail "nothing: $(cat err.txt)"
  [ "$(tail -n 1 fitted.txt | cut -f1)" = "A" ] || fail "t.csv not fitted"
  expect_exit 1 "$samplegen" --fit -q -o none.txt empty.csv
  [ ! -e none.txt ] || fail "wrote an instance from nothing"
  ;;
exit_codes)
  { echo "type,duration"; durations A 40; } > t.csv
  expect_exit 2 "$samplegen" --fit --method best t.csv
  grep -q 'unknown method "best"' err.txt || fail "method: $(cat err.txt)"
  expect_exit 2 "$samplegen" --fit --duration length -o fitted.txt t.csv
  grep -qx 't.csv:1: no column "length" (the columns: "type", "duration")' err.txt ||
    fail "column: $(cat err.txt)"
  [ ! -e fitted.txt ] || fail "wrote an instance despite the missing column"
  expect_exit 2 "$samplegen" --fit --type procedure t.csv
  expect_exit 2 "$samplegen" --fit
  expect_exit 2 "$samplegen" --fit --bogus t.csv
  expect_exit 1 "$samplegen" --fit missing.csv
  expect_exit 0 "$samplegen" --fit --help
  grep -q "^Usage: samplegen --fit" out.txt || fail "help"
  # Fewer than 3 observations: not fitted; with none fitted at all, exit 1.
  printf 'type,duration\nA,10\nA,12\n' > two.csv
  expect_exit 1 "$samplegen" --fit -o fitted.txt two.csv
  grep -q $'^A\t2\t.*fewer than 3 observations: not fitted$' err.txt || fail "two: $(cat err.txt)"
  expect_exit 1 "$samplegen" --fit -o none.txt --report report.tsv two.csv
  [ ! -e none.txt ] && grep -q $'^A\t2\t' report.tsv || fail "two: no report, or an instance"
  ;;
formats)
  # Semicolons, decimal commas, quotes, two type columns, a Windows-1252 name kept as
  # its bytes; a tab-separated second file with the columns in another order.
  { printf 'Eingriff;Saal;Dauer (min)\r\n'
    durations 'H\xfcfte' 40 | sed 's/,/;"OP 1";/; s/\./,/'; } > a.csv
  { printf 'Dauer (MIN)\tSaal\tEingriff\n'
    durations 'H\xfcfte' 5 | awk -F, '{ printf "%s\tOP 1\t%s\n", $2, $1 }'; } > b.tsv
  printf 'Eingriff\tDauer\nX\t1\n' > c.tsv
  expect_exit 0 "$samplegen" --fit --type Eingriff,Saal --duration 'dauer (MIN)' -o fitted.txt a.csv
  [ "$(sed -n 11p fitted.txt | cut -f1,5)" = $'H\xfcfte / OP 1\t40' ] ||
    fail "a.csv: $(sed -n 11p fitted.txt | cat -A)"
  # Several files are one table, each with its own header.
  expect_exit 0 "$samplegen" --fit -q --type Eingriff,Saal --duration 'dauer (min)' -o fitted.txt \
    a.csv b.tsv
  [ "$(sed -n 11p fitted.txt | cut -f5)" = 45 ] || fail "a.csv b.tsv: $(sed -n 11p fitted.txt)"
  # A column named on the command line that one file lacks: exit 2, nothing written.
  rm fitted.txt
  expect_exit 2 "$samplegen" --fit --type Eingriff,Saal --duration 'dauer (MIN)' -o fitted.txt \
    a.csv c.tsv
  grep -q '^c.tsv:1: no column "Saal"' err.txt || fail "c.tsv: $(cat err.txt)"
  [ ! -e fitted.txt ] || fail "wrote an instance despite the missing column"
  ;;
many_types)
  # A type per line but one: each reported, only the one with enough lines fitted.
  { echo "type,duration"; awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "t%d,%d\n", i, 10 + i % 50 }'
    durations A 30; } > t.csv
  expect_exit 0 "$samplegen" --fit -o fitted.txt --report report.tsv t.csv
  [ "$(wc -l < fitted.txt)" -eq 11 ] && [ "$(tail -n 1 fitted.txt | cut -f1)" = A ] ||
    fail "instance: $(tail -n 2 fitted.txt)"
  [ "$(wc -l < report.tsv)" -eq 20002 ] || fail "report: $(wc -l < report.tsv) lines"
  grep -qx "samplegen: 20000 of 20001 surgery type(s) not fitted (the report's note says why)" \
    err.txt || fail "count: $(cat err.txt)"
  ;;
stdout)
  # Without -o the instance goes to standard output, the same bytes as with -o.
  { echo "type,minutes,extra"; durations A 50 | sed 's/$/,x/'; } > t.csv
  expect_exit 0 "$samplegen" --fit -q -o fitted.txt t.csv
  expect_exit 0 "$samplegen" --fit t.csv
  tr -d '\r' < out.txt | cmp -s - fitted.txt || fail "stdout differs from -o"
  [ "$(head -n 1 err.txt | cut -f1-3)" = $'type\tn\tmin' ] || fail "report: $(cat err.txt)"
  ;;
round_trip)
  # Fit the shipped example, sample the fitted file, describe it: each type's median
  # lies within the observed median's interval, and the samples' own median too.
  expect_exit 0 "$samplegen" --fit -o fitted.txt --report report.tsv "$examples/observed_durations.csv"
  expect_exit 0 "$samplegen" --describe fitted.txt
  tail -n +2 out.txt | cut -f2,8 > described.tsv
  expect_exit 0 "$samplegen" -q -s here -n 2001 fitted.txt
  tail -n +2 report.tsv | cut -f1,14,15 > intervals.tsv
  [ "$(wc -l < intervals.tsv)" -eq 6 ] || fail "types: $(cat report.tsv)"
  tail -n +13 Samples_fitted.txt | tr -d '\r' | while IFS= read -r line; do
    printf '%s\n' "$line" | tr '\t' '\n' | sort -g | sed -n 1001p
  done > sampled.txt
  paste intervals.tsv described.tsv sampled.txt | awk -F'\t' '{
      if ($1 != $4) { print "type " $1 " vs " $4; bad = 1 }
      if ($5 < $2 || $5 > $3) { print $1 ": model median " $5 " outside " $2 " .. " $3; bad = 1 }
      if ($6 < $2 || $6 > $3) { print $1 ": sampled median " $6 " outside " $2 " .. " $3; bad = 1 }
    } END { exit bad }' || fail "medians"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
