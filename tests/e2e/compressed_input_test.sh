#!/usr/bin/env bash
# Compressed files and archives, made here from two PGN files with the command-line tools: each
# gives the same standard output, standard error and exit status as the plain text (for an
# archive, its PGN members one after the other), on one thread and on several, as a file and
# through a pipe. Cut short, a file gives the games before the cut, then the read error, status 1.
# Usage: compressed_input_test.sh BUILD_DIR SOURCE_DIR   (KEEP=1 keeps the scratch directory)
set -euo pipefail
build=$1
source=$2
gamesift=$build/gamesift
fail() { echo "compressed_input_test: $*" >&2; exit 1; }

for tool in gzip bzip2 xz zstd zip tar; do
  command -v "$tool" >/dev/null || fail "$tool not found (the README's test command installs it)"
done

work=$(mktemp -d /tmp/gamesift-compressed-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

# Two members: the sample's diagnostics first, then random games, enough text (about 1.4 MB) for
# the parallel reading's chunks and for a cut well inside the decompressor's blocks.
mkdir -p members/folder
cat "$source/data/sample.pgn" >members/a.pgn
"$build/randgames" 1500 3 >>members/a.pgn
"$build/randgames" 1500 4 >members/b.pgn
cat "$source/data/sample.pgn" >>members/b.pgn
cat members/a.pgn members/b.pgn >both.pgn
# Skipped in an archive: a directory, a link, a binary member.
printf 'PK\0\0 not a game [Event "x"]\n' >members/picture.bin
ln -s a.pgn members/link.pgn

gzip -c both.pgn >both.pgn.gz
bzip2 -c both.pgn >both.pgn.bz2
xz -c both.pgn >both.pgn.xz
zstd -q -c both.pgn >both.pgn.zst
(cd members && zip -q -r ../both.zip a.pgn folder picture.bin b.pgn)
(cd members && tar -czf ../both.tar.gz a.pgn folder picture.bin link.pgn b.pgn)
(cd members && tar -cf ../both.tar a.pgn folder b.pgn)

# run NAME THREADS COMMAND...: the command's streams in NAME.out and NAME.err, its status in
# NAME.status; THREADS empty leaves GAMESIFT_THREADS unset.
run() {
  local name=$1 threads=$2 status=0
  shift 2
  if [ -n "$threads" ]; then
    GAMESIFT_THREADS=$threads "$@" >"$name.out" 2>"$name.err" || status=$?
  else
    env -u GAMESIFT_THREADS "$@" >"$name.out" 2>"$name.err" || status=$?
  fi
  echo "$status" >"$name.status"
}

same() {
  cmp -s "$1.out" "$2.out" || fail "$1: standard output differs from $2's"
  cmp -s "$1.err" "$2.err" || fail "$1: standard error differs from $2's"
  cmp -s "$1.status" "$2.status" || fail "$1: status $(cat "$1.status"), $2's $(cat "$2.status")"
}

run plain "" "$gamesift" both.pgn
[ "$(cat plain.status)" = 0 ] || fail "the plain file: status $(cat plain.status)"
[ -s plain.err ] || fail "the plain file gives no diagnostics to compare"
for file in both.pgn.gz both.pgn.bz2 both.pgn.xz both.pgn.zst both.zip both.tar.gz both.tar; do
  for threads in 1 ""; do
    run file "$threads" "$gamesift" "$file"
    same file plain
    run pipe "$threads" sh -c "cat $file | $gamesift /dev/stdin"
    same pipe plain
  done
  echo "ok: $file"
done

# check_cut FILE BYTES LEAST: the first BYTES of FILE, read on one thread and on several. Both
# give the same: the output, but for its last game (which may be cut), is what the plain text
# gives up to there, at least LEAST bytes of it; standard error is the plain text's up to there
# (the cut game may add a diagnostic), then the read error; status 1.
check_cut() {
  local file=$1 bytes=$2 least=$3
  head -c "$bytes" "$file" >"cut-$file"
  run cut1 1 "$gamesift" "cut-$file"
  run cut "" "$gamesift" "cut-$file"
  same cut cut1
  [ "$(cat cut.status)" = 1 ] || fail "cut $file: status $(cat cut.status)"
  [ "$(tail -n 1 cut.err)" = "read error: Input/output error" ] ||
    fail "cut $file: standard error ends with: $(tail -n 1 cut.err)"
  head -n -1 cut.err >cut.diagnostics
  [ "$(wc -l <cut.diagnostics)" -ge 1 ] || fail "cut $file: the sample's diagnostics are missing"
  head -n -1 cut.diagnostics >cut.before
  cmp -s cut.before <(head -c "$(stat -c %s cut.before)" plain.err) ||
    fail "cut $file: the diagnostics before the cut differ"
  local whole
  whole=$(($(grep -n '^-$' cut.out | tail -n 1 | cut -d: -f1) - 1))
  head -n "$whole" cut.out >cut.whole
  cmp -s cut.whole <(head -c "$(stat -c %s cut.whole)" plain.out) ||
    fail "cut $file: the games before the cut differ from the plain text's"
  [ "$(stat -c %s cut.whole)" -ge "$least" ] ||
    fail "cut $file: only $(stat -c %s cut.whole) bytes of games before the cut"
  echo "ok: $file cut at $bytes bytes, $(grep -c '^-$' cut.out) games written"
}

half() { echo $(($(stat -c %s "$1") / 2)); }
check_cut both.pgn.gz "$(half both.pgn.gz)" 100000
check_cut both.pgn.zst "$(half both.pgn.zst)" 100000
# The zip cut inside its second member: all of the first member's games come out.
run first "" "$gamesift" members/a.pgn
check_cut both.zip $(($(stat -c %s both.zip) * 3 / 4)) "$(stat -c %s first.out)"
