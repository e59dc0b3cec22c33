#!/usr/bin/env bash
# cut_seeds.sh CORPUS_DIR OUT_DIR [EVERY]: cuts every EVERY-th game (default 400) of each .pgn file
# of CORPUS_DIR into seed inputs for the three fuzzers, under OUT_DIR/fuzz_pgn, OUT_DIR/fuzz_san
# and OUT_DIR/fuzz_driver. The seeds are made at run time and never committed.
set -euo pipefail
corpus=$1
out=$2
every=${3:-400}
mkdir -p "$out/fuzz_pgn" "$out/fuzz_san" "$out/fuzz_driver"

for file in "$corpus"/*.pgn; do
  [ -f "$file" ] || continue
  base=$(basename "$file" .pgn)
  # A game starts at its Event tag; each chosen game becomes one file.
  awk -v every="$every" -v dir="$out/fuzz_driver" -v base="$base" '
    function emit() { if (game != "" && n % every == 0) { name = dir "/" base "-" n; printf "%s", game > name; close(name) } }
    /^\[Event / { emit(); game = ""; ++n }
    { game = game $0 "\n" }
    END { emit() }' "$file"
done

for game in "$out/fuzz_driver"/*; do
  [ -f "$game" ] || continue
  name=$(basename "$game")
  # The tag and token fuzzer: capacity selector 0 (the driver's buffer), pieces of 17 bytes.
  { printf '\000\020'; head -c 4000 "$game"; } > "$out/fuzz_pgn/$name"
done

# The SAN fuzzer: real move words of the games, each against a position picked in turn (the first
# byte; 1..255 so that awk never has to write a NUL).
cat "$out/fuzz_driver"/* | LC_ALL=C awk -v dir="$out/fuzz_san" '
  /^\[/ { next }
  { for (i = 1; i <= NF && count < 3000; ++i)
      if ($i ~ /^[A-Za-z0-9][A-Za-z0-9=+#-]*$/ && $i !~ /^[0-9]+\.*$/) {
        name = dir "/word-" ++count; printf "%c%s", count % 255 + 1, $i > name; close(name) } }
  END { print "cut_seeds: " count " move words" }'
# A few games compressed and archived, for the driver's decompression; made last, so that only
# the driver's seeds hold them.
if command -v gzip >/dev/null && command -v zstd >/dev/null; then
  for game in $(ls "$out/fuzz_driver"/* | head -n 3); do
    gzip -c "$game" > "$game.gz"
    zstd -q -c "$game" > "$game.zst"
    tar -cf "$game.tar" -C "$(dirname "$game")" "$(basename "$game")"
  done
fi

echo "cut_seeds: $(ls "$out/fuzz_driver" | wc -l) games"
