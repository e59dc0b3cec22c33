#!/usr/bin/env bash
# 100,000 distinct games and then repeats: the duplicate filter fills to its 65535 entries and the
# run goes on. Games beyond the limit are still printed; a repeat of a recorded game is dropped, a
# repeat of an unrecorded one is printed again. Memory stays bounded.
. "$(dirname "$0")/common.sh" "$@"

count=100000
"$randgames" $count 20261220 40 > "$scratch/games.pgn"
# game 10 was recorded (the filter had room); game 90000 came after the filter was full.
awk -v RS= -v ORS='\n\n' 'NR == 19 || NR == 20 || NR == 179999 || NR == 180000' "$scratch/games.pgn" > "$scratch/repeats.pgn"
grep -q '^\[Event "Random game 10"\]' "$scratch/repeats.pgn" || fail "repeat of game 10 not cut"
grep -q '^\[Event "Random game 90000"\]' "$scratch/repeats.pgn" || fail "repeat of game 90000 not cut"
cat "$scratch/games.pgn" "$scratch/repeats.pgn" > "$scratch/input.pgn"

peak_kb "$gamesift" -p 1000 "$scratch/input.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "exit status" "$status" 0
expect "diagnostics" "$(head -c 200 "$scratch/err.txt")" ""
expect "games printed" "$(grep -c '^-$' "$scratch/out.txt")" $((count + 1))
expect "copies of game 90000" "$(grep -c '(90000)' "$scratch/out.txt")" 2
expect "copies of game 10" "$(grep -c '(10)' "$scratch/out.txt")" 1
[ "$peak" -lt 32768 ] || fail "peak memory ${peak} kB, over 32 MB"
echo "filter_limit: $((count + 2)) games, $((count + 1)) printed, peak ${peak} kB"
