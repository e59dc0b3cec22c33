#!/usr/bin/env bash
# Compressed files and archives, made here from two PGN files with the command-line tools: each
# gives the same standard output, standard error and exit status as the plain text (for an
# archive, its PGN members one after the other), on one thread and on several, as a file and
# through a pipe. A gzip or zstd file cut short or damaged gives exactly what the text `gzip -d`
# or `zstd -d` gets out of it gives as a plain file, then the read error that names the stream,
# status 1; a zip cut short gives the games before the cut, then the read error.
# Usage: compressed_input_test.sh BUILD_DIR SOURCE_DIR   (KEEP=1 keeps the scratch directory)
. "$(dirname "$0")/common.sh" "$@"
need gzip bzip2 xz zstd zip tar

# Two members: the sample's diagnostics first, then random games, enough text (about 1.4 MB) for
# the parallel reading's chunks and for a cut well inside the decompressor's blocks.
mkdir -p members/folder
cat "$source/data/sample.pgn" >members/a.pgn
"$build/randgames" 1500 3 >>members/a.pgn
"$build/randgames" 1500 4 >members/b.pgn
cat "$source/data/sample.pgn" >>members/b.pgn
cat members/a.pgn members/b.pgn >both.pgn
# Skipped in an archive: a directory, a link, a binary member.
printf 'PK\0\0 not a game [Event "x"]\n' >members/picture.bin
ln -s a.pgn members/link.pgn

gzip -c both.pgn >both.pgn.gz
bzip2 -c both.pgn >both.pgn.bz2
xz -c both.pgn >both.pgn.xz
zstd -q -c both.pgn >both.pgn.zst
# Two members (frames), one per PGN file: one text, as `gzip -d` and `zstd -d` read them.
gzip -c members/a.pgn >members.pgn.gz
gzip -c members/b.pgn >>members.pgn.gz
zstd -q -c members/a.pgn >members.pgn.zst
zstd -q -c members/b.pgn >>members.pgn.zst
(cd members && zip -q -r ../both.zip a.pgn folder picture.bin b.pgn)
# Made from a pipe: a data descriptor after the member, the end records of zip64.
zip -q - - <both.pgn >streamed.zip
(cd members && tar -czf ../both.tar.gz a.pgn folder picture.bin link.pgn b.pgn)
(cd members && tar -cf ../both.tar a.pgn folder b.pgn)

run plain "" "$gamesift" both.pgn
[ "$(cat plain.status)" = 0 ] || fail "the plain file: status $(cat plain.status)"
[ -s plain.err ] || fail "the plain file gives no diagnostics to compare"
for file in both.pgn.gz members.pgn.gz both.pgn.bz2 both.pgn.xz both.pgn.zst members.pgn.zst \
  both.zip streamed.zip both.tar.gz both.tar; do
  for threads in 1 ""; do
    run file "$threads" "$gamesift" "$file"
    same file plain
    run pipe "$threads" sh -c "cat $file | $gamesift /dev/stdin"
    same pipe plain
  done
  echo "ok: $file"
done

# check_damaged DAMAGED TEXT BROKEN DECODER: a gzip or zstd file cut short or damaged, read on
# one thread and on several, as a file and through a pipe, gives exactly what TEXT, the text that
# can be decoded from it, gives as a plain file: the same games (the one the damage cuts ends
# there, as the last game of a cut-short file does) and diagnostics; then, when BROKEN is 1, the
# read error of the DECODER's stream and status 1 (not so for a cut right after a member: that
# is a whole stream). Every reading gives the same read error.
check_damaged() {
  local damaged=$1 text=$2 broken=$3 decoder=$4 name
  run expected 1 "$gamesift" "$text"
  run cut1 1 "$gamesift" "$damaged"
  if [ "$broken" = 1 ]; then
    tail -n 1 cut1.err | grep -q "^read error: $decoder stream: ." ||
      fail "$damaged: standard error ends with: $(tail -n 1 cut1.err)"
    tail -n 1 cut1.err >>expected.err
    echo 1 >expected.status
  fi
  same cut1 expected
  run cut "" "$gamesift" "$damaged"
  same cut expected
  run cutpipe "" sh -c "cat $damaged | $gamesift /dev/stdin"
  same cutpipe expected
}

# decoded FILE DECODER: the text DECODER (gzip or zstd) gets out of FILE in decoded.pgn; 1 when
# it finds FILE damaged or cut short, else 0.
decoded() {
  if "$2" -dc "$1" >decoded.pgn 2>/dev/null; then echo 0; else echo 1; fi
}

# byte_at FILE OFFSET: the value of FILE's byte at OFFSET.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# zstd_block_at FILE FRAME OFFSET: where the header of the first block at OFFSET or after it
# stands, in the zstd frame that begins at FRAME: damage there is found in that block, where
# damage to the text of a block's literals may be found only by the frame's check sum.
zstd_block_at() {
  local file=$1 at=$(($2 + 4)) wanted=$3 flags header
  flags=$(byte_at "$file" "$at")
  at=$((at + 1))
  [ $((flags & 0x20)) != 0 ] || at=$((at + 1))        # the window size, unless a single segment
  at=$((at + (0x04020100 >> ((flags & 3) * 8) & 0xff))) # the dictionary's id: 0, 1, 2 or 4 bytes
  if [ $((flags >> 6)) = 0 ]; then                      # the text's size: 0 or 1, 2, 4, 8 bytes
    at=$((at + (flags >> 5 & 1)))
  else
    at=$((at + (1 << (flags >> 6))))
  fi
  while [ "$at" -lt "$wanted" ]; do
    header=$(($(byte_at "$file" "$at") | $(byte_at "$file" $((at + 1))) << 8 |
      $(byte_at "$file" $((at + 2))) << 16))
    [ $((header & 1)) = 0 ] || fail "$file: no block header after byte $wanted"
    if [ $((header >> 1 & 3)) = 1 ]; then at=$((at + 4)); else at=$((at + 3 + (header >> 3))); fi
  done
  echo "$at"
}

