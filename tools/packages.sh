# Sourced by run.sh and test.sh: installs the Debian packages they need, only those still missing.

build_packages=(g++ cmake ninja-build qt6-base-dev fonts-liberation2)
test_packages=(xvfb xauth xdotool x11-apps imagemagick desktop-file-utils appstream dpkg-dev file)

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y "${missing[@]}"
}
