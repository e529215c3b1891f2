#!/usr/bin/env bash
# Builds the release and its Debian package, build/release/verindel_*.deb, without starting the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
install_missing "${build_packages[@]}" "${package_packages[@]}"
cmake --preset release
cmake --build --preset release
(cd build/release && cpack)
ls build/release/verindel_*.deb
