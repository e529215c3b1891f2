#!/usr/bin/env bash
# Drives the bash completion as bash does on Tab, in a plain non-interactive bash (no extglob, no
# bash-completion package) and with the package loaded where it is installed, on a folder whose names hold
# spaces. Usage: completion.sh COMPLETION_FILE
set -euo pipefail
completion=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir "my patches"
touch "my game.gbc" "MY OLD.GB" "notes.txt" "start.ips" "start.BPS" "my patches/first.ips" "mine.txt"

fail() {
    echo "FAIL: $*"
    exit 1
}

# complete SETUP WORDS...: what Tab offers for the last word, one a line, sorted.
complete_words() {
    local setup=$1
    shift
    bash --norc --noprofile -c '
        '"$setup"'
        source "$0"
        COMP_WORDS=("${@}")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        _verindel
        printf "%s\n" "${COMPREPLY[@]}" | sort' "$completion" "$@"
}

setups=("" "shopt -s extglob")
package=/usr/share/bash-completion/bash_completion
[ -f "$package" ] && setups+=("source $package")
for setup in "${setups[@]}"; do
    got=$(complete_words "$setup" verindel m)
    [ "$got" = $'my game.gbc\nmy patches' ] || fail "[$setup] verindel m<Tab> offers: $got"
    got=$(complete_words "$setup" verindel "")
    [ "$got" = $'MY OLD.GB\nmy game.gbc\nmy patches' ] || [ "$got" = $'my game.gbc\nmy patches\nMY OLD.GB' ] ||
        fail "[$setup] verindel <Tab> offers: $got"
    got=$(complete_words "$setup" verindel --patch "")
    [ "$(sort <<<"$got")" = "$(printf '%s\n' "my patches" start.BPS start.ips | sort)" ] ||
        fail "[$setup] --patch <Tab> offers: $got"
    got=$(complete_words "$setup" verindel --patch "my patches/")
    [ "$got" = "my patches/first.ips" ] || fail "[$setup] --patch my patches/<Tab> offers: $got"
    got=$(complete_words "$setup" verindel --ch)
    [ "$got" = "--check" ] || fail "[$setup] --ch<Tab> offers: $got"
done
# Bash itself puts the one answer in as a single word, escaped, as a terminal shows it.
line=$(bash --norc --noprofile -c 'source "$0"; complete -p verindel' "$completion")
[[ $line == *"-o filenames"* ]] || fail "the completion does not let bash escape the names: $line"
echo "the completion offers images, patches and options, spaces and all"
