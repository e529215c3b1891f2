#!/usr/bin/env bash
# Installs into a staging folder and builds the .deb, then checks that both hold every file a desktop looks
# for, that the desktop entry, the metainfo and the manual page are sound, and that lintian accepts the package.
set -euo pipefail
build=$1
app_id=org.verindel.Verindel
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

files=(
    bin/verindel
    bin/verindel-play
    share/man/man1/verindel-play.1.gz
    share/verindel/Readme.txt
    share/man/man1/verindel.1.gz
    share/bash-completion/completions/verindel
    share/doc/verindel/copyright
    share/doc/verindel/changelog.gz
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
)
for size in 16 32 48 64 128 256; do
    files+=(share/icons/hicolor/${size}x${size}/apps/$app_id.png)
done

cmake --install "$build" --prefix "$stage/usr" >/dev/null
for file in "${files[@]}"; do
    [ -f "$stage/usr/$file" ] || fail "the install lacks $file"
done
[ -x "$stage/usr/bin/verindel" ] || fail "the program is not executable"

desktop_file="$stage/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_file" || fail "the desktop entry does not validate"
grep -qx 'Exec=verindel %f' "$desktop_file" || fail "the desktop entry does not start the installed program on a file"
# The Game Boy and Game Boy Color image types of the shared MIME database, in the entry and the metainfo alike.
for type in application/x-gameboy-rom application/x-gameboy-color-rom; do
    [ -f "/usr/share/mime/${type%%/*}/${type#*/}.xml" ] || fail "the MIME database does not define $type"
    grep -q "^MimeType=.*$type;" "$desktop_file" || fail "the desktop entry does not name $type"
    grep -q "<mediatype>$type</mediatype>" "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metainfo does not name $type"
done
# A disassembly's project folder opens from the file manager's "Open With".
grep -q "^MimeType=.*inode/directory;" "$desktop_file" || fail "the desktop entry does not open a folder"
grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry does not name the installed icon"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not validate"
grep -q "<id>$app_id</id>" "$stage/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo has another id"

(cd "$build" && cpack -G DEB -B "$stage/package" >/dev/null) || fail "cpack could not build the package"
package=$(ls "$stage"/package/verindel_*.deb)
listing=$(dpkg-deb -c "$package")
for file in "${files[@]}"; do
    grep -q " \./usr/$file\$" <<<"$listing" || fail "the package lacks /usr/$file"
done
depends=$(dpkg-deb -f "$package" Depends)
# The play program brings the emulator core's library in through its shared-library dependencies.
for dependency in libqt6widgets6 fonts-liberation2 libmgba0.10 libpulse0; do
    grep -q "$dependency" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done
# Any of these draws the Japanese releases' location names.
recommends=$(dpkg-deb -f "$package" Recommends)
grep -qF "fonts-vlgothic | fonts-ipafont-gothic | fonts-noto-cjk" <<<"$recommends" ||
    fail "the package does not recommend a Japanese font: $recommends"
for page in verindel verindel-play; do
    man -l "$stage/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && fail "the manual page of $page does not render cleanly"
done
# Debian's own checker: any error or warning fails.
lintian --fail-on error,warning "$package" ||
    fail "lintian finds fault with the package"
echo "installed and packaged files are all there: ${#files[@]} files"
