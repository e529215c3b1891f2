#!/usr/bin/env bash
# Writes CHANGELOG.md as the Debian changelog that a native package carries, compressed as Debian wants it.
# Usage: debian-changelog.sh CHANGELOG.md PACKAGE "MAINTAINER <ADDRESS>" OUTPUT.gz
set -euo pipefail
changelog=$1 package=$2 maintainer=$3 output=$4

entry() { # VERSION DATE, then the entry's lines on standard input
    printf '%s (%s) unstable; urgency=medium\n\n' "$package" "$1"
    sed -e 's/^- /  * /' -e 's/^  \([^ *]\)/    \1/'
    printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$2")"
}

convert() {
    version= date= lines=
    while IFS= read -r line || [ -n "$line" ]; do
        if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9-]+)\)$ ]]; then
            [ -n "$version" ] && { printf '%s' "$lines" | entry "$version" "$date"; echo; }
            version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]} lines=
        elif [ -n "$version" ] && [ -n "$line" ]; then
            lines+="$line"$'\n'
        fi
    done <"$changelog"
    [ -n "$version" ] || { echo "no version entry in $changelog" >&2; exit 1; }
    printf '%s' "$lines" | entry "$version" "$date"
}

convert | gzip -9n >"$output"
