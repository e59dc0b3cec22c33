#!/usr/bin/env bash
# Several input files in one run: plain, compressed and archived files mixed, also a pipe, give
# exactly what one plain file holding their texts one after another gives (one duplicate filter,
# one sampling over them all), on one thread and on several, with options before, between and
# after the files. A file that cannot be opened among them gets its line, and nothing else is
# written.
# Usage: many_files_test.sh BUILD_DIR SOURCE_DIR   (KEEP=1 keeps the scratch directory)
. "$(dirname "$0")/common.sh" "$@"
need gzip zstd zip

# The same random games in several files, so that the duplicate filter works across them; the
# sample's diagnostics in two; an illegal move; a last game without its final line feed before the next file.
"$build/randgames" 1200 5 >a.pgn
cat "$source/data/sample.pgn" >>a.pgn
"$build/randgames" 900 5 >b.pgn
"$build/randgames" 900 6 >>b.pgn
"$build/randgames" 600 6 >c.pgn
cat "$source/data/sample.pgn" >>c.pgn
"$build/randgames" 700 7 >d.pgn
printf '[Event "bad"]\n\n1. e4 e5 2. Kg7 1-0\n\n' >>d.pgn
printf '[Event "cut"]\n\n1. e4 e5 2. Nf3' >>d.pgn
"$build/randgames" 300 7 >e.pgn
gzip -c b.pgn >b.pgn.gz
zstd -q -c c.pgn >c.pgn.zst
zip -q d.zip d.pgn e.pgn
cat a.pgn b.pgn c.pgn d.pgn e.pgn a.pgn >all.pgn

run joined 1 "$gamesift" --stats -s 60 -p 12 all.pgn
[ "$(cat joined.status)" = 0 ] || fail "the joined file: status $(cat joined.status)"
grep -q '^Illegal move' joined.err && grep -q '^Unrecognized text' joined.err || fail "the joined file gives no diagnostics to compare"
for threads in 1 ""; do
  run many "$threads" "$gamesift" --stats -s 60 -p 12 a.pgn b.pgn.gz c.pgn.zst d.zip a.pgn
  same many joined
  run after "$threads" "$gamesift" a.pgn --stats b.pgn.gz -s 60 c.pgn.zst d.zip -p 12 a.pgn
  same after joined
  run piped "$threads" bash -c \
    "cat b.pgn.gz | $gamesift --stats -s 60 -p 12 -- a.pgn /dev/stdin c.pgn.zst d.zip a.pgn"
  same piped joined
  echo "ok: several files, threads ${threads:-default}"
done

# A larger run, for the parallel reading's chunks across the files' ends.
for k in 1 2 3; do "$build/randgames" 4000 $((10 + k)) >"big$k.pgn"; done
gzip -c big2.pgn >big2.pgn.gz
cat big1.pgn big2.pgn big3.pgn big1.pgn >bigall.pgn
run bigjoined 1 "$gamesift" --stats bigall.pgn
for threads in 1 ""; do
  run big "$threads" "$gamesift" --stats big1.pgn big2.pgn.gz big3.pgn big1.pgn
  same big bigjoined
done
echo "ok: larger files"

# A damaged file ends the run where its text ends, with the read error and status 1, as one file
# would; the files after it are not read.
size=$(stat -c %s b.pgn.gz)
head -c $((size / 2)) b.pgn.gz >cut.pgn.gz
{ cat a.pgn; gzip -dc cut.pgn.gz 2>/dev/null || true; } >cutall.pgn
run cutjoined 1 "$gamesift" cutall.pgn
echo "read error: gzip stream: cut short" >>cutjoined.err
echo 1 >cutjoined.status
for threads in 1 ""; do
  run cut "$threads" "$gamesift" a.pgn cut.pgn.gz c.pgn.zst
  same cut cutjoined
done
echo "ok: a damaged file among them"

for threads in 1 ""; do
  run missing "$threads" "$gamesift" --stats a.pgn nothing.pgn b.pgn.gz . gone.zst
  [ "$(cat missing.status)" = 255 ] || fail "missing files: status $(cat missing.status)"
  [ ! -s missing.out ] || fail "missing files: standard output written"
  printf 'file not found: nothing.pgn\nfile not found: .\nfile not found: gone.zst\n' >expected.err
  cmp -s missing.err expected.err || fail "missing files: standard error is $(cat missing.err)"
done
echo "ok: missing files"
