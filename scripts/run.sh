#!/usr/bin/env bash
# Installs what Brindle needs, builds it and starts it on a catalogue folder.
#   scripts/run.sh            the catalogue in ~/Brindle (created when missing)
#   scripts/run.sh FOLDER     the catalogue in FOLDER
# When Brindle runs already, it comes to the front and offers to open FOLDER.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$HOME/Brindle}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBRINDLE_TESTS=OFF -DBRINDLE_BENCH=OFF
mkdir -p "$folder"
exec "${BRINDLE_BUILD:-$root/build}/app/main/brindle" -- "$folder"
