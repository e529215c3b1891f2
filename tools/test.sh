#!/usr/bin/env bash
# Builds Verindel and runs every test (installing what the build and the tests need): the in-process tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, a 90-second fuzz run of the start data, the map
# tables and map data, the Town Map, the compressed graphics and the play program's messages, the release
# build that tools/run.sh makes (the optimiser warns of other things), and then the whole suite on the default
# build.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
install_missing "${build_packages[@]}" "${test_packages[@]}"
install_japanese_font

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

# Built apart first: the filter below keeps only the fuzzers' findings and figures, and would hide a build
# failure.
cmake --preset fuzz
cmake --build --preset fuzz
bash tools/fuzz.sh 90 2>&1 | grep -E '^(Fuzzing|Done|stat::|INFO: seed|==[0-9]+==ERROR)|broken|SUMMARY|Test unit written'

cmake --preset release
cmake --build --preset release

cmake --preset default
cmake --build --preset default
ctest --preset default
