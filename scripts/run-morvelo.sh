#!/usr/bin/env bash
# Sets up a Debian 12 machine when needed, builds everything and runs Morvelo.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build -G Ninja
cmake --build build

# Started beside its demo sound, so the Open dialog's first proposal loads it.
cd build/bin
exec ./morvelo "$@"
