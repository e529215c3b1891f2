#!/usr/bin/env bash
# Builds Verindel and runs every test (installing what the build and the tests need).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
install_missing "${build_packages[@]}" "${test_packages[@]}"
cmake --preset default
cmake --build --preset default
ctest --preset default
