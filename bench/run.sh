#!/usr/bin/env bash
# Speed and memory of gamesift against pgn-extract and polyglot's book maker on one PGN file.
#
#   bench/run.sh [file.pgn]     (default: the corpus's masters.pgn beside the project)
#
# Builds the release configuration in its own build directory, installs the peer tools when
# missing, then times each pair of commands in the same hyperfine run, round after round, and
# prints the medians, the ratios (median over the rounds), the nanoseconds per replayed move,
# the speed on the file compressed with zstd and gzip against the plain file, the peak resident
# memory of gamesift on the file, on the corpus with -p 0, on 100000 distinct
# random games (the duplicate filter full), of the duplicate filter remembering 1 and 5 million
# games (filter_fill) and on a file of at least 1 GB made by concatenating
# the corpus, and the micro-benchmarks.
#
# Settings through the environment: ROUNDS (3), RUNS per round and command (5), BIG=0 skips the
# 1 GB file, MICRO=0 skips the micro-benchmarks, BUILD_DIR (build-bench under the project).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${GAMESIFT_CORPUS_DIR:-$root/../shared/corpus}
file=${1:-$corpus/masters.pgn}
build=${BUILD_DIR:-$root/build-bench}
rounds=${ROUNDS:-3}
runs=${RUNS:-5}
jobs=$(($(nproc) < 6 ? $(nproc) : 6))

if [ ! -r "$file" ]; then
  echo "bench: cannot read $file" >&2
  exit 1
fi
file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")

