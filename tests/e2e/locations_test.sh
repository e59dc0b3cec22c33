#!/usr/bin/env bash
# --locations: diagnostics planted at known lines of random games (an illegal move, an
# unrecognized character, a compressed file cut short) come with the right name and line: a plain
# file, a .zst file, a zip member, a pipe, the second of several files; one thread and the default
# give the same lines. Without the option the diagnostics are as before.
# Usage: locations_test.sh BUILD_DIR   (KEEP=1 keeps the scratch directory)
. "$(dirname "$0")/common.sh" "$@"
need gzip zstd zip

# plant NAME: a game with an illegal move and one with an unrecognized character, on lines of
# their own.
plant() {
  printf '[Event "%s"]\n\n1. e4 e5 2. Nf3\nKe7 3. Kg7 1-0\n\n' "$1"
  printf '[Event "%s"]\n\n1. d4 d5\n2. c4 %% c6 0-1\n\n' "$1"
}
# Random games (about 1.5 MB, for the parallel reading's chunks) with planted games among them.
{
  plant first
  "$build/randgames" 2000 21
  plant middle
  "$build/randgames" 2000 22
  plant last
} >x.pgn
"$build/randgames" 300 23 >a.pgn
plant early >>a.pgn
"$build/randgames" 300 24 >>a.pgn

# expected NAME FILE: the lines --locations gives for FILE's planted games, under NAME.
expected() {
  grep -n 'Kg7 1-0\|c4 % c6' "$2" | while IFS=: read -r line text; do
    case $text in
      *Kg7*) echo "$1:$line: Illegal move: Kg7" ;;
      *) echo "$1:$line: Unrecognized text: %" ;;
    esac
  done
}

# check NAME EXPECTED COMMAND...: the command's standard error, on one thread and by default,
# is EXPECTED.
check() {
  local name=$1 want=$2
  shift 2
  for threads in 1 default; do
    if [ "$threads" = 1 ]; then
      GAMESIFT_THREADS=1 "$@" >"$name.out" 2>"$name.err" || true
    else
      env -u GAMESIFT_THREADS "$@" >"$name.out" 2>"$name.err" || true
    fi
    cmp -s "$name.err" "$want" ||
      fail "$name, threads $threads: $(diff "$want" "$name.err" | head -5)"
  done
  echo "ok: $name"
}

expected x.pgn x.pgn >x.want
[ "$(wc -l <x.want)" = 6 ] || fail "the planted games are not where they should be"
check plain x.want "$gamesift" --locations x.pgn

zstd -q -c x.pgn >x.pgn.zst
expected x.pgn.zst x.pgn >zst.want
check zstd zst.want "$gamesift" --locations x.pgn.zst

zip -q x.zip a.pgn x.pgn
{ expected a.pgn a.pgn; expected x.pgn x.pgn; } >zip.want
check zip zip.want "$gamesift" x.zip --locations

expected /dev/stdin x.pgn >pipe.want
check pipe pipe.want sh -c "cat x.pgn | $gamesift --locations /dev/stdin"

gzip -c x.pgn >x.pgn.gz
{ expected a.pgn a.pgn; expected x.pgn.gz x.pgn; } >several.want
check several several.want "$gamesift" --locations a.pgn x.pgn.gz
# An archive read ahead as the second of several files: its members' names.
{ expected a.pgn a.pgn; expected a.pgn a.pgn; expected x.pgn x.pgn; } >archive.want
check archive archive.want "$gamesift" --locations a.pgn x.zip

# A gzip file cut short: the read error is about the line where its text stops.
size=$(stat -c %s x.pgn.gz)
head -c $((size * 3 / 4)) x.pgn.gz >cut.pgn.gz
gzip -dc cut.pgn.gz >cut.pgn 2>/dev/null || true
{
  expected cut.pgn.gz cut.pgn | head -n 4
  echo "cut.pgn.gz:$(($(wc -l <cut.pgn) + 1)): read error: gzip stream: cut short"
} >cut.want
grep -q 'middle' cut.pgn || fail "the cut comes before the middle games"
{ expected a.pgn a.pgn; cat cut.want; } >cut2.want
check cut cut2.want "$gamesift" --locations -- a.pgn cut.pgn.gz

# Without the option, the same diagnostics without their places.
sed 's/^[^:]*:[0-9]*: //' x.want >bare.want
check bare bare.want "$gamesift" x.pgn
