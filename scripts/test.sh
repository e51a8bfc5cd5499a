#!/usr/bin/env bash
# Installs what Brindle needs, builds everything, runs the whole test suite headless, checks what
# `cmake --install` puts into a temporary prefix, then the format check and the suite under the
# sanitizers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRINDLE_BUILD:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBRINDLE_TESTS=ON -DBRINDLE_BENCH=ON
# The server cases run on a PostgreSQL server of the suite's own, stopped whatever happens.
export BRINDLE_PG_DIR="${BRINDLE_PG_DIR:-$(mktemp -d /tmp/brindle-pg.XXXXXX)}"
export BRINDLE_CUPS_DIR="${BRINDLE_CUPS_DIR:-$(mktemp -d /tmp/brindle-cups.XXXXXX)}"
trap '"$root/scripts/postgres.sh" stop; "$root/scripts/cups.sh" stop' EXIT
BRINDLE_TEST_PG="$("$root/scripts/postgres.sh" start)"
export BRINDLE_TEST_PG
# The printing cases print to a queue of the suite's own (as root only: its backend needs it).
# Every other case sees no printer at all, whatever printers this machine has, so that their
# reports go to PDF files.
if [ "$(id -u)" -ne 0 ]; then
  echo "test.sh: not root, the cases that print to a queue are skipped" >&2
elif BRINDLE_TEST_CUPS="$("$root/scripts/cups.sh" start)"; then
  export BRINDLE_TEST_CUPS
else
  echo "test.sh: the print queue did not start, the cases that print to one are skipped" >&2
fi
export CUPS_SERVER="$BRINDLE_CUPS_DIR/no-printers.sock"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300)
"$root/scripts/check-install.sh" "$build"
"$root/scripts/sanitize.sh"
