#!/usr/bin/env bash
# Speed and memory of gamesift against pgn-extract and polyglot's book maker, and of its default
# (parallel) reading against its reading on one thread.
#
#   bench/run.sh [file.pgn]     (default: the corpus's masters.pgn beside the project)
#
# Builds the release configuration in its own build directory, installs the tools when missing,
# and runs these sections (SECTIONS picks some, in this order by default):
#   speed   rounds of one hyperfine run each of gamesift -p 40 as users run it, on one thread
#           (GAMESIFT_THREADS=1), pgn-extract and polyglot doing the same job, output to a file;
#           medians per round, ratios (median over the rounds), time per replayed move, the user
#           time per move of the one-thread runs
#   odd     the default reading against one thread on inputs that defeat guessing where games
#           start or that are all diagnostics (the annotated collection repeated to 50 MB, games
#           without results, games cut at their first move, tiny games, random bytes), from a
#           file and through a pipe; output, diagnostics, their interleaving and status compared
#   packed  the file compressed with zstd and with gzip against the plain file, default threads:
#           the speed of each as a share of the plain file's, in one hyperfine run per round
#   files   eight compressed files in one run against eight runs one after another, as .gz and as
#           .zst (each file the input repeated to at least 80 MB of text); BASELINE=path also the
#           plain file with no other option against that binary
#   big     a file of at least 1 GB made by concatenating the corpus: default against one thread,
#           and the default's peak memory (BIG=0 skips it)
#   memory  peak resident memory on the file, the corpus, 100000 distinct games (the duplicate
#           filter full), and of the filter remembering 1 and 5 million games (filter_fill)
#   select  choosing games on a server-like export of 200,000 games (randgames dressed by
#           tools/server_export/server_export.py): no selection against --min-elo 2000 (7% of the
#           games kept) and --time-control bullet (a tenth), default and on one thread; with
#           BASELINE=path/to/gamesift also no selection against that binary, on the export and
#           on the file
#   book    --polyglot against polyglot make-book on the same games (the PGN file of the kept
#           games), and what --pgn and --polyglot add to a run; with BIG unset, the peak memory
#           of a book of 1 GB of distinct random games made with --book-memory 64
#   micro   the micro-benchmarks (Google Benchmark)
#
# Settings through the environment: ROUNDS (3) and RUNS per round and command (5), SECTIONS,
# BIG=0, BUILD_DIR (build-bench under the project), BASELINE (a gamesift to compare with).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${GAMESIFT_CORPUS_DIR:-$root/../shared/corpus}
file=${1:-$corpus/masters.pgn}
build=${BUILD_DIR:-$root/build-bench}
rounds=${ROUNDS:-3}
runs=${RUNS:-5}
sections=${SECTIONS:-speed odd packed files big memory select book micro}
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
command -v python3 >/dev/null || need+=(python3)
command -v zstd >/dev/null || need+=(zstd)
[ -x /usr/bin/time ] || need+=(time)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/archive.h ] || need+=(libarchive-dev)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
[ -f /usr/include/zstd.h ] || need+=(libzstd-dev)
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

wants() { [[ " $sections " == *" $1 "* ]]; }

counts=$("$build/replay_count" "$file")
moves=$(awk '/^moves/ {print $2}' <<<"$counts")
games=$(awk '/^games/ {print $2}' <<<"$counts")
echo "== $file: $games games, $moves moves replayed; $(nproc) processors"

# median of the numbers on standard input
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f\n", a / b}'; }

# measure OUT COMMAND...: one hyperfine run of the commands, RUNS timings each, output to the file
# OUT; leaves per command its median, user and system times (seconds) in $work/m.csv.
measure() {
  local out=$1
  shift
  hyperfine --style none --warmup 1 --runs "$runs" --output="$out" --export-csv "$work/m.csv" "$@" \
    >/dev/null 2>&1
}
column() { awk -F, -v row="$1" -v col="$2" 'NR == row + 1 {print $col}' "$work/m.csv"; }

