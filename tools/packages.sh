# Sourced by the scripts in tools/: installs the Debian packages they need, only those still missing.
# As root it calls apt-get itself; as a normal user, through sudo.

# libmgba-dev and libpulse-dev: the emulator core that Play runs in verindel-play, and its sound; zlib1g-dev:
# the patches' checksums.
build_packages=(g++ cmake ninja-build qt6-base-dev zlib1g-dev fonts-liberation2 libmgba-dev libpulse-dev)
# fonts-dejavu-core: the widget tests measure the windows in Debian's usual desktop font, whose sizes the
# screens they are placed on were chosen for; a system without it gives its windows other sizes.
test_packages=(xvfb xauth xdotool x11-utils x11-apps openbox imagemagick desktop-file-utils appstream dpkg-dev
    fonts-dejavu-core file lintian man-db bash-completion clang libclang-rt-14-dev
    dbus-daemon at-spi2-core python3-pyatspi)
package_packages=(dpkg-dev file)
# The smallest Japanese font, for the location names of the Japanese releases where the system has none.
japanese_font_package=fonts-vlgothic

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

install_japanese_font() {
    [ -n "$(fc-list :lang=ja family 2>/dev/null)" ] || install_missing "$japanese_font_package"
}
