#!/usr/bin/env bash
# Fuzzes the start-data patcher with libFuzzer for SECONDS (default 60) from seeds generated out of the
# byte patterns, e.g. `bash tools/fuzz.sh 3600` for an hour. Findings land in build/fuzz/findings/.
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=build/fuzz/fuzzing
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" build/fuzz/findings
build/fuzz/tests/rom/make_fuzz_seeds "$work/seeds"
# Each run writes and syncs an image: on a memory file system that costs next to nothing.
images=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$images"' EXIT
# -max_len: long enough for the whole spawn-table bank, which is as far as the patcher reads.
TMPDIR=$images build/fuzz/tests/rom/fuzz_rompatcher -max_total_time="$seconds" -max_len=98304 -timeout=10 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ "$work/corpus" "$work/seeds"
