#!/usr/bin/env bash
# Builds Verindel (installing what the build needs) and starts it, on the image named, if any.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
install_missing "${build_packages[@]}"
install_japanese_font
cmake --preset release
cmake --build --preset release
exec build/release/app/verindel "$@"
