#!/usr/bin/env bash
# install.sh CASE BUILD APP_ID MIME_TYPE VERSION: the build folder installed into a DESTDIR
# (files, desktop, mime) or packaged as a .deb (deb), checked as the desktop and dpkg see it.
set -euo pipefail
case=$1 build=$2 id=$3 mime=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
sizes="16 24 32 48 64 128 256"
mimeicon=${mime//\//-}

fail() { echo "FAIL: $*" >&2; exit 1; }

# describes TEXT WHAT: TEXT names every command kovra-cli --help lists and the window's tools.
describes() {
    local commands
    commands=$(awk '/^Commands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }' \
        <<<"$("$build/cli/kovra-cli" --help)")
    [ -n "$commands" ] || fail "kovra-cli --help lists no commands"
    for word in $commands clipboard hint PDF; do
        grep -qiE -- "\\b$word" <<<"$1" || fail "$2 does not name $word"
    done
}

install_tree() { DESTDIR=$root "${CMAKE:-cmake}" --install "$build" --prefix /usr >/dev/null; }

# Every file the install puts in place, and nothing else.
expected() {
    printf '%s\n' usr/bin/kovra usr/bin/kovra-cli \
        "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
        "usr/share/mime/packages/$id.xml" \
        usr/share/man/man1/kovra.1.gz usr/share/man/man1/kovra-cli.1.gz usr/share/doc/kovra/copyright
    for size in $sizes; do
        echo "usr/share/icons/hicolor/${size}x$size/apps/$id.png"
        echo "usr/share/icons/hicolor/${size}x$size/mimetypes/$mimeicon.png"
    done
}

case $case in
files)
    install_tree
    diff <(expected | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
        fail "installed files differ (<: expected, >: installed)"
    # Nothing is looked up by path at run time: the installed programs run where they landed.
    [ "$("$root/usr/bin/kovra" --version)" = "kovra $version" ] || fail "installed kovra --version"
    "$root/usr/bin/kovra-cli" show "$here/../e2e/data/half-solved-9x9.blg" >/dev/null ||
        fail "installed kovra-cli cannot read a puzzle"
    # No library search path of their own: the loader goes straight to the system's folders
    # instead of missing every library in /usr/bin and /usr/lib first, at each start.
    for program in kovra kovra-cli; do
        ! readelf -d "$root/usr/bin/$program" | grep -E 'RPATH|RUNPATH' || fail "$program carries a library search path"
    done
    for size in $sizes; do
        for icon in "apps/$id.png" "mimetypes/$mimeicon.png"; do
            file -b "$root/usr/share/icons/hicolor/${size}x$size/$icon" |
                grep -q "^PNG image data, $size x $size," || fail "$icon at $size is not a $size x $size PNG"
        done
    done
    gzip -t "$root"/usr/share/man/man1/*.gz || fail "a manual page is not gzip"
    # Debian's machine-readable copyright file, with the licence of LICENSE word for word.
    copyright=$root/usr/share/doc/kovra/copyright
    head -n 1 "$copyright" | grep -q '^Format: .*copyright-format/1.0/$' || fail "copyright: no Format line"
    grep -qx 'License: Expat' "$copyright" || fail "copyright: not the MIT (Expat) licence"
    diff <(awk '/^License: Expat$/ { n++; next } n == 2' "$copyright" | sed 's/^ //; /^\.$/d') \
        <(tail -n +5 "$here/../../LICENSE" | sed '/^$/d') || fail "copyright: the licence differs from LICENSE"
    ;;
desktop)
    install_tree
    entry=$root/usr/share/applications/$id.desktop
    metainfo=$root/usr/share/metainfo/$id.metainfo.xml
    output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ] || fail "desktop-file-validate: $output"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    # The names that tie the files together.
    for line in "Exec=kovra %f" "Icon=$id" "MimeType=$mime;" "Categories=Game;LogicGame;"; do
        grep -qxF "$line" "$entry" || fail "$entry has no line $line"
    done
    grep -q '^Name\[ja\]=' "$entry" || fail "no Japanese name"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launchable"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
    grep -qF "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo: no MIT project licence"
    # No site: no address that would lead nowhere.
    ! grep -nE '<url|://' "$metainfo" || fail "metainfo holds an address"
    describes "$(sed -n '/<description>/,/<\/description>/p' "$metainfo")" "the metainfo's description"
    ;;
mime)
    install_tree
    # What the package's triggers do on a real system, here inside the DESTDIR only.
    update-mime-database "$root/usr/share/mime"
    update-desktop-database "$root/usr/share/applications"
    mkdir -p "$work/empty" "$work/home"
    export HOME=$work/home XDG_DATA_HOME=$root/usr/share XDG_DATA_DIRS=$work/empty
    export XDG_CONFIG_HOME=$work/home XDG_CONFIG_DIRS=$work/empty
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
    for name in x.blg SOLVED.BLG; do
        cp "$here/../e2e/data/half-solved-9x9.blg" "$work/$name"
        type=$(xdg-mime query filetype "$work/$name")
        [ "$type" = "$mime" ] || fail "xdg-mime query filetype $name: $type"
    done
    default=$(xdg-mime query default "$mime")
    [ "$default" = "$id.desktop" ] || fail "xdg-mime query default $mime: $default"
    grep -q '<comment xml:lang="ja">' "$root/usr/share/mime/$mime.xml" || fail "no Japanese comment"
    ;;
deb)
    "${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
    debs=("$work"/deb/kovra_"$version"_*.deb)
    deb=${debs[0]}
    [ -f "$deb" ] || fail "no kovra_${version}_*.deb made"
    dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb --info"
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = kovra ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
    [ "$(field Section)" = games ] || fail "Section: $(field Section)"
    field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
    [ "$(field Description | wc -l)" -gt 2 ] || fail "no long description"
    depends=$(field Depends)
    names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
    # qt6-translations-l10n: without it Qt's file dialog is English in the Japanese window.
    for package in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 libstdc++6 libc6 \
        fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
        grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
    done
    ! dpkg-deb --field "$deb" Homepage | grep . || fail "a Homepage that leads nowhere"
    describes "$(field Description)" "the package description"
    contents=$(dpkg-deb --contents "$deb")
    diff <(expected | sort) <(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$contents" | sort) ||
        fail "packaged files differ (<: expected, >: packaged)"
    owners=$(awk '{ print $2 }' <<<"$contents" | sort -u)
    [ "$owners" = root/root ] || fail "files not owned by root: $owners"
    dpkg-deb -x "$deb" "$work/unpacked"
    for program in kovra kovra-cli; do
        file -b "$work/unpacked/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    done
    ;;
*)
    fail "unknown case $case"
    ;;
esac
echo "install $case: ok"
