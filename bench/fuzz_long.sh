#!/usr/bin/env bash
# Long fuzzing runs of every target: bench/fuzz_long.sh [SECONDS per target, default 600].
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory fuzz FUZZ_SECONDS="${1:-600}"
