#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those still missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
    fonts-ipafont-gothic fonts-ipafont-mincho
    libgtest-dev libbenchmark-dev
    libcadical-dev
    clang libclang-rt-14-dev
    gringo
    libxcb1-dev
    xvfb xauth xdotool xclip imagemagick poppler-utils x11-utils openbox wmctrl
    desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db
    dpkg-dev file
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
