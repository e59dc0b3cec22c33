#!/usr/bin/env bash
# How many games the duplicate filter remembers, on synthetic signatures (filter_fill): 200,000
# distinct games, then repeats of games 100,000 to 150,000. With no limit every repeat is
# recognised; with the default (65535 remembered) none is, as those games came after the filter
# was full, while repeats of games up to 65535 still are. Then the peak memory of a filter that
# remembers 1 and 5 million games: at most 40 MB and 120 MB (its slots take 8 to 32 bytes a game
# while they grow, beside the program's own few MB).
. "$(dirname "$0")/common.sh" "$@"

filler=$build/filter_fill
[ -x "$filler" ] || { echo "$(basename "$0"): $filler is missing (build first)" >&2; exit 2; }

# fill GAMES REMEMBER [FIRST LAST]: runs filter_fill into $scratch/fill.txt, checks that it ran
# cleanly and leaves its peak in $peak.
fill() {
  peak_kb "$filler" "$@" > "$scratch/fill.txt" 2> "$scratch/fill.err"
  expect "filter_fill $* exit status" "$status" 0
  expect "filter_fill $* diagnostics" "$(head -c 200 "$scratch/fill.err")" ""
}
remembered() { sed -n 's/^games .*: \([0-9]*\) remembered in .*/\1/p' "$scratch/fill.txt"; }
repeats() { sed -n 's/^repeats of .*: \([0-9]*\) recognised, \([0-9]*\) not$/\1 \2/p' "$scratch/fill.txt"; }

fill 200000 0 100000 150000
expect "remembered with no limit" "$(remembered)" 200000
expect "repeats recognised and not, no limit" "$(repeats)" "50001 0"

fill 200000 65535 100000 150000
expect "remembered by default" "$(remembered)" 65535
expect "repeats recognised and not, default" "$(repeats)" "0 50001"
fill 200000 65535 65000 66000
expect "repeats across the default's limit" "$(repeats)" "536 465"

for games_bound in 1000000:40960 5000000:122880; do
  games=${games_bound%:*} bound=${games_bound#*:}
  fill $games 0
  expect "remembered of $games" "$(remembered)" $games
  [ "$peak" -lt "$bound" ] || fail "peak memory ${peak} kB for $games games, over ${bound} kB"
  echo "remember: $games games, peak ${peak} kB; $(grep '^bytes per' "$scratch/fill.txt")"
done
