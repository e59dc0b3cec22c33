#!/usr/bin/env bash
# cmake --install into a fresh prefix: the program and its manual page land in place and nothing
# else, the page renders without a warning, and the installed program keeps position.bin beside
# itself; a user who cannot write there gets the warning and the same book source.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
fail() { echo "install_test: $*" >&2; exit 1; }

prefix=$(mktemp -d /tmp/gamesift-install-XXXXXX)
trap 'chmod -R u+w "$prefix"; rm -rf "$prefix"' EXIT
chmod 755 "$prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/gamesift ./share/man/man1/gamesift.1 " ] || fail "installed: $installed"
[ -x "$prefix/bin/gamesift" ] || fail "bin/gamesift is not executable"

if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/gamesift.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
else
  echo "man not found: the rendering is not checked"
fi

"$prefix/bin/gamesift" --version | grep -q '^gamesift [0-9]' || fail "--version"
[ ! -e "$prefix/bin/position.bin" ] || fail "--version created position.bin"

cp "$source/data/sample.pgn" "$prefix/sample.pgn"
chmod 644 "$prefix/sample.pgn"
"$prefix/bin/gamesift" "$prefix/sample.pgn" > "$prefix/owner.out" 2>/dev/null
[ -f "$prefix/bin/position.bin" ] || fail "position.bin is not beside the installed program"

# Another user, who cannot write the bin directory (root is made one with setpriv).
rm "$prefix/bin/position.bin"
chmod 555 "$prefix/bin"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv not found: the run by another user is skipped"; exit 0; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
"${as_user[@]}" "$prefix/bin/gamesift" "$prefix/sample.pgn" > "$prefix/user.out" 2> "$prefix/user.err" ||
  fail "the run by another user ended with status $?"
expected="Warning: Cannot open $prefix/bin/position.bin Permission denied"
[ "$(head -1 "$prefix/user.err")" = "$expected" ] || fail "first line on standard error: $(head -1 "$prefix/user.err")"
cmp -s "$prefix/owner.out" "$prefix/user.out" || fail "the book source differs without position.bin"
[ ! -e "$prefix/bin/position.bin" ] || fail "position.bin appeared in a directory the user cannot write"
echo "install_test: bin/gamesift and share/man/man1/gamesift.1 installed; another user gets the warning"
