#!/usr/bin/env bash
# Fuzzes each decoder family with libFuzzer for SECONDS in all (default 110), a fifth each: the start data
# (loaded and saved into), the map tables and map data, the Town Map, the compressed graphics, and the play
# program's messages as the editor reads them; from seeds generated out of the same facts as the tests'
# images. E.g. `bash tools/fuzz.sh 3600` for an hour. Findings land in build/fuzz/findings/.
set -euo pipefail
seconds=${1:-110}
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=build/fuzz/fuzzing
rm -rf "$work"
mkdir -p "$work" build/fuzz/findings
build/fuzz/tests/make_fuzz_seeds "$work/seeds"
# Each start-data run writes and syncs an image: on a memory file system that costs next to nothing.
images=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
# Freed memory waits in the sanitizer's quarantine before it is reused. An input frees at most a megabyte or
# so and keeps nothing for the next: 4 MB still catches a use after free within an input, where the default
# 256 MB has every input touch fresh pages.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=4}
trap 'rm -rf "$images"' EXIT
for target in rom/fuzz_startdata maps/fuzz_maps maps/fuzz_townmap maps/fuzz_graphics protocol/fuzz_messages; do
    name=$(basename "$target")
    family=${name#fuzz_}
    echo "Fuzzing $name for $((seconds / 5)) s"
    mkdir -p "$work/corpus/$family"
    # -max_len: a few kilobytes of changes reach every table.
    TMPDIR=$images "build/fuzz/tests/$target" -max_total_time=$((seconds / 5)) -max_len=4096 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-" "$work/corpus/$family" \
        "$work/seeds/$family"
done