if wants speed; then
  echo "== speed: gamesift -p 40 on $(basename "$file"), output to a file ($rounds rounds of $runs runs)"
  extract="pgn-extract -D -s -C -N -V -pl30 --plylimit 40 --nomovenumbers --noresults --notags $file -o /dev/null"
  polyglot="polyglot make-book -pgn $file -bin $work/book.bin -max-ply 40"
  rm -f "$work"/speed.*
  for ((r = 1; r <= rounds; r++)); do
    measure "$work/out.txt" "$gamesift -p 40 $file" "GAMESIFT_THREADS=1 $gamesift -p 40 $file" \
      "$extract" "$polyglot"
    ours=$(column 1 4) one=$(column 2 4) theirs=$(column 3 4) poly=$(column 4 4)
    column 2 5 >>"$work/speed.one_user"
    echo "$ours" >>"$work/speed.ours"
    ratio "$one" "$ours" >>"$work/speed.threads"
    ratio "$theirs" "$ours" >>"$work/speed.extract"
    ratio "$theirs" "$one" >>"$work/speed.extract1"
    ratio "$poly" "$ours" >>"$work/speed.polyglot"
    ratio "$poly" "$one" >>"$work/speed.polyglot1"
    printf '   round %d: gamesift %.3f s (%.3f s of processor time), one thread %.3f s, pgn-extract %.3f s, polyglot %.3f s\n' \
      "$r" "$ours" "$(awk -v u="$(column 1 5)" -v s="$(column 1 6)" 'BEGIN {print u + s}')" "$one" "$theirs" "$poly"
  done
  printf '   median ratios: default against one thread %s; pgn-extract / gamesift %s (one thread %s); polyglot / gamesift %s (one thread %s)\n' \
    "$(median <"$work/speed.threads")" "$(median <"$work/speed.extract")" "$(median <"$work/speed.extract1")" \
    "$(median <"$work/speed.polyglot")" "$(median <"$work/speed.polyglot1")"
  awk -v t="$(median <"$work/speed.ours")" -v u="$(median <"$work/speed.one_user")" -v m="$moves" 'BEGIN {
    printf "   gamesift median %.3f s: %.1f ns per replayed move; one thread %.3f s of user time: %.1f ns of user time per replayed move\n",
      t, t * 1e9 / m, u, u * 1e9 / m }'
fi

# same NAME INPUT COMMAND: whether the default reading and the one-thread reading of COMMAND (a
# shell command reading INPUT) give the same standard output, standard error, interleaving and
# status; prints a line when they do not.
same() {
  local name=$1 command=$2 t
  for t in default 1; do
    (
      [ "$t" = 1 ] && export GAMESIFT_THREADS=1
      set +e
      eval "$command" >"$work/o.$t" 2>"$work/e.$t"
      echo $? >"$work/s.$t"
      eval "$command" >"$work/b.$t" 2>&1
    )
  done
  for part in o e s b; do
    cmp -s "$work/$part.default" "$work/$part.1" || echo "   $name: the two readings DIFFER ($part)"
  done
}

if wants odd; then
  echo "== odd inputs: default against one thread, from a file and through a pipe ($rounds rounds of $runs runs)"
  odd=$work/odd
  mkdir -p "$odd"
  annotated=$corpus/annotated.pgn
  while [ "$(stat -c %s "$odd/annotated50.pgn" 2>/dev/null || echo 0)" -lt 50000000 ]; do
    cat "$annotated" >>"$odd/annotated50.pgn"
  done
  # Every result token at the end of a line removed: each game runs into the next.
  sed -E 's/ (1-0|0-1|1\/2-1\/2|\*)(\r?)$/\2/' "$file" >"$odd/no-results.pgn"
  # Every game's first move made one that cannot be played.
  sed -E 's/^1\. ?[^ ]+/1. Kz9/' "$file" >"$odd/cut-at-first.pgn"
  python3 - "$odd" <<'PY'
import random, sys
odd = sys.argv[1]
with open(f"{odd}/tiny.pgn", "w") as f:
    f.write('[Event "T"]\n\n1. e4 *\n\n' * 400000)
random.seed(5)
with open(f"{odd}/random.bin", "wb") as f:
    f.write(random.randbytes(20_000_000))