# check_cuts FILE DECODER MEMBER_END: FILE cut in its first member's header, inside its first
# block, half-way, around MEMBER_END (where its first member ends; 0 for one member), in the
# middle of the later member and near its end, each against what DECODER decodes of it (the text
# before a cut is the start of the plain text); cut in its last trailer, where all of the text
# can be decoded (where `zstd -d` holds back the last block); and with a byte damaged in the
# middle of its last member (for zstd, in a block's header), against what DECODER decodes before
# the damage.
check_cuts() {
  local file=$1 decoder=$2 member=$3 size cut cuts broken
  size=$(stat -c %s "$file")
  cuts="10 200 $((size / 2)) $((size - 6))"
  [ "$member" = 0 ] || cuts="$cuts $member $((member + 1)) $((member + 2)) $((member + 20)) \
    $(((member + size) / 2))"
  for cut in $cuts; do
    head -c "$cut" "$file" >"cut-$file"
    broken=$(decoded "cut-$file" "$decoder")
    cmp -s decoded.pgn <(head -c "$(stat -c %s decoded.pgn)" both.pgn) ||
      fail "$file cut at $cut bytes: $decoder's text is no start of the plain text"
    check_damaged "cut-$file" decoded.pgn "$broken" "$decoder"
    echo "ok: $file cut at $cut bytes, $(grep -c '^-$' cut.out) games written, status $(cat cut.status)"
  done
  head -c $((size - 2)) "$file" >"cut-$file"
  check_damaged "cut-$file" both.pgn 1 "$decoder"
  echo "ok: $file cut in its trailer, $(grep -c '^-$' cut.out) games written"
  local at=$(((member + size) / 2)) byte
  [ "$decoder" = gzip ] || at=$(zstd_block_at "$file" "$member" "$at")
  byte=$(byte_at "$file" "$at")
  cp "$file" "damaged-$file"
  if [ "$decoder" = gzip ]; then
    byte=$((byte ^ 0x55))
  else
    byte=$((byte | 0x06)) # the reserved block type
  fi
  printf "$(printf '\\%03o' "$byte")" | dd of="damaged-$file" bs=1 seek="$at" conv=notrunc status=none
  broken=$(decoded "damaged-$file" "$decoder")
  [ "$broken" = 1 ] || fail "$file damaged at byte $at: $decoder finds nothing wrong"
  # A zstd block is decoded whole or not at all, and `zstd -d` writes a block's text only once
  # the next block's header has come: the text before the damaged block is what the file cut
  # after that header gives.
  [ "$decoder" = gzip ] || head -c $((at + 3)) "$file" | zstd -dc >decoded.pgn 2>/dev/null || true
  check_damaged "damaged-$file" decoded.pgn 1 "$decoder"
  echo "ok: $file damaged at byte $at, $(grep -c '^-$' cut.out) games written"
}

check_cuts both.pgn.gz gzip 0
check_cuts members.pgn.gz gzip "$(gzip -c members/a.pgn | wc -c)"
check_cuts both.pgn.zst zstd 0
check_cuts members.pgn.zst zstd "$(zstd -q -c members/a.pgn | wc -c)"

# check_cut FILE BYTES LEAST: the first BYTES of FILE, read on one thread and on several. Both
# give the same: the output, but for its last game (which may be cut), is what the plain text
# gives up to there, at least LEAST bytes of it; standard error is the plain text's up to there
# (the cut game may add a diagnostic), then the read error that names the member; status 1.
check_cut() {
  local file=$1 bytes=$2 least=$3
  head -c "$bytes" "$file" >"cut-$file"
  run cut1 1 "$gamesift" "cut-$file"
  run cut "" "$gamesift" "cut-$file"
  same cut cut1
  [ "$(cat cut.status)" = 1 ] || fail "cut $file: status $(cat cut.status)"
  tail -n 1 cut.err | grep -q '^read error: zip member "b.pgn": .' ||
    fail "cut $file: standard error ends with: $(tail -n 1 cut.err)"
  head -n -1 cut.err >cut.diagnostics
  [ "$(wc -l <cut.diagnostics)" -ge 1 ] || fail "cut $file: the sample's diagnostics are missing"
  head -n -1 cut.diagnostics >cut.before
  cmp -s cut.before <(head -c "$(stat -c %s cut.before)" plain.err) ||
    fail "cut $file: the diagnostics before the cut differ"
  local whole
  whole=$(($(grep -n '^-$' cut.out | tail -n 1 | cut -d: -f1) - 1))
  head -n "$whole" cut.out >cut.whole
  cmp -s cut.whole <(head -c "$(stat -c %s cut.whole)" plain.out) ||
    fail "cut $file: the games before the cut differ from the plain text's"
  [ "$(stat -c %s cut.whole)" -ge "$least" ] ||
    fail "cut $file: only $(stat -c %s cut.whole) bytes of games before the cut"
  echo "ok: $file cut at $bytes bytes, $(grep -c '^-$' cut.out) games written"
}

# The zip cut inside its second member: all of the first member's games come out.
run first "" "$gamesift" members/a.pgn
check_cut both.zip $(($(stat -c %s both.zip) * 3 / 4)) "$(stat -c %s first.out)"
