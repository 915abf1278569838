#!/usr/bin/env bash
# Sets up a Debian 12 machine when needed, builds everything and runs Morvelo.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build -G Ninja
cmake --build build

if [ -x build/bin/morvelo ]; then
  exec build/bin/morvelo "$@"
fi
# Until the window program lands, show the engines at work on the demo sound.
build/bin/morvelo-cli info build/bin/DEFAULT.WAV
build/bin/morvelo-cli stretch build/bin/DEFAULT.WAV build/DEFAULT-200.WAV --ratio 200
build/bin/morvelo-cli info build/DEFAULT-200.WAV
