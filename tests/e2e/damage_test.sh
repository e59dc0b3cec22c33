#!/usr/bin/env bash
# Damage to every compressed format, made here with the command-line tools from a PGN text in two
# members: gzip, bzip2, xz, zstd, zip, tar and tar compressed with gzip, bzip2 and xz, each cut
# short (inside every header, in its data, in its end records), with bytes flipped in its data,
# and with a wrong check value. Every such run ends with `read error: ...` as the last line of
# standard error and status 1, but for the cases the README names (a cut before the first bytes
# tell the format, which leaves plain text; a tar cut in its end blocks; a flipped byte in a
# plain tar's text or in a zip's names, which no check covers). The games written before a cut
# are the plain text's. Then each format written through a pipe in two writes, split after one
# of its first bytes, with a pause between them: the same output as the file. Last, the
# libraries loaded under limits on memory and descriptors.
# Usage: damage_test.sh BUILD_DIR SOURCE_DIR   (FULL=1: every cut and split, with a table of
# the outcomes; KEEP=1 keeps the scratch directory)
. "$(dirname "$0")/common.sh" "$@"
need gzip bzip2 xz zstd zip tar

mkdir members
cat "$source/data/sample.pgn" >members/a.pgn
"$build/randgames" 300 3 >>members/a.pgn
"$build/randgames" 300 4 >members/b.pgn
cat members/a.pgn members/b.pgn >both.pgn
gzip -c both.pgn >both.gz
bzip2 -c both.pgn >both.bz2
xz -c both.pgn >both.xz
zstd -q -c both.pgn >both.zst
(cd members && zip -q ../both.zip a.pgn b.pgn)
(cd members && tar -cf ../both.tar a.pgn b.pgn)
(cd members && tar -czf ../both.tgz a.pgn b.pgn)
(cd members && tar -cjf ../both.tbz a.pgn b.pgn)
(cd members && tar -cJf ../both.txz a.pgn b.pgn)
formats="gz bz2 xz zst zip tar tgz tbz txz"

"$gamesift" both.pgn >plain.out 2>plain.err || fail "the plain text: status $?"

# byte_at FILE OFFSET: the value of FILE's byte at OFFSET.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# flip FILE OFFSET MASK: FILE's byte at OFFSET exclusive-or MASK.
flip() {
  local byte
  byte=$(($(byte_at "$1" "$2") ^ $3))
  printf "$(printf '\\%03o' "$byte")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
# offset_of FILE TEXT: where TEXT first stands in FILE after its first byte.
offset_of() { grep -obaF "$2" "$1" | awk -F: '$1 > 0 {print $1; exit}'; }

# The bytes each format needs before they tell it (a shorter start is plain text): its
# signature, for a tar the mode field of its header at the least and "ustar" at byte 257.
told_by() {
  case $1 in
    gz | tgz) echo 3 ;;
    bz2 | tbz) echo 10 ;;
    xz | txz) echo 6 ;;
    zst | zip) echo 4 ;;
    tar) echo 262 ;;
  esac
}

# Where each format holds a check value of its text: gzip's CRC-32, the first bzip2 block's CRC,
# the xz block's CRC-64, zstd's checksum, the CRC-32 of the zip's second member and the check
# sum of the tar's second header.
check_at() {
  local size
  size=$(stat -c %s "both.$1")
  case $1 in
    gz | tgz) echo $((size - 8)) ;;
    bz2 | tbz) echo 12 ;;
    xz | txz) xz --robot -lvv "both.$1" | awk '$1 == "block" {print $5 + $7 - 8; exit}' ;;
    zst) echo $((size - 1)) ;;
    zip) echo $(($(offset_of both.zip "$(printf 'PK\003\004')") + 14)) ;;
    tar) echo $((512 + ($(stat -c %s members/a.pgn) + 511) / 512 * 512 + 148)) ;;
  esac
}

# Where a plain tar's last member ends, with the zero bytes that fill its last block.
tar_end() {
  local a b
  a=$(stat -c %s members/a.pgn)
  b=$(stat -c %s members/b.pgn)
  echo $((512 + (a + 511) / 512 * 512 + 512 + (b + 511) / 512 * 512))
}

# The places each format is cut at: within its first bytes and its first header, in the first
# block, through the middle, in the headers of the second member and in the end records.
cuts_of() {
  local format=$1 size extra=""
  size=$(stat -c %s "both.$format")
  case $format in
    zip) extra="$(($(offset_of both.zip "$(printf 'PK\003\004')") + 10)) \
      $(($(offset_of both.zip "$(printf 'PK\001\002')") + 10)) $((size - 20))" ;;
    tar) extra="$((512 + ($(stat -c %s members/a.pgn) + 511) / 512 * 512 + 100))" ;;
  esac
  if [ -n "${FULL:-}" ]; then
    echo 1 2 3 4 5 6 8 10 11 12 13 14 30 100 200 262 300 511 600 \
      $((size / 3)) $((size / 2)) $((size - 30)) $((size - 10)) $((size - 4)) $((size - 1)) $extra
  else
    echo 2 12 300 $((size / 2)) $((size - 4)) $extra
  fi
}

# outcome NAME: how the run in NAME.out, NAME.err and NAME.status ended: "error" for the read
# error and status 1, "whole" for the plain text's output and status 0, else "other".
outcome() {
  local status
  status=$(cat "$1.status")
  if [ "$status" = 1 ] && tail -n 1 "$1.err" | grep -q '^read error: .'; then
    echo error
  elif [ "$status" = 0 ] && cmp -s "$1.out" plain.out && cmp -s "$1.err" plain.err; then
    echo whole
  else
    echo other
  fi
}

