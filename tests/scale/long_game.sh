#!/usr/bin/env bash
# A game of 5,000 plies (knights shuffling out and back) is replayed to its end and printed in full
# with a large -p, in lines of at most 74 columns.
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
echo "long_game: 5000 plies printed, peak ${peak} kB"