PY
  for input in "$odd"/*; do
    name=$(basename "$input")
    same "$name" "$gamesift $input"
    same "$name (pipe)" "cat $input | $gamesift /dev/stdin"
    rm -f "$work/odd.file" "$work/odd.pipe"
    for ((r = 1; r <= rounds; r++)); do
      measure "$work/out.txt" "$gamesift $input" "GAMESIFT_THREADS=1 $gamesift $input"
      ratio "$(column 1 4)" "$(column 2 4)" >>"$work/odd.file"
      measure "$work/out.txt" "cat $input | $gamesift /dev/stdin" "cat $input | GAMESIFT_THREADS=1 $gamesift /dev/stdin"
      ratio "$(column 1 4)" "$(column 2 4)" >>"$work/odd.pipe"
    done
    printf '   %-18s %6.1f MB: default / one thread %s from the file, %s through a pipe (each round: %s; %s)\n' \
      "$name" "$(awk -v s="$(stat -c %s "$input")" 'BEGIN {print s / 1e6}')" \
      "$(median <"$work/odd.file")" "$(median <"$work/odd.pipe")" \
      "$(paste -sd' ' "$work/odd.file")" "$(paste -sd' ' "$work/odd.pipe")"
  done
  rm -rf "$odd"
fi

if wants packed; then
  echo "== compressed input: $(basename "$file") as .zst and .gz ($rounds rounds of $runs runs)"
  zstd -q -c "$file" >"$work/file.zst"
  gzip -c "$file" >"$work/file.gz"
  rm -f "$work/packed.zst" "$work/packed.gz"
  for ((r = 1; r <= rounds; r++)); do
    measure "$work/out.txt" "$gamesift -p 40 $file" "$gamesift -p 40 $work/file.zst" \
      "$gamesift -p 40 $work/file.gz"
    plain=$(column 1 4) zst=$(column 2 4) gz=$(column 3 4)
    ratio "$plain" "$zst" >>"$work/packed.zst"
    ratio "$plain" "$gz" >>"$work/packed.gz"
    printf '   round %d: plain %.3f s, .zst %.3f s, .gz %.3f s\n' "$r" "$plain" "$zst" "$gz"
  done
  echo "   median speed against the plain file: .zst $(median <"$work/packed.zst"), .gz $(median <"$work/packed.gz")"
  rm -f "$work/file.zst" "$work/file.gz"
fi

if wants files; then
  echo "== eight compressed files in one run against eight runs ($rounds rounds of $runs runs)"
  : >"$work/text.pgn"
  while [ "$(stat -c %s "$work/text.pgn")" -lt 83886080 ]; do cat "$file" >>"$work/text.pgn"; done
  for k in 1 2 3 4 5 6 7 8; do
    gzip -c "$work/text.pgn" >"$work/f$k.gz" &
    zstd -q -c "$work/text.pgn" >"$work/f$k.zst" &
  done
  wait
  for kind in gz zst; do
    list=$(printf "$work/f%d.$kind " 1 2 3 4 5 6 7 8)
    rm -f "$work/files.$kind"
    for ((r = 1; r <= rounds; r++)); do
      measure /dev/null "sh -c 'for f in $list; do $gamesift -p 40 \$f; done'" "$gamesift -p 40 $list"
      ratio "$(column 1 4)" "$(column 2 4)" >>"$work/files.$kind"
      printf '   round %d, .%s: eight runs %.3f s, one run %.3f s\n' "$r" "$kind" "$(column 1 4)" \
        "$(column 2 4)"
    done
    echo "   median speed-up of one run, .$kind: $(median <"$work/files.$kind")"
  done
  rm -f "$work"/f?.gz "$work"/f?.zst "$work/text.pgn"
  if [ -n "${BASELINE:-}" ]; then
    rm -f "$work/files.plain"
    for ((r = 1; r <= rounds; r++)); do
      measure /dev/null "$BASELINE -p 40 $file" "$gamesift -p 40 $file"
      ratio "$(column 2 4)" "$(column 1 4)" >>"$work/files.plain"
    done
    echo "   median time of the plain file against the baseline: $(median <"$work/files.plain")"
  fi
fi

# peak RSS in kB of a command whose output is discarded
peak() {
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt"
}

if wants big && [ "${BIG:-1}" != 0 ]; then
  big=$work/big.pgn
  while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt 1073741824 ]; do
    cat "$corpus"/*.pgn >>"$big"
  done
  echo "== a file of $(($(stat -c %s "$big") / 1048576)) MB, the corpus concatenated ($rounds rounds of 1 run)"
  same "big file" "$gamesift -p 40 $big"
  rm -f "$work/big.ratio"
  for ((r = 1; r <= rounds; r++)); do
    hyperfine --style none --runs 1 --output="$work/out.txt" --export-csv "$work/m.csv" \
      "$gamesift -p 40 $big" "GAMESIFT_THREADS=1 $gamesift -p 40 $big" >/dev/null 2>&1
    ratio "$(column 2 4)" "$(column 1 4)" >>"$work/big.ratio"
    printf '   round %d: default %.2f s, one thread %.2f s\n' "$r" "$(column 1 4)" "$(column 2 4)"
  done
  echo "   median ratio one thread / default: $(median <"$work/big.ratio")"
  for p in 40 0; do
    echo "   -p $p peak resident memory: $(peak "$gamesift" -p "$p" "$big") kB"
  done
  rm -f "$big"
fi

if wants memory; then
  echo "== peak resident memory (kB)"
  echo "   -p 40 $(basename "$file"): $(peak "$gamesift" -p 40 "$file")"
  echo "   -p 0  $(basename "$file"): $(peak "$gamesift" -p 0 "$file")"
  for f in "$corpus"/*.pgn; do
    [ "$(realpath "$f")" = "$(realpath "$file")" ] || echo "   -p 0  $(basename "$f"): $(peak "$gamesift" -p 0 "$f")"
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
fi

if wants select; then
  echo "== choosing games: a server-like export of 200000 games ($rounds rounds of $runs runs)"
  export_file=$work/export.pgn
  "$build/randgames" 200000 7 90 --weighted | python3 "$root/tools/server_export/server_export.py" 7 \
    >"$export_file"
  for t in default 1; do
    threads=""
    [ "$t" = 1 ] && threads="GAMESIFT_THREADS=1 "
    rm -f "$work/select.elo" "$work/select.bullet"
    for ((r = 1; r <= rounds; r++)); do
      measure "$work/out.txt" "$threads$gamesift $export_file" \
        "$threads$gamesift --min-elo 2000 $export_file" \
        "$threads$gamesift --time-control bullet $export_file"
      ratio "$(column 1 4)" "$(column 2 4)" >>"$work/select.elo"
      ratio "$(column 1 4)" "$(column 3 4)" >>"$work/select.bullet"
      printf '   %sround %d: no selection %.3f s, --min-elo 2000 %.3f s, --time-control bullet %.3f s\n' \
        "$threads" "$r" "$(column 1 4)" "$(column 2 4)" "$(column 3 4)"
    done
    echo "   ${threads}median speed-up against no selection: --min-elo 2000 $(median <"$work/select.elo"), --time-control bullet $(median <"$work/select.bullet")"
  done
  if [ -n "${BASELINE:-}" ]; then
    for input in "$export_file" "$file"; do
      for t in default 1; do
        threads=""
        [ "$t" = 1 ] && threads="GAMESIFT_THREADS=1 "
        rm -f "$work/select.base"
        for ((r = 1; r <= rounds; r++)); do
          measure "$work/out.txt" "$threads$gamesift $input" "$threads$BASELINE $input"
          ratio "$(column 1 4)" "$(column 2 4)" >>"$work/select.base"
        done
        echo "   $threads$(basename "$input"), no selection: this build's time / the baseline's $(median <"$work/select.base") (each round: $(paste -sd' ' "$work/select.base"))"
      done
    done
  fi
  rm -f "$export_file"
fi

if wants book; then
  echo "== book: --polyglot and --pgn on $(basename "$file") ($rounds rounds of $runs runs)"
  "$gamesift" --no-source --pgn "$work/kept.pgn" "$file" 2>/dev/null || true
  rm -f "$work"/book.*
  for ((r = 1; r <= rounds; r++)); do
    measure "$work/out.txt" "$gamesift -p 40 $file" \
      "$gamesift -p 40 --pgn $work/k.pgn --polyglot $work/a.bin $file" \
      "$gamesift -p 40 --no-source --polyglot $work/a.bin $file" \
      "polyglot make-book -pgn $work/kept.pgn -bin $work/b.bin -max-ply 40"
    plain=$(column 1 4) both=$(column 2 4) book=$(column 3 4) poly=$(column 4 4)
    ratio "$both" "$plain" >>"$work/book.added"
    ratio "$poly" "$book" >>"$work/book.polyglot"
    printf '   round %d: gamesift %.3f s, with --pgn and --polyglot %.3f s, --no-source --polyglot %.3f s, polyglot make-book %.3f s\n' \
      "$r" "$plain" "$both" "$book" "$poly"
  done
  cmp -s "$work/a.bin" "$work/b.bin" || echo "   the two books DIFFER"
  printf '   median ratios: with the two files / without %s; polyglot make-book / gamesift --polyglot %s\n' \
    "$(median <"$work/book.added")" "$(median <"$work/book.polyglot")"
  if [ "${BIG:-1}" != 0 ]; then
    "$build/randgames" 2300000 5 >"$work/random.pgn"
    echo "   $(($(stat -c %s "$work/random.pgn") / 1048576)) MB of random games, --book-memory 64:" \
      "peak resident memory $(peak "$gamesift" --no-source --min-game 1 --book-memory 64 \
        --polyglot "$work/r.bin" "$work/random.pgn") kB"
    rm -f "$work/random.pgn"
  fi
fi

if wants micro; then
  echo "== micro-benchmarks"
  "$build/chess_bench" --benchmark_min_time=0.2 2>/dev/null | grep -E '^BM_'
  for b in notation_bench tokenizer_bench; do
    "$build/$b" --benchmark_min_time=0.2 "$file" 2>/dev/null | grep -E '^BM_'
  done
  # The game reader over the file in memory, five repetitions: their fastest is the one least
  # disturbed by other work on the machine.
  "$build/reader_bench" --benchmark_repetitions=5 "$file" 2>/dev/null | grep -E '^BM_ReadCollection( |_median)'

fi