# before_ok NAME: whether the games NAME wrote before its last one (which a cut may have cut,
# with the illegal move it may end at) are the start of the plain text's.
before_ok() {
  local last
  last=$(grep -n '^-$' "$1.out" | tail -n 1 | cut -d: -f1)
  [ -n "$last" ] || return 0
  head -n $((last - 1)) "$1.out" | awk '/^Illegal move: / {held = held $0 "\n"; next}
    {printf "%s%s\n", held, $0; held = ""}' >"$1.before"
  cmp -s "$1.before" <(head -c "$(stat -c %s "$1.before")" plain.out)
}

# Counts for the table: runs, runs that ended with the read error, runs that gave the plain
# text's output, named exceptions.
declare -A runs errors wholes named
count() {
  local key=$1 result=$2
  runs[$key]=$((${runs[$key]:-0} + 1))
  [ "$result" = error ] && errors[$key]=$((${errors[$key]:-0} + 1))
  [ "$result" = whole ] && wholes[$key]=$((${wholes[$key]:-0} + 1))
  [ "$result" = named ] && named[$key]=$((${named[$key]:-0} + 1))
  return 0
}

for format in $formats; do
  file=both.$format
  size=$(stat -c %s "$file")
  told=$(told_by "$format")
  for cut in $(cuts_of "$format"); do
    head -c "$cut" "$file" >cut.$format
    run cut "" "$gamesift" cut.$format
    result=$(outcome cut)
    if [ "$cut" -lt "$told" ]; then
      # Too short to tell the format: read as the plain text it is, whatever that gives.
      [ "$result" != error ] || fail "$file cut at $cut bytes: $(tail -n 1 cut.err)"
      count "$format cut" named
      continue
    fi
    if [ "$format" = tar ] && [ "$cut" -ge "$(tar_end)" ]; then
      # Cut in the zero blocks after the last member: as whole as a tar can tell.
      [ "$result" = whole ] || fail "$file cut at $cut bytes, after its members: $result"
      count "$format cut" named
      continue
    fi
    [ "$result" = error ] ||
      fail "$file cut at $cut bytes: status $(cat cut.status), $(tail -n 1 cut.err)"
    before_ok cut || fail "$file cut at $cut bytes: the games before the cut differ"
    count "$format cut" error
  done
  echo "ok: $file cut at $(cuts_of "$format" | wc -w) places, e.g. $(tail -n 1 cut.err)"

  # Bytes flipped in the data, at places spread over the middle of the file.
  RANDOM=$((${#format} * 7919))
  flips=$([ -n "${FULL:-}" ] && echo 40 || echo 4)
  for ((i = 0; i < flips; i++)); do
    at=$((size / 10 + (RANDOM * 32768 + RANDOM) % (size * 8 / 10)))
    cp "$file" flipped.$format
    flip flipped.$format "$at" $((1 << (RANDOM % 8)))
    run flipped "" "$gamesift" flipped.$format
    result=$(outcome flipped)
    if [ "$result" != error ] && { [ "$format" = tar ] || [ "$format" = zip ]; }; then
      # A tar's text has no check, nor a zip's names and the copies its directory keeps.
      count "$format flip" named
      continue
    fi
    [ "$result" = error ] || fail "$file flipped at $at: status $(cat flipped.status)"
    count "$format flip" error
  done

  # A wrong check value.
  cp "$file" checked.$format
  flip checked.$format "$(check_at "$format")" 1
  run checked "" "$gamesift" checked.$format
  [ "$(outcome checked)" = error ] || fail "$file with a wrong check value: status $(cat checked.status)"
  before_ok checked || fail "$file with a wrong check value: the games before differ"
  count "$format check" error
  echo "ok: $file with a wrong check value: $(tail -n 1 checked.err)"

  # Through a pipe in two writes, with a pause after the first: the same as the file.
  splits=$([ -n "${FULL:-}" ] && seq 1 16 || echo 1 2 5)
  for split in $splits; do
    run piped "" sh -c "{ head -c $split $file; sleep 0.2; tail -c +$((split + 1)) $file; } |
      $gamesift /dev/stdin"
    [ "$(outcome piped)" = whole ] || fail "$file through a pipe split after $split bytes: \
status $(cat piped.status), $(head -c 200 piped.err)"
    count "$format pipe" whole
  done
  echo "ok: $file through a pipe split after each of $(echo $splits | wc -w) first bytes"
done

# Under a limit on memory or descriptors the libraries, which are there, may fail to load: the
# cause is said, never that a library is missing.
for limit in "-v 20000" "-v 40000" "-n 6" "-n 8" "-n 12"; do
  for format in bz2 zip tgz; do
    run limited "" sh -c "ulimit $limit && exec $gamesift both.$format"
    ! grep -q 'Can not access a needed shared library' limited.err ||
      fail "both.$format under ulimit $limit: $(tail -n 1 limited.err)"
    [ -z "${FULL:-}" ] || echo "ulimit $limit, both.$format: status $(cat limited.status), \
$(tail -n 1 limited.err)"
  done
done
echo "ok: under limits on memory and descriptors, no library is said to be missing"

if [ -n "${FULL:-}" ]; then
  printf '%-12s %6s %12s %8s %8s\n' case runs "read error" "as plain" named
  for format in $formats; do
    for kind in cut flip check pipe; do
      key="$format $kind"
      printf '%-12s %6s %12s %8s %8s\n' "$key" "${runs[$key]:-0}" "${errors[$key]:-0}" \
        "${wholes[$key]:-0}" "${named[$key]:-0}"
    done
  done
fi
