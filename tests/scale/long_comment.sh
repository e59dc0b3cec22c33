#!/usr/bin/env bash
# One game whose comment holds 100 copies of 20,000 games (680 MB, through a pipe), then ordinary
# games, under a limit of 50 MB of address space. The writer reads the comment in order while the
# workers read the games in it ahead; what they read of the chunks the writer passes must go as it
# passes them, or memory grows with the comment. The default reading writes what one thread
# writes, with status 0.
. "$(dirname "$0")/common.sh" "$@"

"$randgames" 20000 20270104 40 > "$scratch/games.pgn"
"$randgames" 300 20270105 40 > "$scratch/after.pgn"
input() {
  printf '[Event "Comment"]\n\n1. e4 {'
  for ((i = 0; i < 100; ++i)); do cat "$scratch/games.pgn"; done
  printf '} e5 *\n\n'
  cat "$scratch/after.pgn"
}

limited=(bash -c 'ulimit -v 50000 && exec "$@"' limited)
env GAMESIFT_THREADS=1 "${limited[@]}" "$gamesift" /dev/stdin < <(input) > "$scratch/one.txt" 2> "$scratch/one.err" ||
  fail "one thread: status $?"
peak_kb "${limited[@]}" "$gamesift" /dev/stdin < <(input) > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "exit status" "$status" 0
expect "diagnostics" "$(cat "$scratch/err.txt")" "$(cat "$scratch/one.err")"
cmp -s "$scratch/out.txt" "$scratch/one.txt" || fail "the output differs from the reading on one thread"
expect "games printed" "$(grep -c '^-$' "$scratch/out.txt")" 300
echo "long_comment: 680 MB comment, 300 games printed, peak ${peak} kB"
