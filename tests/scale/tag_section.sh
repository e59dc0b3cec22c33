#!/usr/bin/env bash
# A tag section of 10,000 tags; a 300-character tag value and tag name; descriptions over 255
# characters, which are cut to their first 255.
. "$(dirname "$0")/common.sh" "$@"

moves='1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O
9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 14. Bg5 b4 15. Nb1 h6 1-0'
long=$(printf 'x%.0s' {1..300})
long255=${long:0:255}

# 10,000 tags: Event first, then 9,998 others, White last (findTag must walk them all).
{
  printf '[Event "Many"]\n'
  for ((i = 1; i < 9999; ++i)); do printf '[Tag%d "value %d"]\n' $i $i; done
  printf '[White "Last"]\n\n%s\n' "$moves"
} > "$scratch/tags.pgn"
peak_kb "$gamesift" "$scratch/tags.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt"
expect "10,000 tags: exit status" "$status" 0
expect "10,000 tags: diagnostics" "$(cat "$scratch/err.txt")" ""
expect "10,000 tags: description" "$(sed -n 2p "$scratch/out.txt")" "; Last- Many (1-0)"

# description: "; " + White (cut to 255 as a tag value) -> the first 255 characters.
printf '[Event "E"]\n[White "%s"]\n[Black "B"]\n\n%s\n' "$long" "$moves" > "$scratch/value.pgn"
"$gamesift" "$scratch/value.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt" || fail "long value: status $?"
expect "long value: diagnostics" "$(cat "$scratch/err.txt")" ""
description=$(sed -n 2p "$scratch/out.txt")
expect "long value: description" "$description" "; ${long255:0:253}"

# Two values of 200 characters: each is whole, the description of 411 characters is cut.
value200=${long:0:200}
printf '[Event "E"]\n[White "%s"]\n[Black "%s"]\n\n%s\n' "$value200" "${value200//x/y}" "$moves" \
  > "$scratch/description.pgn"
"$gamesift" "$scratch/description.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt" ||
  fail "long description: status $?"
expected="; $value200-${value200//x/y} E (1-0)"
expect "long description" "$(sed -n 2p "$scratch/out.txt")" "${expected:0:255}"
expect "long description: lines" "$(wc -l < "$scratch/out.txt")" 4

# A 300-character tag name is cut: the tag is kept under its first 255 characters and the run goes
# on with the next tag.
printf '[Event "E"]\n[%s "v"]\n[White "W"]\n\n%s\n' "$long" "$moves" > "$scratch/name.pgn"
"$gamesift" "$scratch/name.pgn" > "$scratch/out.txt" 2> "$scratch/err.txt" || fail "long name: status $?"
expect "long name: description" "$(sed -n 2p "$scratch/out.txt")" "; W- E (1-0)"
echo "tag_section: 10,000 tags, long values, names and descriptions, peak ${peak} kB"
