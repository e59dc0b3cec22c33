#!/usr/bin/env bash
# A game of 5,000 plies (knights shuffling out and back) is replayed to its end and printed in full
# with a large -p, in lines of at most 74 columns. Then a game of 4 million plies: read with the
# default -p in memory that does not grow with its length, printed whole in memory in proportion to
# its text, and cut at an illegal move with the rest read past in memory that does not grow either.
. "$(dirname "$0")/common.sh" "$@"

{
  printf '[Event "Shuffle"]\n[White "Knights"]\n[Black "Knights"]\n\n'
  for ((i = 0; i < 1250; ++i)); do
    printf '%d. Nf3 Nf6 %d. Ng1 Ng8\n' $((2 * i + 1)) $((2 * i + 2))
  done
  printf '1/2-1/2\n'
} > "$scratch/long.pgn"

peak_kb "$gamesift" -p 100000 "$scratch/long.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "exit status" "$status" 0
expect "diagnostics" "$(cat "$scratch/err.txt")" ""
expect "description" "$(sed -n 2p "$scratch/out.txt")" "; Knights-Knights Shuffle (1/2-1/2)"
expect "plies printed" "$(tail -n +3 "$scratch/out.txt" | wc -w)" 5000
expect "last ply" "$(tail -n +3 "$scratch/out.txt" | tr ' ' '\n' | tail -1)" "Ng8"
[ "$(tail -n +3 "$scratch/out.txt" | widest_line)" -le 74 ] || fail "a move line over 74 columns"

"$gamesift" "$scratch/long.pgn" > "$scratch/out40.txt"
expect "plies printed by default" "$(tail -n +3 "$scratch/out40.txt" | wc -w)" 40
peak_5000=$peak

# shuffle_game PLIES [BAD]: a game of PLIES plies (a multiple of 4) with clock comments and suffixes;
# with BAD, the illegal move Ke3 stands after the first 40 plies.
shuffle_game() {
  awk -v plies="$1" -v bad="${2:-}" 'BEGIN {
    print "[Event \"Shuffle\"]\n[White \"Knights\"]\n[Black \"Knights\"]\n"
    for (i = 0; i < plies / 4; ++i) {
      if (bad != "" && i == 10) printf "Ke3 "
      printf "%d. Nf3 {[%%clk 0:01:00]} Nf6?! %d. Ng1 $1 Ng8\n", 2 * i + 1, 2 * i + 2
    }
    print "1/2-1/2"
  }'
}
plies=4000000
shuffle_game $plies > "$scratch/huge.pgn"
peak_kb "$gamesift" --quiet --stats "$scratch/huge.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "exit status, $plies plies" "$status" 0
expect "plies printed by default, $plies plies" "$(tail -n +3 "$scratch/out.txt" | wc -w)" 40
expect "silenced" "$(grep '^annotations-silenced:' "$scratch/err.txt")" "annotations-silenced: $((plies / 4 * 3))"
[ "$peak" -le 65536 ] || fail "$plies plies with -p 40 took ${peak} kB"
peak_default=$peak

peak_kb "$gamesift" --quiet -p $plies "$scratch/huge.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "exit status, printed whole" "$status" 0
expect "diagnostics, printed whole" "$(cat "$scratch/err.txt")" ""
expect "plies printed whole" "$(tail -n +3 "$scratch/out.txt" | wc -w)" $plies
# The move lines are about 4.5 bytes a ply; held once, and written out in one piece.
[ "$peak" -le $((plies * 40 / 1024)) ] || fail "$plies plies printed whole took ${peak} kB"
peak_whole=$peak

shuffle_game $plies bad > "$scratch/huge.pgn"
peak_kb "$gamesift" --quiet "$scratch/huge.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "exit status, cut" "$status" 0
expect "diagnostics, cut" "$(cat "$scratch/err.txt")" "Illegal move: Ke3"
expect "description, cut" "$(grep '^;' "$scratch/out.txt")" "; Knights-Knights Shuffle ()"
[ "$peak" -le 65536 ] || fail "$plies plies cut at ply 40 took ${peak} kB"

echo "long_game: 5000 plies printed, peak ${peak_5000} kB; $plies plies: peak ${peak_default} kB" \
  "with -p 40, ${peak_whole} kB printed whole, ${peak} kB cut at ply 40"