# Tools, from Debian's packages when missing (pgn-extract and polyglot live in /usr/games).
export PATH=$PATH:/usr/games
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v pgn-extract >/dev/null || need+=(pgn-extract)
command -v polyglot >/dev/null || need+=(polyglot)
command -v zstd >/dev/null || need+=(zstd)
[ -x /usr/bin/time ] || need+=(time)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/archive.h ] || need+=(libarchive-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing ${need[*]}"
  apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null
fi

echo "== release build in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGAMESIFT_BENCH=ON -DGAMESIFT_TESTS=OFF \
  -DGAMESIFT_BENCH_CORPUS_DIR="$corpus" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
gamesift=$build/gamesift

work=$(mktemp -d /tmp/gamesift-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

counts=$("$build/replay_count" "$file")
moves=$(awk '/^moves/ {print $2}' <<<"$counts")
games=$(awk '/^games/ {print $2}' <<<"$counts")
echo "== $file: $games games, $moves moves replayed; $(nproc) processors"

# median of the numbers on standard input
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# pair NAME PEER-COMMAND: ROUNDS hyperfine runs of gamesift -p 40 (as users run it, and on one
# thread with GAMESIFT_THREADS=1) against the peer, each with RUNS timings of the three; prints the
# medians of each round, gamesift's processor time (user + system) and the median ratios.
pair() {
  local name=$1 peer=$2 ratios=() single=() ours one theirs cpu ratio ratio1
  echo "== gamesift -p 40 against $name ($rounds rounds of $runs runs each)"
  for ((r = 1; r <= rounds; r++)); do
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv "$work/pair.csv" \
      "$gamesift -p 40 $file" "env GAMESIFT_THREADS=1 $gamesift -p 40 $file" "$peer" \
      >/dev/null 2>&1
    ours=$(awk -F, 'NR == 2 {print $4}' "$work/pair.csv")
    cpu=$(awk -F, 'NR == 2 {print $5 + $6}' "$work/pair.csv")
    one=$(awk -F, 'NR == 3 {print $4}' "$work/pair.csv")
    theirs=$(awk -F, 'NR == 4 {print $4}' "$work/pair.csv")
    ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "%.2f", a / b}')
    ratio1=$(awk -v a="$theirs" -v b="$one" 'BEGIN {printf "%.2f", a / b}')
    ratios+=("$ratio")
    single+=("$ratio1")
    printf '   round %d: gamesift %.3f s (%.3f s of processor time), one thread %.3f s, %s %.3f s, ratio %s (one thread %s)\n' \
      "$r" "$ours" "$cpu" "$one" "$name" "$theirs" "$ratio" "$ratio1"
    echo "$ours" >>"$work/ours"
  done
  printf '   median ratio %s / gamesift: %s (one thread: %s)\n' "$name" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${single[@]}" | median)"
}

rm -f "$work/ours"
pair pgn-extract "pgn-extract -D -s -C -N -V -pl30 --plylimit 40 --nomovenumbers --noresults --notags $file -o /dev/null"
pair polyglot "polyglot make-book -pgn $file -bin $work/book.bin -max-ply 40"
ours=$(median <"$work/ours")
awk -v t="$ours" -v m="$moves" 'BEGIN {printf "== gamesift median %.3f s: %.1f ns per replayed move\n", t, t * 1e9 / m}'

# The file compressed with zstd and gzip against the plain file, default threads, each round one
# hyperfine run of the three: the speed of each as a share of the plain file's (the plain file's
# median time over its own), then the median of the rounds.
echo "== compressed input: $(basename "$file") as .zst and .gz ($rounds rounds of $runs runs each)"
zstd -q -c "$file" >"$work/file.zst"
gzip -c "$file" >"$work/file.gz"
zst_ratios=() gz_ratios=()
for ((r = 1; r <= rounds; r++)); do
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv "$work/packed.csv" \
    "$gamesift -p 40 $file" "$gamesift -p 40 $work/file.zst" "$gamesift -p 40 $work/file.gz" \
    >/dev/null 2>&1
  read -r plain zst gz < <(awk -F, 'NR > 1 {printf "%s ", $4} END {print ""}' "$work/packed.csv")
  zst_ratios+=("$(awk -v a="$plain" -v b="$zst" 'BEGIN {printf "%.2f", a / b}')")
  gz_ratios+=("$(awk -v a="$plain" -v b="$gz" 'BEGIN {printf "%.2f", a / b}')")
  printf '   round %d: plain %.3f s, .zst %.3f s (%s of the speed), .gz %.3f s (%s)\n' \
    "$r" "$plain" "$zst" "${zst_ratios[-1]}" "$gz" "${gz_ratios[-1]}"
done
printf '   median speed against the plain file: .zst %s, .gz %s\n' \
  "$(printf '%s\n' "${zst_ratios[@]}" | median)" "$(printf '%s\n' "${gz_ratios[@]}" | median)"
rm -f "$work/file.zst" "$work/file.gz"

# peak RSS in kB of a command whose output is discarded
peak() {
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt"
}

echo "== peak resident memory (kB)"
echo "   -p 40 $(basename "$file"): $(peak "$gamesift" -p 40 "$file")"
echo "   -p 0  $(basename "$file"): $(peak "$gamesift" -p 0 "$file")"
for f in "$corpus"/*.pgn; do
  [ "$f" = "$file" ] || echo "   -p 0  $(basename "$f"): $(peak "$gamesift" -p 0 "$f")"
done

# More distinct games than the duplicate filter holds (65535), so that it is full.
if [ -x "$build/randgames" ]; then
  "$build/randgames" 100000 7 >"$work/distinct.pgn"
  echo "   -p 0  100000 distinct random games (filter full): $(peak "$gamesift" -p 0 "$work/distinct.pgn")"
  rm -f "$work/distinct.pgn"
fi

# The duplicate filter remembering every game, on synthetic signatures: peak memory, bytes and
# time per remembered game.
if [ -x "$build/filter_fill" ]; then
  for count in 1000000 5000000; do
    /usr/bin/time -f '%M' -o "$work/time.txt" "$build/filter_fill" "$count" 0 >"$work/fill.txt"
    echo "   duplicate filter remembering $count games: peak $(tail -1 "$work/time.txt") kB;" \
      "$(grep -E '^(bytes|ns) per' "$work/fill.txt" | sed 's/;.*//' | paste -sd ';' | sed 's/;/, /')"
  done
fi

if [ "${BIG:-1}" != 0 ]; then
  big=$work/big.pgn
  while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt 1073741824 ]; do
    cat "$corpus"/*.pgn >>"$big"
  done
  echo "   big file of $(($(stat -c %s "$big") / 1048576)) MB:"
  for p in 40 0; do
    /usr/bin/time -v -o "$work/time.txt" "$gamesift" -p "$p" "$big" >/dev/null 2>&1 || true
    awk -F': ' -v p="$p" '/Maximum resident set size/ {rss = $2} /Elapsed/ {t = $2}
      END {printf "     -p %-2s peak %s kB, %s elapsed\n", p, rss, t}' "$work/time.txt"
  done
  rm -f "$big"
fi

if [ "${MICRO:-1}" != 0 ]; then
  echo "== micro-benchmarks"
  "$build/chess_bench" --benchmark_min_time=0.2 2>/dev/null | grep -E '^BM_'
  for b in notation_bench tokenizer_bench; do
    "$build/$b" --benchmark_min_time=0.2 "$file" 2>/dev/null | grep -E '^BM_'
  done
fi
