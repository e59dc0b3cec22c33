# Shared by the end-to-end scripts: the programs, the tools they need, a scratch directory to work
# in, and runs of a command whose streams and status are kept for comparing.
# Usage in a script: . "$(dirname "$0")/common.sh" "$@"   (arguments: BUILD_DIR [SOURCE_DIR];
# KEEP=1 keeps the scratch directory)
set -euo pipefail
build=$1
source=${2:-}
gamesift=$build/gamesift
script=$(basename "$0" .sh)

fail() { echo "$script: $*" >&2; exit 1; }

# need TOOL...: fails unless every tool is on the path.
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool not found (the README's test command installs it)"
  done
}

work=$(mktemp -d "/tmp/gamesift-$script-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

# run NAME THREADS COMMAND...: the command's streams in NAME.out and NAME.err, its status in
# NAME.status; THREADS empty leaves GAMESIFT_THREADS unset. The statistics' times, which differ
# from run to run, are left out of NAME.err.
run() {
  local name=$1 threads=$2 status=0
  shift 2
  if [ -n "$threads" ]; then
    GAMESIFT_THREADS=$threads "$@" >"$name.out" 2>"$name.err" || status=$?
  else
    env -u GAMESIFT_THREADS "$@" >"$name.out" 2>"$name.err" || status=$?
  fi
  echo "$status" >"$name.status"
  sed -i '/^seconds: /d; /^games-per-second: /d' "$name.err"
}

# same NAME OTHER: both runs gave the same streams and status.
same() {
  cmp -s "$1.out" "$2.out" || fail "$1: standard output differs from $2's"
  cmp -s "$1.err" "$2.err" || fail "$1: standard error differs from $2's"
  cmp -s "$1.status" "$2.status" || fail "$1: status $(cat "$1.status"), $2's $(cat "$2.status")"
}
