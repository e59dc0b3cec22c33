# Shared by the scale scripts: where the programs are, a scratch directory, checks and peak memory.
# Usage in a script: . "$(dirname "$0")/common.sh" "$@"   (first argument: the build directory)
set -euo pipefail

build=${1:-build}
gamesift=$build/gamesift
randgames=$build/randgames
for program in "$gamesift" "$randgames"; do
  [ -x "$program" ] || { echo "$(basename "$0"): $program is missing (build first)" >&2; exit 2; }
done

scratch=$(mktemp -d /tmp/gamesift-scale.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL $(basename "$0"): $*" >&2; exit 1; }

# expect WHAT ACTUAL EXPECTED
expect() { [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"; }

# peak_kb COMMAND...: runs the command (its output is the caller's to redirect) and leaves its
# peak resident set in kB in $peak, its exit status in $status.
peak_kb() {
  local report=$scratch/time.report
  status=0
  /usr/bin/time -f '%M' -o "$report" "$@" || status=$?
  peak=$(tail -1 "$report")
}

# A line of moves that a book line never exceeds.
widest_line() { awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }'; }
